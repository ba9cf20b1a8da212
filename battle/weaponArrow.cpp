#include "battle/weaponArrow.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Joint2D.h"
#include "tutorial/TUTORIAL2.h"

#include <spdlog/spdlog.h>

namespace tb {

void weaponArrow::Describe(TypeBuilder<weaponArrow>& t) {
    t.field("weapon", &weaponArrow::weapon).field("lesson", &weaponArrow::lesson);
}

void weaponArrow::Update() {
    Object* followed = weapon.get();
    if (!followed) {
        // A weapon that is gone can never be picked up; the lesson goes on without the arrow.
        world().Destroy(&gameObject());
        return;
    }
    gameObject().setPosition(followed->position());
    auto* rope = followed->GetComponent<DistanceJoint2D>();
    // A rope in use means the weapon was picked up.
    if (!rope || !rope->enabled()) return;
    if (!lesson) {
        world().Destroy(&gameObject());
        return;
    }
    if (TUTORIAL2* second = TUTORIAL2::onMainCamera()) second->step = 7;
    else spdlog::debug("weaponArrow: \"{}\" was picked up; no second lesson on the camera", followed->name());
    world().Destroy(&gameObject());
}

}  // namespace tb
