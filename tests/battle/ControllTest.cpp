/*
 * Drives fighters through small test battles and checks their movement, stun, mass, set-up from
 * the profile and handling of a weapon. Apart from the plain speed-cap arithmetic, the tests build
 * a BattleWorld, write prefs and options before its start, run frames and read the results back
 * from bodies, pictures and Controll's fields. Tests that need a moving fighter go through
 * fighting() first, since movement needs both a started fight and a stun below zero. Overridden
 * input takes effect only when a later frame runs. Each row of a case table that uses a world gets
 * a new one, so nothing carries over.
 */
#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "engine/input/Input.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/battle/BattleFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tb;
using tb::test::BattleOptions;
using tb::test::BattleWorld;

namespace {

Rigidbody2D& bodyOf(BattleWorld& b, const std::string& root = "HERO") {
    return *b.find(root + "/_BodyMain").GetComponent<Rigidbody2D>();
}

// Past the first frame and the fight's start, with the stun timer already run below 0.
void fighting(BattleWorld& b) {
    // The order matters: before the fight starts no physics step touches the stun, so it would
    // still be 0 and block movement. The frame after the start is the one that takes it below
    // zero.
    b.frames(1);
    b.startFight();
    b.frames(1);
}

// One row for capVelocity: the velocity given, the limit for each axis and the velocity that must
// come back.
struct CapCase {
    glm::vec2 in;
    float limit;
    glm::vec2 out;
};

// When one axis is too fast, both are scaled by the same factor. For (5, -20) with limit 10, y is
// twice too fast, so the result is (2.5, -10). For (20, 40), x first gives (10, 20), then y gives
// (5, 10).
TEST(ControllSpeedCap, EachAxisIsClampedInTurnKeepingTheDirection) {
    const CapCase cases[] = {
        {{30, 10}, 10, {10, 10.f / 3}},
        {{-30, 10}, 10, {-10, 10.f / 3}},
        {{5, -20}, 10, {2.5f, -10}},
        {{3, -4}, 10, {3, -4}},
        {{-40, -20}, 10, {-10, -5}},
        {{0, 25}, 10, {0, 10}},
        // x is clamped first, then y is still too fast and scales x again.
        {{20, 40}, 10, {5, 10}},
    };
    for (const CapCase& c : cases) {
        glm::vec2 v = Controll::capVelocity(c.in, c.limit);
        EXPECT_NEAR(v.x, c.out.x, 1e-4) << c.in.x << ", " << c.in.y;
        EXPECT_NEAR(v.y, c.out.y, 1e-4) << c.in.x << ", " << c.in.y;
    }
}

TEST(ControllSpeedCap, RunsOnEveryFighterInThePhysicsStepAndZeroMeansNoCap) {
    // A scene limit of 0 is turned into 999 during the start, so (40, -20) passes unchanged, while
    // a limit of 10 stays as it is and is applied to hero and bot alike.
    struct Case {
        float sceneLimit;
        const char* root;
        glm::vec2 velocity, expected;
        float limitAfterStart;
    } cases[] = {
        {10, "HERO", {30, 10}, {10, 10.f / 3}, 10},
        {10, "Enemy1", {-30, 10}, {-10, 10.f / 3}, 10},
        {0, "HERO", {40, -20}, {40, -20}, 999},
    };
    for (const Case& c : cases) {
        BattleWorld b;
        BattleOptions o;
        o.limitVelocity = c.sceneLimit;
        b.start(o);
        fighting(b);
        EXPECT_FLOAT_EQ(b.control(c.root).limitVelocity, c.limitAfterStart);
        // The velocity is set from outside after the start, so only the physics step of the next
        // frame can have cut it.
        bodyOf(b, c.root).setVelocity(c.velocity);
        b.frames(1);
        glm::vec2 v = bodyOf(b, c.root).velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-3) << c.root << " limit " << c.sceneLimit;
        EXPECT_NEAR(v.y, c.expected.y, 1e-3) << c.root << " limit " << c.sceneLimit;
    }
}

