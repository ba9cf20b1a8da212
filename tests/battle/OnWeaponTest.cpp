// A free weapon and who may pick it up by touch, and when.

#include "battle/Controll.h"
#include "battle/OnWeapon.h"
#include "battle/WeaponMain.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/battle/WeaponMainFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace tb;
using tb::test::WeaponArena;

namespace {

// The object and its joint are dereferenced unchecked, so the weapon named must be in the arena
// and carry a DistanceJoint2D.
DistanceJoint2D& ropeOf(WeaponArena& a, const std::string& weapon = "Blade") {
    return *a.find(weapon).GetComponent<DistanceJoint2D>();
}

// Both sides of the hold have to agree: the fighter's weapon, the weapon's player and lastPlayer,
// and an enabled rope tied to that same body. One broken link gives false, so false alone doesn't
// prove that the weapon is free.
bool heldBy(WeaponArena& a, const std::string& root, const std::string& weapon = "Blade") {
    Object& body = a.find(root + "/_BodyMain");
    WeaponMain& w = a.weapon(weapon);
    return a.control(root).weapon.get() == &a.find(weapon) && w.player.get() == &body &&
           w.lastPlayer.get() == &body && ropeOf(a, weapon).enabled() &&
           ropeOf(a, weapon).connectedBody.get() == body.GetComponent<Rigidbody2D>();
}

TEST(OnWeapon, AWeaponIsTaggedFreeUnlessItStartsOnItsRope) {
    for (bool roped : {false, true}) {
        SCOPED_TRACE(roped ? "rope enabled in the scene" : "rope disabled");
        WeaponArena a;
        a.start();
        // The rope is switched on before the first frame runs, because the tag is settled within
        // the frames that follow.
        if (roped) ropeOf(a).setEnabled(true);
        a.frames(2);
        EXPECT_EQ(a.find("Blade").tag, roped ? "Weapon" : "WeaponFree");
        EXPECT_EQ(a.find("Blade").GetComponent<OnWeapon>() != nullptr, !roped);
    }
}

TEST(OnWeapon, TheFirstWeaponlessFighterTouchingItWithAHeroPartTakesIt) {
    const struct {
        const char* name;
        const char* part;
        bool holdsAnother;  // the hero already holds "Other"
        bool remembered;    // the weapon still remembers a last holder
        bool taken;
    } cases[] = {
        {"a hand", "HERO/HAND", false, false, true},
        {"the body", "HERO/_BodyMain", false, false, true},
        {"a part tagged ForHit", "Enemy/HAND", false, false, false},
        {"a fighter already armed", "HERO/HAND", true, false, false},
        {"a weapon its last holder let go of lately", "HERO/HAND", false, true, false},
        {"a wall", "Wall", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WeaponArena a;
        a.start();
        a.frames(1);
        if (c.holdsAnother) a.hold("HERO", "Other");
        // The remembered holder is Enemy while HERO does the touching, so the memory has to keep
        // every fighter off, not just the one who let go.
        if (c.remembered) a.weapon().lastPlayer = &a.find("Enemy/_BodyMain");
        a.touch(c.part);
        a.frames(1);
        EXPECT_EQ(heldBy(a, "HERO"), c.taken);
        EXPECT_EQ(a.find("Blade").GetComponent<OnWeapon>() == nullptr, c.taken);
        // heldBy is also false for a half-finished pick-up, so a refusal must show separately that
        // the rope stayed off and no player was set.
        if (!c.taken) {
            EXPECT_FALSE(ropeOf(a).enabled());
            EXPECT_FALSE(a.weapon().player);
        }
    }
}

TEST(OnWeapon, ThePickUpMovesTheWeaponToTheBodyAndTheTagStays) {
    WeaponArena a;
    a.start();
    a.frames(1);
    a.touch("HERO/HAND");
    // No frame runs between the touch and this check, so the move must happen inside the touch
    // itself and not be left to the rope's pull.
    EXPECT_NEAR(glm::length(a.find("Blade").position() - a.find("HERO/_BodyMain").position()), 0, 1e-4);
    EXPECT_EQ(a.find("Blade").tag, "WeaponFree");
}

TEST(OnWeapon, ALetGoWeaponCanBeTakenAgainOnlyTwoSecondsLater) {
    const struct {
        int frames;  // after the release, 0.02 s each
        bool taken;
    } cases[] = {{5, false}, {50, false}, {95, false}, {105, true}};
    // At 0.02 s a frame, 95 frames are 1.9 s and 105 are 2.1 s, which brackets the two-second wait
    // from both sides. A new arena for each row keeps an earlier touch from affecting the next
    // wait.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames after the release");
        WeaponArena a;
        a.start();
        a.frames(1);
        a.touch("HERO/HAND");
        a.frames(5);
        ASSERT_TRUE(heldBy(a, "HERO"));
        a.control("HERO").ReleaseWeapon();
        EXPECT_FALSE(ropeOf(a).enabled());
        EXPECT_FALSE(a.weapon().player);
        EXPECT_NE(a.find("Blade").GetComponent<OnWeapon>(), nullptr) << "free again";
        EXPECT_FALSE(a.control("HERO").weapon);
        a.frames(c.frames);
        a.touch("HERO/HAND");
        a.frames(1);
        EXPECT_EQ(heldBy(a, "HERO"), c.taken);
    }
}

}  // namespace
