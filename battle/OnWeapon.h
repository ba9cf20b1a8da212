#pragma once

#include "engine/core/Component.h"

namespace tb {

template <class T> class TypeBuilder;

// Present while a weapon lies free: the first fighter without a weapon that touches it with a
// part tagged "Hero" takes it, once the weapon's last holder is forgotten. Letting a weapon go
// adds this component (Controll::ReleaseWeapon); picking it up removes it. A weapon that starts
// held (its rope enabled in the scene) drops it at once.
class OnWeapon : public Component {
public:
    static void Describe(TypeBuilder<OnWeapon>& t);

    // Before the first frame: tags the weapon "WeaponFree", or "Weapon" and leaves when it is held.
    void Start() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace tb
