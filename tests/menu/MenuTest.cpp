/*
 * Checks how the menu behaves on a stored profile: the first start, the choice of screen and
 * scene, the name field, markers and statistics, delayed rewards and button presses. Most cases
 * get a fresh MenuWorld, write preferences before start(), run a frame so the menu can act on
 * them, then tap or type and compare preferences, objects and logged messages. Setting firstStart
 * to 1 beforehand is what keeps the starting profile from being written over a case's own values.
 */
#include "menu/Menu.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UiInputField.h"
#include "tests/menu/MenuFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

using namespace tb;
using tb::test::MenuWorld;

namespace {

// Reads the leading digits only, and throws for a name without any, such as "TrainingRoom".
int level(const std::string& scene) { return std::stoi(scene); }

// The reference points into the component, so use it before the object or its scene goes away.
const std::string& textOf(MenuWorld& m, const std::string& name) { return m.find(name).GetComponent<TextMesh>()->text; }

TEST(MenuFirstStart, WritesTheFreshProfileOnceAndLaterVisitsKeepIt) {
    MenuWorld m;
    m.start();
    m.frames(1);
    PrefStore& p = m.prefs();
    struct IntKey {
        const char* key;
        // The menu must have written these values itself, as no preference is set before start().
        int value;
    } ints[] = {{"gold", 2000}, {"gem", 15},   {"charLevel", 1}, {"s0", 1},     {"rank", 99},
                {"noads", 1},   {"DoWeapRew", -2}, {"firstStart", 1}, {"lastItem", 1}};
    for (auto& k : ints) EXPECT_EQ(p.getInt(k.key), k.value) << k.key;
    struct TextKey {
        const char* key;
        const char* value;
    } texts[] = {{"StoryLevel", "1"}, {"MultiplayerMode", "multiplayer1v1"}, {"items", "1"}, {"weapon", "1"},
                 {"1", "1;0;0;0;0;0;0;0;0"}};
    for (auto& k : texts) EXPECT_EQ(p.getString(k.key), k.value) << k.key;
    const std::string name = p.getString("Name");
    // rfind with position 0 tests for a prefix. The 7 below is the length of "Player " with its
    // space, so "Player 4000" gives 4000.
    ASSERT_EQ(name.rfind("Player ", 0), 0u) << name;
    int number = std::stoi(name.substr(7));
    EXPECT_GE(number, 3111);
    EXPECT_LE(number, 9877);
    EXPECT_EQ(textOf(m, "t_gold"), "2000");
    EXPECT_EQ(textOf(m, "t_gem"), "15");
    EXPECT_FALSE(m.exists("WeekReward")) << "no weekly calendar on the first day";
    EXPECT_EQ(m.find("tutorial_Hand").position(), glm::vec3(0));
    EXPECT_EQ(m.menu().weapon, "1");

    // Spending and coming back: nothing is written again, the hand goes.
    p.setInt("gold", 120);
    // Leaving and returning creates a new menu over the same preferences, where firstStart is now
    // 1.
    m.visit("Elsewhere");
    m.visit("Menu");
    // visit() has already spent a frame on the swap; this one gives the new menu its own.
    m.frames(1);
    EXPECT_EQ(p.getInt("gold"), 120);
    EXPECT_EQ(p.getString("Name"), name);
    EXPECT_EQ(p.getString("items"), "1");
    EXPECT_FALSE(m.exists("tutorial_Hand"));
    EXPECT_TRUE(m.exists("WeekReward"));
    EXPECT_EQ(textOf(m, "t_gold"), "120");
}

// What the profile says before the menu opens decides its first screen and the story scene. Texts
// the game never writes (edited by hand) are played as level 1 and never name a file.
TEST(MenuFirstFrame, StoryLevelChoosesTheScreenAndTheScene) {
    struct Case {
        const char* level;
        // Where the menu object stands after its first frame. Levels 2, 16 and 18 open at 400; 1,
        // 17, 31 and the unusable texts open at 0.
        float screenX;
        int low, high;  // the scene's number, both included
    } cases[] = {
        {"1", 0, 1, 1},       {"2", 400, 2, 2},    {"16", 400, 16, 16}, {"17", 0, 17, 17},
        {"18", 400, 18, 24},  {"31", 0, 18, 24},   {"../../etc/passwd", 0, 1, 1}, {"abc", 0, 1, 1},
        {"", 0, 1, 1},        {"99999999999", 0, 1, 1}, {"-4", 0, 1, 1}, {"0", 0, 1, 1},
    };
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int visit = 0; visit < 60; ++visit) {
            // A new seed for each visit varies the random choice, yet a failure can be repeated
            // exactly.
            MenuWorld m(static_cast<uint64_t>(visit));
            m.prefs().setInt("firstStart", 1);
            m.prefs().setString("StoryLevel", c.level);
            m.start();
            m.frames(1);
            EXPECT_EQ(m.find("Menu").position().x, c.screenX) << c.level;
            int n = level(m.menu().sceneNameLoad);
            EXPECT_GE(n, c.low) << c.level;
            EXPECT_LE(n, c.high) << c.level;
            seen.insert(n);
            // With a single possible scene one visit proves it, so the case presses play and ends.
            // The other cases go on through all 60 visits to collect what the menu picks.
            if (c.low == c.high && visit == 0) {
                // Pressing play goes there; the menu is gone, nothing else happened.
                m.tap("b_play");
                EXPECT_EQ(m.world().sceneName(), std::to_string(c.low)) << c.level;
                EXPECT_EQ(m.prefs().getString("StoryLevel"), c.level) << "the profile keeps what it holds";
                break;
            }
        }
        // Each number in the range must turn up: 18 to 24 makes 24 - 18 + 1 = 7 different scenes.
        if (c.low != c.high) EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low + 1) << c.level;
    }
}

