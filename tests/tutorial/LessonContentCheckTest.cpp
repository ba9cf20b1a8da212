// What the content check refuses in a lesson's chain and in a fighter's layout, with the file and
// JSON pointer to fix.

#include "engine/runtime/ContentCheck.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameComponents.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <string>

using namespace tb;

namespace {

// A fighter here is an object with Stats on top and a "_BodyMain" child. The check has to
// recognise it through a template as well as in a scene.
constexpr const char* kFighter =
    R"({"template": "t/Fighter", "object": {"name": "Fighter", "components": [{"type": "Stats"}],
        "children": [{"name": "_BodyMain"}]}})";
constexpr const char* kWeapon = R"({"template": "t/Blade", "object": {"name": "Blade", "components": [{"type": "WeaponMain"}]}})";
// The blade is the second child, which is why the case that uses this template expects
// "/object/children/1".
constexpr const char* kArmedFighter =
    R"({"template": "t/ArmedFighter", "object": {"name": "Armed", "components": [{"type": "Stats"}],
        "children": [{"name": "_BodyMain"}, {"template": "t/Blade"}]}})";

// Each case writes one scene and the same three templates to a folder of its own, and looks for
// one problem that fits. Further problems do not fail a case, except in the last one, which must
// give none at all.
TEST(LessonContentCheck, RefusesChainsThatCannotEndZonesThatCannotFireAndWeaponsInsideFighters) {
    // The scenes name game components, so their types must be known before the check runs.
    // TestWorld does this in its constructor, but this test uses only a TempDir.
    registerGameComponents(TypeRegistry::global());
    struct Case {
        const char* what;
        const char* scene;   // the objects of scene "S"
        const char* file;    // where the problem must be reported ("" for none at all)
        // Indexes count from 0. In the case of the solid collider the box is component 0 and the
        // zone component 1, so "/objects/0/components/1/type" points at the zone and not at the
        // collider.
        const char* pointer;
        // Only a part of the message is compared, so its wording can change around it. For the
        // loop that part is the whole path, "a" to "z" and back to "a".
        const char* messagePart;
    } cases[] = {
        {"a dialog pointing at a dialog that is not there",
         R"([{"name": "d", "components": [{"type": "dialogTexts", "nextObject": "d_missing"}]}])", "scenes/S.json",
         "/objects/0/components/0/nextObject", "no object named \"d_missing\""},
        {"a dialog pointing at itself", R"([{"name": "d", "components": [{"type": "dialogTexts", "nextObject": "d"}]}])",
         "scenes/S.json", "/objects/0/components/0/nextObject", "is the dialog itself"},
        {"a chain that comes back through a zone",
         R"([{"name": "a", "components": [{"type": "dialogTexts", "nextObject": "z"}]},
             {"name": "z", "components": [{"type": "triggerAction", "nextObject": "a"},
                                         {"type": "CircleCollider2D", "isTrigger": true}]}])",
         "scenes/S.json", "/objects/0/components/0/nextObject", "\"a\" -> \"z\" -> \"a\""},
        {"a zone without a collider", R"([{"name": "z", "components": [{"type": "triggerAction"}]}])", "scenes/S.json",
         "/objects/0/components/0/type", "no collider"},
        {"a zone whose collider is solid",
         R"([{"name": "z", "children": [], "components": [{"type": "BoxCollider2D"}, {"type": "triggerAction", "falseActive": true}]}])",
         "scenes/S.json", "/objects/0/components/1/type", "not a trigger"},
        {"a weapon the scene puts under a fighter",
         R"([{"name": "Enemy1", "template": "t/Fighter", "children": [{"name": "x"}, {"template": "t/Blade"}]}])",
         "scenes/S.json", "/objects/0/children/1", "child of the fighter \"Enemy1\""},
        {"a weapon a template puts under its fighter", R"([{"name": "Enemy1", "template": "t/ArmedFighter"}])",
         "templates/t/ArmedFighter.json", "/object/children/1", "child of the fighter \"Enemy1\""},
        {"a chain that ends, a zone that fires, a weapon beside its fighter",
         R"([{"name": "a", "components": [{"type": "dialogTexts", "nextObject": "z"}]},
             {"name": "z", "components": [{"type": "triggerAction", "nextObject": "c"}, {"type": "BoxCollider2D", "isTrigger": true}]},
             {"name": "c", "components": [{"type": "tutorialOne", "nextObject": "b"}]},
             {"name": "b", "components": [{"type": "dialogTexts", "nextObject": null, "finishStage": true}]},
             {"name": "Enemy1", "template": "t/Fighter"}, {"name": "Enemy1Weapon", "template": "t/Blade"}])",
         "", "", ""},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        dir.write("templates/t/Fighter.json", kFighter);
        dir.write("templates/t/Blade.json", kWeapon);
        // The armed fighter is written even for the case without problems, whose scene does not
        // use it. A weapon inside a fighter must therefore be reported through a scene that uses
        // the template, not for the template file alone.
        dir.write("templates/t/ArmedFighter.json", kArmedFighter);
        // The objects are wrapped here, so the expected pointers into the scene file begin with
        // "/objects".
        dir.write("scenes/S.json", std::string(R"({"scene": "S", "objects": )") + c.scene + "}");
        auto problems = checkContent(dir.path().string());
        // Gathered only for the failure message, so a case that fails shows what the check did
        // report.
        std::string all;
        for (auto& p : problems) all += p.toString() + "\n";
        if (std::string(c.file).empty()) {
            EXPECT_TRUE(problems.empty()) << c.what << "\n" << all;
            continue;
        }
        bool found = false;
        // File, pointer and message must fit in the same problem; three problems that each match
        // one of them do not count. dir.file() adds the folder, since problems are reported with
        // the full path.
        for (auto& p : problems)
            found = found || (p.file == dir.file(c.file) && p.pointer == c.pointer &&
                              p.message.find(c.messagePart) != std::string::npos);
        EXPECT_TRUE(found) << c.what << "\n" << all;
    }
}

}  // namespace
