#include "battle/AdditionalStats.h"

#include "battle/WeaponMain.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/prefs/PrefStore.h"
#include "profile/WeaponCollector.h"
#include "profile/WeaponInventory.h"
#include "profile/WeaponRecord.h"

#include <spdlog/spdlog.h>

#include <climits>

namespace tb {

void AdditionalStats::Describe(TypeBuilder<AdditionalStats>& t) {
    t.field("weapon", &AdditionalStats::weapon).field("timer", &AdditionalStats::timer);
}

void AdditionalStats::Update() {
    timer += world().time().deltaTime;
    // Once, in the first frame that runs time (a battle paused at its start waits).
    if (timer <= 0) return;
    raise();
    world().Destroy(this);
}

void AdditionalStats::raise() {
    PrefStore& prefs = world().prefs();
    WeaponInventory inventory(prefs);
    weapon = inventory.equippedNumber();
    auto* stats = gameObject().GetComponent<WeaponMain>();
    if (!stats) {
        spdlog::warn("AdditionalStats: \"{}\" is not a weapon; nothing to raise", gameObject().name());
        return;
    }
    stats->critDamage += 0.15f * static_cast<float>(prefs.getInt("critDamage"));
    stats->lifeSteal += static_cast<float>(prefs.getInt("lifeSteal"));

    std::string number = weapon;
    weapon = inventory.recordText(number);
    const WeaponCollector* catalogue = WeaponCollector::find(world());
    std::string why;
    std::optional<WeaponRecord> record =
        WeaponRecord::tryParse(weapon, catalogue ? catalogue->size() : INT_MAX, &why);
    if (!record) {
        spdlog::debug(
            "AdditionalStats: the equipped record \"{}\" does not read ({}); \"{}\" keeps its "
            "catalogue statistics",
            number, why, gameObject().name());
        return;
    }
    stats->fireDamage += 3.f * static_cast<float>(inventory.fireLevel(number));

    auto* body = gameObject().GetComponent<Rigidbody2D>();
    WeaponStats base{stats->damage,       stats->chanceCrit,           stats->stunCoeficient,
                     stats->chanceDisarm, body ? body->linearDrag : 0, body ? body->mass : 0};
    WeaponStats raised = record->applyTo(base);
    stats->damage = raised.damage;
    stats->chanceCrit = raised.chanceCrit;
    stats->stunCoeficient = raised.stunCoeficient;
    stats->chanceDisarm = raised.chanceDisarm;
    if (body) {
        body->setLinearDrag(raised.linearDrag);
        body->setMass(raised.mass);
    }
}

}  // namespace tb
