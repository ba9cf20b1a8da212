/*
 * Draws the shop's four weapon offers into the profile when the stored day differs from today's.
 * Awake writes the day only after the draw, so a scene without a catalogue leaves both untouched.
 */
#include "menu/ShopMainMenu.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"
#include "profile/Profile.h"
#include "profile/WeaponCollector.h"

#include <spdlog/spdlog.h>

namespace tb {

void ShopMainMenu::Describe(TypeBuilder<ShopMainMenu>&) {}

void ShopMainMenu::Awake() {
    World& w = world();
    Profile profile = Profile::of(w);
    const int today = w.clock().dayOfMonth();
    if (today == profile.get(key::weaponChange)) return;
    WeaponCollector* catalogue = WeaponCollector::find(w);
    if (!catalogue) {
        // Without a catalogue there is nothing to offer; the day stays undrawn for a later visit.
        spdlog::warn("ShopMainMenu: no \"{}\" in this scene; the weapon offers are not drawn",
                     WeaponCollector::kObjectName);
        return;
    }
    drawOffers(profile, w.random(), catalogue->size());
    profile.set(key::weaponChange, today);
}

// The upper bound of range is exclusive: with 40 weapons, offer 1 is 0 to 14, offer 2 is 5 to 39,
// and offers 3 and 4 are 15 to 39. The catalogue needs more than kRareFrom entries for the last
// two to have a choice.
void ShopMainMenu::drawOffers(Profile profile, Random& random, int catalogueSize) {
    profile.set(key::shopSlot(1), random.range(0, kFirstOfferEnd));
    profile.set(key::shopSlot(2), random.range(kSecondOfferFrom, catalogueSize));
    profile.set(key::shopSlot(3), random.range(kRareFrom, catalogueSize));
    profile.set(key::shopSlot(4), random.range(kRareFrom, catalogueSize));
}

}  // namespace tb