TEST(MenuStorySelector, ArrowsWrapAndChooseTheScene) {
    struct Case {
        const char* level;
        std::vector<const char*> presses;
        // 0 is the story, 1 survival, 2 training. Left from 0 wraps to 2, and three presses to the
        // right go 1, 2 and back to 0.
        int mode;
        glm::vec3 view;
        // A test rather than a fixed name, because some scenes are drawn at random; "3Survival",
        // for one, is a digit plus eight letters, hence the length of 9.
        std::function<bool(const std::string&)> scene;
    } cases[] = {
        {"5", {"b_arrowLeft"}, 2, {0, -100, 0}, [](const std::string& s) { return s == "TrainingRoom"; }},
        {"5", {"b_arrowLeft", "b_arrowRight"}, 0, {0, 0, 0}, [](const std::string& s) { return s == "5"; }},
        {"5", {"b_arrowRight"}, 1, {0, -200, 0},
         [](const std::string& s) { return s.size() == 9 && s.substr(1) == "Survival" && s[0] >= '1' && s[0] <= '5'; }},
        {"5", {"b_arrowRight", "b_arrowRight", "b_arrowRight"}, 0, {0, 0, 0}, [](const std::string& s) { return s == "5"; }},
        {"19", {"b_arrowLeft", "b_arrowRight"}, 0, {0, 0, 0},
         [](const std::string& s) { return level(s) >= 18 && level(s) <= 22; }},
    };
    for (const Case& c : cases) {
        MenuWorld m;
        m.prefs().setInt("firstStart", 1);
        m.prefs().setString("StoryLevel", c.level);
        m.start();
        m.frames(1);
        for (const char* b : c.presses) m.tap(b);
        EXPECT_EQ(m.menu().storeModeNum, c.mode) << c.level << " after " << c.presses.size();
        EXPECT_EQ(m.find("storyView").localPosition(), c.view);
        EXPECT_TRUE(c.scene(m.menu().sceneNameLoad)) << m.menu().sceneNameLoad;
    }
    // Stepped back to story from level 18 on: 18 to 22 only, every one of them.
    MenuWorld m;
    m.prefs().setInt("firstStart", 1);
    m.prefs().setString("StoryLevel", "18");
    m.start();
    m.frames(1);
    std::set<int> seen;
    // Repeated on one menu, so the draws follow each other from a single generator. Comparing
    // whole sets also catches 23 and 24, which the first frame may choose but this path may not.
    for (int i = 0; i < 60; ++i) {
        m.menu().StoryModeType(3);
        seen.insert(level(m.menu().sceneNameLoad));
    }
    EXPECT_EQ(seen, (std::set<int>{18, 19, 20, 21, 22}));
}

