#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T>
class TypeBuilder;

// The revive offer "reviveHero" of a story battle. It waits out of view until the player's health
// sends "DoScript" (the player is down and the first enemy nearly beaten), then freezes the battle
// in front of the camera; its buttons are handled by the match controller.
class rewardRevive : public Component {
public:
    static void Describe(TypeBuilder<rewardRevive>& t);

    void DoScript();
};

}  // namespace tb
