/*
 * Runs the panel that trades runes, scrolls and gold for a stronger weapon record. SetUpgradePanel
 * loads a record and derives the price from its level. A touch then picks a kind, and
 * CheckUpdateButton tags the buttons that may act. A touch on a tagged button pays, rewrites the
 * record through AddStatsToItem and ends in refresh(), which prices the new level. The record and
 * the stocks live in the profile, while the panel keeps only the choice, the price and the last
 * stock it saw.
 */
#include "menu/weaponUpgradePanel.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Picking.h"
#include "engine/ui/UiText.h"
#include "menu/ItemsGrid.h"
#include "menu/Menu.h"
#include "menu/itemSelected.h"
#include "profile/Profile.h"
#include "profile/WeaponCollector.h"
#include "profile/WeaponRecord.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <climits>
#include <cstdint>

namespace tb {

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kWhite1{1, 1, 1, 1};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr Color kScrollReady{1, 0, 0.73f, 1};
constexpr glm::vec3 kPanelShown{0, 0, 0};

// Tints whichever of sprite and text the object has, so one call serves icons, buttons and labels;
// a null object is skipped, which lets callers pass the result of part() unchecked.
void colour(Object* o, Color c) {
    if (!o) return;
    if (auto* sprite = o->GetComponent<SpriteRenderer>()) sprite->color = c;
    if (auto* text = o->GetComponent<TextMesh>()) text->color = c;
}

// The record's catalogue index must be in the catalogue; a change's index field is 0 and unused.
int catalogueSize(World& w) {
    // With no catalogue in the world the limit becomes INT_MAX, so a record is not refused merely
    // because the catalogue is absent.
    WeaponCollector* catalogue = WeaponCollector::find(w);
    return catalogue ? catalogue->size() : INT_MAX;
}

}  // namespace

// The third field of a change is the level. Each kind adds 1 there, so each of these upgrades also
// makes the next one dearer, unlike kScrollChange, whose level field is 0.
const weaponUpgradePanel::Kind weaponUpgradePanel::kKinds[6] = {
    {"rune_fire", key::fireRune, "0;0;1;0;0;0;0;0;0"},
    {"rune_star", key::starRune, "0;0;1;0;2;0;0;0;0"},
    {"rune_lightning", key::lightningRune, "0;0;1;0;0;15;0;0;0"},
    {"rune_sun", key::sunRune, "0;0;1;0;0;0;2;0;0"},
    {"rune_water", key::waterRune, "0;0;1;0;0;0;0;-5;1"},
    {"scroll_upgrade", key::scrollUpgrade, "0;0;1;5;1;0;0;0;0"},
};

void weaponUpgradePanel::Describe(TypeBuilder<weaponUpgradePanel>& t) {
    t.field("itemName", &weaponUpgradePanel::itemName)
        .field("runeReq", &weaponUpgradePanel::runeReq)
        .field("selectedRune", &weaponUpgradePanel::selectedRune)
        .field("runeSelectBg", &weaponUpgradePanel::runeSelectBg)
        .field("upgradeButtonPanel", &weaponUpgradePanel::upgradeButtonPanel)
        .field("curRunePrefName", &weaponUpgradePanel::curRunePrefName)
        .field("itemHash", &weaponUpgradePanel::itemHash)
        .method("SetUpgradePanel", &weaponUpgradePanel::SetUpgradePanel)
        .method("SetRunesCount", &weaponUpgradePanel::SetRunesCount)
        .method("CheckUpdateButton", &weaponUpgradePanel::CheckUpdateButton)
        .method("AddStatsToItem", &weaponUpgradePanel::AddStatsToItem);
}

// Doubling is done in 64 bits and then saturated, because a level above 1073741823 would overflow
// an int. Levels 0 and 1 both cost 2, level 4 costs 8.
int weaponUpgradePanel::price(int level) { return level <= 1 ? 2 : saturateToInt(2 * static_cast<int64_t>(level)); }

Object* weaponUpgradePanel::part(const char* name) const { return gameObject().findDescendant(name); }

std::array<int, 7> weaponUpgradePanel::stock() const {
    Profile p = Profile::of(world());
    return {p.get(key::gold),         p.get(key::fireRune),  p.get(key::starRune),     p.get(key::lightningRune),
            p.get(key::sunRune),      p.get(key::waterRune), p.get(key::scrollUpgrade)};
}

// Works out the new record without storing it. CheckUpdateButton uses it as a test and
// AddStatsToItem as the source of the text it writes, so a button and the write behind it follow
// the same rule.
std::optional<std::string> weaponUpgradePanel::upgraded(const std::string& change) const {
    World& w = world();
    const int size = catalogueSize(w);
    const std::string& text = Profile::of(w).get(key::record(itemName));
    std::optional<WeaponRecord> record = WeaponRecord::tryParse(text, size);
    std::optional<WeaponRecord> delta = WeaponRecord::tryParse(change, INT_MAX);
    if (!record || !delta) return std::nullopt;
    std::string next = record->upgradedText(*delta);
    // A level past the 32-bit range wraps, and a bonus that large prints as no whole number: such a
    // record would be lost to every screen, so it is not written.
    std::optional<WeaponRecord> reread = WeaponRecord::tryParse(next, size);
    // A wrapped level shows up as a drop: 2147483647 plus 1 would come back as -2147483648. A
    // change without a level, such as the scroll's, needs only the reread.
    if (!reread || (delta->level > 0 && reread->level < record->level)) return std::nullopt;
    return next;
}

