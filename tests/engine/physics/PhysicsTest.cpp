/*
 * Runs small JSON scenes through a whole World and checks how bodies, colliders, joints and
 * picking behave on top of Box2D. A test loads the scene, steps one frame, changes a component or
 * transform, steps further where needed, and reads the result from the components, from the Probe
 * counters or from the Box2D body itself. The Physics fixture supplies a common scene, which the
 * parameterised abuse tests reuse, while the tests of body ownership and of new parents write
 * their own. Several destroy objects or load the scene again at the end, because a joint or
 * collider still holding a dead body shows up then.
 */
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/support/Probe.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>

using namespace tb;
using tb::test::Probe;

namespace {

// Gravity is zero, so things stay put until a test pushes them. Ball sits at the origin between
// Wall at x 3 and the trigger Zone at x -3. Bob hangs on a rope from the static Anchor, 2 units
// away, and Arm is hinged to the same Anchor.
class Physics : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene names the Probe type, so it must be registered before loading. Its log is
        // shared between tests and is emptied for each.
        Probe::registerOnce();
        Probe::log().clear();
        tw.write("scenes/P.json", R"({"scene": "P", "objects": [
          {"name": "Settings", "components": [{"type": "Physics2DSettings", "gravity": [0, 0]}]},
          {"name": "Ball", "position": [0, 0], "components": [
             {"type": "Rigidbody2D", "mass": 2}, {"type": "CircleCollider2D", "radius": 0.5},
             {"type": "Probe", "label": "ball"}]},
          {"name": "Wall", "position": [3, 0], "components": [
             {"type": "BoxCollider2D", "size": [0.5, 4]}, {"type": "Probe", "label": "wall"}]},
          {"name": "Zone", "position": [-3, 0], "components": [
             {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}, {"type": "Probe", "label": "zone"}]},
          {"name": "Anchor", "position": [0, 5], "components": [{"type": "Rigidbody2D", "bodyType": "Static"}]},
          {"name": "Bob", "position": [2, 5], "components": [
             {"type": "Rigidbody2D", "mass": 1}, {"type": "CircleCollider2D", "radius": 0.2},
             {"type": "DistanceJoint2D", "connectedBody": "Anchor"}]},
          {"name": "Arm", "position": [0, -5], "components": [
             {"type": "Rigidbody2D", "mass": 1}, {"type": "BoxCollider2D", "size": [0.2, 1]},
             {"type": "HingeJoint2D", "connectedBody": "Anchor", "useLimits": true, "lowerAngle": -20, "upperAngle": 20,
              "autoConfigureConnectedAnchor": true}]}
        ]})");
        // The scene file is written before the start, and problems found in the content are
        // asserted on first, so a typing error in the JSON is reported as such and not as a
        // missing object later.
        tw.start();
        ASSERT_TRUE(tw.problems.empty()) << tw.problems[0].toString();
        ASSERT_TRUE(tw.world->LoadSceneNow("P"));
        // Several tests read bodies and joints right after this frame without stepping again, so
        // it must not be dropped.
        tw.frames(1);
    }
    // The name must belong to an object of the scene, as the result of Find() is used unchecked.
    // Null comes back if the object has no body.
    Rigidbody2D* body(const char* name) { return tw.world->Find(name)->GetComponent<Rigidbody2D>(); }
    test::TestWorld tw;
};

// No frame runs in this test, so each setter must act on the Box2D body at once. The impulse uses
// the new mass: 3 + 1 / 0.5 = 5, where the old mass of 2 would give 3.5.
TEST_F(Physics, MassIsSetDirectlyAndVelocityTakesEffectAtOnce) {
    auto* rb = body("Ball");
    EXPECT_NEAR(rb->body()->GetMass(), 2.f, 1e-5f) << "not derived from the collider's density";
    rb->setMass(0.5f);
    EXPECT_NEAR(rb->body()->GetMass(), 0.5f, 1e-5f);
    rb->setVelocity({3, 0});
    EXPECT_FLOAT_EQ(rb->velocity().x, 3);
    rb->addImpulse({1, 0});
    EXPECT_NEAR(rb->velocity().x, 5, 1e-4f) << "impulse / mass";
}

// Only the object is moved, never the body. After one frame the body must have taken over the new
// place and not have pulled the object back to its own.
TEST_F(Physics, MovingTheTransformMovesTheBody) {
    Object* ball = tw.world->Find("Ball");
    ball->setPosition({-1, 2, 0});
    tw.world->RunFrame(0.02f);
    EXPECT_NEAR(body("Ball")->position().x, -1, 1e-4f);
    EXPECT_NEAR(body("Ball")->position().y, 2, 1e-4f);
}

