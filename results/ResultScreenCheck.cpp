/*
 * Tests the end-of-battle screens and chests a scene refers to, and adds what it finds to a list
 * of content problems. checkScene first walks the live scene objects, reports faults it can see on
 * them and queues the templates they name; only then does it build a copy of each queued template
 * in a scratch world and test that. screenFault holds the rules for one result screen and can be
 * used on its own. locate turns an object and component name into the file position a problem is
 * reported at.
 */
#include "results/ResultScreenCheck.h"

#include "battle/MainConfig.h"
#include "engine/content/ContentDb.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/EngineWorld.h"
#include "menu/ChestAnimOpen.h"
#include "results/ChestAnimScrollInGame.h"
#include "results/GetResources.h"
#include "results/NewWeaponBonus.h"
#include "results/NewWeaponBonusScroll.h"
#include "results/victoryMainPrefab.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>

namespace tb {

namespace {

// Where the scene's files write this component of this object, for the report.
ContentProblem locate(const SceneAsset& scene, const std::string& objectName, const char* componentType) {
    // The first definition with this name settles the answer. If the component is its second one,
    // "/components/1" is added to the pointer; if it has no such component, the pointer stays at
    // the object.
    for (const ObjectDefRef& ref : scene.objects) {
        const json* def = ref.def;
        if (!def || !def->is_object() || def->value("name", "") != objectName) continue;
        std::string pointer = ref.pointer;
        if (def->contains("components") && (*def)["components"].is_array())
            for (size_t i = 0; i < (*def)["components"].size(); ++i)
                if ((*def)["components"][i].is_object() &&
                    (*def)["components"][i].value("type", "") == componentType)
                    pointer += "/components/" + std::to_string(i);
        return {ref.file, pointer, {}};
    }
    // When no definition has the name, the problem is still reported, against the scene's own file
    // with an empty pointer.
    return {scene.file, "", {}};
}

// A template's copy in a world of its own, built without callbacks, handed to check.
std::string faultOfCopy(World& world, const TemplateRef& templ,
                        const std::function<std::string(Object&)>& check) {
    // The scratch world ends with this call, so check must return its finding as text and keep no
    // reference to the copy. The template's asset is dereferenced without a test; both callers
    // turn away an empty reference first.
    EngineWorld scratch(world.services());
    std::vector<ContentProblem> ignored;  // the template's own mistakes are reported by the template check
    Object& copy = ObjectBuilder(scratch, &ignored, false)
                       .instantiate(*templ.asset, {0, 0, 0}, glm::quat(1, 0, 0, 0), nullptr);
    return check(copy);
}

}  // namespace

// Returns the first fault only, so a screen with several shows the next one after the first is
// mended. The order matters: the parts loop proves the references set before the later tests
// dereference them.
std::string ResultScreenCheck::screenFault(const Object& root) {
    auto* screen = root.GetComponent<victoryMainPrefab>();
    if (!screen) return "has no victoryMainPrefab on its root";
    const std::pair<const char*, const ObjRef*> parts[] = {{"resurces", &screen->resurces},
                                                           {"resurcesBg", &screen->resurcesBg},
                                                           {"resurcesContain", &screen->resurcesContain},
                                                           {"textVictory", &screen->textVictory}};
    for (auto [name, ref] : parts)
        if (!*ref) return fmt::format("victoryMainPrefab.{} names no object", name);
    // victoryMainPrefab::Update writes the fade to this renderer's colour and skips the step
    // without a word when there is none.
    if (!screen->resurcesBg->GetComponent<SpriteRenderer>())
        return "victoryMainPrefab.resurcesBg has no SpriteRenderer to fade in";
    auto* panel = screen->resurces->GetComponent<GetResources>();
    if (!panel) return "victoryMainPrefab.resurces has no GetResources: the screen would pay nothing";
    if (screen->resurces->name() != "GetResourcesPlayMode")
        return fmt::format(
            "the reward panel is named \"{}\"; the rewarded video looks for \"GetResourcesPlayMode\"",
            screen->resurces->name());
    // Each row carries a pointer to the panel member that holds its text, so a row added to
    // GetResources::rows() is tested here with no change.
    for (const GetResources::Row& row : GetResources::rows()) {
        const ObjRef& text = panel->*row.text;
        if (!text || !text->GetComponent<TextMesh>())
            return fmt::format("the reward panel's text for \"{}\" is missing or has no TextMesh", row.key.name);
    }
    // Only the button that ShowReward selects is demanded: buttonReward when it is true, buttonOk
    // when it is false. The other may be empty.
    if (!(panel->ShowReward ? panel->buttonReward : panel->buttonOk))
        return fmt::format("the reward panel keeps its {} button, but names none",
                           panel->ShowReward ? "buttonReward" : "buttonOk");
    return {};
}

// Problems are appended, and entries already in the list also count when duplicates are dropped,
// so one list can be passed for many scenes.
void ResultScreenCheck::checkScene(World& world, const SceneAsset& scene,
                                   std::vector<ContentProblem>& problems) {
    auto report = [&](ContentProblem where, const std::string& field, std::string message) {
        // The field name extends the pointer: a pointer ending in "/components/1" and the field
        // "ChestOpen" give "/components/1/ChestOpen". An empty field blames the component as a
        // whole.
        ContentProblem p{where.file, field.empty() ? where.pointer : where.pointer + "/" + field,
                         std::move(message)};
        // A piece included by many scenes would otherwise report the same fault once per scene.
        if (std::find(problems.begin(), problems.end(), p) == problems.end())
            problems.push_back(std::move(p));
    };
    auto checkScreen = [&](const ContentProblem& where, const std::string& field, const TemplateRef& templ) {
        // An empty reference is no fault at this point. The loop below reports a missing
        // endLevelPref itself, and a match controller may leave its screens unset.
        if (!templ) return;
        if (std::string fault = faultOfCopy(world, templ, [](Object& o) { return screenFault(o); });
            !fault.empty())
            report(where, field, fmt::format("result screen \"{}\" {}", templ.name, fault));
    };
    auto checkChest = [&](const ContentProblem& where, const TemplateRef& chest, bool scroll) {
        if (!chest) {
            report(where, "ChestOpen", "names no chest template");
            return;
        }
        std::string fault = faultOfCopy(world, chest, [scroll](Object& o) -> std::string {
            // The two dialogs need different chests, so the flag chooses which component must sit
            // on the chest's root.
            if (scroll ? !o.GetComponent<ChestAnimScrollInGame>() : !o.GetComponent<ChestAnimOpen>())
                return scroll ? "has no ChestAnimScrollInGame" : "has no ChestAnimOpen";
            return {};
        });
        if (!fault.empty()) report(where, "ChestOpen", fmt::format("chest \"{}\" {}", chest.name, fault));
    };

    // Scene objects are read now, before any world of a template's copy changes which world
    // handles resolve against.
    struct Pending {
        ContentProblem where;
        std::string field;
        TemplateRef templ;
    };
    std::vector<Pending> screens;
    struct Bonus {
        ContentProblem where;
        TemplateRef chest;
        bool scroll;
    };
    std::vector<Bonus> chests;
    for (Object* o : world.sceneOrder()) {
        if (auto* match = o->GetComponent<MainConfig>()) {
            ContentProblem where = locate(scene, o->name(), "MainConfig");
            if (match->victoryMainPrefab.templ)
                screens.push_back({where, "victoryMainPrefab", match->victoryMainPrefab.templ});
            // The field may hold a scene object in place of a template. Only one named "Dialog" is
            // held to the bonus rule; an object with another name passes.
            if (Object* dialog = match->victoryMainPrefab.object.get();
                dialog && dialog->name() == "Dialog" && !dialog->GetComponent<NewWeaponBonus>() &&
                !dialog->GetComponent<NewWeaponBonusScroll>())
                report(where, "victoryMainPrefab",
                       "the \"Dialog\" has neither NewWeaponBonus nor NewWeaponBonusScroll");
            screens.push_back({where, "defeatMainPrefab", match->defeatMainPrefab});
        }
        auto* weapon = o->GetComponent<NewWeaponBonus>();
        auto* scroll = o->GetComponent<NewWeaponBonusScroll>();
        // If an object carries both components, the new-weapon one decides the location, the
        // screen and the chest that are tested.
        if (!weapon && !scroll) continue;
        ContentProblem where = locate(scene, o->name(), weapon ? "NewWeaponBonus" : "NewWeaponBonusScroll");
        if (o->name() != "Dialog")
            report(where, "",
                   fmt::format("a bonus dialog must be named \"Dialog\", the name the match controller "
                               "tests for, not \"{}\"",
                               o->name()));
        // The scroll dialog is exempt: it has to be active at load, because its Start makes the
        // level test and then hides it.
        if (weapon && o->activeSelf())
            report(where, "",
                   "a new-weapon \"Dialog\" must start inactive: active, it opens its chest 1.5 s into "
                   "the battle");
        const TemplateRef& endLevel = weapon ? weapon->endLevelPref : scroll->endLevelPref;
        if (!endLevel) report(where, "endLevelPref", "names no result screen to show after the chest");
        // An empty reference is queued too; checkScreen passes over it, so it is reported once, by
        // the line above.
        screens.push_back({where, "endLevelPref", endLevel});
        chests.push_back({where, weapon ? weapon->ChestOpen : scroll->ChestOpen, !weapon});
    }
    for (const Pending& s : screens) checkScreen(s.where, s.field, s.templ);
    for (const Bonus& b : chests) checkChest(b.where, b.chest, b.scroll);
}

}  // namespace tb
