#include "battle/weaponArrow.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Joint2D.h"

#include <spdlog/spdlog.h>

namespace tb {

void weaponArrow::Describe(TypeBuilder<weaponArrow>& t) { t.field("weapon", &weaponArrow::weapon); }

void weaponArrow::Update() {
    Object* followed = weapon.get();
    if (!followed) return;
    gameObject().setPosition(followed->position());
    auto* rope = followed->GetComponent<DistanceJoint2D>();
    // A rope in use means the weapon was picked up.
    if (!rope || !rope->enabled()) return;
    // Here the second lesson moves on to its step 7; that lesson is not in this build yet.
    spdlog::debug("weaponArrow: \"{}\" was picked up; no second lesson to move on to step 7",
                  followed->name());
    world().Destroy(&gameObject());
}

}  // namespace tb
