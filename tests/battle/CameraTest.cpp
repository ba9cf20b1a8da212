#include "battle/CameraMovement.h"
#include "battle/CameraShake.h"

#include "engine/core/World.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace tb;

namespace {

// A camera at (0, 0, -10) over a hero body at the origin. `movement` is the CameraMovement's JSON
// fields (empty: no follow at all); the hero body may move by physics at a constant velocity.
struct CameraWorld {
    test::TestWorld tw;
    Object* cam = nullptr;

    explicit CameraWorld(const std::string& movement, const std::string& heroVelocity = "") {
        std::string follow = movement.empty() ? "" : R"(, {"type": "CameraMovement")" + movement + "}";
        std::string body = heroVelocity.empty()
                               ? R"({"name": "_BodyMain"})"
                               : R"({"name": "_BodyMain", "components": [{"type": "Rigidbody2D", "bodyType": 1, "velocity": )" +
                                     heroVelocity + "}]}";
        tw.write("scenes/Cam.json", R"({"scene": "Cam", "objects": [
            {"name": "Main Camera", "position": [0, 0, -10],
             "components": [{"type": "Camera"}, {"type": "CameraShake"})" + follow + R"(]},
            {"name": "HERO", "children": [)" + body + "]}]}");
        tw.start();
        EXPECT_TRUE(tw.problems.empty()) << tw.problems[0].toString();
        EXPECT_TRUE(tw.world->LoadSceneNow("Cam"));
        cam = tw.world->Find("Main Camera");
    }
    Object* hero() const { return tw.world->Find("HERO/_BodyMain"); }
    CameraMovement& movement() const { return *cam->GetComponent<CameraMovement>(); }
    CameraShake& shake() const { return *cam->GetComponent<CameraShake>(); }
};

const std::string kWideBounds = R"(, "minX": -500, "maxX": 500, "minY": -500, "maxY": 500)";

// Each frame the camera closes the fraction frame time × distance / 1.5 of its gap to the hero, so
// the farther the hero the faster it closes in; from 1.5 / frame time on it lands on the target.
TEST(CameraMovement, LagShrinksWithDistanceUntilTheCameraJumps) {
    struct Case {
        float distance;
        float dt;
        bool heroNamedInScene;   // else the empty field falls back to "HERO/_BodyMain"
    };
    const Case cases[] = {
        {0.3f, 1 / 60.f, true}, {1.5f, 1 / 60.f, true}, {6, 1 / 60.f, true},  {6, 1 / 30.f, true},
        {6, 1 / 60.f, false},   {90, 1 / 60.f, true},   {200, 1 / 60.f, true},
    };
    for (const Case& c : cases) {
        CameraWorld w((c.heroNamedInScene ? R"(, "hero": "HERO/_BodyMain")" : "") + kWideBounds);
        w.tw.frames(1);   // the offset to the hero is taken before the first frame: (0, 0, -10)
        EXPECT_EQ(w.movement().posCorrection, glm::vec3(0, 0, -10));
        w.hero()->setPosition({c.distance, 0, 0});
        w.tw.frames(1, c.dt);
        float closed = std::clamp(c.dt * c.distance / 1.5f, 0.f, 1.f);
        EXPECT_NEAR(w.cam->position().x, c.distance * closed, 1e-4f) << c.distance << " at dt " << c.dt;
        EXPECT_FLOAT_EQ(w.cam->position().z, -10);
        EXPECT_NEAR(w.movement().speed, c.distance / 1.5f, 1e-4f);
    }
}

// The follow runs after the frame's physics steps, so it aims at where the hero ended the frame.
TEST(CameraMovement, FollowAimsAtWhereThePhysicsLeftTheHero) {
    CameraWorld w(kWideBounds, "[30, 0]");
    w.tw.frames(1);
    float heroBefore = w.hero()->position().x, camBefore = w.cam->position().x;
    const float dt = 1 / 50.f;   // exactly one physics step
    w.tw.frames(1, dt);
    float heroAfter = w.hero()->position().x;
    ASSERT_GT(heroAfter, heroBefore);
    float gap = heroAfter - camBefore;
    EXPECT_NEAR(w.cam->position().x, camBefore + gap * std::clamp(dt * gap / 1.5f, 0.f, 1.f), 1e-4f);
}