// The ball's edge is at 0.5 and the wall's face at 2.75, so at 10 units a second they meet after
// 0.225 s, about frame 14 of 30. The remaining frames check that the contact is counted once and
// not again on every step.
TEST_F(Physics, CollisionBeginIsDeliveredAfterTheStepToBothSides) {
    body("Ball")->setVelocity({10, 0});
    for (int i = 0; i < 30; ++i) tw.world->RunFrame(1.f / 60);
    auto* ball = tw.world->Find("Ball")->GetComponent<Probe>();
    auto* wall = tw.world->Find("Wall")->GetComponent<Probe>();
    EXPECT_EQ(ball->collisions, 1);
    EXPECT_EQ(wall->collisions, 1);
    EXPECT_EQ(ball->lastOther, "Wall");
    EXPECT_EQ(wall->lastOther, "Ball");
}

// The gap to the zone is 2 units, crossed in 12 frames. Thirty frames take the ball to about x -5,
// right through and out on the far side, so one entry must be counted once on each side and no
// collision at all.
TEST_F(Physics, TriggerEnterReachesTheTriggerAndTheVisitor) {
    body("Ball")->setVelocity({-10, 0});
    for (int i = 0; i < 30; ++i) tw.world->RunFrame(1.f / 60);
    EXPECT_EQ(tw.world->Find("Zone")->GetComponent<Probe>()->triggers, 1);
    EXPECT_EQ(tw.world->Find("Ball")->GetComponent<Probe>()->triggers, 1);
    EXPECT_EQ(tw.world->Find("Ball")->GetComponent<Probe>()->collisions, 0) << "a trigger does not push";
}

TEST_F(Physics, RopeNeverStretchesAndCanBeCutAndReconnected) {
    auto* rope = tw.world->Find("Bob")->GetComponent<DistanceJoint2D>();
    // The scene gives no length: 2 is the distance from Bob at (2, 5) to Anchor at (0, 5).
    EXPECT_NEAR(rope->distance, 2, 1e-4f) << "the length the anchors had when it was made";
    // Bob is already at full length along x, so this velocity pulls straight against the rope from
    // the first step.
    body("Bob")->setVelocity({30, 0});
    for (int i = 0; i < 60; ++i) {
        tw.world->RunFrame(1.f / 60);
        glm::vec2 d = body("Bob")->position() - body("Anchor")->position();
        // The extra 0.05 is room for the solver. Checked after every frame, as a stretch that
        // springs back would be missed at the end.
        ASSERT_LE(glm::length(d), 2.05f);
    }
    // Disabling the component destroys the Box2D joint at once, without a frame in between.
    rope->setEnabled(false);
    EXPECT_EQ(rope->joint(), nullptr);
    // Set again because the rope had stopped the first push. Free, Bob can cover up to 15 units in
    // these thirty frames, far past the 3 that are asked for.
    body("Bob")->setVelocity({30, 0});
    for (int i = 0; i < 30; ++i) tw.world->RunFrame(1.f / 60);
    EXPECT_GT(glm::length(body("Bob")->position() - body("Anchor")->position()), 3.f) << "free once cut";
    // The other end is changed while the joint is off; enabling it then has to build a new joint
    // to the new body.
    rope->setConnectedBody(body("Ball"));
    rope->setEnabled(true);
    EXPECT_NE(rope->joint(), nullptr);
}

// The scene limits the arm to 20 either way, and the bound of 22 leaves 2 for the solver to
// overshoot. The large spin drives the arm hard into a limit, and every frame is checked because a
// brief overshoot counts too.
TEST_F(Physics, HingeKeepsItsLimits) {
    auto* arm = body("Arm");
    auto* hinge = tw.world->Find("Arm")->GetComponent<HingeJoint2D>();
    arm->setAngularVelocity(2000);
    for (int i = 0; i < 60; ++i) {
        tw.world->RunFrame(1.f / 60);
        ASSERT_LE(std::abs(hinge->jointAngle()), 22.f);
    }
}

// The rope belongs to Bob, who lives on, so its component must drop both the joint and the
// reference to the destroyed body. The last five frames step the physics without the Anchor, where
// a leftover joint would do harm.
TEST_F(Physics, DestroyingAConnectedBodyCutsTheJointSafely) {
    auto* rope = tw.world->Find("Bob")->GetComponent<DistanceJoint2D>();
    tw.world->Destroy(tw.world->Find("Anchor"));
    tw.frames(2);
    EXPECT_EQ(rope->joint(), nullptr);
    EXPECT_FALSE(rope->connectedBody);
    tw.frames(5);
}

