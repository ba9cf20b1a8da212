#include "opponents/arrowEnemy.h"

#include "engine/render/Camera.h"
#include "tests/opponents/BotFixture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace tb;
using tb::test::BotBattle;

namespace {

// The pointer made on Enemy1's body; the bot then stands `distance` units right of the player.
// The battle's camera stands over the player and shows `viewHalfHeight` units above and below it
// (16:9, so 1.78 times as much to each side): by default the whole fight.
struct ArrowRig {
    BotBattle t;
    ObjRef arrow;

    explicit ArrowRig(float distance, float viewHalfHeight = 40) {
        t.start({}, "");
        Object& cam = t.b.find("Main Camera");
        cam.setPosition({-4, 0, -10});
        cam.GetComponent<Camera>()->orthographicSize = viewHalfHeight;
        Object& body = t.b.find("Enemy1/_BodyMain");
        Object& o = t.b.world().CreateObject("arrowEnemy", &body);
        o.AddComponent<arrowEnemy>();
        arrow = &o;
        t.b.find("HERO/_BodyMain").setPosition({-4, 0, 0});
        body.setPosition({-4 + distance, 0, 0});
        t.b.frames(1);
    }
};

TEST(arrowEnemy, RidesOnThePlayerAndPointsAtAFarBotAndHidesNearOne) {
    struct Case {
        float distance;
        bool shown;
    } cases[] = {{25, true}, {20.5f, true}, {19.5f, false}, {3, false}};
    for (const Case& c : cases) {
        ArrowRig r(c.distance);
        Object& a = *r.arrow;
        EXPECT_EQ(a.parent(), nullptr);
        auto* pointer = a.GetComponent<arrowEnemy>();
        EXPECT_TRUE(pointer->parentBot == ObjRef(&r.t.b.find("Enemy1/_BodyMain")));
        EXPECT_TRUE(pointer->Hero == ObjRef(&r.t.b.find("HERO/_BodyMain")));
        if (c.shown) {
            EXPECT_NEAR(glm::distance(a.position(), glm::vec3(-4, 0, 0)), 0, 1e-4) << c.distance;
            EXPECT_GT(glm::dot(a.forward(), glm::vec3(1, 0, 0)), 0.9999f) << c.distance;
        } else {
            EXPECT_NEAR(glm::distance(a.position(), arrowEnemy::kOutOfView), 0, 1e-4) << c.distance;
        }
    }
}

// Where the view follows the player, a bot nearer than 20 units may be off screen: the pointer
// shows for it too. The camera over the player shows 17.8 by 10 units (headless 1280 x 720).
TEST(arrowEnemy, PointsAtABotOutOfTheCamerasView) {
    struct Case {
        glm::vec2 botOffset;   // from the player
        bool shown;
    } cases[] = {{{3, 0}, false},  {{8.5f, 0}, true}, {{-9.2f, 0}, true}, {{0, 4}, false},
                 {{0, 4.7f}, true}, {{2, -6}, true},  {{25, 0}, true}};
    for (const Case& c : cases) {
        ArrowRig r(3, 5);
        r.t.b.find("Enemy1/_BodyMain").setPosition({-4 + c.botOffset.x, c.botOffset.y, 0});
        r.t.b.frames(1);
        Object& a = *r.arrow;
        if (c.shown) {
            EXPECT_NEAR(glm::distance(a.position(), glm::vec3(-4, 0, 0)), 0, 1e-4) << c.botOffset.x << ", " << c.botOffset.y;
            EXPECT_GT(glm::dot(a.forward(), glm::normalize(glm::vec3(c.botOffset, 0))), 0.9999f);
        } else {
            EXPECT_NEAR(glm::distance(a.position(), arrowEnemy::kOutOfView), 0, 1e-4) << c.botOffset.x << ", " << c.botOffset.y;
        }
    }
}

TEST(arrowEnemy, GoesWithItsBot) {
    ArrowRig r(25);
    r.t.b.world().Destroy(&r.t.b.find("Enemy1"));
    r.t.b.frames(2);
    EXPECT_FALSE(r.arrow);
}

}  // namespace
