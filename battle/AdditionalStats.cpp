/*
 * Raises a weapon's statistics once and then removes itself. Update waits for a positive timer,
 * calls raise and destroys the component; raise combines the equipped record with the profile's
 * skills and writes the result to the WeaponMain on the same object. A record passed through
 * handOver must arrive before that frame, since raise otherwise reads the profile.
 */
#include "battle/AdditionalStats.h"

#include "battle/WeaponMain.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "profile/Profile.h"
#include "profile/WeaponCollector.h"

#include <spdlog/spdlog.h>

#include <climits>
#include <utility>

namespace tb {

void AdditionalStats::Describe(TypeBuilder<AdditionalStats>& t) {
    t.field("weapon", &AdditionalStats::weapon).field("timer", &AdditionalStats::timer);
}

void AdditionalStats::handOver(WeaponInventory::Equipped equipped) {
    weapon = equipped.number;
    equipped_ = std::move(equipped);
}

void AdditionalStats::Update() {
    timer += world().time().deltaTime;
    // Once, in the first frame that runs time (a battle paused at its start waits).
    if (timer <= 0) return;
    raise();
    world().Destroy(this);
}

void AdditionalStats::raise() {
    Profile profile = Profile::of(world());
    auto* stats = gameObject().GetComponent<WeaponMain>();
    if (!stats) {
        spdlog::warn("AdditionalStats: \"{}\" is not a weapon; nothing to raise", gameObject().name());
        return;
    }
    if (!equipped_) {
        const WeaponCollector* catalogue = WeaponCollector::find(world());
        equipped_ = WeaponInventory(profile.store()).equipped(catalogue ? catalogue->size() : INT_MAX);
    }
    weapon = WeaponInventory(profile.store()).recordText(equipped_->number);
    const WeaponStats skills =
        WeaponStats::skillBonus(profile.get(key::critDamage), profile.get(key::lifeSteal));
    if (!equipped_->record) {
        // The skills belong to the player and count whatever the record holds.
        stats->raise(skills);
        return;
    }
    // Starts from the weapon's current statistics and stores the result back, so a second run
    // would build on values already raised.
    stats->setStatistics(equipped_->record->inMatch(stats->statistics(), equipped_->fireLevel, skills).stats);
}

}  // namespace tb