// Box2D knows no depth, so the order along z has to come from the objects. The button shares the
// camera's z of -10 and the wall lies 10 behind it, both under the point (3, 1). Switching them
// off one by one must uncover the wall and then nothing.
TEST_F(Physics, PickingSkipsInactiveObjectsAndPrefersTheNearestToTheCamera) {
    PhysicsWorld& pw = tw.world->physics();
    Collider2D* hit = pw.OverlapPoint({3, 1});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject().name(), "Wall");
    // A button held in front of the camera, over the wall.
    Object& button = tw.world->CreateObject("b_exit");
    button.layer = 5;
    button.setPosition({3, 1, -10});
    button.AddComponent<BoxCollider2D>();
    EXPECT_EQ(pw.RaycastFromCamera({0, 0, -10}, {3, 1})->gameObject().name(), "b_exit");
    button.SetActive(false);
    EXPECT_EQ(pw.RaycastFromCamera({0, 0, -10}, {3, 1})->gameObject().name(), "Wall");
    tw.world->Find("Wall")->SetActive(false);
    EXPECT_EQ(pw.OverlapPoint({3, 1}), nullptr);
}

// The panel covers x 1 to 2, between the ball and the wall. Its z of -10 means nothing to a 2D
// simulation, so only layer 5 can keep the two from colliding. Had the panel stopped the ball, the
// wall would count no collision.
TEST_F(Physics, UiLayerTouchesNothing) {
    Object& panel = tw.world->CreateObject("Panel");
    panel.layer = 5;
    panel.setPosition({1.5f, 0, -10});
    panel.AddComponent<BoxCollider2D>()->size = {1, 4};
    // Assigning the size field runs no code by itself, so refresh() follows it.
    panel.GetComponent<BoxCollider2D>()->refresh();
    body("Ball")->setVelocity({10, 0});
    for (int i = 0; i < 30; ++i) tw.world->RunFrame(1.f / 60);
    EXPECT_EQ(tw.world->Find("Wall")->GetComponent<Probe>()->collisions, 1) << "the ball went through the panel";
}

// A joint may reach the body of an object that has never been active: that body is made early,
// and it goes with its object all the same (it was once left in the physics, freed).
TEST(PhysicsBodies, ABodyMadeForAJointBeforeItsObjectWokeGoesWithIt) {
    test::TestWorld tw;
    tw.write("scenes/P.json", R"({"scene": "P", "objects": [
      {"name": "Sleeper", "active": false, "components": [{"type": "Rigidbody2D"}]},
      {"name": "Hanger", "position": [1, 0], "components": [
         {"type": "Rigidbody2D"}, {"type": "HingeJoint2D", "connectedBody": "Sleeper"}]}
    ]})");
    tw.start();
    ASSERT_TRUE(tw.problems.empty()) << tw.problems[0].toString();
    ASSERT_TRUE(tw.world->LoadSceneNow("P"));
    tw.frames(1);
    // Counted after the first frame, when the joint has already caused Sleeper's body to be made.
    // The drop by exactly one below is therefore that body.
    const int bodies = tw.world->physics().b2().GetBodyCount();
    // FindAny() is used because Sleeper is inactive.
    tw.world->Destroy(tw.world->FindAny("Sleeper"));
    tw.frames(2);
    EXPECT_EQ(tw.world->physics().b2().GetBodyCount(), bodies - 1);
    EXPECT_FALSE(tw.world->Find("Hanger")->GetComponent<HingeJoint2D>()->connectedBody);
}