TEST(MenuNameField, ShowsTheNameAndStoresWhatIsTypedButNeverAnEmptyName) {
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {{"Blade", "Blade"}, {"", "Player 4000"}, {"Player 4000", "Player 4000"}, {"Дмитрий", "Дмитрий"}};
    for (const Case& c : cases) {
        MenuWorld m;
        m.prefs().setInt("firstStart", 1);
        m.prefs().setString("Name", "Player 4000");
        m.start();
        m.frames(1);
        auto* field = m.find("InputField").GetComponent<UiInputField>();
        // Shown before anything is typed, so the field was filled from the profile and not by the
        // case.
        EXPECT_EQ(field->text, "Player 4000");
        field->text = c.typed;
        // The menu stores the text while this frame runs. An empty field leaves "Player 4000" in
        // place, and the Cyrillic name must come back unchanged.
        m.frames(1);
        EXPECT_EQ(m.prefs().getString("Name"), c.stored) << "typed \"" << c.typed << "\"";
    }
}

TEST(MenuFirstFrame, MarkersStatisticsAndTheArenaMode) {
    struct Case {
        const char* mode;
        const char* markerOn;  // null: where the scene put it
        const char* modeAfter;
    } cases[] = {{"multiplayer5", "b_5players", "multiplayer5"},
                 {"multiplayer5nw", "b_5noweapon", "multiplayer5nw"},
                 {"multiplayer1v1", nullptr, "multiplayer1v1"},
                 {"", nullptr, "multiplayer1v1"},
                 {"x/../y", nullptr, "x/../y"}};
    for (const Case& c : cases) {
        MenuWorld m;
        PrefStore& p = m.prefs();
        p.setInt("firstStart", 1);
        p.setString("MultiplayerMode", c.mode);
        // A negative rank is raised to 0, both in the profile and on the screen.
        p.setInt("rank", -7);
        p.setInt("wins", 4);
        p.setInt("lose", 2);
        p.setInt("SurvDeath", 13);
        p.setInt("HaveNewWeap", 1);
        p.setInt("instag", 1);
        m.start();
        m.frames(1);
        // The fixture gives multiplayerSelect no position, so an untouched marker is still at the
        // origin.
        glm::vec3 expected = c.markerOn ? m.find(c.markerOn).position() : glm::vec3(0);
        EXPECT_EQ(m.find("multiplayerSelect").position(), expected) << c.mode;
        // Only the empty mode is replaced in the profile; "x/../y" stays stored as it is, though
        // it moves no marker.
        EXPECT_EQ(p.getString("MultiplayerMode"), c.modeAfter);
        EXPECT_EQ(p.getInt("rank"), 0);
        EXPECT_EQ(textOf(m, "t_rankPlace"), "0");
        EXPECT_EQ(textOf(m, "t_wins"), "4");
        EXPECT_EQ(textOf(m, "t_lose"), "2");
        EXPECT_EQ(textOf(m, "t_survDeath"), "13");
        EXPECT_EQ(m.find("redMarkerItems").localPosition(), glm::vec3(2.71f, 2.16f, 0));
        EXPECT_FALSE(m.exists("b_insta"));
        // -7.5 is the column the fixture gives b_equip, so reordering its button list changes this
        // number.
        EXPECT_FLOAT_EQ(m.find("b_equip").position().x, -7.5f - 10000) << "moved out of view";
        auto& got = MenuWorld::received();
        // The empty argument after the colon means that no item is selected.
        EXPECT_NE(std::find(got.begin(), got.end(), "SetSelected:"), got.end());
        EXPECT_FALSE(m.exists("itemsView/3")) << "the grid is rebuilt: the tiles the scene had are gone";
        EXPECT_TRUE(m.exists("itemsView/empty"));
    }
}

