/*
 * Checks the pivot a bot steers by, one frame at a time: its first heading, the side and speed
 * draw, the spin, the end of a spin and its removal. Each test builds a PivotRig, writes side,
 * speedRot or timer by hand, advances a frame and reads the result from the fields or from the aim
 * point's position. With no BOT in the rig, those written values reach the pivot's update
 * unchanged.
 */
#include "opponents/BotMovePivot.h"

#include "engine/content/ContentDb.h"
#include "tests/opponents/BotFixture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace tb;
using tb::test::BotBattle;

namespace {

// A pivot riding on Enemy1's body and aimed at HERO's, with no bot logic writing its timer.
struct PivotRig {
    BotBattle t;
    BotMovePivot* pivot = nullptr;

    PivotRig() {
        World& w = t.start({}, "");
        Object& copy = w.Instantiate(TemplateRef{"Pivot", w.content()->findTemplate("Pivot")}, {0, 0, 0},
                                     glm::quat(1, 0, 0, 0));
        pivot = copy.GetComponent<BotMovePivot>();
        pivot->SetParent(&t.b.find("Enemy1/_BodyMain"));
        pivot->target = &t.b.find("HERO/_BodyMain");
        // One frame lets the pivot take its place and heading. It also takes 0.02 off the timer,
        // which is why the first test expects 0.5 - 0.02 = 0.48.
        t.b.frames(1);
    }
    glm::vec2 aim() const {
        glm::vec3 d = pivot->pivot->position() - pivot->gameObject().position();
        return {d.x, d.y};
    }
    static float degrees(glm::vec2 v) { return glm::degrees(std::atan2(v.y, v.x)); }
};

TEST(BotMovePivot, StartsFacingItsTargetFromTheBotWithTheAimPointAlongForward) {
    PivotRig r;
    EXPECT_FLOAT_EQ(r.pivot->speedRot, 300);
    EXPECT_EQ(r.pivot->side, 0);
    EXPECT_NEAR(r.pivot->timer, 0.5f - 0.02f, 1e-6);
    Object& self = r.pivot->gameObject();
    glm::vec3 bot = r.t.b.find("Enemy1/_BodyMain").position();
    EXPECT_NEAR(glm::distance(self.position(), bot), 0, 1e-5);
    glm::vec3 toHero = glm::normalize(r.t.b.find("HERO/_BodyMain").position() - bot);
    EXPECT_GT(glm::dot(self.forward(), toHero), 0.9999f);
    EXPECT_NEAR(glm::length(r.aim()), 1.5f, 1e-4);
    EXPECT_NEAR(r.pivot->pivot->position().z, self.position().z, 1e-4);  // the aim point is in the plane
}

TEST(BotMovePivot, EachFrameTheBotWritesPointFourFlipsTheSideAndDrawsANewSpeed) {
    PivotRig r;
    int side = r.pivot->side;
    for (int i = 0; i < 40; ++i) {
        r.pivot->timer = BotMovePivot::kFaceTarget;
        r.t.b.frames(1);
        EXPECT_EQ(r.pivot->side, 1 - side);
        side = r.pivot->side;
        float s = r.pivot->speedRot;
        // The speed is a whole number from 20 to 469; the table of spin ends below relies on that
        // top value.
        EXPECT_TRUE(s >= 20 && s < 470 && s == std::floor(s)) << s;
    }
    r.pivot->timer = 0.41f;  // anything but the exact value leaves both alone
    float speed = r.pivot->speedRot;
    r.t.b.frames(1);
    EXPECT_EQ(r.pivot->side, side);
    EXPECT_FLOAT_EQ(r.pivot->speedRot, speed);
}

TEST(BotMovePivot, ANegativeTimerSpinsTheAimPointInThePlaneOneWayPerSide) {
    float turned[2] = {0, 0};
    for (int side : {0, 1}) {
        PivotRig r;
        r.pivot->side = side;
        r.pivot->speedRot = 100;
        r.pivot->timer = -0.01f;
        float before = PivotRig::degrees(r.aim());
        r.t.b.frames(1);
        // Wraps the difference into -180..180, so a turn across the seam stays small: from 179 to
        // -179 degrees is -358, which becomes 2.
        float delta = std::remainder(PivotRig::degrees(r.aim()) - before, 360.f);
        turned[side] = delta;
        EXPECT_NEAR(std::abs(delta), 100 * 0.02f, 1e-2) << side;
        EXPECT_NEAR(glm::length(r.aim()), 1.5f, 1e-4) << side;
        EXPECT_NEAR(r.pivot->pivot->position().z, r.pivot->gameObject().position().z, 1e-4) << side;
    }
    // Opposite turns have opposite signs, so the product is negative, here about 2 * -2 = -4.
    EXPECT_LT(turned[0] * turned[1], 0);
}

TEST(BotMovePivot, ASpinEndsSoonerTheFasterItTurns) {
    struct Case {
        float speedRot, timer, after;
    } cases[] = {
        {400, -1.09f, 0.2f},   // ends below -(3.1 - 2) = -1.1
        {20, -1.09f, -1.11f},  // goes on until -3.0
        {20, -2.99f, 0.2f},
        {469, -0.75f, 0.2f},  // the fastest spin lasts 0.755 s
    };
    // The rows fit a limit of -(3.1 - speedRot / 200). At 469 that is -0.755, so -0.75 less one
    // frame of 0.02 gives -0.77, past the limit, and the timer restarts at 0.2. At 20 the limit is
    // -3.0, so -1.09 just runs on to -1.11.
    for (const Case& c : cases) {
        PivotRig r;
        r.pivot->speedRot = c.speedRot;
        r.pivot->timer = c.timer;
        r.t.b.frames(1);
        EXPECT_NEAR(r.pivot->timer, c.after, 1e-5) << c.speedRot << " from " << c.timer;
    }
}

TEST(BotMovePivot, FollowsItsBotAndGoesTheFrameAfterTheBotIsGone) {
    PivotRig r;
    // Held as an ObjRef because the last checks ask whether the object still exists, which a plain
    // pointer could not tell.
    ObjRef self = &r.pivot->gameObject();
    r.t.b.find("Enemy1/_BodyMain").setPosition({3, 1, 0});
    r.t.b.frames(1);
    EXPECT_NEAR(glm::distance(self->position(), glm::vec3(3, 1, 0)), 0, 0.05f);
    r.t.b.world().Destroy(&r.t.b.find("Enemy1"));
    r.t.b.frames(1);
    EXPECT_TRUE(self);
    r.t.b.frames(1);
    EXPECT_FALSE(self);
}

}  // namespace
