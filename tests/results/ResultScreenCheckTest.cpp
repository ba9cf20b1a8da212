/*
 * Runs the content check over the fixture's files, first as written and then with one deliberate
 * break per case. Each break is made by rewriting a JSON file on disk after the fixture has
 * written it; no scene is started. Sound content must give no problem, and a broken one exactly
 * one, reported in the scene file with the expected pointer and wording.
 */
#include "engine/runtime/ContentCheck.h"
#include "tests/results/RewardFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>

using namespace tb;
using json = nlohmann::json;
using tb::test::RewardOptions;
using tb::test::RewardWorld;

namespace {

// Parses the file, lets the callback change the document in place and writes it back under the
// same path. The file must exist already, so the content has to be written first.
void edit(RewardWorld& w, const std::string& rel, const std::function<void(json&)>& change) {
    std::ifstream in(w.tw.dir.file(rel));
    json doc = json::parse(in);
    change(doc);
    w.tw.write(rel, doc.dump());
}

// The root object of a template file, and a child of it by name.
json& child(json& object, const std::string& name) {
    // Returns a reference into the document, so that a change by the caller ends up in the file. A
    // missing child throws, which keeps a misspelt name from passing as a case that breaks
    // nothing.
    for (json& c : object["children"])
        if (c["name"] == name) return c;
    throw std::runtime_error("no child " + name);
}

TEST(ResultScreenCheck, NamesTheScreenOrDialogThatWouldShowOrPayNothing) {
    using Dialog = RewardOptions::Dialog;
    struct Case {
        const char* what;
        RewardOptions options;
        std::function<void(RewardWorld&)> breakIt;
        std::string pointerEnd;  // "" when the content is sound
        std::string says;
    } cases[] = {
        {"the fixture as written", {}, [](RewardWorld&) {}, "", ""},
        {"with its weapon dialog", {.dialog = Dialog::Weapon}, [](RewardWorld&) {}, "", ""},
        {"with its scroll dialog", {.dialog = Dialog::Scroll}, [](RewardWorld&) {}, "", ""},
        {"a victory screen without its root component",
         {},
         [](RewardWorld& w) {
             edit(w, "templates/Win.json", [](json& t) { t["object"].erase("components"); });
         },
         "/victoryMainPrefab",
         "has no victoryMainPrefab"},
        {"a defeat screen whose panel has another name",
         {},
         [](RewardWorld& w) {
             edit(w, "templates/Lose.json", [](json& t) {
                 child(t["object"], "GetResourcesPlayMode")["name"] = "Panel";
                 // The paths follow the new name, so they still resolve. What remains wrong is
                 // only the fixed name under which the panel is looked up, and the case yields one
                 // problem instead of several.
                 auto& c = t["object"]["components"][0];
                 c["resurces"] = "Panel";
                 c["resurcesBg"] = "Panel/bg";
                 c["resurcesContain"] = "Panel/contain";
             });
         },
         "/defeatMainPrefab",
         "looks for \"GetResourcesPlayMode\""},
        {"a panel without its lava text",
         {},
         [](RewardWorld& w) {
             edit(w, "templates/Win.json", [](json& t) {
                 // The key stays but holds null, so the panel has thirteen of its fourteen texts.
                 child(t["object"], "GetResourcesPlayMode")["components"][0]["lava"] = nullptr;
             });
         },
         "/victoryMainPrefab",
         "\"lava\""},
        {"a new-weapon dialog waiting active",
         {.dialog = Dialog::Weapon},
         [](RewardWorld& w) {
             edit(w, "scenes/Fight.json", [](json& s) {
                 // The break sits in the scene here, not in a template, so the objects are
                 // searched by name in the scene's own list.
                 for (json& o : s["objects"])
                     if (o["name"] == "Dialog") o["active"] = true;
             });
         },
         "/components/0",
         "must start inactive"},
        {"a scroll dialog under another name",
         {.dialog = Dialog::Scroll},
         [](RewardWorld& w) {
             edit(w, "scenes/Fight.json", [](json& s) {
                 for (json& o : s["objects"])
                     if (o["name"] == "Dialog") o["name"] = "Bonus";
             });
         },
         "/components/0",
         "must be named \"Dialog\""},
        {"a scroll dialog opening a chest of the other kind",
         {.dialog = Dialog::Scroll},
         [](RewardWorld& w) {
             edit(w, "scenes/Fight.json", [](json& s) {
                 // Points at a template that exists but carries ChestAnimOpen, so the reference
                 // resolves and only the kind of chest is wrong.
                 for (json& o : s["objects"])
                     if (o["name"] == "Dialog") o["components"][0]["ChestOpen"] = "WeaponChest";
             });
         },
         "/components/0/ChestOpen",
         "has no ChestAnimScrollInGame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RewardWorld w;
        w.writeContent(c.options);
        c.breakIt(w);
        std::vector<ContentProblem> ours;
        for (const ContentProblem& p : checkContent(w.tw.dir.path().string()))
            if (p.message.rfind("weapon catalogue:", 0) != 0)
                ours.push_back(p);  // the fixture's bare weapons
        if (c.pointerEnd.empty()) {
            // The text after << is evaluated only when the expectation fails, so front() is not
            // reached on an empty list.
            EXPECT_TRUE(ours.empty()) << ours.front().toString();
            continue;
        }
        // An assertion rather than an expectation, because the lines below read the first problem
        // and need it to exist.
        ASSERT_EQ(ours.size(), 1u) << (ours.empty() ? std::string("none") : ours.front().toString());
        const ContentProblem& p = ours.front();
        // Ten is the length of "Fight.json". Even when the damage is in Win.json or Lose.json, the
        // problem belongs to the scene that refers to that template.
        EXPECT_EQ(p.file.substr(p.file.size() - 10), "Fight.json") << p.toString();
        EXPECT_EQ(p.pointer.substr(p.pointer.size() - c.pointerEnd.size()), c.pointerEnd) << p.toString();
        EXPECT_NE(p.message.find(c.says), std::string::npos) << p.toString();
    }
}

}  // namespace