TEST(ControllMovePlayer, MovesOnlyWhileTheStunIsBelowZero) {
    struct Case {
        float stun;
        bool moves;
    } cases[] = {{0, false}, {0.01f, false}, {-0.001f, true}, {-3, true}};
    for (const Case& c : cases) {
        BattleWorld b;
        b.start();
        b.frames(1);
        Controll& hero = b.control();
        // The stun is set after the frame and MovePlayer is called directly, with no frame between
        // them that would count the stun down. Exactly 0 still blocks; -0.001 is enough to move.
        hero.stun = c.stun;
        hero.MovePlayer(1, -0.5f);
        // speed 10 × step 0.02 × 10 = 2 units per second per unit of direction
        glm::vec2 v = bodyOf(b).velocity();
        EXPECT_FLOAT_EQ(v.x, c.moves ? 2.f : 0.f) << "stun " << c.stun;
        EXPECT_FLOAT_EQ(v.y, c.moves ? -1.f : 0.f) << "stun " << c.stun;
    }
}

TEST(ControllMovePlayer, NothingOfThePhysicsStepRunsBeforeTheFightStarts) {
    BattleWorld b;
    b.start();
    // The joystick is held fully to the right, so a step that ran too early would show as a
    // velocity, a falling stun or a changed massLow.
    b.input().setAxesOverride({1, 0});
    b.frames(10);
    EXPECT_FLOAT_EQ(b.control().stun, 0);
    EXPECT_EQ(bodyOf(b).velocity(), glm::vec2(0));
    EXPECT_EQ(b.control().massLow, 0);
}

TEST(ControllStun, BlocksMovementForItsLengthAndShowsTheMarkerOnlyWhenLong) {
    // The marker's threshold lies above 0.5: a stun of exactly 0.5 blocks movement like any other
    // but stays unmarked.
    struct Case {
        float stun;
        bool markerShown;
    } cases[] = {{0.4f, false}, {0.5f, false}, {1.0f, true}};
    for (const Case& c : cases) {
        BattleWorld b;
        b.start();
        fighting(b);
        Controll& hero = b.control();
        Object& marker = b.find("HERO/_BodyMain/bashEffect");
        hero.stun = c.stun;
        b.input().setAxesOverride({1, 0});
        // Counts the frames in which the pushed joystick gives no velocity. Multiplied by the step
        // length this is the time blocked, so with a step of 0.02 a stun of 1 takes about 50 of
        // them. The bound of 200 ends the loop if the hero never moves.
        int blockedSteps = 0;
        bool shown = false;
        while (bodyOf(b).velocity().x == 0 && blockedSteps < 200) {
            b.frames(1);
            // Remembers that the marker was seen at some point, since it may already be hidden
            // again when the loop ends.
            shown = shown || marker.activeSelf();
            if (bodyOf(b).velocity().x == 0) ++blockedSteps;
        }
        EXPECT_NEAR(blockedSteps * BattleWorld::kStep, c.stun, 0.03) << "stun " << c.stun;
        EXPECT_EQ(shown, c.markerShown) << "stun " << c.stun;
        b.frames(2);
        EXPECT_FALSE(marker.activeSelf()) << "the marker goes once the stun is over, stun " << c.stun;
    }
}

// The mass is 1 while the joystick is pushed and 0.5 after it is let go. At that moment a held
// weapon keeps 0.63 of its velocity and the body takes over the same velocity: (5, 2) becomes
// (3.15, 1.26) for both. Without a weapon the body keeps the (2, 0) it got from the joystick.
TEST(ControllMassSwitch, LettingGoOfTheJoystickLightensTheBodyAndHandsTheSwingToTheWeaponOnce) {
    for (bool withWeapon : {false, true}) {
        BattleWorld b;
        BattleOptions o;
        o.weapon = true;
        b.start(o);
        fighting(b);
        Controll& hero = b.control();
        Rigidbody2D& weapon = *b.find("Weapon").GetComponent<Rigidbody2D>();
        if (withWeapon) hero.SetWeapon(&b.find("Weapon"));
        else b.find("Weapon").GetComponent<DistanceJoint2D>()->setEnabled(false);  // a body lying about

        b.input().setAxesOverride({1, 0});
        b.frames(3);
        EXPECT_FLOAT_EQ(bodyOf(b).mass, 1);
        EXPECT_EQ(hero.massLow, 1);

        // The swing is set just before the joystick is let go, so the next frame is the one that
        // hands it over.
        weapon.setVelocity({5, 2});
        b.input().setAxesOverride({0, 0});
        b.frames(1);
        EXPECT_FLOAT_EQ(bodyOf(b).mass, 0.5f);
        EXPECT_EQ(hero.massLow, 0);
        glm::vec2 expectedWeapon = withWeapon ? glm::vec2(5 * 0.63f, 2 * 0.63f) : glm::vec2(5, 2);
        glm::vec2 expectedBody = withWeapon ? expectedWeapon : glm::vec2(2, 0);
        // The first pass looks at the frame of the release, the second at the frame after it. If
        // the factor were applied again, x would drop from 3.15 to about 1.98.
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(std::string(withWeapon ? "with" : "without") + " a weapon, frame " +
                         std::to_string(frame));
            EXPECT_NEAR(weapon.velocity().x, expectedWeapon.x, 1e-4);
            EXPECT_NEAR(weapon.velocity().y, expectedWeapon.y, 1e-4);
            EXPECT_NEAR(bodyOf(b).velocity().x, expectedBody.x, 1e-4);
            EXPECT_NEAR(bodyOf(b).velocity().y, expectedBody.y, 1e-4);
            b.frames(1);  // once: the next still step changes nothing
        }
    }
}

