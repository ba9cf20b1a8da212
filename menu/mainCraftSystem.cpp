/*
 * Runs the craft tab's touches and pages, and checks the recipes in the content. Update finds the
 * object under a new press and touch sorts it by tag, then by name: a tile becomes the selection,
 * the craft button crafts the selection, and the page buttons step craftView, which CraftViewMain
 * wraps. The selection, first set by the targetFirst tile in its own Start, links choosing and
 * crafting. checkObjects stands apart from play and reports recipes that break the content rules.
 */
#include "menu/mainCraftSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/FieldOrigins.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Picking.h"
#include "engine/ui/UiText.h"
#include "menu/craftItem.h"
#include "profile/ProfileKeys.h"
#include "profile/WeaponCollector.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace tb {

namespace {

// Searches depth first and returns the first match: a child is compared before its own
// descendants, and its whole branch before the next sibling. If the first child holds a "t_wood"
// and the second child is named "t_wood", the one inside the first is returned. The root's own
// name is not compared.
Object* findUnder(Object& root, std::string_view name) {
    for (int i = 0; i < root.childCount(); ++i) {
        Object* c = root.child(i);
        if (!c) continue;
        if (c->name() == name) return c;
        if (Object* deeper = findUnder(*c, name)) return deeper;
    }
    return nullptr;
}

// Does nothing when the object or its audio source is absent, so a sound is optional for a scene.
void play(World& w, const char* sourceName) {
    if (Object* o = mainCraftSystem::find(w, sourceName))
        if (auto* source = o->GetComponent<AudioSource>()) source->Play();
}

}  // namespace

void mainCraftSystem::Describe(TypeBuilder<mainCraftSystem>& t) {
    t.field("selectedItemCraft", &mainCraftSystem::selectedItemCraft)
        .field("createEffect", &mainCraftSystem::createEffect)
        .field("craftView", &mainCraftSystem::craftView)
        .method("CraftViewMain", &mainCraftSystem::CraftViewMain)
        .method("UpdateResourceViewSelected", &mainCraftSystem::UpdateResourceViewSelected);
}

// Falls through to the search of the whole scene both when the tab lacks the name and when the
// scene has no tab.
Object* mainCraftSystem::find(World& world, std::string_view name) {
    if (Object* screen = world.FindAny(kObjectName))
        if (Object* o = findUnder(*screen, name)) return o;
    return world.FindAny(name);
}

void mainCraftSystem::Start() { CraftViewMain(); }

void mainCraftSystem::CraftViewMain() {
    // A step past one end comes back at the other: left from page 0 gives -1, which becomes 2, and
    // right from page 2 gives 3, which becomes 0. A scene value further out, such as 7, also lands
    // on an end page.
    if (craftView < 0) craftView = kPages - 1;
    if (craftView > kPages - 1) craftView = 0;
    setText(find(world(), "t_craftListNum"), fmt::format("{} / {}", craftView + 1, kPages));
    // The position is set outright, not added to, so repeated calls do not drift: page 2 is at x =
    // 40.
    if (Object* pages = find(world(), "_CraftView")) pages->setLocalPosition({kPageWidth * craftView, 0, 0});
}

void mainCraftSystem::UpdateResourceViewSelected() {
    if (Object* tile = selectedItemCraft.get())
        if (auto* recipe = tile->GetComponent<craftItem>()) recipe->UpdateResourceView();
}

void mainCraftSystem::Update() {
    // Acts only on the press itself, so holding the pointer on the craft button does not craft
    // again and again.
    if (!world().input().pointerPressed()) return;
    if (Collider2D* hit = pickFromCamera(world())) touch(hit->gameObject());
}

void mainCraftSystem::touch(Object& touched) {
    World& w = world();
    if (touched.tag == "CraftItem") {
        play(w, "s_click");
        selectedItemCraft = ObjRef(&touched);
        if (Object* frame = find(w, "selectCraft")) frame->setPosition(touched.position());
        // The craft button's tag belongs to the selected recipe. Without this call it would still
        // carry the verdict on the tile selected before.
        if (auto* recipe = touched.GetComponent<craftItem>()) recipe->UpdateResourceView();
        return;
    }
    // Stops a press on the craft button while UpdateResourceView has it "Untagged". Buttons of
    // other parts of the screen pass this test and then match none of the names below.
    if (touched.tag != "Button") return;
    if (touched.name() == "b_craftItem") {
        Object* tile = selectedItemCraft.get();
        auto* recipe = tile ? tile->GetComponent<craftItem>() : nullptr;
        if (!recipe) return;
        recipe->CraftThisItem();
        if (createEffect) {
            Object& effect =
                w.Instantiate(createEffect, tile->position(), prefabRotation(PrefabRef{createEffect, {}}));
            // The effect plays once; its object goes when it is over.
            w.Destroy(&effect, kEffectLife);
        }
        play(w, "s_blacksmith");
    } else if (touched.name() == "b_craftListR") {
        ++craftView;
        CraftViewMain();
    } else if (touched.name() == "b_craftListL") {
        --craftView;
        CraftViewMain();
    }
}

