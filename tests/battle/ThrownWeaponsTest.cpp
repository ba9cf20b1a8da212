// Weapons are bullets only in the steps in which they move fast enough to pass through
// something; this throws the shipped weapons at walls, obstacles and a fighter at speeds from
// just under that limit to the fastest any body can go, and checks that none ends up on the
// far side.

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContinuousCollision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/content/ContentDb.h"
#include "battle/OnWeapon.h"
#include "tests/support/GameRuntime.h"
#include "tests/support/Probe.h"

#include <box2d/box2d.h>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tb;

namespace {

enum class Target { Wall, Obstacle, FighterHand, FighterBody };

const char* targetName(Target t) {
    switch (t) {
        case Target::Wall: return "wall";
        case Target::Obstacle: return "obstacle";
        case Target::FighterHand: return "fighter's hand";
        default: return "fighter's body";
    }
}

struct Throw {
    Target target;
    std::string weapon;
    float speed;        // units per second; negative: this share of the speed at which the weapon turns bullet
    float angle;        // degrees between the throw and the target's face normal
    float spin;         // radians per second
};

struct Outcome {
    bool reached = false;   // touched the target
    bool through = false;   // its centre got past the target's centre line while in line with it
    float speed = 0;
    std::string where;
};

class ThrownWeapons : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::Probe::registerOnce();
        rt = test::makeGameRuntime(5).release();
        ASSERT_TRUE(rt->world().LoadSceneNow("WeaponGallery"));
    }
    static void TearDownTestSuite() {
        delete rt;
        rt = nullptr;
    }

    World& w() { return rt->world(); }
    float dt() { return w().time().fixedDeltaTime; }
    // No body goes faster than Box2D lets it move in one step.
    float topSpeed() { return b2_maxTranslation / dt(); }

    Object& weapon(const std::string& name) {
        const TemplateAsset* t = w().content()->findTemplate("weapons/" + name);
        EXPECT_TRUE(t) << name;
        Object& o = w().Instantiate(TemplateRef{"weapons/" + name, t}, glm::vec3(0), glm::quat(1, 0, 0, 0));
        // Lying free, it would be taken by the first fighter it touches.
        if (auto* take = o.GetComponent<OnWeapon>()) take->setEnabled(false);
        return o;
    }

    Outcome run(const Throw& row) {
        constexpr glm::vec2 kCell{400, 400};   // far from the gallery's own objects
        w().physics().setGravity({0, 0});
        std::vector<Object*> made;
        Object* hit = nullptr;        // the object whose body the weapon should meet
        glm::vec2 centre = kCell;   // of the target's body
        float targetWidth = 0;
        float lateralHalf = 0;        // half its length across the throw
        if (row.target == Target::Wall || row.target == Target::Obstacle) {
            Object& o = w().CreateObject(targetName(row.target));
            o.setPosition(glm::vec3(kCell, 0));
            auto* box = o.AddComponent<BoxCollider2D>();
            if (row.target == Target::Wall) {
                // As thin as the thinnest static shape of the shipped arenas.
                box->size = {0.5f, 10};
                lateralHalf = 5;
            } else {
                box->size = {1, 1};
                o.setRotation(glm::angleAxis(glm::radians(45.f), glm::vec3(0, 0, 1)));
                lateralHalf = 0.7f;
            }
            box->refresh();
            made.push_back(&o);
            hit = &o;
            targetWidth = row.target == Target::Wall ? 0.5f : 1.f;
        } else {
            const TemplateAsset* t = w().content()->findTemplate("battle/TrainingDummy");
            EXPECT_TRUE(t);
            Object& dummy = w().Instantiate(TemplateRef{"battle/TrainingDummy", t}, glm::vec3(kCell, 0), glm::quat(1, 0, 0, 0));
            made.push_back(&dummy);
            hit = row.target == Target::FighterHand ? dummy.findChild("HAND") : dummy.findChild("_BodyMain");
            EXPECT_TRUE(hit);
            auto* rb = hit->GetComponent<Rigidbody2D>();
            centre = rb->position();
            targetWidth = rb->shapeExtent().thinnest;
            lateralHalf = rb->shapeExtent().reach;
        }

        Object& blade = weapon(row.weapon);
        made.push_back(&blade);
        auto* rb = blade.GetComponent<Rigidbody2D>();
        if (plainWeapons) rb->bulletWhenFast = false;
        const float a = glm::radians(row.angle);
        const glm::vec2 dir{std::cos(a), std::sin(a)};
        // The blade's thin side leads: its local x along the throw.
        const glm::quat turn = glm::angleAxis(a, glm::vec3(0, 0, 1));
        const glm::vec2 comOffset = glm::vec2(turn * glm::vec3(rb->body()->GetLocalCenter().x, rb->body()->GetLocalCenter().y, 0));
        const glm::vec2 start = centre - dir * 3.f;
        blade.setPosition(glm::vec3(start - comOffset, 0));
        blade.setRotation(turn);
        const float weaponWidth = rb->shapeExtent().thinnest;
        float speed = row.speed;
        if (speed < 0) speed = -speed * ContinuousCollision::kSafeShare * (weaponWidth + targetWidth) / dt();
        rb->setVelocity(dir * speed);
        rb->setAngularVelocity(glm::degrees(row.spin));

        Outcome out;
        out.speed = speed;
        Rigidbody2D* target = hit->GetComponent<Rigidbody2D>();
        // A fighter is reached by a touch on any of its parts: a spinning blade may meet a hand
        // on its way to the body.
        std::vector<test::Probe*> probes;
        Object* whole = row.target == Target::Wall || row.target == Target::Obstacle ? nullptr : made.front();
        if (whole)
            for (int i = 0; i < whole->childCount(); ++i) probes.push_back(whole->child(i)->AddComponent<test::Probe>());
        else
            probes.push_back(hit->AddComponent<test::Probe>());
        b2Body* targetBody = target ? target->body() : hit->GetComponent<Collider2D>()->ownBody();
        // Watched until a few steps after the first touch: what the weapon does later, glancing
        // off and sliding round, is no crossing.
        int left = 60;
        for (int step = 0; step < 60 && left > 0 && !out.through; ++step, --left) {
            w().RunFrame(dt());
            // Only the weapon comes near the target before it is hit.
            bool touched = false;
            for (test::Probe* p : probes) touched = touched || p->collisions > 0;
            if (touched && !out.reached) {
                out.reached = true;
                left = 5;
            }
            const glm::vec2 c(rb->body()->GetWorldCenter().x, rb->body()->GetWorldCenter().y);
            const glm::vec2 tc(targetBody->GetWorldCenter().x, targetBody->GetWorldCenter().y);
            const glm::vec2 rel = c - tc;
            // Walls and the fighter's parts are crossed along their face normal (x); the
            // obstacle along the throw.
            const glm::vec2 normal = row.target == Target::Obstacle ? dir : glm::vec2(1, 0);
            const float along = glm::dot(rel, normal);
            const float across = std::abs(rel.x * normal.y - rel.y * normal.x);
            if (along > 0 && across < lateralHalf) {
                out.through = true;
                out.where = "step " + std::to_string(step) + ", " + std::to_string(along) + " past the centre";
            }
        }
        for (Object* o : made) w().Destroy(o);
        w().RunFrame(0);
        return out;
    }

    bool plainWeapons = false;
    static Runtime* rt;
};
Runtime* ThrownWeapons::rt = nullptr;