// The same joystick push that raises the hero's mass to 1 must leave a bot at 0.5 and standing
// still.
TEST(ControllMassSwitch, BotsKeepTheirMass) {
    BattleWorld b;
    b.start();
    fighting(b);
    b.input().setAxesOverride({1, 0});
    b.frames(3);
    EXPECT_FLOAT_EQ(bodyOf(b, "Enemy1").mass, 0.5f);
    EXPECT_EQ(bodyOf(b, "Enemy1").velocity(), glm::vec2(0)) << "bots do not read the joystick";
}

TEST(ControllSetUp, SkinBonusThenSkillsFromTheProfile) {
    struct Case {
        bool catalogue;
        int curSkin;
        float hp;
    } cases[] = {
        {false, 2, 130},  // no catalogue in the scene: the skills alone, 100 + 10 × 3
        {true, 2, 150},   // skin 2 adds 20 first: 100 + 20 + 10 × 3
        {true, 0, 130},
    };
    for (const Case& c : cases) {
        BattleWorld b;
        // The skills must be in the prefs before the start, because set-up reads them from there.
        // Here a speed of 1 lifts 10 to 12 and a stunLess of 2 gives -0.06, while chanceRevive and
        // regenHp arrive unchanged.
        b.prefs().setInt("maxHp", 3);
        b.prefs().setInt("stunLess", 2);
        b.prefs().setInt("speed", 1);
        b.prefs().setInt("chanceRevive", 7);
        b.prefs().setInt("regenHp", 4);
        b.prefs().setInt("curSkin", c.curSkin);
        BattleOptions o;
        o.skinCatalogue = c.catalogue;
        b.start(o);
        b.frames(1);
        Stats& s = b.stats();
        EXPECT_FLOAT_EQ(s.hp, c.hp) << "catalogue " << c.catalogue << " skin " << c.curSkin;
        // The maximum rises along with the current health, so the hero enters the fight with a
        // full bar.
        EXPECT_FLOAT_EQ(s.maxHp, c.hp) << "catalogue " << c.catalogue << " skin " << c.curSkin;
        EXPECT_NEAR(s.stunResist, -0.06f, 1e-6);
        EXPECT_FLOAT_EQ(b.control().speed, 12);
        EXPECT_FLOAT_EQ(s.chanceRevive, 7);
        EXPECT_FLOAT_EQ(s.regenHp, 4);
        // Bots are set up by their own logic, never from the player's profile.
        EXPECT_FLOAT_EQ(b.stats("Enemy1").hp, 100);
        EXPECT_FLOAT_EQ(b.control("Enemy1").speed, 10);
    }
}

