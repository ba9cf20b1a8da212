// The pieces a scene chains into its own lesson: dialogs, trigger zones, position checks, and the
// fade to the first level.

#include "battle/MainConfig.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/tutorial/LessonFixture.h"

#include <gtest/gtest.h>

using namespace tb;
using tb::test::LessonWorld;
using json = nlohmann::json;

namespace {

// Wraps `fields` in an object with a single dialogTexts component. `fields` is a copy, so adding
// the type leaves the caller's case as it was.
json dialog(const std::string& name, json fields) {
    fields["type"] = "dialogTexts";
    return {{"name", name}, {"components", json::array({fields})}};
}

// Gives the dialog test a match that can be won: the victory name matches the "winScreen" object
// listed beside it in the scene.
json matchController() {
    return {{"name", "_MainConfig"},
            {"components",
             json::array({{{"type", "MainConfig"},
                           {"StoryMode", false},
                           {"players", {"HERO/_BodyMain", "Bot"}},
                           {"deathForWin", 5},
                           {"victoryMainPrefab", "winScreen"},
                           {"defeatMainPrefab", nullptr}}})}};
}

// Each case gets a fresh scene, one look after the first frame and one tap at `tapAt`. The same
// dialog is tapped at 0.3 s, where it must stay, and at 0.75 s, where it must close.
TEST(dialogTexts, HoldsTheGameUntilATapAfterHalfASecondThenShowsTheNextPiece) {
    struct Case {
        const char* what;
        json fields;
        bool freezes;
        float tapAt;       // unscaled seconds after the dialog first ran
        // Closed means no longer active; the check does not tell a hidden dialog from a destroyed
        // one.
        bool closes;
        bool nextShown;
        bool victory;
    } cases[] = {
        {"a tap in its first 0.6 s", {{"nextObject", "next"}}, true, 0.3f, false, false, false},
        {"the first tap after that", {{"nextObject", "next"}}, true, 0.75f, true, true, false},
        {"the last of a stage", {{"nextObject", "next"}, {"finishStage", true}}, true, 0.75f, true, true, true},
        {"a caption", {{"nextObject", "next"}, {"alwaysOn", true}}, false, 0.75f, false, false, false},
        {"pointing at itself", {{"nextObject", "d"}}, true, 0.75f, true, false, false},
    };
    for (const Case& c : cases) {
        LessonWorld l;
        l.start("Chain", nullptr,
                json::array({dialog("d", c.fields), {{"name", "next"}, {"active", false}}, matchController(),
                             {{"name", "winScreen"}}}));
        l.frames(1);
        EXPECT_EQ(l.timeScale(), c.freezes ? 0 : 1) << c.what;
        // One frame has already run, so it is taken off the wait: for 0.75 the press comes 0.75 s
        // after the dialog first ran, not a frame later.
        l.seconds(c.tapAt - LessonWorld::kFrame);
        l.tap();
        EXPECT_EQ(!l.active("d"), c.closes) << c.what;
        EXPECT_EQ(l.active("next"), c.nextShown) << c.what;
        // Time must run if the dialog closed or never froze it. Only the tap at 0.3 s leaves a
        // dialog that still holds the game, so only that case expects 0.
        EXPECT_EQ(l.timeScale(), c.closes || !c.freezes ? 1 : 0) << c.what;
        EXPECT_EQ(l.find("_MainConfig").GetComponent<MainConfig>()->gameEnd, c.victory) << c.what;
    }
}

// The second and third dialogs start hidden through falseActive, so each can only come up when the
// one before it names it.
TEST(dialogTexts, AChainShowsOneDialogAfterAnotherAndATakenAwayDialogLetsTimeRun) {
    LessonWorld l;
    l.start("Chain", nullptr,
            json::array({dialog("first", {{"nextObject", "second"}}),
                         dialog("second", {{"nextObject", "third"}, {"falseActive", true}}),
                         dialog("third", {{"falseActive", true}})}));
    l.frames(2);
    EXPECT_TRUE(l.active("first"));
    EXPECT_FALSE(l.active("second"));
    // No frame is run between a tap and the checks on the next dialog: the two frames inside tap()
    // must be enough to close one, open the next and freeze time again.
    for (const char* open : {"first", "second", "third"}) {
        EXPECT_TRUE(l.active(open));
        EXPECT_EQ(l.timeScale(), 0) << open;
        l.seconds(0.7f);
        l.tap();
    }
    EXPECT_EQ(l.timeScale(), 1);
    for (const char* d : {"first", "second", "third"}) EXPECT_FALSE(l.active(d)) << d;

    LessonWorld gone;
    gone.start("Chain", nullptr, json::array({dialog("d", json::object())}));
    gone.frames(3);
    // Without a freeze to begin with, the check after Destroy would prove nothing, so the test
    // stops here.
    ASSERT_EQ(gone.timeScale(), 0);
    gone.world().Destroy(&gone.find("d"));
    gone.frames(1);
    EXPECT_EQ(gone.timeScale(), 1) << "a dialog destroyed by another piece leaves no freeze behind";
}

// The box covers x from -31 to -29 and y from 5 to 7. The hero starts at (-30, 0) with a radius of
// 0.5, so the two are apart until a test moves one of them. `trigger` false makes the collider
// solid, and `collider` false leaves the zone without one.
json zone(json fields, bool trigger = true, bool collider = true) {
    fields["type"] = "triggerAction";
    json components = json::array({fields});
    if (collider) components.push_back({{"type", "BoxCollider2D"}, {"size", {2, 2}}, {"isTrigger", trigger}});
    return {{"name", "zone"}, {"position", {-30, 6}}, {"components", components}};
}

// With "none" nobody is moved, and the zone must fire by itself. The mover stands at (-30, 0), the
// hero's own starting place, so a zone riding on it needs no one to walk. The zones with a solid
// collider or none at all must not leave the chain stuck either.
TEST(triggerAction, ThePlayersFighterEnteringFiresTheZoneOnce) {
    struct Case {
        const char* what;
        json zone;
        const char* enters;  // who walks into it
        bool fires;
    } cases[] = {
        {"the player", zone({{"nextObject", "next"}}), "HERO/_BodyMain", true},
        {"a part not tagged Hero", zone({{"nextObject", "next"}}), "stranger", false},
        {"a zone that rides on a mover", zone({{"nextObject", "next"}, {"positionObject", "mover"}}), "none", true},
        {"a zone without a trigger", zone({{"nextObject", "next"}}, false), "none", true},
        {"a zone without any collider", zone({{"nextObject", "next"}}, true, false), "none", true},
    };
    for (const Case& c : cases) {
        LessonWorld l;
        // The stranger has a body and a collider, as the hero does, and is put in the same spot,
        // so the tag is what is left to keep the zone from firing.
        json stranger = {{"name", "stranger"},
                         {"tag", "ForHit"},
                         {"position", {-20, 0}},
                         {"components", json::array({{{"type", "Rigidbody2D"}}, {{"type", "CircleCollider2D"}, {"radius", 0.5}}})}};
        l.start("Chain", nullptr,
                json::array({c.zone, stranger, {{"name", "next"}, {"active", false}}, {{"name", "mover"}, {"position", {-30, 0}}}}));
        l.frames(3);
        if (std::string(c.enters) != "none") {
            // The object is put straight into the middle of the zone, and the three frames after
            // it leave time for the contact to be reported.
            l.find(c.enters).setPosition({-30, 6, 0});
            l.frames(3);
        }
        // Firing uses the zone up: it must be gone, or at least on its way out, as well as having
        // shown the next piece.
        EXPECT_EQ(!l.exists("zone"), c.fires) << c.what;
        EXPECT_EQ(l.active("next"), c.fires) << c.what;
    }
    // Here the player stands inside before the zone is shown, so no one crosses its edge
    // afterwards. Showing it must be enough, or a player who arrives early would block the chain.
    LessonWorld late;
    late.start("Chain", nullptr, json::array({zone({{"falseActive", true}, {"nextObject", "next"}}), {{"name", "next"}, {"active", false}}}));
    late.frames(2);
    late.find("HERO/_BodyMain").setPosition({-30, 6, 0});
    late.frames(3);
    EXPECT_FALSE(late.active("next")) << "a zone still hidden by the chain does not fire";
    late.find("zone").SetActive(true);
    late.frames(3);
    EXPECT_TRUE(late.active("next")) << "shown by the chain with the player inside, it fires";
}

// "b" stands at -4 and meets the limit of -0.5 from the start, so the result hangs on "a": at 0 it
// is still to the right, at -1 it passes, and at exactly -0.5 it passes too. An empty list has
// nothing to wait for and passes at once.
TEST(tutorialOne, PassesOnceEveryItemStandsAtOrLeftOfPosX) {
    struct Case {
        const char* what;
        json items;
        float moveFirstTo;  // where "a" goes before the check is looked at
        bool passes;
    } cases[] = {
        {"no items", json::array(), 0, true},
        {"one item still to the right", {"a", "b"}, 0, false},
        {"every item at or left of posX", {"a", "b"}, -1, true},
        {"an item exactly at posX", {"a"}, -0.5f, true},
    };
    for (const Case& c : cases) {
        LessonWorld l;
        json check = {{"name", "check"},
                      {"components", json::array({{{"type", "tutorialOne"},
                                                   {"nextObject", "next"},
                                                   {"destObject", "marker"},
                                                   {"items", c.items},
                                                   {"posX", -0.5}}})}};
        l.start("Chain", nullptr,
                json::array({check, {{"name", "a"}, {"position", {3, 0}}}, {{"name", "b"}, {"position", {-4, 0}}},
                             {{"name", "next"}, {"active", false}}, {{"name", "marker"}}}));
        // The move comes before the first frame the test runs, so "a" is judged at its new place
        // and not at x = 3. Without items the position plays no part.
        if (!c.items.empty()) l.find("a").setPosition({c.moveFirstTo, 0, 0});
        l.frames(2);
        EXPECT_EQ(l.active("next"), c.passes) << c.what;
        EXPECT_EQ(!l.exists("check"), c.passes) << c.what;
        // destObject goes away together with the check, so both must be gone on a pass and both
        // still there otherwise.
        EXPECT_EQ(!l.exists("marker"), c.passes) << c.what;
    }
}

// The looks are placed around the two limits: 2.9 s is still in the wait, 3.5 s is halfway through
// the fade, 3.95 s is just before its end and 4.05 s just after it.
TEST(firstBattleOff, WaitsThreeSecondsFadesToBlackForOneAndLoadsTheFirstLevel) {
    LessonWorld l;
    // The level to load must be in the folder before start(), which reads the content once.
    l.tw.write("scenes/1.json", R"({"scene": "1", "objects": []})");
    l.start("Intro", nullptr,
            json::array({{{"name", "fade"},
                          {"components",
                           json::array({{{"type", "SpriteRenderer"}, {"color", "#ffffff00"}}, {{"type", "firstBattleOff"}}})}}}));
    l.seconds(2.9f);
    EXPECT_EQ(l.find("fade").GetComponent<SpriteRenderer>()->color.a, 0);
    l.seconds(0.6f);
    // The sprite starts as transparent white. At 3.5 s the fade has run 0.5 s of its one second,
    // so alpha is near 0.5, and the colour itself must already be black.
    Color c = l.find("fade").GetComponent<SpriteRenderer>()->color;
    EXPECT_NEAR(c.a, 0.5f, 0.05f);
    EXPECT_EQ(c.r + c.g + c.b, 0);
    l.seconds(0.45f);
    EXPECT_EQ(l.world().sceneName(), "Intro");
    l.seconds(0.1f);
    EXPECT_EQ(l.world().sceneName(), "1");
}

}  // namespace
