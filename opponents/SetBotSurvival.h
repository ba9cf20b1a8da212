#pragma once

#include "engine/core/Component.h"
#include "opponents/SetBotParams.h"

namespace tb {

template <class T> class TypeBuilder;
class Random;

// Survival bot set-up, on the survival enemy's body next to BOT and Controll. The strength is the
// number of enemies already beaten in the run: the first enemies are weakened below their skin's
// health, from the eleventh on every bound grows with the kill count without a cap.
class SetBotSurvival : public Component {
public:
    static void Describe(TypeBuilder<SetBotSurvival>& t);

    int winCoef = 0;        // the strength: the match controller's deathNum when the bot is created
    bool noweapon = false;  // scene: the bot gets no weapon
    // Scene: from this strength on the bot may throw its weapon (BOT.CanDropWeapon); -1 never.
    int throwFrom = -1;

    static BotSetup plan(int strength, bool noweapon, int weapons, int skins, Random& random);

    // The whole set-up at creation (none when switched off in content); the bot fights at once.
    void Awake() override;
};

}  // namespace tb