// A hand-edited arena mode names no scene: the plain arena is played and the menu stays usable.
TEST(MenuArena, AModeOfNoSceneFallsBackToTheOneOnOneArena) {
    struct Case {
        const char* mode;
        const char* suffix;
    } cases[] = {{"multiplayer5nw", "multiplayer5nw"}, {"x/../y", "multiplayer1v1"}, {"../../etc/passwd", "multiplayer1v1"}};
    for (const Case& c : cases) {
        MenuWorld m;
        m.prefs().setInt("firstStart", 1);
        m.prefs().setString("MultiplayerMode", c.mode);
        m.start();
        m.frames(1);
        m.tap("b_playMultiplayer");
        const std::string& scene = m.world().sceneName();
        // The first character is the arena's number, so "3multiplayer1v1" is compared as
        // "multiplayer1v1".
        EXPECT_EQ(scene.substr(1), c.suffix) << c.mode;
        EXPECT_GE(scene[0], '1');
        EXPECT_LE(scene[0], '5');
    }
}

TEST(MenuBonus, TheFollowBonusPaysAboutTwoSecondsLaterOnceAndIsLostWhenTheMenuIsLeft) {
    const struct {
        int gold, gem;            // before
        int goldAfter, gemAfter;  // after the bonus of 3000 and 40
    } cases[] = {
        {10, 0, 3010, 40},
        // Money near the 32-bit limit stops there instead of wrapping into the negative.
        {2147483000, 2147483640, 2147483647, 2147483647},
    };
    // In the second case 2147483000 + 3000 would pass 2147483647, the largest 32-bit value, and so
    // would 2147483640 + 40.
    for (const auto& c : cases) {
        MenuWorld m;
        m.prefs().setInt("firstStart", 1);
        m.prefs().setInt("gold", c.gold);
        m.prefs().setInt("gem", c.gem);
        m.start();
        m.frames(1);
        m.tap("b_insta");
        EXPECT_EQ(m.prefs().getInt("instag"), 1);
        EXPECT_FALSE(m.exists("b_insta"));
        // At 60 frames a second this stops short of the payment; the 30 frames below bring the
        // wait to about 2.2 s, past it.
        m.frames(100);  // 1.7 s
        EXPECT_EQ(m.prefs().getInt("gold"), c.gold);
        m.frames(30);
        EXPECT_EQ(m.prefs().getInt("gold"), c.goldAfter);
        EXPECT_EQ(m.prefs().getInt("gem"), c.gemAfter);
        EXPECT_EQ(textOf(m, "t_gold"), std::to_string(c.goldAfter));
        m.frames(300);
        EXPECT_EQ(m.prefs().getInt("gold"), c.goldAfter) << "once";
    }
    {
        MenuWorld m;
        m.prefs().setInt("firstStart", 1);
        m.start();
        m.frames(1);
        m.tap("b_insta");
        // One second is too early for the payment, so the menu is left while the bonus is still
        // pending.
        m.frames(60);
        m.visit("Elsewhere");
        m.visit("Menu");
        m.frames(300);
        EXPECT_EQ(m.prefs().getInt("gold"), 0);
        // The instag flag is stored at the press and not at the payment, so the button stays away
        // even though nothing was paid.
        EXPECT_FALSE(m.exists("b_insta")) << "the button does not come back";
    }
}

