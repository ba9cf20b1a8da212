/*
 * Fills the skins list from the catalogue and turns touches into selecting, buying or wearing a
 * skin. The selection is held as text in selectedSkin, and selected() turns it back into a checked
 * index for the bonus, buy and wear paths. Start has to find the catalogue and set the selection
 * before it calls UpdateItemsView, which reads both. After that touchItem decides which button is
 * shown, what the skin costs and whether the buy button reacts. buy and wear then write the
 * profile and rebuild the list.
 */
#include "menu/SelectSkin.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Picking.h"
#include "engine/ui/UiText.h"
#include "menu/Menu.h"
#include "profile/Profile.h"
#include "profile/SkinCollector.h"

#include <spdlog/spdlog.h>

#include <charconv>

namespace tb {

namespace {

constexpr Color kCanBuy{0, 1, 0, 1};
constexpr Color kCannotBuy{0.5f, 0.5f, 0.5f, 1};

void putSprite(World& w, const char* name, const SpriteRef& sprite) {
    if (Object* o = w.FindAny(name))
        if (auto* renderer = o->GetComponent<SpriteRenderer>()) renderer->sprite = sprite;
}

// Null both when the holder is empty and when its object has no SkinCollector, so one check covers
// either case.
SkinCollector* catalogueOf(const ObjRef& holder) {
    Object* o = holder.get();
    return o ? o->GetComponent<SkinCollector>() : nullptr;
}

}  // namespace

void SelectSkin::Describe(TypeBuilder<SelectSkin>& t) {
    t.field("itemPrefab", &SelectSkin::itemPrefab)
        .field("skinCollector", &SelectSkin::skinCollector)
        .field("pickSkin", &SelectSkin::pickSkin)
        .field("b_useSkin", &SelectSkin::b_useSkin)
        .field("b_buySkin", &SelectSkin::b_buySkin)
        .field("skinGold", &SelectSkin::skinGold)
        .field("t_hpSkinBonus", &SelectSkin::t_hpSkinBonus)
        .field("selectedSkin", &SelectSkin::selectedSkin)
        .method("UpdateItemsView", &SelectSkin::UpdateItemsView)
        .method("SetSkinView", &SelectSkin::SetSkinView);
}

void SelectSkin::Start() {
    World& w = world();
    skinCollector = ObjRef(w.FindAny(SkinCollector::kObjectName));
    b_useSkin = ObjRef(w.FindAny("b_useSkin"));
    b_buySkin = ObjRef(w.FindAny("b_buySkin"));
    t_hpSkinBonus = ObjRef(w.FindAny("t_hpSkinBonus"));
    int worn = Profile::of(w).get(key::curSkin);
    SkinCollector* catalogue = catalogueOf(skinCollector);
    if (catalogue && !catalogue->has(worn)) {
        spdlog::warn(
            "SelectSkin: \"{}\" holds {}, which is no skin of the catalogue of {}; skin 0 is shown, "
            "as a battle wears it",
            key::curSkin.name, worn, catalogue->count());
        worn = 0;
    }
    // Set before UpdateItemsView, because the bonus text written at its end comes from this
    // selection.
    selectedSkin = std::to_string(worn);
    // Both buttons stay hidden until touchItem shows one of them.
    setShown(b_buySkin, false);
    setShown(b_useSkin, false);
    pickSkin = ObjRef(w.FindAny("pickSkin"));
    UpdateItemsView();
    SetSkinView(worn);
}

// The whole text must be one decimal number that the catalogue has: "12" gives 12 if skin 12
// exists, while "12a" stops before the end and an empty text fails to parse, so both give nullopt.
// A result also proves that the catalogue is there.
std::optional<int> SelectSkin::selected() const {
    int index = 0;
    const char* end = selectedSkin.data() + selectedSkin.size();
    auto [at, ec] = std::from_chars(selectedSkin.data(), end, index);
    SkinCollector* catalogue = catalogueOf(skinCollector);
    if (ec != std::errc() || at != end || !catalogue || !catalogue->has(index)) return std::nullopt;
    return index;
}

void SelectSkin::setShown(ObjRef& button, bool shown) {
    if (Object* o = button.get(); o && o->activeSelf() != shown) o->SetActive(shown);
}

void SelectSkin::UpdateItemsView() {
    World& w = world();
    Object& list = gameObject();
    // A child named "empty" survives the rebuild; the others are taken for items of the previous
    // list.
    for (int i = 0; i < list.childCount(); ++i)
        if (Object* c = list.child(i); c && c->name() != "empty") w.Destroy(c);
    SkinCollector* catalogue = catalogueOf(skinCollector);
    if (!catalogue || !itemPrefab) {
        spdlog::warn("SelectSkin: no skin catalogue or no item template; the skins list is empty");
        return;
    }
    const glm::quat rotation = prefabRotation(PrefabRef{itemPrefab, {}});
    float x = 0.001f, y = 0.001f;
    for (int i = 0; i < catalogue->count(); ++i) {
        // A skipped skin does not advance x or y, so the next one takes its place without a gap,
        // while i stays the catalogue index.
        if (!catalogue->has(i)) {
            spdlog::warn(
                "SelectSkin: skin {} lacks an entry in one of the catalogue's lists; it is not listed", i);
            continue;
        }
        Object& item = w.Instantiate(itemPrefab, list.position() + glm::vec3(x, y, 0), rotation, &list);
        if (auto* picture = item.GetComponent<SpriteRenderer>())
            picture->sprite = catalogue->head[static_cast<size_t>(i)];
        // The item gets its index here, and touchItem later reads the index back from the object's
        // name, so the two must agree.
        item.SendMessage("SetParams", i);
        x += kStep;
        // The first row puts items at x 0.001, 1.501, 3.001, 4.501 and 6.001; the next step,
        // 7.501, passes kRowEnd and starts a new row. Rows begin at y 0.001, -1.499, -2.999 and
        // -4.499; the fifth would be -5.999, below kLastRow, so it goes to kOutOfView. Each later
        // row falls below kLastRow again and lands on that same y.
        if (x > kRowEnd) {
            x = 0;
            y -= kStep;
            if (y < kLastRow) y = kOutOfView;
        }
    }
    showBonus();
}

void SelectSkin::showBonus() {
    SkinCollector* catalogue = catalogueOf(skinCollector);
    std::optional<int> skin = selected();
    if (catalogue && skin)
        setText(t_hpSkinBonus.get(), "+" + std::to_string(catalogue->hpBonus[static_cast<size_t>(*skin)]));
}

void SelectSkin::SetSkinView(int num) {
    SkinCollector* catalogue = catalogueOf(skinCollector);
    // This one check guards the index into the four sprite lists read below.
    if (!catalogue || !catalogue->has(num)) return;
    const auto at = static_cast<size_t>(num);
    World& w = world();
    putSprite(w, "headSkin", catalogue->head[at]);
    putSprite(w, "bodySkin", catalogue->body[at]);
    putSprite(w, "hand1Skin", catalogue->hand[at]);
    putSprite(w, "hand2Skin", catalogue->hand[at]);
    putSprite(w, "leg1Skin", catalogue->leg[at]);
    putSprite(w, "leg2Skin", catalogue->leg[at]);
}

void SelectSkin::Update() {
    if (!world().input().pointerPressed()) return;
    Collider2D* hit = pickFromCamera(world());
    if (!hit) return;
    Object& touched = hit->gameObject();
    if (touched.tag == "Skin") {
        touchItem(touched);
    } else if (touched.tag == "Button") {
        if (touched.name() == "b_buySkin") buy();
        else if (touched.name() == "b_useSkin") wear();
    }
}

void SelectSkin::touchItem(Object& item) {
    World& w = world();
    const std::string previous = selectedSkin;
    // Selected first, because selected() checks the member and not an argument; a name that fails
    // is rolled back below.
    selectedSkin = item.name();
    std::optional<int> skin = selected();
    if (!skin) {
        // An object tagged "Skin" that names no skin is no item of the list.
        selectedSkin = previous;
        return;
    }
    if (Object* click = w.FindAny("s_click"))
        if (auto* source = click->GetComponent<AudioSource>()) source->Play();
    if (Object* frame = pickSkin.get()) frame->setPosition(item.position());
    SetSkinView(*skin);
    showBonus();
    if (SkinCollector::owned(w.prefs(), *skin)) {
        setShown(b_buySkin, false);
        setShown(b_useSkin, true);
        return;
    }
    // No null check is needed, since selected() returned a skin only after finding the catalogue.
    // buy charges this stored price, so it must be set before the buy button is shown.
    skinGold = catalogueOf(skinCollector)->skinPrice[static_cast<size_t>(*skin)];
    setShown(b_buySkin, true);
    setShown(b_useSkin, false);
    setText(w.FindAny("t_priceSkin"), std::to_string(skinGold));
    if (Object* button = b_buySkin.get()) {
        bool affordable = Profile::of(w).get(key::gold) >= skinGold;
        if (auto* sprite = button->GetComponent<SpriteRenderer>())
            sprite->color = affordable ? kCanBuy : kCannotBuy;
        // The tag is the price check: Update passes on touches only for "Button", so an untagged
        // button stays visible but dead. Gold equal to the price is enough.
        button->tag = affordable ? "Button" : "Untagged";
    }
}

// Charges skinGold as touchItem left it. SetGoldGem has no lower bound, so this must be reached
// only through a button that touchItem tagged as affordable. Skin and menu are both checked before
// anything is written, so a failure costs no gold.
void SelectSkin::buy() {
    World& w = world();
    std::optional<int> skin = selected();
    Menu* menu = Menu::find(w);
    if (!skin || !menu) {
        spdlog::warn("SelectSkin: skin \"{}\" cannot be bought here ({})", selectedSkin,
                     menu ? "no such skin" : "no menu on \"Menu\"");
        return;
    }
    menu->SetGoldGem(-skinGold, 0);
    Profile profile = Profile::of(w);
    profile.set(key::skinOwned(*skin), 1);
    setShown(b_buySkin, false);
    profile.set(key::curSkin, *skin);
    setShown(b_useSkin, false);
    UpdateItemsView();
}

// Ownership is not checked here; it holds because touchItem shows this button only for an owned
// skin.
void SelectSkin::wear() {
    std::optional<int> skin = selected();
    if (!skin) return;
    Profile::of(world()).set(key::curSkin, *skin);
    setShown(b_useSkin, false);
    UpdateItemsView();
}

}  // namespace tb
