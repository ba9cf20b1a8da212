#include "battle/weaponRespawn.h"

#include "battle/AdditionalStats.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "profile/WeaponCollector.h"
#include "profile/WeaponInventory.h"

#include <spdlog/spdlog.h>

#include <utility>

namespace tb {

void weaponRespawn::Describe(TypeBuilder<weaponRespawn>& t) {
    t.field("weaponCollector", &weaponRespawn::weaponCollector).field("weapon", &weaponRespawn::weapon);
}

void weaponRespawn::Start() {
    weaponCollector = world().Find(WeaponCollector::kObjectName);
    WeaponInventory inventory(world().prefs());
    weapon = inventory.equippedNumber();
    weapon = inventory.recordText(weapon);
    world().Destroy(this);

    auto* catalogue = weaponCollector ? weaponCollector->GetComponent<WeaponCollector>() : nullptr;
    if (!catalogue) {
        spdlog::warn("weaponRespawn: the scene has no weapon catalogue \"{}\"; the player gets no weapon",
                     WeaponCollector::kObjectName);
        return;
    }
    // The checked reader: any fault gives catalogue weapon 1 with no bonuses and names the key.
    WeaponInventory::Equipped equipped = inventory.equipped(catalogue->size());
    int k = equipped.weapNum();
    if (k < 0 || k >= catalogue->size()) {
        spdlog::warn("weaponRespawn: the catalogue has no weapon {}; the player gets no weapon", k);
        return;
    }
    Object& here = gameObject();
    Object* made =
        world().Instantiate(catalogue->Weapons[static_cast<size_t>(k)], here.position(), here.rotation());
    // The raiser gets the record as read here, so the match reads it once.
    if (made) made->AddComponent<AdditionalStats>()->handOver(std::move(equipped));
}

}  // namespace tb
