#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T>
class TypeBuilder;

// The free-weapon offer of story battles: every fourth story battle it freezes the start of the
// battle in front of the camera (its buttons are handled by the match controller); in every
// other battle it removes itself at once.
class rewardWeaponInGame : public Component {
public:
    static void Describe(TypeBuilder<rewardWeaponInGame>& t);

    // Story battles counted in "DoWeapRew" above this show the offer.
    static constexpr int kBattlesBetween = 3;

    void Start() override;
};

}  // namespace tb
