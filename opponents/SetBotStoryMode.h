#pragma once

#include "engine/core/Component.h"
#include "opponents/SetBotParams.h"

namespace tb {

template <class T> class TypeBuilder;
class Random;

// Story bot set-up for the endless part of the campaign (the scenes from "18" on), on a bot's body
// next to BOT and Controll. The strength is the story level minus 16, so level 18 starts at 2 and
// every bound grows with the level without a cap except where a bound says so.
class SetBotStoryMode : public Component {
public:
    static void Describe(TypeBuilder<SetBotStoryMode>& t);

    int winCoef = 0;        // the strength: "StoryLevel" - 16
    bool noweapon = false;  // scene: the bot gets no weapon
    // Scene: from this strength on the bot may throw its weapon (BOT.CanDropWeapon); -1 never.
    int throwFrom = -1;

    // Several bounds come out reversed for small strengths; the draws accept either order.
    static BotSetup plan(int strength, bool noweapon, int weapons, int skins, Random& random);

    // The whole set-up at creation (none when switched off in content); the bot fights at once.
    void Awake() override;
};

}  // namespace tb
