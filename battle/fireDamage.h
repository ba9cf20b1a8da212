#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// The burn a fire weapon leaves on its victim, added at run time to the fighter's root. Every two
// seconds it deals its damage with no stun and halves it: a burn of D deals D, D/2, D/4 and D/8
// at about 2, 4, 6 and 8 seconds, and the component goes 10 seconds after it began. A weapon adds
// it only to a root that has none, so a fighter burns once at a time.
class fireDamage : public Component {
public:
    static void Describe(TypeBuilder<fireDamage>& t);

    static constexpr float kTickSeconds = 2;
    static constexpr float kLifeSeconds = 10;

    float timer = 0;  // seconds since the last tick
    float dmg = 0;    // damage of the next tick; set by the weapon that lit the burn

    // Before the first frame: the burn's end is booked 10 seconds ahead.
    void Start() override;
    // Ticks on a fighter whose Stats died with it tick without effect until the end.
    void Update() override;
};

}  // namespace tb
