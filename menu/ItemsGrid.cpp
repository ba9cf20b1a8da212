/*
 * Draws the weapon records in menu.items as a scrolling grid of tiles and keeps the frames and
 * arrows around it in step. rebuild() makes fresh tiles and ends in place(), which limits the row,
 * asks layout() for the offsets and moves everything; scrolling needs place() alone. No list of
 * tiles is stored: tiles() and tile() read the children of the view again on each call, and a
 * tile's name is the key to its record.
 */
#include "menu/ItemsGrid.h"

#include "engine/content/ObjectBuilder.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiText.h"
#include "menu/Menu.h"
#include "profile/Profile.h"
#include "profile/WeaponCollector.h"
#include "profile/WeaponInventory.h"
#include "profile/WeaponRecord.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace tb {

namespace {

constexpr const char* kView = "itemsView";
constexpr const char* kKeep = "empty";
constexpr float kArrowFaded = 0.35f;

// The tag does the switching: Menu::pickTouched passes over an object tagged neither "Button" nor
// "Item", so a faded arrow stays visible but a press on it does nothing.
void switchArrow(World& w, const char* name, bool on) {
    Object* arrow = w.FindAny(name);
    if (!arrow) return;
    arrow->tag = on ? "Button" : "Untagged";
    if (auto* sprite = arrow->GetComponent<SpriteRenderer>()) sprite->color.a = on ? 1.f : kArrowFaded;
}

}  // namespace

std::vector<glm::vec2> ItemsGrid::layout(int count, int firstRow) {
    // Tiles the walk below skips keep this default, which is what hides the rows above firstRow. A
    // negative count is raised to 0 because the cast to size_t would make it huge.
    std::vector<glm::vec2> out(static_cast<size_t>(std::max(count, 0)), glm::vec2(0, kOutOfView));
    // Written as a walk, the way the grid has always been laid out, so the first tile keeps its
    // 0.001 and the later rows start at 0.
    float x = 0.001f, y = 0.001f;
    for (int i = std::max(firstRow, 0) * kColumns; i < count; ++i) {
        out[static_cast<size_t>(i)] = {x, y};
        x += 1.5f;
        // x runs 0.001, 1.501, 3.001, 4.501, 6.001 and then 7.501, so a row ends after five tiles;
        // this must agree with kColumns, which sets the starting index. y runs 0.001, -1.499,
        // -2.999, -4.499, and the next value, -5.999, is out of view.
        if (x > 7) {
            y -= 1.5f;
            x = 0;
            if (y < -5) y = kOutOfView;
        }
    }
    return out;
}

int ItemsGrid::lastFirstRow(int count) {
    // Rounds up to whole rows: 23 tiles make (23 + 4) / 5 = 5 rows, so the result is 1; 20 tiles
    // make 4 rows and give 0.
    int rows = (std::max(count, 0) + kColumns - 1) / kColumns;
    return std::max(rows - kRowsInView, 0);
}

Object* ItemsGrid::tile(World& world, std::string_view number) {
    if (number.empty()) return nullptr;
    Object* view = world.FindAny(kView);
    if (!view) return nullptr;
    for (int i = 0; i < view->childCount(); ++i)
        if (Object* c = view->child(i); c && !c->destroying() && c->name() == number) return c;
    return nullptr;
}

std::vector<Object*> ItemsGrid::tiles(World& world) {
    std::vector<Object*> out;
    Object* view = world.FindAny(kView);
    if (!view) return out;
    // Tiles being destroyed can still be children here. Without the skip, place() would count the
    // old set together with the new one during a rebuild.
    for (int i = 0; i < view->childCount(); ++i)
        if (Object* c = view->child(i); c && !c->destroying() && c->name() != kKeep) out.push_back(c);
    return out;
}

