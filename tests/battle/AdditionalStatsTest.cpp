// The player's weapon raised once, at the start of a battle, by the equipped record and the skills.

#include "battle/AdditionalStats.h"
#include "battle/WeaponMain.h"
#include "tests/battle/WeaponMainFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace tb;
using tb::test::expectStats;
using tb::test::WeaponArena;

namespace {

// The statistics of the fixture's W0 once it has started: damage 10, multiplier 1.5, the rest 0;
// its body weighs 1 with a drag of 0.004.
WeaponStats started() { return {.damage = 10, .critDamage = 1.5f, .linearDrag = 0.004f, .mass = 1}; }

WeaponStats statsOf(WeaponArena& a) { return a.weapon().statistics(); }

// Each case runs in an arena of its own. The statistics are compared twice, two frames after the
// component is added and thirty frames later, so a bonus that was applied again would show in the
// second comparison.
TEST(AdditionalStats, RaisesThePlayersWeaponOnceByTheRecordTheFireLevelAndTheSkills) {
    // Starts from started(), so a case writes down just the statistics that should differ from the
    // untouched weapon.
    auto with = [](auto change) {
        WeaponStats r = started();
        change(r);
        return r;
    };
    const struct {
        const char* name;
        const char* equipped;  // "weapon"
        const char* record;    // under "3"; nullptr writes none
        int fireLevel;         // "f3"
        int critSkill, lifeStealSkill;
        WeaponStats expected;
    } cases[] = {
        {"a plain record", "3", "0;0;0;0;0;0;0;0;0", 0, 0, 0, started()},
        {"a crafted record's bonuses", "3", "0;crafted;7;-3;4;55;10;3;2", 0, 0, 0, with([](WeaponStats& r) {
             // Counting the record's fields from 0, field 3 is added to damage (10 - 3 = 7), 4 is
             // the crit chance, 5 the stun in hundredths (55 gives 0.55) and 6 the disarm chance.
             // Field 7 moves the drag by thousandths (0.004 + 0.003) and 8 the mass by tenths (1 +
             // 0.2). Field 2, here 7, appears in none of the expected values.
             r.damage = 7, r.chanceCrit = 4, r.stunCoeficient = 0.55f, r.chanceDisarm = 10;
             r.linearDrag = 0.007f, r.mass = 1.2f;
         })},
        {"drag is never below 0.001", "3", "0;0;0;0;0;0;0;-5;0", 0, 0, 0,
         with([](WeaponStats& r) { r.linearDrag = 0.001f; })},
        {"each fire level adds 3", "3", "0;0;0;0;0;0;0;0;0", 2, 0, 0,
         with([](WeaponStats& r) { r.fireDamage = 6; })},
        {"the skills", "3", "0;0;0;0;0;0;0;0;0", 0, 2, 5,
         with([](WeaponStats& r) { r.critDamage = 1.8f, r.lifeSteal = 5; })},
        {"everything at once", "3", "0;crafted;2;5;1;20;3;0;-3", 1, 1, 1, with([](WeaponStats& r) {
             // A crit skill level adds 0.15 to the multiplier: 1.5 becomes 1.65 at level 1, and
             // 1.8 at level 2 in the case above. Life steal equals its skill level.
             r.damage = 15, r.chanceCrit = 1, r.stunCoeficient = 0.2f, r.chanceDisarm = 3, r.mass = 0.7f;
             r.critDamage = 1.65f, r.lifeSteal = 1, r.fireDamage = 3;
         })},
        // A record that does not read raises nothing of its own, not even its fire level; the
        // skills belong to the player and still count.
        {"eight fields", "3", "0;0;0;5;0;0;0;0", 4, 2, 5,
         with([](WeaponStats& r) { r.critDamage = 1.8f, r.lifeSteal = 5; })},
        {"a field that is no number", "3", "0;0;0;x;0;0;0;0;0", 4, 2, 5,
         with([](WeaponStats& r) { r.critDamage = 1.8f, r.lifeSteal = 5; })},
        {"an index outside the catalogue", "3", "30;0;0;5;0;0;0;0;0", 4, 2, 5,
         with([](WeaponStats& r) { r.critDamage = 1.8f, r.lifeSteal = 5; })},
        {"an equipped key naming no record", "7", nullptr, 4, 2, 5,
         with([](WeaponStats& r) { r.critDamage = 1.8f, r.lifeSteal = 5; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WeaponArena a;
        a.prefs().setString("weapon", c.equipped);
        if (c.record) a.prefs().setString("3", c.record);
        a.prefs().setInt("f3", c.fireLevel);
        a.prefs().setInt("critDamage", c.critSkill);
        a.prefs().setInt("lifeSteal", c.lifeStealSkill);
        a.start();
        // The weapon runs one frame first, so the bonuses are added to the values listed in
        // started().
        a.frames(1);
        a.find("Blade").AddComponent<AdditionalStats>();
        a.frames(2);
        expectStats(statsOf(a), c.expected);
        EXPECT_EQ(a.find("Blade").GetComponent<AdditionalStats>(), nullptr) << "it removes itself";
        a.frames(30);
        expectStats(statsOf(a), c.expected);  // once, never again
        EXPECT_EQ(a.prefs().getString("3"), c.record ? c.record : "") << "the record is left as it was";
    }
}

TEST(AdditionalStats, ARecordsFireLevelLightsTheFireEffectOfAPlainWeapon) {
    WeaponArena a;
    a.prefs().setString("weapon", "1");
    a.prefs().setString("1", "0;0;0;0;0;0;0;0;0");
    // The fire level is stored apart from the record, under "f" followed by the equipped key: "f1"
    // here, "f3" in the table above.
    a.prefs().setInt("f1", 1);
    a.start();
    a.find("Blade").AddComponent<AdditionalStats>();
    a.frames(60);
    EXPECT_NE(a.find("Blade").findChild("fireWeapon(Clone)"), nullptr)
        << "raised in its first frame, before the element effects come at about a second";
}

// While time stands still the bonus has to stay pending rather than be lost: damage holds at 10
// for five frames, then becomes 10 + 5 = 15 in the first frame that time runs again.
TEST(AdditionalStats, WaitsForTimeToRun) {
    WeaponArena a;
    a.prefs().setString("weapon", "1");
    a.prefs().setString("1", "0;0;0;5;0;0;0;0;0");
    a.start();
    a.frames(1);
    a.find("Blade").AddComponent<AdditionalStats>();
    a.world().time().timeScale = 0;  // a battle frozen by an offer
    a.frames(5);
    EXPECT_FLOAT_EQ(a.weapon().damage, 10);
    a.world().time().timeScale = 1;
    a.frames(1);
    EXPECT_FLOAT_EQ(a.weapon().damage, 15);
}

}  // namespace
