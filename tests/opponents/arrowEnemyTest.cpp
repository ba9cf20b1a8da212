#include "opponents/arrowEnemy.h"

#include "tests/opponents/BotFixture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using namespace tb;
using tb::test::BotBattle;

namespace {

// The pointer made on Enemy1's body; the bot then stands `distance` units right of the player.
struct ArrowRig {
    BotBattle t;
    ObjRef arrow;

    explicit ArrowRig(float distance) {
        t.start({}, "");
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

TEST(arrowEnemy, GoesWithItsBot) {
    ArrowRig r(25);
    r.t.b.world().Destroy(&r.t.b.find("Enemy1"));
    r.t.b.frames(2);
    EXPECT_FALSE(r.arrow);
}

}  // namespace
