// What the content check says about the goals and the daily offers a modder writes.

#include "engine/core/TypeRegistry.h"
#include "engine/runtime/ContentCheck.h"
#include "game/GameComponents.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tb;

namespace {

// Each case is a small content folder of its own that must give either no problem at all or
// exactly one, matched by its file, its JSON pointer and a part of its message.
TEST(RewardContentCheck, NamesEachGoalAndOfferThatCannotWork) {
    // Done before any case runs, since the scenes below name game components such as
    // dailyRewardOnButton.
    registerGameComponents(TypeRegistry::global());
    auto scene = [](const std::string& objects) { return R"({"scene": "S", "objects": [)" + objects + "]}"; };
    auto goalObject = [](const char* pref) {
        return std::string(R"({"name": "g", "components": [{"type": "buttonAchivements", "pref": ")") + pref + R"("}]})";
    };
    // extra lands before "components" and so has to end with its own comma, as price does; fields
    // closes the component and must not end with one.
    auto offer = [](const std::string& fields, const std::string& extra = "") {
        return R"({"name": "b_shopItem", )" + extra + R"("components": [{"type": "dailyRewardOnButton", )" + fields + "}]}";
    };
    const std::string price = R"("children": [{"name": "t_priceWeap", "components": [{"type": "TextMesh", "text": "9"}]}], )";
    const struct {
        const char* what;
        std::string scene;
        // Counted from zero through the scene file: "/objects/1/components/0/pref" is the pref of
        // the second object's first component, so for a duplicate the later object is the one
        // reported.
        const char* pointer;  // of the one problem; empty when there is none
        const char* message;
    } cases[] = {
        {"the twelve goals", goalObject("ach1") + "," + goalObject("ach12"), "", ""},
        {"a thirteenth goal", goalObject("ach13"), "/objects/0/components/0/pref", "none of the twelve goals"},
        {"a goal shown twice", goalObject("ach2") + "," + goalObject("ach2"), "/objects/1/components/0/pref",
         "also the goal of"},
        {"a free offer and a priced one",
         offer(R"("prefsName": "freeChest", "chestType": 1, "ChestOpen": "C")") + "," +
             offer(R"("priceGems": 9, "chestType": -2, "ChestOpen": "C")", price),
         "", ""},
        {"a free offer with no key", offer(R"("chestType": 1, "ChestOpen": "C")"), "/objects/0/components/0",
         "needs prefsName"},
        {"two free offers with one key",
         offer(R"("prefsName": "k", "chestType": 0)") + "," + offer(R"("prefsName": "k", "chestType": 0)"),
         "/objects/1/components/0/prefsName", "two free offers with one key"},
        {"a chest type no chest knows", offer(R"("prefsName": "k", "chestType": 7, "ChestOpen": "C")"),
         "/objects/0/components/0/chestType", "opens as nothing"},
        {"a chest type with no chest", offer(R"("prefsName": "k", "chestType": 3)"), "/objects/0/components/0",
         "needs a ChestOpen template"},
        {"a priced offer with no price text", offer(R"("priceGems": 9, "chestType": 0)"), "/objects/0/components/0/priceGems",
         "t_priceWeap"},
        {"a button off local x 0", offer(R"("prefsName": "k", "chestType": 0)", R"("position": [1, 0], )"),
         "/objects/0/components/0", "rests at local x 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        // Written for every case, so that a ChestOpen of "C" names a template that exists and the
        // case turns on the fault it is meant to show.
        dir.write("templates/C.json", R"({"template": "C", "object": {"name": "chest"}})");
        dir.write("scenes/S.json", scene(c.scene));
        const std::vector<ContentProblem> problems = checkContent(dir.path().string());
        // Every problem found goes into the failure text, so a wrong count shows what was
        // reported.
        std::string all;
        for (const ContentProblem& p : problems) all += p.toString() + "\n";
        if (!*c.pointer) {
            EXPECT_TRUE(problems.empty()) << all;
            continue;
        }
        // The lines below read problems[0], so the count must stop the test here; an ASSERT also
        // ends the remaining cases.
        ASSERT_EQ(problems.size(), 1u) << all;
        EXPECT_EQ(problems[0].file, dir.file("scenes/S.json"));
        EXPECT_EQ(problems[0].pointer, c.pointer);
        EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].message;
    }
}

}  // namespace
