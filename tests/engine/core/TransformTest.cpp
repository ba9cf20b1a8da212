#include "engine/core/World.h"
#include "tests/support/TestContent.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace tb;

namespace {

void expectNear(glm::vec3 a, glm::vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(Transform, ChildFollowsParentAndWorldSettersRoundTrip) {
    test::TestWorld tw;
    World& w = tw.start();
    Object& parent = w.CreateObject("P");
    Object& child = w.CreateObject("C", &parent);
    parent.setPosition({10, 0, 0});
    parent.setAngleZ(90);
    child.setLocalPosition({1, 0, 0});
    expectNear(child.position(), {10, 1, 0}, "rotated parent carries its child");
    child.setPosition({0, 0, 0});
    expectNear(child.position(), {0, 0, 0}, "world setter");
    EXPECT_NEAR(child.angleZ(), 90, 1e-3f);
}

// Turning to face a target and then about the own right axis must keep the forward axis in the
// plane of the fight (x-y): the pivot rules of the bots depend on it.
TEST(Transform, LookAtThenTurnAboutRightSweepsForwardInThePlane) {
    test::TestWorld tw;
    World& w = tw.start();
    Object& o = w.CreateObject("Pivot");
    const glm::vec3 targets[] = {{5, 0, 0}, {0, 5, 0}, {-3, -4, 0}, {1, 1, 0}};
    for (glm::vec3 t : targets) {
        o.setRotation(glm::quat(1, 0, 0, 0));
        o.lookAt(t);
        expectNear(o.forward(), glm::normalize(t), "looks at the target");
        EXPECT_NEAR(std::abs(o.right().z), 1, 1e-4f) << "right axis along depth";
        for (float step : {15.f, 90.f, 170.f}) {
            o.rotateLocal({1, 0, 0}, step);
            EXPECT_NEAR(o.forward().z, 0, 1e-4f) << "forward stays in the plane";
        }
    }
}

}  // namespace
