/*
 * Shows one weapon offer of the shop and sells it for gems. Start reads the catalogue index from
 * the profile key prefsName, fills in picture, name, tier and price, and sets shown_; if there is
 * no weapon to offer, it deactivates the object and shown_ stays false. Update only colours the
 * price, so BuyItem compares the gems again before the menu takes them and adds the weapon.
 */
#include "menu/itemShopWeapon.h"

#include "engine/content/TextTable.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UiText.h"
#include "menu/Menu.h"
#include "profile/Profile.h"
#include "profile/WeaponCollector.h"

#include <spdlog/spdlog.h>

namespace tb {

namespace {

constexpr Color kAffordable{1, 1, 1, 1};
constexpr Color kTooDear{1, 0.35f, 0.35f, 1};

struct TierLook {
    const char* name;
    Color color;
};

// Common leaves the switch and shares the last return with a value outside the four tiers, so each
// path yields a look. The name is the text handed to localText, not yet the one displayed.
TierLook tierLook(int weapNum) {
    switch (WeaponCollector::tierOf(weapNum)) {
    case WeaponCollector::Tier::Rare: return {"RARE", {0.45f, 0.75f, 1, 1}};
    case WeaponCollector::Tier::Epic: return {"EPIC", {1, 0.45f, 1, 1}};
    case WeaponCollector::Tier::Legendary: return {"LEGENDARY", {1, 0.4f, 0.3f, 1}};
    case WeaponCollector::Tier::Common: break;
    }
    return {"COMMON", {0.8f, 0.82f, 0.86f, 1}};
}

}  // namespace

void itemShopWeapon::Describe(TypeBuilder<itemShopWeapon>& t) {
    t.field("prefsName", &itemShopWeapon::prefsName)
        .field("textPrice", &itemShopWeapon::textPrice)
        .field("price", &itemShopWeapon::price)
        .field("weapNum", &itemShopWeapon::weapNum)
        .field("sdwWeapon", &itemShopWeapon::sdwWeapon)
        .method("BuyItem", &itemShopWeapon::BuyItem);
}

void itemShopWeapon::Start() {
    World& w = world();
    Object& offer = gameObject();
    sdwWeapon = ObjRef(offer.findChild("bgWeapon"));
    weapNum = Profile::of(w).get(IntKey{prefsName});
    // A text under the key (a hand-edited profile) would read as 0, an offer nobody drew.
    const bool holdsText = w.prefs().typeOf(prefsName) == PrefStore::Type::Text;

    WeaponCollector* catalogue = WeaponCollector::find(w);
    std::optional<WeaponCollector::Entry> entry;
    if (catalogue) entry = catalogue->entry(weapNum);
    // The order matters: !entry is also true without a catalogue, so the pointer is not followed
    // then. The price list has its own length, and an index with an entry may still lie beyond it.
    if (holdsText || !entry || weapNum >= static_cast<int>(catalogue->weaponPrice.size())) {
        spdlog::warn(
            "itemShopWeapon: \"{}\" holds {}, which is no weapon of the catalogue; the offer is not shown",
            prefsName, holdsText ? "\"" + w.prefs().getString(prefsName) + "\"" : std::to_string(weapNum));
        offer.SetActive(false);
        return;
    }
    shown_ = true;
    if (auto* picture = offer.GetComponent<SpriteRenderer>()) picture->sprite = entry->picture;
    price = catalogue->weaponPrice[static_cast<size_t>(weapNum)];
    setText(textPrice.get(), std::to_string(price));
    // The backing keeps its scene colour when tierTint has none for this weapon.
    if (Object* backing = sdwWeapon.get())
        if (auto* sprite = backing->GetComponent<SpriteRenderer>())
            if (std::optional<Color> tint = WeaponCollector::tierTint(weapNum)) sprite->color = *tint;

    setText(offer.findChild("t_weapName"), localText(w, entry->weaponName));
    TierLook tier = tierLook(weapNum);
    if (Object* label = offer.findChild("t_tier")) {
        setText(label, localText(w, tier.name));
        if (auto* text = label->GetComponent<TextMesh>()) text->color = tier.color;
    }
    // Gives the price its colour as soon as the offer is filled, without waiting for the next
    // update.
    Update();
}

void itemShopWeapon::Update() {
    Object* label = textPrice.get();
    auto* text = label ? label->GetComponent<TextMesh>() : nullptr;
    // Having exactly the price is enough: 50 gems for a price of 50 show white, 49 show red, which
    // matches the test in BuyItem.
    if (text) text->color = Profile::of(world()).get(key::gem) >= price ? kAffordable : kTooDear;
}

void itemShopWeapon::BuyItem() {
    World& w = world();
    // The gem test alone would not do: an offer that was not shown may still have its starting
    // price of 0, which any player could pay.
    if (!shown_ || Profile::of(w).get(key::gem) < price) return;
    Menu* menu = Menu::find(w);
    // Looked for before the payment, so no gems are spent when nothing can deliver the weapon.
    if (!menu) {
        spdlog::warn("itemShopWeapon: no menu on \"Menu\" to sell \"{}\" through; nothing is bought",
                     prefsName);
        return;
    }
    menu->SetGoldGem(0, -price);
    menu->AddWeaponItem(weapNum);
    // Comes last, as price and weapNum belong to this object. Its removal also ends the offer
    // after one purchase.
    w.Destroy(&gameObject());
}

}  // namespace tb
