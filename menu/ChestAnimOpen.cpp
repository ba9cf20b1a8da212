/*
 * Opens a chest after a short delay and hands out what chestType says. Update counts game time and
 * calls open once, then slides the chest picture away frame by frame. A type of 0 or more goes to
 * the resource panel as messages; a negative one shows a weapon. A drawn weapon is given through
 * the menu's AddWeaponItem, a set one is written straight to the stored inventory and so needs no
 * menu. The creator has to set chestType and chestAmount before the delay ends, because open reads
 * them only once.
 */
#include "menu/ChestAnimOpen.h"
#include "menu/Menu.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "profile/WeaponCollector.h"
#include "profile/WeaponInventory.h"
#include "results/SceneCall.h"

#include <spdlog/spdlog.h>

namespace tb {

namespace {

// Logged at debug level only: the amount has already been sent to the panel, and a scene may
// simply not have the screen.
void logRefresh(const char* what, SceneCall::Outcome outcome, const char* object) {
    if (outcome != SceneCall::Outcome::Called)
        spdlog::debug("ChestAnimOpen: {} not refreshed (\"{}\": {})", what, object,
                      SceneCall::describe(outcome));
}

}  // namespace

void ChestAnimOpen::Describe(TypeBuilder<ChestAnimOpen>& t) {
    t.field("ChestAnim", &ChestAnimOpen::ChestAnim)
        .field("GetResorces", &ChestAnimOpen::GetResorces)
        .field("GetWeapon", &ChestAnimOpen::GetWeapon)
        .field("timer", &ChestAnimOpen::timer)
        .field("chestType", &ChestAnimOpen::chestType)
        .field("chestAmount", &ChestAnimOpen::chestAmount)
        .field("step", &ChestAnimOpen::step)
        .method("SetAmount", &ChestAnimOpen::SetAmount)
        .method("NewWeapon", &ChestAnimOpen::NewWeapon)
        .method("NewWeaponBonus", &ChestAnimOpen::NewWeaponBonus)
        .method("AddWeaponItemHere", &ChestAnimOpen::AddWeaponItemHere);
}

int ChestAnimOpen::defaultAmount(int chestType) {
    switch (chestType) {
        case 1: return 85;
        case 2: return 5;
        case 3: return 40;
        case 4: return 1;
        // For the two drawn types the amount is an upper bound on the index, not a count: 15 draws
        // 0 to 14.
        case -1: return 15;
        case -2: return 21;
        default: return 0;
    }
}

bool ChestAnimOpen::isKnownType(int chestType) {
    // Keep this in step with the cases in open; a type added there must be added here too.
    return (chestType >= 0 && chestType <= 4) || chestType == -1 || chestType == -2 || chestType == -20 ||
           chestType == -21 || chestType == -105 || chestType == -110;
}

void ChestAnimOpen::SetAmount(int am) {
    if (chestAmount == 0) chestAmount = am;
}

void ChestAnimOpen::Start() {
    if (Object* panel = GetResorces.get()) panel->SetActive(false);
    if (Object* picture = GetWeapon.get()) picture->SetActive(false);
}

void ChestAnimOpen::Update() {
    const float dt = world().time().deltaTime;
    timer += dt;
    if (timer <= kOpenAfter) return;
    // Update keeps running for the slide, so step is what holds the opening to a single time.
    if (step == 0) {
        open();
        step = 1;
    }
    // Moves along the picture's own down direction: 0.5 units in a frame of 0.02 s.
    if (Object* chest = ChestAnim.get())
        chest->setPosition(chest->position() - chest->up() * (kSlideSpeed * dt));
}

void ChestAnimOpen::open() {
    if (chestType >= 0) {
        Object* panel = GetResorces.get();
        if (!panel) {
            spdlog::warn("ChestAnimOpen: \"{}\" has no resource panel; chest type {} gives nothing",
                         gameObject().name(), chestType);
            // Update still sets step to 1 after this return, so the opening isn't tried again.
            return;
        }
        panel->SetActive(true);
        // Indexed by chestType - 1, so the order must follow types 1 to 4: type 3 with no amount
        // sends RandomGem100p with 40.
        static const char* const messages[] = {"RandomCraftSource", "RandomRunes100p", "RandomGem100p",
                                               "ScrollGet"};
        if (chestType < 1 || chestType > 4) return;  // type 0: the empty panel
        if (chestAmount == 0) chestAmount = defaultAmount(chestType);
        panel->SendMessage(messages[chestType - 1], chestAmount);
        panel->SendMessage("SetResource");
        if (chestType == 1)
            logRefresh(
                "the craft screen's recipe",
                SceneCall::invoke(world(), "200.Craft", "mainCraftSystem", "UpdateResourceViewSelected"),
                "200.Craft");
        // The zeros are there because the call is made to refresh the texts, not to pay anything.
        if (chestType == 3 || chestType == 4)
            logRefresh("the menu's money texts",
                       SceneCall::invoke(world(), "Menu", "Menu", "SetGoldGem", {Value(0), Value(0)}),
                       "Menu");
        return;
    }

    if (Object* picture = GetWeapon.get()) picture->SetActive(true);
    switch (chestType) {
        case -1:
        case -2:
            if (chestAmount == 0) chestAmount = defaultAmount(chestType);
            NewWeapon(chestAmount);
            break;
        case -20: NewWeaponBonus(3); break;
        case -21: NewWeaponBonus(6); break;
        // The upper bound is left out, so -105 gives one of 15 to 20 and -110 one of 18 to 24.
        case -105: NewWeaponBonus(world().random().range(15, 21)); break;
        case -110: NewWeaponBonus(world().random().range(18, 25)); break;
        default: spdlog::warn("ChestAnimOpen: chest type {} holds no weapon", chestType);
    }
}

void ChestAnimOpen::NewWeapon(int maxWeap) {
    int numItem = world().random().range(0, maxWeap);
    // A bound of 21 is the weapon chest of the shop: it never gives one of the first seven.
    if (maxWeap == 21) numItem = world().random().range(7, 21);
    // A chest amount beyond the catalogue (its creator's content) would write a record that no
    // screen and no match can read; the draw is kept within the catalogue instead.
    if (WeaponCollector* catalogue = WeaponCollector::find(world()); catalogue && numItem >= catalogue->size()) {
        spdlog::warn("ChestAnimOpen: a weapon chest of bound {} drew {}, beyond the catalogue of {}; drawn again "
                     "within it", maxWeap, numItem, catalogue->size());
        // With a catalogue of 12 and a bound of 30, a draw of 20 is replaced by one from 0 to 11.
        // Without a catalogue no limit is applied.
        numItem = world().random().range(0, catalogue->size());
    }
    showWeapon(numItem);
    SceneCall::Outcome added = SceneCall::invoke(world(), "Menu", "Menu", "AddWeaponItem", {Value(numItem)});
    if (added != SceneCall::Outcome::Called)
        spdlog::warn("ChestAnimOpen: weapon {} is not given: a drawn weapon needs the menu (\"Menu\": {})",
                     numItem, SceneCall::describe(added));
}

void ChestAnimOpen::NewWeaponBonus(int maxWeap) {
    showWeapon(maxWeap);
    // Stored before the menu reloads, so that the rebuilt grid can include the new record.
    AddWeaponItemHere(maxWeap);
    // The record goes to the profile alone; on the menu (the reward calendar) the grid must show it
    // before the next visit. In a battle there is no menu and nothing to refresh.
    if (Menu* menu = Menu::find(world())) menu->ReloadItems();
}

void ChestAnimOpen::AddWeaponItemHere(int numItem) { WeaponInventory(world().prefs()).addFromChest(numItem); }

void ChestAnimOpen::showWeapon(int index) {
    SpriteRef picture = cataloguePicture(world(), index);
    Object* holder = GetWeapon.get();
    auto* sprite = holder ? holder->GetComponent<SpriteRenderer>() : nullptr;
    if (!sprite || !picture) {
        spdlog::warn(
            "ChestAnimOpen: no picture of weapon {} to show (no catalogue entry or no weapon picture)",
            index);
        // The callers carry on after this, so a missing picture doesn't cost the player the
        // weapon.
        return;
    }
    sprite->sprite = picture;
}

SpriteRef ChestAnimOpen::cataloguePicture(World& world, int index) {
    WeaponCollector* catalogue = WeaponCollector::find(world);
    // A missing catalogue and a missing entry both end as nullopt, so callers need to test only
    // for an empty picture.
    std::optional<WeaponCollector::Entry> entry = catalogue ? catalogue->entry(index) : std::nullopt;
    return entry ? entry->picture : SpriteRef{};
}

}  // namespace tb
