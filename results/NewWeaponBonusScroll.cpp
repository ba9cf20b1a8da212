/*
 * Offers the dialog as the victory screen on a scroll level, then opens its chest once it is
 * shown. Start runs the level test and hides the object in either case; Update counts active time
 * and hands over to NewWeaponBonus::openChest, whose delay and end value it shares.
 */
#include "results/NewWeaponBonusScroll.h"

#include "battle/MainConfig.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "profile/Profile.h"
#include "results/NewWeaponBonus.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>

namespace tb {

void NewWeaponBonusScroll::Describe(TypeBuilder<NewWeaponBonusScroll>& t) {
    t.field("ChestOpen", &NewWeaponBonusScroll::ChestOpen)
        .field("endLevelPref", &NewWeaponBonusScroll::endLevelPref)
        .field("timer", &NewWeaponBonusScroll::timer)
        .field("ActiveOnStart", &NewWeaponBonusScroll::ActiveOnStart);
}

bool NewWeaponBonusScroll::isScrollLevel(std::string_view storyLevel) {
    static constexpr std::array<std::string_view, 7> levels = {"20", "28", "40", "55", "70", "85", "100"};
    return std::find(levels.begin(), levels.end(), storyLevel) != levels.end();
}

void NewWeaponBonusScroll::Start() {
    // Without the flag the object is neither offered nor hidden, so Update goes on counting.
    if (!ActiveOnStart) return;
    if (isScrollLevel(Profile::of(world()).storyLevelText())) {
        if (MainConfig* match = MainConfig::find(world())) {
            // The controller's field holds a template or a scene object; this is the second kind.
            PrefabRef self;
            self.object = &gameObject();
            match->victoryMainPrefab = self;
        } else {
            spdlog::warn("NewWeaponBonusScroll: a scroll level, but no match controller to show the chest");
        }
    }
    // This also hides the dialog on ordinary levels; left active, Update would open the chest 1.5
    // s into the battle.
    gameObject().SetActive(false);
}

void NewWeaponBonusScroll::Update() {
    timer += world().time().deltaTime;
    if (timer <= NewWeaponBonus::kChestAfter) return;
    // From -99999 the timer would need over 27 hours of active time to pass 1.5 again, so the
    // chest opens once.
    timer = NewWeaponBonus::kDone;
    NewWeaponBonus::openChest(world(), ChestOpen);
}

}  // namespace tb
