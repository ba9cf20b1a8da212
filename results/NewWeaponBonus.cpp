/*
 * Counts down after a level, then opens one chest at the main camera and sets the new-weapon
 * marker in the profile. Update keeps the time and passes the chest type to the copy's
 * ChestAnimOpen; openChest creates the copy and hangs it under the camera.
 */
#include "results/NewWeaponBonus.h"

#include "engine/content/ObjectBuilder.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "menu/ChestAnimOpen.h"
#include "profile/Profile.h"

#include <spdlog/spdlog.h>

namespace tb {

void NewWeaponBonus::Describe(TypeBuilder<NewWeaponBonus>& t) {
    t.field("ChestOpen", &NewWeaponBonus::ChestOpen)
        .field("endLevelPref", &NewWeaponBonus::endLevelPref)
        .field("chestType", &NewWeaponBonus::chestType)
        .field("timer", &NewWeaponBonus::timer);
}

Object* NewWeaponBonus::openChest(World& world, const TemplateRef& chest) {
    Camera* cam = Camera::main();
    // Both are needed: the camera gives the place and the parent, the template gives the object.
    // The caller must handle the null returned here.
    if (!cam || !chest) {
        spdlog::warn("NewWeaponBonus: no camera or no chest template \"{}\" to open", chest.name);
        return nullptr;
    }
    Object& camObj = cam->gameObject();
    Object& copy = world.Instantiate(chest, camObj.position(), prefabRotation(PrefabRef{chest, {}}));
    copy.setParent(&camObj, true);
    // The shift of 3 units follows the copy's own forward axis, not the camera's, so the chest's
    // rotation decides which way it moves.
    copy.setPosition(copy.position() - copy.forward() * 3.f);
    return &copy;
}

void NewWeaponBonus::Update() {
    timer += world().time().deltaTime;
    if (timer <= kChestAfter) return;
    // Set before the chest is made, so a failed opening leaves the timer the same as a successful
    // one.
    timer = kDone;
    Object* chest = openChest(world(), ChestOpen);
    // Without a chest the marker below is not set.
    if (!chest) return;
    if (auto* opening = chest->GetComponent<ChestAnimOpen>()) {
        opening->chestType = chestType;
        opening->chestAmount = 0;
    } else {
        spdlog::warn("NewWeaponBonus: the chest \"{}\" has no ChestAnimOpen; it gives nothing",
                     ChestOpen.name);
    }
    // The main menu's new-weapon marker.
    Profile::of(world()).set(key::HaveNewWeap, 1);
}

}  // namespace tb
