/*
 * Fills a recipe tile from the weapon catalogue, compares the recipe's needs with the profile's
 * counters, then pays for and makes the product. At Start a tile shows its product, and the tile
 * with targetFirst also makes itself the selection and draws its needs. UpdateResourceView works
 * out canCreate and the craft button's tag, so it has to run after a change of stock or of
 * selection. CraftThisItem leans on that tag, as it compares no stock itself, and ends by running
 * UpdateResourceView again.
 */
#include "menu/craftItem.h"

#include "engine/content/TextTable.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UiText.h"
#include "menu/Menu.h"
#include "menu/mainCraftSystem.h"
#include "profile/Profile.h"
#include "profile/WeaponCollector.h"
#include "profile/WeaponRecord.h"

#include <spdlog/spdlog.h>

#include <charconv>

namespace tb {

namespace {

constexpr Color kInStock{0, 1, 0, 1};
constexpr Color kShort{1, 0, 0, 1};
constexpr Color kCraftOn{0, 1, 0, 1};
constexpr Color kCraftOff{0.5f, 0.5f, 0.5f, 1};

// One need against the stock on its text; false when the stock falls short.
bool showNeed(World& w, const char* textName, const std::string& shown, int stock, int need) {
    Object* text = mainCraftSystem::find(w, textName);
    setText(text, shown);
    // Equal amounts count as covered: 30 in stock for a need of 30 is green. The result does not
    // depend on the text object, so an absent text costs only the display.
    bool covered = stock >= need;
    if (text)
        if (auto* mesh = text->GetComponent<TextMesh>()) mesh->color = covered ? kInStock : kShort;
    return covered;
}

}  // namespace

void craftItem::Describe(TypeBuilder<craftItem>& t) {
    t.field("targetFirst", &craftItem::targetFirst)
        .field("itsResource", &craftItem::itsResource)
        .field("identificator", &craftItem::identificator)
        .field("wood", &craftItem::wood)
        .field("iron", &craftItem::iron)
        .field("rock", &craftItem::rock)
        .field("powder", &craftItem::powder)
        .field("lava", &craftItem::lava)
        .field("diamond", &craftItem::diamond)
        .field("gold", &craftItem::gold)
        .field("gem", &craftItem::gem)
        .field("canCreate", &craftItem::canCreate)
        .method("UpdateResourceView", &craftItem::UpdateResourceView)
        .method("CraftThisItem", &craftItem::CraftThisItem);
}

// The whole text has to be a number: from_chars takes no leading space or plus sign, and at != end
// refuses a tail. With a catalogue of 40, "12" gives 12, while "12a", " 12", "-1" and "40" give
// nothing. A size of 0, which callers pass when there is no catalogue, refuses every index.
std::optional<int> craftItem::weaponIndex(const std::string& identificator, int catalogueSize) {
    int index = 0;
    const char* end = identificator.data() + identificator.size();
    auto [at, ec] = std::from_chars(identificator.data(), end, index);
    if (identificator.empty() || ec != std::errc() || at != end || index < 0 || index >= catalogueSize)
        return std::nullopt;
    return index;
}

// range leaves out its upper bound, hence each + 1: the level comes from range(2, 12) and can be 2
// to 11. The calls share one generator, so reordering them changes the record a given generator
// state yields.
WeaponRecord craftItem::craftedRecord(int weapNum, Random& random) {
    WeaponRecord record;
    record.weapNum = weapNum;
    record.origin = "crafted";
    record.level = random.range(kLevelMin, kLevelMax + 1);
    record.bonusDamage = random.range(kDamageMin, kDamageMax + 1);
    record.bonusCrit = random.range(kCritMin, kCritMax + 1);
    record.bonusStun = random.range(kStunMin, kStunMax + 1);
    record.bonusDisarm = random.range(kDisarmMin, kDisarmMax + 1);
    record.bonusFly = 0;
    record.bonusWeight = random.range(kWeightMin, kWeightMax + 1);
    return record;
}

void craftItem::Start() {
    // Has to come before UpdateResourceView, which copies the product's name from the tile's
    // "t_name".
    showProduct();
    // The tab has a single set of need texts and one selection frame, so the other tiles stop here
    // and do not overwrite them.
    if (!targetFirst) return;
    World& w = world();
    if (Object* frame = mainCraftSystem::find(w, "selectCraft")) frame->setPosition(gameObject().position());
    // Gives the craft button a recipe to act on before the player has touched a tile.
    if (Object* screen = w.FindAny(mainCraftSystem::kObjectName))
        if (auto* craft = screen->GetComponent<mainCraftSystem>())
            craft->selectedItemCraft = ObjRef(&gameObject());
    UpdateResourceView();
}

// A weapon recipe shows the weapon it makes, as the catalogue has it, so the tile cannot show one
// weapon and craft another.
void craftItem::showProduct() {
    // A resource recipe keeps the picture, name and backing set in the scene.
    if (itsResource) return;
    World& w = world();
    WeaponCollector* catalogue = WeaponCollector::find(w);
    // Without a catalogue the size is 0 and no index comes back, so the next line does not reach
    // through the null pointer.
    std::optional<int> index = weaponIndex(identificator, catalogue ? catalogue->size() : 0);
    std::optional<WeaponCollector::Entry> entry = index ? catalogue->entry(*index) : std::nullopt;
    if (!entry) {
        spdlog::warn("craftItem: the recipe \"{}\" names weapon \"{}\", which the catalogue does not hold",
                     gameObject().name(), identificator);
        return;
    }
    Object& tile = gameObject();
    if (Object* picture = tile.findChild("picture"))
        if (auto* sprite = picture->GetComponent<SpriteRenderer>()) sprite->sprite = entry->picture;
    setText(tile.findChild("t_name"), localText(w, entry->weaponName));
    if (Object* backing = tile.findChild("bg"))
        if (auto* sprite = backing->GetComponent<SpriteRenderer>())
            if (std::optional<Color> tint = WeaponCollector::tierTint(*index)) sprite->color = *tint;
}

// The check and the payment both walk this list, so a resource is taken by the same amount it was
// checked for. Gold and gems are handled apart, because they are paid through the menu.
std::array<std::pair<IntKey, int>, 6> craftItem::resourceNeeds() const {
    return {{{key::wood, wood},
             {key::iron, iron},
             {key::rock, rock},
             {key::powder, powder},
             {key::lava, lava},
             {key::diamond, diamond}}};
}

void craftItem::UpdateResourceView() {
    World& w = world();
    Profile profile = Profile::of(w);
    // Starts true and can only fall. The checks go on after the first shortfall so that each text
    // gets its number and colour.
    canCreate = true;
    for (const auto& [resource, need] : resourceNeeds()) {
        int stock = profile.get(resource);
        std::string textName = "t_" + std::string(resource.name);
        if (!showNeed(w, textName.c_str(), std::to_string(stock) + " / " + std::to_string(need), stock, need))
            canCreate = false;
    }
    if (!showNeed(w, "t_goldNeed", std::to_string(gold), profile.get(key::gold), gold)) canCreate = false;
    if (!showNeed(w, "t_gemNeed", std::to_string(gem), profile.get(key::gem), gem)) canCreate = false;

    // The product's name above the needs, as the tile writes it, so a recipe of another page
    // still says what the craft button makes.
    if (Object* name = gameObject().findChild("t_name"))
        if (auto* text = name->GetComponent<TextMesh>())
            setText(mainCraftSystem::find(w, "t_craftName"), text->text);

    if (Object* button = mainCraftSystem::find(w, "b_craftItem")) {
        if (auto* sprite = button->GetComponent<SpriteRenderer>())
            sprite->color = canCreate ? kCraftOn : kCraftOff;
        // mainCraftSystem::touch ignores a button without the tag "Button", so this line is what
        // blocks a craft that the stock does not cover.
        button->tag = canCreate ? "Button" : "Untagged";
    }
}

void craftItem::CraftThisItem() {
    World& w = world();
    Menu* menu = Menu::find(w);
    WeaponCollector* catalogue = WeaponCollector::find(w);
    std::optional<int> index;
    // Stays empty for a resource recipe, whose identificator is a profile key and need not be a
    // number.
    if (!itsResource) index = weaponIndex(identificator, catalogue ? catalogue->size() : 0);
    // Nothing is taken for a product that cannot be made.
    if (!menu || (!itsResource && !index) || (itsResource && identificator.empty())) {
        spdlog::warn("craftItem: the recipe \"{}\" ({}) cannot be crafted here: {}", gameObject().name(),
                     identificator, !menu ? "no menu on \"Menu\"" : "no such product");
        return;
    }
    Profile profile = Profile::of(w);
    // Amounts of 0 are skipped, so only the counters the recipe uses are touched.
    for (const auto& [resource, amount] : resourceNeeds())
        if (amount != 0) profile.add(resource, -static_cast<int64_t>(amount));
    menu->SetGoldGem(-gold, -gem);

    if (itsResource) {
        profile.add(IntKey{identificator}, 1);
        menu->SetGoldGem(0, 0);  // a recipe may make gold or gems
    } else {
        // The check at the top has already turned away a weapon recipe without an index, so it can
        // be read here.
        menu->CreateWeaponItem(craftedRecord(*index, w.random()).format());
    }
    // The payment may rule out a second craft: with 30 wood and a need of 20, the 10 left turn the
    // button grey and untagged.
    UpdateResourceView();
}

}  // namespace tb
