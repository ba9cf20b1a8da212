// The lesson's pointer at a weapon on the floor.

#include "tests/battle/WeaponMainFixture.h"

#include <gtest/gtest.h>

using namespace tb;
using tb::test::WeaponArena;
using tb::test::WeaponArenaOptions;

namespace {

// The weapon is moved by hand to show that the arrow follows it each frame and does not just start
// there. Thirty idle frames then rule out a mere time limit, so the player's touch is what ends
// it.
TEST(weaponArrow, FollowsTheWeaponUntilItIsPickedUpThenGoes) {
    WeaponArena a;
    WeaponArenaOptions o;
    o.arrow = true;
    a.start(o);
    a.frames(2);
    Object& blade = a.find("Blade");
    EXPECT_NEAR(glm::length(a.find("arrow").position() - blade.position()), 0, 1e-4);
    blade.setPosition({-2, 1, 0});
    a.frames(1);
    EXPECT_NEAR(glm::length(a.find("arrow").position() - glm::vec3(-2, 1, 0)), 0, 1e-4);
    a.frames(30);
    EXPECT_TRUE(a.findAny("arrow")) << "nobody took the weapon yet";

    a.touch("HERO/HAND");
    a.frames(2);
    EXPECT_FALSE(a.findAny("arrow"));
}

}  // namespace