TEST_F(ThrownWeapons, NeverEndUpOnTheFarSide) {
    // The thinnest blade, a common sword and the heaviest head; speeds from just under the
    // weapon's bullet limit against that target (negative: a share of it) to the top speed.
    const std::vector<std::string> weapons = {"VoidKatana", "IronSword", "SunHammer"};
    const std::vector<float> speeds = {-0.9f, -1.1f, 40, 0 /* top speed */};
    const std::vector<float> angles = {0, 30, 60};
    const std::vector<float> spins = {0, 40};
    for (Target target : {Target::Wall, Target::Obstacle, Target::FighterHand, Target::FighterBody})
        for (const std::string& weaponName : weapons)
            for (float speed : speeds)
                for (float angle : angles)
                    for (float spin : spins) {
                        Throw row{target, weaponName, speed == 0 ? topSpeed() : speed, angle, spin};
                        Outcome o = run(row);
                        SCOPED_TRACE(std::string(weaponName) + " at the " + targetName(target) + ", " +
                                     std::to_string(o.speed) + " units/s, " + std::to_string(angle) + " deg, spin " +
                                     std::to_string(spin));
                        EXPECT_TRUE(o.reached) << "the throw missed: the row proves nothing";
                        EXPECT_FALSE(o.through) << o.where;
                    }
}

// The fixture sees a weapon pass through when one does: a plain body at top speed goes straight
// through a fighter's hand, which only continuous collision stops.
TEST_F(ThrownWeapons, APlainBodyAtTopSpeedPassesThroughAHand) {
    plainWeapons = true;
    Outcome o = run({Target::FighterHand, "VoidKatana", topSpeed(), 0, 0});
    plainWeapons = false;
    EXPECT_TRUE(o.through);
}

}  // namespace