void ItemsGrid::rebuild(Menu& menu) {
    World& w = menu.world();
    Object* view = w.FindAny(kView);
    if (!view) {
        spdlog::debug("Menu: no \"{}\" to show the weapons in", kView);
        return;
    }
    for (Object* old : tiles(w)) w.Destroy(old);

    WeaponCollector* catalogue = WeaponCollector::find(w);
    if (!catalogue || !menu.itemPrefab) {
        spdlog::warn("Menu: the inventory needs {} and the menu's itemPrefab; no tiles",
                     WeaponCollector::kObjectName);
        // The old tiles are already on their way out, so place() still has to bring the row back
        // to 0 and switch the arrows off.
        place(menu);
        return;
    }
    const glm::quat rotation = prefabRotation(PrefabRef{menu.itemPrefab, {}});
    Profile profile = Profile::of(w);
    for (const std::string& number : WeaponInventory::numbers(menu.items)) {
        const std::string& text = profile.get(key::record(number));
        std::string why;
        std::optional<WeaponRecord> record = WeaponRecord::tryParse(text, catalogue->size(), &why);
        std::optional<WeaponCollector::Entry> entry = record ? catalogue->entry(record->weapNum) : std::nullopt;
        if (record && !entry) why = fmt::format("catalogue entry {} is empty", record->weapNum);
        if (!entry) {
            spdlog::warn("Menu: profile key \"{}\" holds \"{}\", which is no weapon to show ({}); its tile is left out",
                         number, text, why);
            continue;
        }
        Object& tile = w.Instantiate(menu.itemPrefab, view->position(), rotation, view);
        if (auto* picture = tile.GetComponent<SpriteRenderer>()) picture->sprite = entry->picture;
        // A crafted record takes its own tint whatever its tier. The colour goes to the sprites of
        // the tile's children, not to the weapon picture on the tile itself.
        std::optional<Color> tint = record->crafted() ? WeaponCollector::kCraftedTint : WeaponCollector::tierTint(record->weapNum);
        if (tint)
            for (int i = 0; i < tile.childCount(); ++i)
                if (Object* c = tile.child(i))
                    if (auto* sprite = c->GetComponent<SpriteRenderer>()) sprite->color = *tint;
        tile.setName(number);
    }
    place(menu);
}

void ItemsGrid::place(Menu& menu) {
    World& w = menu.world();
    Object* view = w.FindAny(kView);
    if (!view) return;
    std::vector<Object*> shown = tiles(w);
    const int count = static_cast<int>(shown.size());
    // ScrollItems adds to the row without a check, so it is limited here, before layout() uses it.
    // This also covers a list that got shorter while scrolled down.
    menu.itemsRow = std::clamp(menu.itemsRow, 0, lastFirstRow(count));
    std::vector<glm::vec2> offsets = layout(count, menu.itemsRow);
    for (size_t i = 0; i < shown.size(); ++i) shown[i]->setPosition(view->position() + glm::vec3(offsets[i], 0));

    if (Object* frame = menu.weapSelect.get())
        if (Object* equipped = tile(w, menu.weapon)) frame->setPosition(equipped->position());
    // The selection frame goes with its tile when the grid scrolls.
    if (Object* frame = menu.pickItem.get())
        if (Object* selected = tile(w, menu.selectedItem)) frame->setPosition(selected->position());

    Object* scroll = w.FindAny("itemsScroll");
    const bool scrolls = lastFirstRow(count) > 0;
    if (scroll && scroll->activeSelf() != scrolls) scroll->SetActive(scrolls);
    switchArrow(w, "b_itemsUp", scrolls && menu.itemsRow > 0);
    switchArrow(w, "b_itemsDown", scrolls && menu.itemsRow < lastFirstRow(count));
    if (scrolls) {
        // With 23 tiles and itemsRow 1, first is 6 and last is min(23, 25) = 23, shown as "6-23"
        // above "/ 23".
        int first = menu.itemsRow * kColumns + 1;
        int last = std::min(count, first + kColumns * kRowsInView - 1);
        setText(w.FindAny("t_itemsRows"), fmt::format("{}-{}\n/ {}", first, last, count));
    }
}

}  // namespace tb
