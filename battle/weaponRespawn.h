#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace tb {

template <class T> class TypeBuilder;

// Where the player's equipped weapon lies when a battle starts. Before its first frame it creates
// the catalogue weapon that the equipped record names, here, free to be picked up by touch, adds
// AdditionalStats to raise it by the record and the skills (handing it the record as read here),
// and removes itself.
//
// A damaged profile - "weapon" empty or naming no record, a record that does not read, an index
// outside the catalogue - gets catalogue weapon 1 with no bonuses, and the log names the key.
class weaponRespawn : public Component {
public:
    static void Describe(TypeBuilder<weaponRespawn>& t);

    ObjRef weaponCollector;  // the scene's catalogue "_WeaponCollector"
    // The equipped record's number, then the record's text.
    std::string weapon;

    void Start() override;
};

}  // namespace tb
