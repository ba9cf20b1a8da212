/*
 * Tests of the MainMenu component on its own, in a small scene built from JSON instead of the
 * shipped menu. PanelWorld writes the scene files, starts the world and loads the panel; each test
 * then calls the panel's methods directly with button names and reads visibility, colours and
 * positions from the objects. start() has to run before the other helpers, which look objects up
 * in the started world.
 */
#include "menu/MainMenu.h"

#include "engine/ui/UiImage.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace tb;

namespace {

using json = nlohmann::json;

struct PanelWorld {
    test::TestWorld tw;
    World& start() {
        json objects = json::array();
        for (const char* n : {"m0", "m1", "m2", "m3", "ScrollViewWeapon"}) objects.push_back({{"name", n}});
        // These carry a UiImage because colour() reads the tint from that component; the mode
        // objects above need only a name, since just their active state is checked.
        for (const char* n : {"b_shop", "b_story", "b_online", "b_items", "b_weapon", "b_character", "b_craft",
                              "bb_training", "bb_story", "bb_endless", "bb_story2", "bb_endless2", "bb_training2"})
            objects.push_back({{"name", n}, {"components", {{{"type", "UiImage"}}}}});
        // The order of GameModes matters: the expected lists in the ModeType test are indexed the
        // same way, m0 to m3.
        objects.push_back({{"name", "Panel"},
                           {"components", {{{"type", "MainMenu"}, {"sceneName", "5"}, {"GameModes", {"m0", "m1", "m2", "m3"}}}}}});
        tw.write("scenes/Panel.json", json{{"scene", "Panel"}, {"objects", objects}}.dump());
        tw.write("scenes/5.json", R"({"scene": "5", "objects": []})");
        tw.write("scenes/TrainingRoom.json", R"({"scene": "TrainingRoom", "objects": []})");
        World& w = tw.start();
        EXPECT_TRUE(tw.problems.empty());
        w.LoadSceneNow("Panel");
        tw.frames(1);
        return w;
    }
    MainMenu& panel() { return *tw.world->FindAny("Panel")->GetComponent<MainMenu>(); }
    bool shown(const char* n) { return tw.world->FindAny(n)->activeSelf(); }
    Color colour(const std::string& n) { return tw.world->FindAny(n)->GetComponent<UiImage>()->color; }
};

TEST(MainMenuPanel, ModeTypeShowsOnePanelAndLeavesTheItemsPanelAsItWas) {
    // m3 stays shown in each row, even for "b_items", which hides the other three. "b_other" gives
    // the same panels as "b_story" but matches none of the four tabs, so all of them are expected
    // in the unselected colour.
    struct Case {
        const char* button;
        std::vector<bool> shown;  // m0..m3 after the press
    } cases[] = {{"b_shop", {true, false, false, true}},  {"b_online", {false, false, true, true}},
                 {"b_items", {false, false, false, true}}, {"b_story", {false, true, false, true}},
                 {"b_other", {false, true, false, true}}};
    for (const Case& c : cases) {
        PanelWorld p;
        p.start();
        EXPECT_FALSE(p.shown("m0"));
        EXPECT_TRUE(p.shown("m1"));
        EXPECT_FALSE(p.shown("m2"));
        p.panel().ModeType(c.button);
        const char* modes[] = {"m0", "m1", "m2", "m3"};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p.shown(modes[i]), c.shown[i]) << c.button << " " << modes[i];
        for (const char* tab : {"b_shop", "b_story", "b_online", "b_items"}) {
            // Red is 1 in both colours, so green tells them apart: 1 for the pressed tab, 0.7 for
            // the rest.
            Color want = std::string(tab) == c.button ? Color{1, 1, 1, 1} : Color{1, 0.7f, 0, 1};
            EXPECT_EQ(p.colour(tab).g, want.g) << c.button << " " << tab;
        }
    }
}

TEST(MainMenuPanel, CharacterModeAndSingleType) {
    PanelWorld p;
    p.start();
    p.panel().CharacterMode("b_character");
    EXPECT_FALSE(p.shown("ScrollViewWeapon"));
    EXPECT_EQ(p.colour("b_character").g, 0.5f);
    EXPECT_EQ(p.colour("b_weapon").b, 0.55f);
    // The second press shows that hiding the weapon list is undone, not just done once.
    p.panel().CharacterMode("b_weapon");
    EXPECT_TRUE(p.shown("ScrollViewWeapon"));

    // The cases run on one panel in this order, so each press also has to cope with the one
    // before. Training comes last because StartGame below uses the scene name it leaves behind.
    struct Case {
        const char* button;
        float x;
        const char* scene;
    } cases[] = {{"bb_story", 107, "5"}, {"bb_endless", 244, "5"}, {"bb_training", -31, "TrainingRoom"}};
    for (const Case& c : cases) {
        p.panel().SingleType(c.button);
        EXPECT_EQ(p.tw.world->FindAny(c.button)->localPosition(), glm::vec3(c.x, 140, 0)) << c.button;
        EXPECT_EQ(p.colour(c.button).r, 1) << c.button;
        EXPECT_EQ(p.panel().sceneName, c.scene) << c.button;
    }
    // A chosen button sits at y 140; once another is chosen, "bb_story" is back at y 250 with x
    // still 107.
    EXPECT_EQ(p.tw.world->FindAny("bb_story")->localPosition(), glm::vec3(107, 250, 0)) << "put back in its row";
    EXPECT_EQ(p.colour("bb_training2").r, 1) << "its partner is not reset, as the panel always did";
    p.panel().StartGame();
    p.tw.frames(1);
    EXPECT_EQ(p.tw.world->sceneName(), "TrainingRoom");
}

}  // namespace
