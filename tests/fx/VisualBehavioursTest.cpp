// The small animations: the press bounce, the pulse, the spinners, text above sprites and the
// effect that follows a fighter.

#include "engine/core/World.h"
#include "engine/render/TextMesh.h"
#include "fx/ButtonClickEffect.h"
#include "fx/InstantiatePrefab.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using namespace tb;
using tb::test::TestWorld;
using json = nlohmann::json;

namespace {

// The tests run small behaviours in a one-scene world and check what they leave on their object
// after short, equal frames. startFx adds a camera to the given objects, writes the scene, starts
// the world and loads the scene; a template the scene refers to is written before that call. The
// animation loops step one frame at a time and fold the readings into a lowest and a highest
// value, so the tolerances are mostly about one frame's movement. Setting the time scale to 0
// shows that scaled time drives the motion.
constexpr float kFrame = 0.01f;

// A scene "Fx" of the given objects beside a camera.
World& startFx(TestWorld& tw, json objects) {
    // The array is taken by value, so the camera joins the function's own copy and not the
    // caller's.
    objects.push_back({{"name", "Main Camera"}, {"position", {0, 0, -10}}, {"components", {{{"type", "Camera"}}}}});
    tw.write("scenes/Fx.json", json{{"scene", "Fx"}, {"objects", objects}}.dump());
    World& w = tw.start();
    // Throws because ASSERT_TRUE returns without a value, which does not compile in a function
    // that returns a reference.
    if (!tw.problems.empty()) throw std::runtime_error(tw.problems.front().toString());
    w.time().timeScale = 1;
    if (!w.LoadSceneNow("Fx")) throw std::runtime_error("no scene");
    return w;
}

// At scale 2 the size grows from 1.6 to 2.2 and falls back to 2, which is 0.6 + 0.2 = 0.8 units of
// travel or about 53 frames. At scale 0.5 it takes about 13.
TEST(ButtonClickEffect, DropsGrowsPastAndSettlesAtTheButtonsOwnXScaleThenGoes) {
    struct Case {
        glm::vec3 scale;
        float low, high, rest;
    } cases[] = {
        {{2, 2, 2}, 1.6f, 2.2f, 2},
        {{2, 1, 3}, 1.6f, 2.2f, 2},  // not square: every axis ends at the old x-scale
        {{0.5f, 0.5f, 0.5f}, 0.4f, 0.55f, 0.5f},
    };
    for (const Case& c : cases) {
        TestWorld tw;
        World& w = startFx(tw, json::array({{{"name", "b_play"}, {"scale", {c.scale.x, c.scale.y, c.scale.z}}}}));
        Object& button = *w.Find("b_play");
        button.AddComponent<ButtonClickEffect>();
        float low = 99, high = 0;
        int frames = 0;
        // The effect's own removal ends the loop. The cap of 200 frames, 2 seconds, lets a bounce
        // that does not end fail the checks below instead of hanging the test.
        for (; frames < 200 && button.GetComponent<ButtonClickEffect>(); ++frames) {
            tw.frames(1, kFrame);
            low = std::min(low, button.localScale().x);
            high = std::max(high, button.localScale().x);
            if (frames == 5) {
                // Frozen, the bounce holds where it is.
                float held = button.localScale().x;
                // Six frames in, even the smallest button is still growing, so the pause lands
                // inside the bounce. The 20 frozen frames are left out of the frame count.
                w.time().timeScale = 0;
                tw.frames(20, kFrame);
                EXPECT_EQ(button.localScale().x, held);
                w.time().timeScale = 1;
            }
        }
        // The first reading comes after a frame that may already have grown by 1.5 × 0.01, hence
        // the slack. The peak gets none: the bounce must land on it, not overshoot by part of a
        // step.
        EXPECT_NEAR(low, c.low, 1.5f * kFrame + 1e-4f) << c.scale.x;
        EXPECT_FLOAT_EQ(high, c.high) << c.scale.x;
        EXPECT_EQ(button.localScale(), glm::vec3(c.rest)) << c.scale.x;
        EXPECT_EQ(button.GetComponent<ButtonClickEffect>(), nullptr) << "removes itself when it has settled";
        // From 0.8 up to 1.1 and back to 1 times its size at 1.5 scale units a second.
        EXPECT_NEAR(frames * kFrame, c.rest * 0.4f / 1.5f, 0.03f) << c.scale.x;
    }
}

TEST(ButtonZfix, PulsesBetweenItsSizeAndScaleTimesItWithDepthOne) {
    struct Case {
        float start, scale, speed;  // scale and speed as set in the scene (0: the defaults)
        float top, rate;
    } cases[] = {
        {1, 0, 0, 1.2f, 0.3f},
        {2, 1.5f, 1, 3, 1},
    };
    for (const Case& c : cases) {
        TestWorld tw;
        World& w = startFx(tw, json::array({{{"name", "b_play"},
                                             {"scale", {c.start, c.start, 4}},
                                             {"components", {{{"type", "ButtonZfix"}, {"scale", c.scale}, {"speed", c.speed}}}}}}));
        Object& button = *w.Find("b_play");
        float low = 99, high = 0;
        int turns = 0;
        float last = c.start;
        bool rising = false;
        // Up and back is twice the way from start to top: 2 × (1.2 - 1) / 0.3 = 1.33 s in the
        // first case, 2 × (3 - 2) / 1 = 2 s in the second.
        float period = 2 * c.start * (c.top / c.start - 1) / c.rate;
        for (int i = 0; i < static_cast<int>(3 * period / kFrame); ++i) {
            tw.frames(1, kFrame);
            float x = button.localScale().x;
            low = std::min(low, x);
            high = std::max(high, x);
            // The first climb counts as a turn too, since rising starts out false, so three pulses
            // make six. The check below allows one either way for where the loop stops.
            if ((x > last) != rising) ++turns, rising = x > last;
            last = x;
            // The scene gives the button depth 4, so a 1 here was set by the behaviour.
            EXPECT_EQ(button.localScale().z, 1);
            EXPECT_EQ(button.localScale().y, x);
        }
        EXPECT_NEAR(low, c.start, c.rate * kFrame * 1.01f) << c.start;
        EXPECT_NEAR(high, c.top, c.rate * kFrame * 1.01f) << c.start;
        EXPECT_NEAR(turns, 6, 1) << "three whole pulses in three periods at the given rate, start " << c.start;
    }
}

TEST(Spinners, TurnAboutTheirOwnZAxisInScaledTime) {
    struct Case {
        json component;
        float seconds, lowest, highest;  // the angle's range over that time
    } cases[] = {
        {{{"type", "rotateZ"}}, 0.5f, 0, 150},
        // Each half swing turns by speed × maxTime² / 2 = 50 degrees: out to -50 and back to 0.
        {{{"type", "rotatePingPongZ"}, {"maxTime", 1}, {"speed", 100}}, 4.2f, -50, 0},
    };
    for (const Case& c : cases) {
        TestWorld tw;
        World& w = startFx(tw, json::array({{{"name", "spinner"}, {"components", {c.component}}}}));
        Object& spinner = *w.Find("spinner");
        float low = 0, high = 0, total = 0;
        for (int i = 0; i < static_cast<int>(std::lround(c.seconds / kFrame)); ++i) {
            float before = spinner.angleZ();
            tw.frames(1, kFrame);
            // The angle may wrap, so the difference is folded into half a circle either way: from
            // 359 to 2 is -357, which becomes 3. This holds while a frame turns less than 180
            // degrees; the faster spinner here turns about 3.
            float turn = std::remainder(spinner.angleZ() - before, 360.f);
            total += turn;
            low = std::min(low, total);
            high = std::max(high, total);
        }
        EXPECT_NEAR(low, c.lowest, 1.5f) << c.component.dump();
        EXPECT_NEAR(high, c.highest, 1.5f) << c.component.dump();
        float held = spinner.angleZ();
        w.time().timeScale = 0;
        tw.frames(30, kFrame);
        EXPECT_EQ(spinner.angleZ(), held) << "frozen";
    }
}

TEST(OnTextLayer, LiftsTheTextMeshToItsOrderOr500) {
    // An Order of 0 counts as not set and gives 500. The mesh's own order of 3 matches neither
    // result, so a behaviour that did nothing would fail both cases.
    for (auto [order, expected] : {std::pair{0, 500}, std::pair{20, 20}}) {
        TestWorld tw;
        World& w = startFx(tw, json::array({{{"name", "t_label"},
                                             {"components",
                                              {{{"type", "TextMesh"}, {"text", "9"}, {"sortingOrder", 3}},
                                               {{"type", "OnTextLayer"}, {"Order", order}}}}}}));
        tw.frames(1, kFrame);
        EXPECT_EQ(w.Find("t_label")->GetComponent<TextMesh>()->sortingOrder, expected) << order;
    }
}

TEST(InstantiatePrefab, FollowsTheObjectItWasSentWithItsOwnCopyOfTheEffectForFourSeconds) {
    TestWorld tw;
    tw.write("templates/fx/Burst.json", R"({"template": "fx/Burst", "object": {"name": "burst", "rotation": 30}})");
    World& w = startFx(tw, json::array({{{"name", "effectRevive"},
                                         {"position", {0, -99}},
                                         {"components", {{{"type", "InstantiatePrefab"}, {"prefab", {{"template", "fx/Burst"}}}}}}},
                                        {{"name", "body"}, {"position", {3, 1}}}}));
    Object& original = *w.Find("effectRevive");
    Object& body = *w.Find("body");
    tw.frames(5, kFrame);
    EXPECT_EQ(original.childCount(), 0) << "nothing bursts before it is sent";
    Object& follower = w.Instantiate(original, body.position(), {});
    follower.SendMessage("DoScript", Value(ObjRef(&body)));
    // The effect must be there as soon as the message returns, with no frame in between.
    ASSERT_EQ(follower.childCount(), 1);
    Object& copy = *follower.child(0);
    EXPECT_EQ(copy.name(), "burst(Clone)");
    EXPECT_NEAR(copy.angleZ(), 30, 1e-3) << "with the template's own rotation";
    // The reference turns false once the follower is destroyed, so it can be tested where using
    // follower itself would touch a dead object.
    ObjRef gone(&follower);
    // 390 frames stop at 3.9 s and the 15 after the loop reach 4.05 s, so the two checks enclose
    // the four-second life.
    for (int i = 0; i < 390; ++i) {
        body.setPosition({3 + 0.01f * static_cast<float>(i), 1, 0});
        tw.frames(1, kFrame);
        ASSERT_TRUE(gone) << "still there after " << (i + 1) * kFrame << " s";
        EXPECT_EQ(glm::vec2(follower.position()), glm::vec2(body.position()));
    }
    tw.frames(15, kFrame);
    EXPECT_FALSE(gone) << "gone 4 seconds after it was sent";
    EXPECT_TRUE(w.Find("effectRevive")) << "the scene's own effect stays for the next revive";
}

}  // namespace