// Bounds hold every frame, also once the hero is gone: then the camera stays where it is unless
// that is outside. x and y are limited on their own; z never changes.
TEST(CameraMovement, BoundsHoldAlsoWhenTheHeroIsGone) {
    const std::string bounds = R"(, "hero": "HERO/_BodyMain", "minX": -5, "maxX": 5, "minY": -2, "maxY": 2)";
    struct Case {
        bool heroAlive;
        glm::vec3 heroAt;   // where the hero goes (alive)
        glm::vec3 camAt;    // where the camera is put (hero gone)
        glm::vec3 expected;
    };
    const Case cases[] = {
        {false, {}, {8, 0, -10}, {5, 0, -10}},     {false, {}, {-9, -3, -10}, {-5, -2, -10}},
        {false, {}, {1, 1, -10}, {1, 1, -10}},     {false, {}, {4.9f, 2.5f, -10}, {4.9f, 2, -10}},
        {true, {50, 30, 0}, {}, {5, 2, -10}},      {true, {-40, 0, 0}, {}, {-5, 0, -10}},
        {true, {0, -25, 0}, {}, {0, -2, -10}},
    };
    for (const Case& c : cases) {
        CameraWorld w(bounds);
        w.tw.frames(1);
        if (c.heroAlive) {
            w.hero()->setPosition(c.heroAt);
            w.tw.frames(240);
        } else {
            w.tw.world->Destroy(w.tw.world->Find("HERO"));
            w.tw.frames(1);
            ASSERT_EQ(w.hero(), nullptr);
            w.cam->setPosition(c.camAt);
            w.tw.frames(3);
        }
        glm::vec3 p = w.cam->position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.camAt.x << "," << c.camAt.y;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.camAt.x << "," << c.camAt.y;
        EXPECT_FLOAT_EQ(p.z, c.expected.z);
    }
}

// The latest shake wins, also when it is weaker than the one running; none is stronger than 0.55.
TEST(CameraShake, TheLatestShakeReplacesTheRunningOneUpToTheCap) {
    struct Case {
        std::vector<float> shakes;
        float strength;
    };
    const Case cases[] = {
        {{2.0f}, 0.55f},       {{0.55f}, 0.55f},      {{0.3f}, 0.3f},         {{0.5f, 0.1f}, 0.1f},
        {{0.1f, 0.9f}, 0.55f}, {{2.0f, 0.2f}, 0.2f},  {{0.4f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        CameraWorld w("");
        for (float s : c.shakes) w.shake().ShakeCamera(s);
        EXPECT_FLOAT_EQ(w.shake().shakeStrange, c.strength);
    }
    CameraWorld w("");
    ASSERT_TRUE(w.shake().invoke("ShakeCamera", 1.5f)) << "callable by name, as hits call it";
    EXPECT_FLOAT_EQ(w.shake().shakeStrange, 0.55f);
}

// A shake fades by 0.9 per second: 2.0 (cut to 0.55) lasts about 0.6 seconds. While it runs the
// camera jolts every 0.03 seconds, alternately left and right, each jolt as large as the strength.
TEST(CameraShake, FadesAtPointNinePerSecondJoltingLeftAndRight) {
    struct Case {
        float strength;
        float dt;
        float seconds;
    };
    const Case cases[] = {{2.0f, 1 / 60.f, 0.55f / 0.9f}, {0.45f, 1 / 60.f, 0.5f}, {0.09f, 1 / 100.f, 0.1f}};
    for (const Case& c : cases) {
        CameraWorld w("");
        w.tw.frames(1);
        w.shake().ShakeCamera(c.strength);
        const glm::vec3 start = w.cam->position();
        float elapsed = 0, lastX = start.x, lastJolt = 0;
        std::vector<float> jolts;
        while (w.shake().shakeStrange > 0 && elapsed < 5) {
            w.tw.frames(1, c.dt);
            elapsed += c.dt;
            float x = w.cam->position().x;
            if (x != lastX) {
                jolts.push_back(x - lastX);
                if (jolts.size() > 1) EXPECT_NEAR(elapsed - lastJolt, 0.03f, c.dt + 1e-4f);
                lastJolt = elapsed;
            }
            lastX = x;
            EXPECT_FLOAT_EQ(w.cam->position().y, start.y);
            EXPECT_FLOAT_EQ(w.cam->position().z, start.z);
        }
        EXPECT_NEAR(elapsed, c.seconds, c.dt + 1e-4f) << c.strength;
        ASSERT_GE(jolts.size(), 2u) << c.strength;
        for (size_t i = 0; i < jolts.size(); ++i) {
            EXPECT_LE(std::abs(jolts[i]), CameraShake::kMaxStrength + 1e-6f);
            EXPECT_EQ(jolts[i] < 0, i % 2 == 0) << "jolt " << i << " goes the wrong way";
            if (i > 0) EXPECT_LT(std::abs(jolts[i]), std::abs(jolts[i - 1])) << "the strength falls";
        }
        float still = w.cam->position().x;
        w.tw.frames(30, c.dt);
        EXPECT_FLOAT_EQ(w.cam->position().x, still) << "a spent shake moves nothing";
    }
}

}  // namespace
