#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// The burn a fire weapon leaves on its victim's root. A fighter burns at most once at a time: a
// weapon adds this only when the root has none.
class fireDamage : public Component {
public:
    static void Describe(TypeBuilder<fireDamage>& t);

    float timer = 0;  // seconds since the last tick
    float dmg = 0;    // damage of the next tick
};

}  // namespace tb