// A collider whose object (or an ancestor) gets a new parent joins the body it now has, and never touches
// the body it left, which may be destroyed at any time after.
TEST(ColliderParent, JoinsTheBodyOfItsNewParent) {
    struct Case {
        const char* name;
        const char* collider;   // the object whose collider is checked
        const char* moved;      // the object that gets a new parent: the collider's or an ancestor
        const char* newParent;  // nullptr: a root
        const char*
            bodyAfter;  // owner of the body the collider is on afterwards; nullptr: its own static body
        const char* destroyed;  // destroyed afterwards, before the scene unloads
    } cases[] = {
        {"moved out from under its body, which then goes", "Blade", "Blade", nullptr, nullptr, "Ball"},
        {"moved under another body", "Blade", "Blade", "Bob", "Bob", "Ball"},
        {"a static collider moved under a body", "Wall", "Wall", "Ball", "Ball", nullptr},
        {"its holder moved under a body", "Held", "Holder", "Bob", "Bob", nullptr},
        {"its holder moved out from under a body, which then goes", "Carried", "Carrier", nullptr, nullptr,
         "Ball"},
    };
    Probe::registerOnce();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld tw;
        // Blade is directly under Ball, and Carried sits two levels down, below a Carrier without
        // a body, so both colliders start on Ball's body. Wall and Held have no body above them
        // and start on static bodies of their own.
        tw.write("scenes/P.json", R"({"scene": "P", "objects": [
          {"name": "Settings", "components": [{"type": "Physics2DSettings", "gravity": [0, 0]}]},
          {"name": "Ball", "position": [0, 0], "components": [
             {"type": "Rigidbody2D", "mass": 2}, {"type": "CircleCollider2D", "radius": 0.5}],
           "children": [
             {"name": "Blade", "position": [1, 0], "components": [{"type": "BoxCollider2D", "size": [1, 0.2]}]},
             {"name": "Carrier", "position": [0, 1], "children": [
                {"name": "Carried", "components": [{"type": "BoxCollider2D", "size": [0.4, 0.4]}]}]}]},
          {"name": "Bob", "position": [0, 5], "components": [
             {"type": "Rigidbody2D", "mass": 1}, {"type": "CircleCollider2D", "radius": 0.2}]},
          {"name": "Wall", "position": [4, 0], "components": [{"type": "BoxCollider2D", "size": [0.5, 4]}]},
          {"name": "Holder", "position": [-4, 0], "children": [
             {"name": "Held", "components": [{"type": "BoxCollider2D", "size": [0.4, 0.4]}]}]}
        ]})");
        tw.start();
        ASSERT_TRUE(tw.problems.empty()) << tw.problems[0].toString();
        ASSERT_TRUE(tw.world->LoadSceneNow("P"));
        tw.frames(1);
        World& w = *tw.world;
        Object* collider = w.FindAny(c.collider);
        ASSERT_NE(collider, nullptr);
        // No frame runs between the new parent and the checks below, so the collider must have
        // changed bodies already. For Held and Carried it is an ancestor that moves, so the news
        // has to travel down to them.
        w.FindAny(c.moved)->setParent(c.newParent ? w.FindAny(c.newParent) : nullptr, true);
        auto* col = collider->GetComponent<Collider2D>();
        Rigidbody2D* expected = c.bodyAfter ? w.FindAny(c.bodyAfter)->GetComponent<Rigidbody2D>() : nullptr;
        EXPECT_EQ(col->attachedRigidbody(), expected);
        // A collider is on a rigidbody or on its own static body, never on both.
        EXPECT_EQ(col->ownBody() != nullptr, expected == nullptr);
        EXPECT_TRUE(col->attached());
        // Box2D works out a body's mass anew when a fixture with density is added, so the set mass
        // must be put back after the collider joins: 2 for Ball, 1 for Bob.
        if (expected)
            EXPECT_NEAR(expected->body()->GetMass(),
                        expected == w.Find("Ball")->GetComponent<Rigidbody2D>() ? 2.f : 1.f, 1e-5f)
                << "the set mass holds with the new collider";
        // By now the collider is no longer below Ball, so it outlives it; only the body it used to
        // be on goes away.
        if (c.destroyed) w.Destroy(w.FindAny(c.destroyed));
        tw.frames(2);
        // The collider is where its object is, whichever body carries it.
        const glm::vec2 at(collider->position());
        Collider2D* picked = w.physics().OverlapPoint(at);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->gameObject().name(), c.collider);
        // Unloading destroys everything in scene order; nothing may touch a body that went first.
        ASSERT_TRUE(w.LoadSceneNow("P"));
        tw.frames(1);
    }
}

// Values code may compute for the physics (a division by a zero distance, a runaway scale, a mod's
// numbers): none may reach Box2D, whose assertions would end the game, and none may turn a body to NaN.
struct AbuseCase {
    const char* name;
    // Runs on the fixture's scene after its first frame, before the thirty frames that would carry
    // a bad number further.
    std::function<void(World&)> abuse;
};