// ---------------------------------------------------------------- content rule

void mainCraftSystem::checkObjects(World& world, const FieldOrigins& origins,
                                   std::vector<ContentProblem>& problems) {
    // Looks up where the content set the field, so that a problem can name a file and a place in
    // it.
    auto report = [&](const Component& c, const char* field, const std::string& message) {
        const FieldOrigins::Origin* at = origins.find(c, field);
        if (!at) return;  // a value the component starts with is no mistake of the content
        ContentProblem p{at->file, at->pointer, message};
        // A template's recipe is met again in every scene that holds it; it is one mistake.
        if (std::find(problems.begin(), problems.end(), p) == problems.end())
            problems.push_back(std::move(p));
    };
    // Built alone, a template has no catalogue; only the scene checks the index's range.
    WeaponCollector* catalogue = WeaponCollector::find(world);
    // With the largest int as the limit, weaponIndex still tests the form of the text: a
    // template's "12" passes, while "axe" and "-1" are reported.
    const int catalogueSize = catalogue ? catalogue->size() : std::numeric_limits<int>::max();
    // The counters a resource recipe may raise: every resource of the game.
    std::vector<std::string_view> counters = {key::gold.name, key::gem.name, key::scrollUpgrade.name};
    for (IntKey k : key::runes) counters.push_back(k.name);
    for (IntKey k : key::craftResources) counters.push_back(k.name);

    for (Object* o : world.sceneOrder()) {
        if (auto* recipe = o->GetComponent<craftItem>()) {
            const std::string& id = recipe->identificator;
            // The names must match exactly; an empty identificator is reported too.
            if (recipe->itsResource && std::find(counters.begin(), counters.end(), id) == counters.end())
                report(*recipe, "identificator",
                       "a resource recipe makes one of gold, gem, the runes, scrollUpgrade or a craft "
                       "resource, not \"" +
                           id + "\"");
            if (!recipe->itsResource && !craftItem::weaponIndex(id, catalogueSize))
                report(*recipe, "identificator",
                       "a weapon recipe makes a catalogue index (0 to " +
                           (catalogue ? std::to_string(catalogueSize - 1) : std::string("the last")) +
                           "), not \"" + id + "\"");
            // Each field name goes with its member pointer, so a bad amount is reported at its own
            // field.
            const std::pair<const char*, int craftItem::*> amounts[] = {
                {"wood", &craftItem::wood},     {"iron", &craftItem::iron}, {"rock", &craftItem::rock},
                {"powder", &craftItem::powder}, {"lava", &craftItem::lava}, {"diamond", &craftItem::diamond},
                {"gold", &craftItem::gold},     {"gem", &craftItem::gem}};
            // A negative amount would pay the player: CraftThisItem adds the amount negated, so
            // wood at -5 would raise the counter by 5, and even an empty stock would cover it.
            for (const auto& [field, amount] : amounts)
                if (recipe->*amount < 0)
                    report(*recipe, field, std::string("a recipe uses 0 or more ") + field);
            // A report needs a field of the component to find its place in the content, so
            // identificator stands in for the object's tag.
            if (o->tag != "CraftItem")
                report(*recipe, "identificator",
                       "a recipe tile is tagged \"CraftItem\", which is how a touch finds it, not \"" +
                           o->tag + "\"");
        }
        auto* screen = o->GetComponent<mainCraftSystem>();
        if (!screen) continue;
        std::vector<craftItem*> recipes = o->GetComponentsInChildren<craftItem>(true);
        std::vector<craftItem*> first;
        for (craftItem* r : recipes)
            if (r->targetFirst) first.push_back(r);
        // Each tile with targetFirst makes itself the selection in Start, so with two of them the
        // last to start would win. The second one found is reported, even if there are more.
        if (first.size() > 1)
            report(*first[1], "targetFirst",
                   "a second recipe of the craft tab with targetFirst; one is selected first");
        // report drops a field that the content did not set, so an absent targetFirst is reported
        // at the first recipe's identificator. A tab without recipes passes.
        if (first.empty() && !recipes.empty())
            report(*recipes.front(), "identificator",
                   "no recipe of the craft tab has targetFirst; give the one selected first \"targetFirst\": "
                   "true");
    }
}

}  // namespace tb
