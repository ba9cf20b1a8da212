#pragma once

#include "engine/core/Component.h"
#include "profile/WeaponInventory.h"

#include <optional>
#include <string>

namespace tb {

template <class T> class TypeBuilder;

// Added to the player's weapon when the battle creates it at its spawner (weaponRespawn). In its
// first frame it raises the weapon once - by the player's "critDamage" and "lifeSteal" skills, the
// equipped record's fire level (+3 fire damage each) and the record's bonuses, all through
// WeaponRecord::inMatch, which the items screens show too - then removes itself. That first frame
// comes before the weapon's element effects (about a second in), so the raised statistics decide
// which effects it shows.
//
// A record that does not read (a hand-edited profile) raises nothing but the skills: the spawner
// has already fallen back to catalogue weapon 1 and named the key in the log.
class AdditionalStats : public Component {
public:
    static void Describe(TypeBuilder<AdditionalStats>& t);

    // The equipped record's number, then the record's text.
    std::string weapon;
    float timer = 0;  // seconds since the component was added

    // The equipped record as the spawner read it, so it is read once per battle. A raiser added
    // any other way reads the equipped record itself in its first frame.
    void handOver(WeaponInventory::Equipped equipped);

    void Update() override;

private:
    void raise();

    std::optional<WeaponInventory::Equipped> equipped_;
};

}  // namespace tb