// The names double as test names, with other characters replaced by underscores, so they must stay
// different after that.
const AbuseCase kAbuseCases[] = {
    {"a box given no size",
     [](World& w) {
         auto* box = w.Find("Wall")->GetComponent<BoxCollider2D>();
         box->size = {0, 0};
         box->refresh();
     }},
    {"a box 0.001 wide",
     [](World& w) {
         // Thinner than Box2D's default linear slop of 0.005, so a shape this narrow has no usable
         // width even though it is not zero.
         auto* box = w.Find("Arm")->GetComponent<BoxCollider2D>();
         box->size = {0.001f, 1};
         box->refresh();
     }},
    {"a polygon on one line",
     [](World& w) {
         // Three points on a line enclose no area, so no convex polygon can be built from them.
         auto* poly = w.Find("Ball")->AddComponent<PolygonCollider2D>();
         poly->points = {{0, 0}, {1, 0}, {2, 0}};
         poly->refresh();
     }},
    {"a wall moved to 1e39, then switched off and on",
     [](World& w) {
         Object* wall = w.Find("Wall");
         // 1e39 is past the largest float, about 3.4e38, so the position arrives as infinity.
         wall->setPosition({1e39f, 0, 0});
         wall->SetActive(false);
         wall->SetActive(true);
     }},
    {"a body turned by an infinite angle",
     [](World& w) { w.Find("Ball")->setAngleZ(std::numeric_limits<float>::infinity()); }},
    {"a body squashed to no scale",
     [](World& w) {
         Object* ball = w.Find("Ball");
         // The circle's radius of 0.5 times a scale of 0 leaves no circle at all.
         ball->setLocalScale({0, 0, 0});
         ball->GetComponent<CircleCollider2D>()->refresh();
         ball->SetActive(false);
         ball->SetActive(true);
     }},
    {"a body made with a negative drag",
     [](World& w) {
         Object& o = w.CreateObject("Late");
         // Switched off before the body is added, so the drags are in place when activation makes
         // the Box2D body, which is the moment they are first used.
         o.SetActive(false);
         auto* rb = o.AddComponent<Rigidbody2D>();
         rb->linearDrag = -3;
         rb->angularDrag = -1;
         o.AddComponent<BoxCollider2D>();
         o.SetActive(true);
     }},
    {"a velocity of 3e38",
     [](World& w) {
         // 3e38 still fits in a float, but its square does not, so the speed computed from it is
         // infinite.
         w.Find("Ball")->GetComponent<Rigidbody2D>()->setVelocity({3e38f, 3e38f});
     }},
    {"an infinite impulse",
     [](World& w) {
         w.Find("Bob")->GetComponent<Rigidbody2D>()->addImpulse({std::numeric_limits<float>::infinity(), 0});
     }},
    {"a collider far off its body's centre",
     [](World& w) {
         auto* c = w.Find("Bob")->AddComponent<CircleCollider2D>();
         // Inertia grows with the square of the distance, here 1e10 per unit of mass. The inertia
         // about the centre of mass is a difference of two numbers that size, and a float's seven
         // or so digits may leave it zero or negative, which Box2D asserts against.
         c->offset = {1e5f, 0};
         c->radius = 0.001f;
         c->refresh();
     }},
};

// Deriving from Physics gives every case its own freshly loaded scene.
class PhysicsAbuse : public Physics, public testing::WithParamInterface<AbuseCase> {};

// Reaching the end is half of the test, since a failed Box2D assertion would stop the whole
// program. The other half is that all three movable bodies still hold finite numbers, including
// those the case did not touch, as contacts and joints can spread a NaN.
TEST_P(PhysicsAbuse, NeverReachesBox2DNorTurnsABodyToNaN) {
    GetParam().abuse(*tw.world);
    tw.frames(30);
    for (const char* name : {"Ball", "Bob", "Arm"}) {
        b2Body* b = body(name)->body();
        EXPECT_TRUE(b->GetPosition().IsValid() && std::isfinite(b->GetAngle())) << name;
        EXPECT_TRUE(b->GetLinearVelocity().IsValid()) << name;
    }
    // Loading again destroys the mistreated bodies and builds new ones, so the clean-up has to
    // survive the bad values as well.
    ASSERT_TRUE(tw.world->LoadSceneNow("P"));
    tw.frames(2);
}

// GoogleTest takes only letters, digits and underscores in a test name: "a box 0.001 wide" becomes
// a_box_0_001_wide.
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsAbuse, testing::ValuesIn(kAbuseCases), [](const auto& info) {
    std::string n;
    // The cast matters because isalnum is undefined for negative values, which a plain char may
    // hold.
    for (const char* c = info.param.name; *c; ++c)
        n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return n;
});

}  // namespace