// The argument is taken by value because refresh() passes itemName itself; the copy keeps the move
// below from reading and writing the same string.
void weaponUpgradePanel::SetUpgradePanel(std::string ss) {
    World& w = world();
    itemName = std::move(ss);
    Profile profile = Profile::of(w);
    const std::string text = profile.get(key::record(itemName));
    std::string why;
    std::optional<WeaponRecord> record = WeaponRecord::tryParse(text, catalogueSize(w), &why);

    if (auto* icon = part("weaponIconUpgrade") ? part("weaponIconUpgrade")->GetComponent<SpriteRenderer>() : nullptr) {
        // The picture comes from the record's tile in the grid if that has a sprite, otherwise
        // from the catalogue entry. When neither is found the icon keeps the sprite it had.
        if (Object* tile = ItemsGrid::tile(w, itemName); tile && tile->GetComponent<SpriteRenderer>())
            icon->sprite = tile->GetComponent<SpriteRenderer>()->sprite;
        else if (WeaponCollector* catalogue = WeaponCollector::find(w); catalogue && record)
            if (auto entry = catalogue->entry(record->weapNum)) icon->sprite = entry->picture;
    }
    if (record) {
        runeReq = price(record->level);
        profile.set(key::record(itemName), text);
    } else {
        // Nothing is written back, and the buttons stay off (CheckUpdateButton).
        runeReq = price(0);
        spdlog::warn("rune upgrade: profile key \"{}\" holds \"{}\", which cannot be upgraded ({})", itemName, text, why);
    }
    // Must follow the assignment of runeReq, which every text written there depends on.
    SetRunesCount();
}

void weaponUpgradePanel::SetRunesCount() {
    Profile profile = Profile::of(world());
    for (IntKey rune : {key::fireRune, key::starRune, key::lightningRune, key::sunRune, key::waterRune}) {
        const int have = profile.get(rune);
        // The label's name is built from the rune's profile key, so renaming either one alone
        // breaks the link. With 3 runes in stock and a price of 4 it reads "3/4" in red.
        Object* text = part(("t_" + std::string(rune.name)).c_str());
        setText(text, fmt::format("{}/{}", have, runeReq));
        colour(text, have < runeReq ? kRed : kGreen);
    }
    const int scrolls = profile.get(key::scrollUpgrade);
    Object* scrollText = part("t_scrollUpgrade");
    setText(scrollText, fmt::format("{}/1", scrolls));
    colour(scrollText, scrolls <= 0 ? kRed : kGreen);
    // The scroll as an upgrade kind takes runeReq scrolls, like a rune.
    Object* scrollKind = part("t_scrollUpgradeKind");
    setText(scrollKind, fmt::format("{}/{}", scrolls, runeReq));
    colour(scrollKind, scrolls < runeReq ? kRed : kGreen);
    // The product is taken in 64 bits, since runeReq can be as large as INT_MAX.
    setText(part("t_runeCost"), std::to_string(static_cast<int64_t>(runeReq) * kGoldPerRune));
}

void weaponUpgradePanel::CheckUpdateButton() {
    Profile profile = Profile::of(world());
    Object* button = part("bb_upgrade");
    Object* scrollButton = part("bb_upgradeScroll");
    Object* cost = part("t_runeCost");
    // Both buttons start switched off, and touched() ignores a button without the "Button" tag.
    // The code below therefore only has to switch on what can be paid for.
    if (button) button->tag = "Untagged";
    if (scrollButton) scrollButton->tag = "Untagged";

    // With nothing chosen the stock counts as 0. That alone would pass while runeReq still has its
    // initial 0, so readable asks for a choice as well.
    const int64_t have = curRunePrefName.empty() ? 0 : profile.get(IntKey{curRunePrefName});
    const bool runesEnough = have >= runeReq;
    const bool goldEnough = profile.get(key::gold) >= static_cast<int64_t>(runeReq) * kGoldPerRune;
    const bool readable = !curRunePrefName.empty() && upgraded(itemHash).has_value();
    // A button that does nothing is never green, and a price the gold pays is never red.
    colour(cost, goldEnough ? kWhite1 : kRed);
    if (runesEnough && goldEnough && readable) {
        colour(button, kGreen);
        if (button) button->tag = "Button";
    } else {
        colour(button, kGrey);
    }

    // The scroll button depends on neither the chosen kind nor the gold. Its state shows on a
    // separate icon object, while the tag goes on the button itself.
    if (profile.get(key::scrollUpgrade) <= 0 || !upgraded(kScrollChange)) {
        colour(part("bb_upgradeScrollIco"), kGrey);
    } else {
        colour(part("bb_upgradeScrollIco"), kScrollReady);
        if (scrollButton) scrollButton->tag = "Button";
    }
}