TEST(ControllSetUp, SetSkinDressesTheBodyAndEveryPictureOfHeadHandsAndFeet) {
    struct Case {
        int curSkin;
        const char* suffix;  // which skin is worn: out-of-range indexes wear skin 0
    } cases[] = {{1, "1"}, {2, "2"}, {9, ""}, {-1, ""}};
    for (const Case& c : cases) {
        BattleWorld b;
        b.prefs().setInt("curSkin", c.curSkin);
        BattleOptions o;
        o.skinCatalogue = true;
        b.start(o);
        b.frames(1);
        std::string s = c.suffix;
        auto pictureOf = [](Object& o) { return o.GetComponent<SpriteRenderer>()->sprite.name; };
        EXPECT_EQ(pictureOf(b.find("HERO/_BodyMain")), "t/body" + s) << "skin " << c.curSkin;
        Object& hero = b.find("HERO");
        int dressed = 0;
        // Walking the children by index also reaches parts that share a name, which a search by
        // path could not tell apart.
        for (int i = 0; i < hero.childCount(); ++i) {
            Object& part = *hero.child(i);
            // "Other" is the counter-check: its pictures must stay "t/head" whatever skin is worn.
            const std::map<std::string, std::string> expected = {
                {"HEAD", "t/head" + s}, {"HAND", "t/hand" + s}, {"FOOT", "t/leg" + s}, {"Other", "t/head"}};
            auto it = expected.find(part.name());
            if (it == expected.end()) continue;
            for (int k = 0; k < part.childCount(); ++k, ++dressed)
                EXPECT_EQ(pictureOf(*part.child(k)), it->second) << part.name() << " skin " << c.curSkin;
        }
        // The count proves that the comparisons in the loop really ran; with renamed or childless
        // parts they would be skipped silently.
        EXPECT_EQ(dressed, 8) << "both hands and both feet, every picture of each";
        EXPECT_EQ(pictureOf(b.find("Enemy1/_BodyMain")), "t/body") << "a bot is dressed by its own logic";
    }
}

TEST(ControllWeapon, HoldingShowsTheReleaseControlAndEveryReleaseInputCutsTheRope) {
    // The direct call takes effect at once, whereas the three inputs each need a frame in which
    // they are read.
    struct Case {
        const char* how;
        std::function<void(BattleWorld&)> release;
    } cases[] = {
        {"operation", [](BattleWorld& b) { b.control().ReleaseWeapon(); }},
        {"secondary button",
         [](BattleWorld& b) {
             b.input().secondary(true);
             b.frames(1);
         }},
        {"space",
         [](BattleWorld& b) {
             b.input().key("space", true);
             b.frames(1);
         }},
        {"controller button",
         [](BattleWorld& b) {
             b.input().controllerButton(true);
             b.frames(1);
         }},
    };
    for (const Case& c : cases) {
        BattleWorld b;
        BattleOptions o;
        o.weapon = true;
        b.start(o);
        fighting(b);
        Controll& hero = b.control();
        Object& button = b.find("ButtonReleaseWeap");
        Object& weapon = b.find("Weapon");
        EXPECT_FALSE(button.activeSelf()) << "hidden until a weapon is held";

        // The weapon is handed over as a message by name to the body, not by a direct call, so
        // this also checks that the message reaches Controll.
        b.find("HERO/_BodyMain").SendMessage("SetWeapon", ObjRef(&weapon));
        EXPECT_EQ(hero.weapon.get(), &weapon);
        EXPECT_TRUE(button.activeSelf());

        c.release(b);
        // A release has three effects that belong together: the reference is cleared, the joint
        // that holds the weapon is switched off and the button disappears.
        EXPECT_FALSE(hero.weapon) << c.how;
        EXPECT_FALSE(weapon.GetComponent<DistanceJoint2D>()->enabled()) << c.how;
        EXPECT_FALSE(button.activeSelf()) << c.how;
    }
}

TEST(ControllWeapon, ReleasingNothingIsHarmlessAndAnEmptyPickUpKeepsTheWeapon) {
    BattleWorld b;
    BattleOptions o;
    o.weapon = true;
    b.start(o);
    fighting(b);
    Controll& hero = b.control();
    Object& button = b.find("ButtonReleaseWeap");
    hero.ReleaseWeapon();
    EXPECT_FALSE(hero.weapon);
    EXPECT_FALSE(button.activeSelf());

    hero.SetWeapon(&b.find("Weapon"));
    // The button is hidden by hand first, so that seeing it again can only come from the empty
    // pick-up.
    button.SetActive(false);
    hero.SetWeapon(ObjRef());
    EXPECT_EQ(hero.weapon.get(), &b.find("Weapon"));
    EXPECT_TRUE(button.activeSelf()) << "the control shows even without a new weapon";
}

}  // namespace
