// The show fight's director: who is still standing, the slow camera, and the show starting again
// by itself once the fight is decided.

#include "battle/MainConfig.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "opponents/ShowFightDirector.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tb::test {
namespace {

TEST(ShowFightDirector, CameraClosesItsShareOfTheGapAndStaysInBounds) {
    struct Case {
        glm::vec2 current, target;
        float rate, dt;
        glm::vec2 expected;
    } cases[] = {
        {{0, 0}, {4, 0}, 0.5f, 0.5f, {1, 0}},        // a quarter of the way in half a second
        {{0, 0}, {4, -2}, 0.5f, 0.1f, {0.2f, -0.1f}},  // the direction is kept
        {{1, 1}, {1, 1}, 0.5f, 0.5f, {1, 1}},        // on the spot it rests
        {{0, 0}, {4, 0}, 5, 1, {2, 0}},              // a long frame lands on the target, then the bound holds it
        {{0, 0}, {-9, 9}, 1, 1, {-2, 1}},            // both bounds at once
    };
    const glm::vec2 lo{-2, -1}, hi{2, 1};
    for (const Case& c : cases) {
        glm::vec2 got = ShowFightDirector::follow(c.current, c.target, c.rate, c.dt, lo, hi);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5) << c.target.x << "," << c.target.y;
        EXPECT_NEAR(got.y, c.expected.y, 1e-5) << c.target.x << "," << c.target.y;
    }
}

// A show of three bodies "A", "B", "C" (no fight logic: the test fells them by hand) under a camera
// whose battle camera the director switches off, with an exit button and a restart after 1 s.
struct Show {
    TestWorld tw;
    std::unique_ptr<PrefStore> prefs = PrefStore::inMemory();
    Show() {
        tw.write("scenes/Show.json", R"({"scene": "Show", "objects": [
            {"name": "Main Camera", "position": [5, 5, -10], "components": [{"type": "Camera"},
                {"type": "CameraMovement", "minX": -50, "maxX": 50, "minY": -50, "maxY": 50}]},
            {"name": "A", "position": [-4, 0], "children": [{"name": "_BodyMain"}]},
            {"name": "B", "position": [4, 0], "children": [{"name": "_BodyMain"}]},
            {"name": "C", "position": [0, 6], "children": [{"name": "_BodyMain"}]},
            {"name": "b_exit", "tag": "Button", "position": [3, 2, 0]},
            {"name": "_MainConfig", "components": [
                {"type": "MainConfig", "deathForWin": 1000, "players": ["A/_BodyMain", "B/_BodyMain", "C/_BodyMain"]},
                {"type": "ShowFightDirector", "viewSize": 9, "followRate": 0.5, "boundsMin": [-10, -10],
                 "boundsMax": [10, 10], "restartDelay": 1, "maxSeconds": 30, "exitButton": "b_exit"}]}]})");
        tw.start();
        EXPECT_TRUE(tw.problems.empty()) << tw.problems[0].toString();
        tw.world->services().prefs = prefs.get();
        EXPECT_TRUE(tw.world->LoadSceneNow("Show"));
    }
    World& w() { return *tw.world; }
    ShowFightDirector& director() { return *w().Find("_MainConfig")->GetComponent<ShowFightDirector>(); }
    MainConfig& match() { return *w().Find("_MainConfig")->GetComponent<MainConfig>(); }
    void fell(const std::string& root) { w().Destroy(w().Find(root + "/_BodyMain")); }
};

TEST(ShowFightDirector, TakesTheCameraOverAndDriftsAfterTheFightersStanding) {
    Show s;
    s.tw.frames(1);
    Object* cam = s.w().Find("Main Camera");
    EXPECT_FLOAT_EQ(cam->GetComponent<Camera>()->orthographicSize, 9);
    EXPECT_FALSE(cam->GetComponent("CameraMovement")->enabled());
    // The exit button rides with the camera, its scene position now an offset from it.
    Object* exit = s.w().Find("b_exit");
    EXPECT_EQ(exit->parent(), cam);
    // The middle of A, B and C is (0, 2); the camera starts at (5, 5) and only drifts toward it.
    for (int i = 0; i < 30; ++i) s.tw.frames(1);
    glm::vec3 at = cam->position();
    EXPECT_LT(at.x, 5);
    EXPECT_GT(at.x, 0);
    EXPECT_LT(at.y, 5);
    EXPECT_GT(at.y, 2);
    EXPECT_FLOAT_EQ(at.z, -10);
    EXPECT_NEAR(exit->position().x - at.x, 3, 1e-4);
}

TEST(ShowFightDirector, StartsAgainOnceOneFighterOrNoneIsLeft) {
    struct Case {
        const char* label;
        std::vector<std::string> felled;
        bool restarts;
    } cases[] = {
        {"all three standing", {}, false},
        {"two standing", {"A"}, false},
        // The controller refills B's slot with entry 0: A is listed twice and counts once.
        {"two standing, a slot refilled", {"B"}, false},
        {"one standing", {"A", "C"}, true},
        {"none standing", {"A", "B", "C"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Show s;
        s.tw.frames(1);
        for (const std::string& root : c.felled) s.fell(root);
        s.tw.frames(2);
        EXPECT_EQ(ShowFightDirector::standing(s.match()), 3 - static_cast<int>(c.felled.size()));
        for (int i = 0; i < 70; ++i) s.tw.frames(1);  // past the 1 s delay
        bool restarted = s.w().Find("A/_BodyMain") && s.w().Find("C/_BodyMain") && s.director().timer < 1;
        EXPECT_EQ(restarted, c.restarts);
    }
}

TEST(ShowFightDirector, AFightThatDragsOnStartsAgainAllTheSame) {
    Show s;
    s.director().maxSeconds = 0.5f;
    for (int i = 0; i < 60; ++i) s.tw.frames(1);  // 0.5 s to give up, 1 s of delay not yet over
    EXPECT_GE(s.director().endTimer, 0);
    for (int i = 0; i < 40; ++i) s.tw.frames(1);
    EXPECT_LT(s.director().timer, 1);  // a fresh copy of the scene
    EXPECT_LT(s.director().endTimer, 0);
}

}  // namespace
}  // namespace tb::test