// The daily offer is pressed half a second of real time after its video paid, even while frozen,
// and not at all once the menu is gone.
TEST(MenuOffer, TheDelayedPressWaitsRealTimeWhileTheGameIsFrozen) {
    struct Case {
        float timeScale;
        bool leave;
        int pressesAfter04, pressesAfter06;
    } cases[] = {{0, false, 0, 1}, {1, false, 0, 1}, {0, true, 0, 0}};
    for (const Case& c : cases) {
        MenuWorld m;
        m.prefs().setInt("firstStart", 1);
        m.start();
        m.frames(1);
        // The fixture's button has no receiver; with one added, the delayed press shows up in the
        // log.
        m.find("b_shopItem").AddComponent("MenuTestReceiver");
        m.world().time().timeScale = c.timeScale;
        m.tap("b_shopItem");
        // Changing scenes does not clear the log, so a press that came after leaving would still
        // be counted.
        if (c.leave) m.visit("Elsewhere");
        auto presses = [] {
            auto& got = MenuWorld::received();
            return static_cast<int>(std::count(got.begin(), got.end(), "ButtonPress:b_shopItem"));
        };
        m.frames(3, 0.1f);  // with the tap's own frames, about 0.33 s since the press
        EXPECT_EQ(presses(), c.pressesAfter04) << c.timeScale;
        // Brings the wait to about 0.63 s, past the half second, while a time scale of 0 keeps
        // game time still.
        m.frames(3, 0.1f);
        EXPECT_EQ(presses(), c.pressesAfter06) << c.timeScale << (c.leave ? " left" : "");
        m.frames(10, 0.1f);
        EXPECT_EQ(presses(), c.pressesAfter06) << "once";
    }
}

TEST(MenuClickEffect, EveryButtonButTheTabsGetsOneEffectOnItsFirstPress) {
    const std::set<std::string> tabs = {"b_weapons", "b_character", "b_craft",     "b_skin",
                                        "b_offerDay", "b_chests",   "b_resources", "b_other"};
    for (const char* name : {"b_weapons", "b_other", "b_offerDay", "b_rateIt", "b_arrowLeft", "b_unknown", "b_additem"}) {
        MenuWorld m;
        m.prefs().setInt("firstStart", 1);
        m.start();
        m.frames(1);
        Object& b = m.find(name);
        // Called directly, with no frame between the presses, so the second finds the button just
        // as the first left it.
        for (int press = 0; press < 2; ++press) m.menu().HitButton(&b);
        int effects = 0;
        for (auto& c : b.components()) effects += c->type().name == "ButtonClickEffect";
        // Exactly one after two presses shows that the effect is added once and then kept. Names
        // outside the tab list count as ordinary buttons, b_unknown included.
        EXPECT_EQ(effects, tabs.count(name) ? 0 : 1) << name;
    }
}

TEST(MenuRecords, DeleteAndUpgradeDoNothingWhileNoRecordIsSelected) {
    for (const char* name : {"b_delete", "b_upgrade", "b_equip"}) {
        MenuWorld m;
        m.prefs().setInt("firstStart", 1);
        m.prefs().setString("items", "3;4");
        m.prefs().setInt("lastItem", 4);
        m.prefs().setString("weapon", "3");
        m.start();
        m.frames(1);
        // Opening the menu logs messages of its own, such as "SetSelected:", which would fail the
        // check for an empty log below.
        MenuWorld::received().clear();
        m.tap(name);
        EXPECT_EQ(m.prefs().getString("items"), "3;4") << name;
        EXPECT_EQ(m.prefs().getString("weapon"), "3") << name;
        // A copy made from a template carries "(Clone)" after its name, so this is how an opened
        // upgrade panel would appear.
        EXPECT_FALSE(m.exists("Upgrade(Clone)")) << name;
        // front() is evaluated only when the check fails, which means the log then holds at least
        // one entry.
        EXPECT_TRUE(MenuWorld::received().empty()) << name << ": " << MenuWorld::received().front();
    }
}

}  // namespace
