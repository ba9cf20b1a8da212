#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tb {

template <class T> class TypeBuilder;

// A pointer at a weapon lying on the floor (a lesson's, or the marker of a rewarded weapon): it
// follows the weapon until somebody picks it up, then goes away, moving the lesson on if it is one.
class weaponArrow : public Component {
public:
    static void Describe(TypeBuilder<weaponArrow>& t);

    ObjRef weapon;       // the weapon pointed at; set in the scene or by whoever makes the copy
    bool lesson = true;  // picking the weapon up moves the second lesson on

    void Update() override;
};

}  // namespace tb