void weaponUpgradePanel::AddStatsToItem(std::string fullItem) {
    std::optional<std::string> next = upgraded(fullItem);
    if (!next) {
        spdlog::warn("rune upgrade: profile key \"{}\" holds \"{}\"; adding \"{}\" would leave no readable record, "
                     "so it stays as it is",
                     itemName, Profile::of(world()).get(key::record(itemName)), fullItem);
        return;
    }
    Profile::of(world()).set(key::record(itemName), *next);
}

void weaponUpgradePanel::Start() {
    runeSelectBg = part("runeSelectBg");
    upgradeButtonPanel = part("upgradeButtonPanel");
    // Recording the stock here keeps the first Update from taking the starting amounts for a
    // change.
    seen_ = stock();
    CheckUpdateButton();
}

void weaponUpgradePanel::Update() {
    // Comes before the touch handling, so a press in the same frame meets buttons already tagged
    // for the current stock.
    if (stock() != seen_) {
        seen_ = stock();
        SetRunesCount();
        CheckUpdateButton();
    }
    if (!world().input().pointerPressed()) return;
    Collider2D* hit = pickFromCamera(world());
    // Only its own objects: the menu acts on everything else.
    if (hit && hit->gameObject().isDescendantOf(gameObject())) touched(hit->gameObject());
}

void weaponUpgradePanel::touched(Object& hit) {
    if (hit.tag == "Rune") {
        // Destruction waits for the end of the frame, so the rest of this branch still runs.
        // "b_close" matches no entry of kKinds, and the chosen kind stays as it was.
        if (hit.name() == "b_close") world().Destroy(&gameObject());
        if (Object* frame = runeSelectBg.get()) frame->setPosition(hit.position());
        selectedRune = hit.name();
        if (Object* panel = upgradeButtonPanel.get()) panel->setLocalPosition(kPanelShown);
        for (const Kind& kind : kKinds)
            if (hit.name() == kind.choice) {
                // The rune key and the change must come from the same entry, because upgrade()
                // spends the one and adds the other.
                curRunePrefName = std::string(kind.rune.name);
                itemHash = kind.change;
            }
        CheckUpdateButton();
    } else if (hit.tag == "Button" && hit.name() == "bb_upgrade") {
        upgrade();
    } else if (hit.tag == "Button" && hit.name() == "bb_upgradeScroll") {
        upgradeWithScroll();
    }
}

// Takes the price without checking it again; it relies on the "Button" tag, which
// CheckUpdateButton sets only when runes, gold and record all allow the upgrade.
void weaponUpgradePanel::upgrade() {
    World& w = world();
    if (Object* sound = part("s_upgradeWeapon"))
        if (auto* source = sound->GetComponent<AudioSource>()) source->Play();
    // Saturated to stay within int: a runeReq of 2147484 would ask for 2147484000, just above the
    // limit of 2147483647.
    const int gold = saturateToInt(static_cast<int64_t>(runeReq) * kGoldPerRune);
    // The gold is charged once, through the menu when there is one and otherwise straight in the
    // profile.
    Object* menuObject = w.FindAny("Menu");
    if (Menu* menu = menuObject ? menuObject->GetComponent<Menu>() : nullptr) menu->SetGoldGem(-gold, 0);
    else Profile::of(w).add(key::gold, -static_cast<int64_t>(gold));
    Profile profile = Profile::of(w);
    profile.add(IntKey{curRunePrefName}, -static_cast<int64_t>(runeReq));
    AddStatsToItem(itemHash);
    // The fire rune's change raises nothing but the level, so its own effect is counted under a
    // separate key for this record.
    if (curRunePrefName == key::fireRune.name) profile.add(key::fireLevel(itemName), 1);
    refresh();
}

void weaponUpgradePanel::upgradeWithScroll() {
    if (Object* sound = part("s_upgradeWeapon"))
        if (auto* source = sound->GetComponent<AudioSource>()) source->Play();
    Profile::of(world()).add(key::scrollUpgrade, -1);
    AddStatsToItem(kScrollChange);
    refresh();
}

// Reloading the record comes first because its level may have risen. Going from level 2 to 3 lifts
// the price from 4 to 6 runes, so a player who had 9 and paid 4 is left with 5, and the button
// turns grey.
void weaponUpgradePanel::refresh() {
    SetUpgradePanel(itemName);
    SetRunesCount();
    if (Object* details = world().FindAny("itemsCharacteristics"))
        if (auto* panel = details->GetComponent<itemSelected>()) panel->SetSelected(itemName);
    CheckUpdateButton();
    // Taken last, so that the next Update does not see the panel's own spending as a change made
    // elsewhere.
    seen_ = stock();
}

}  // namespace tb
