#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {

template <class T> class TypeBuilder;

// A lesson's pointer at a weapon lying on the floor: it follows the weapon until somebody picks
// it up, then moves the lesson on and goes away.
class weaponArrow : public Component {
public:
    static void Describe(TypeBuilder<weaponArrow>& t);

    ObjRef weapon;  // the weapon pointed at; set in the scene

    void Update() override;
};

}  // namespace tb
