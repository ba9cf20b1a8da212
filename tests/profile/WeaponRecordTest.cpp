#include "profile/WeaponRecord.h"

#include <gtest/gtest.h>

using namespace tb;

namespace {

constexpr int kCatalogue = 32;

TEST(WeaponRecord, ReadsAndWritesTheNineFieldText) {
    struct Case {
        const char* text;
        int weapNum;
        bool crafted;
        int level, damage, crit, stun, disarm, fly, weight;
    } cases[] = {
        {"5;0;0;0;0;0;0;0;0", 5, false, 0, 0, 0, 0, 0, 0, 0},
        {"23;crafted;7;-3;4;55;10;0;2", 23, true, 7, -3, 4, 55, 10, 0, 2},
        {"0;0;2;20;10;109;10;-5;9", 0, false, 2, 20, 10, 109, 10, -5, 9},
        {"31;0;-1;-2147483648;2147483647;0;0;0;0", 31, false, -1, INT32_MIN, INT32_MAX, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::string why;
        auto r = WeaponRecord::tryParse(c.text, kCatalogue, &why);
        ASSERT_TRUE(r) << c.text << ": " << why;
        EXPECT_EQ(r->weapNum, c.weapNum) << c.text;
        EXPECT_EQ(r->crafted(), c.crafted) << c.text;
        EXPECT_EQ(r->level, c.level) << c.text;
        EXPECT_EQ(r->bonusDamage, c.damage) << c.text;
        EXPECT_EQ(r->bonusCrit, c.crit) << c.text;
        EXPECT_EQ(r->bonusStun, c.stun) << c.text;
        EXPECT_EQ(r->bonusDisarm, c.disarm) << c.text;
        EXPECT_EQ(r->bonusFly, c.fly) << c.text;
        EXPECT_EQ(r->bonusWeight, c.weight) << c.text;
        EXPECT_EQ(r->format(), c.text);
    }
}

TEST(WeaponRecord, PlainRecordIsTheIndexAndEightZeros) {
    const struct {
        int weapNum;
        const char* text;
    } cases[] = {{17, "17;0;0;0;0;0;0;0;0"}, {5, "5;0;0;0;0;0;0;0;0"}, {0, "0;0;0;0;0;0;0;0;0"}};
    for (auto& c : cases) EXPECT_EQ(WeaponRecord::plain(c.weapNum).format(), c.text);
}

// A profile can be edited by hand: the reader names what is wrong instead of guessing.
TEST(WeaponRecord, RefusesTextThatIsNoRecord) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "1 fields instead of 9"},
        {"5;0;0;0;0;0;0;0", "8 fields instead of 9"},
        {"5;0;0;0;0;0;0;0;0;", "10 fields instead of 9"},
        {"5;0;0;0;0;0;0;0;0;0", "10 fields instead of 9"},
        {"x;0;0;0;0;0;0;0;0", "field 0 (weapNum)"},
        {"5;0;;0;0;0;0;0;0", "field 2 (level)"},
        {"5;0;0;1.5;0;0;0;0;0", "field 3 (bonusDamage)"},
        {"5;0;0;0;0;0;0;0; 2", "field 8 (bonusWeight)"},
        {"5;0;0;0;0;0;0;0;99999999999", "field 8 (bonusWeight)"},
        {"5;0;0;0;0;0;0;1e3;0", "field 7 (bonusFly)"},
        {"32;0;0;0;0;0;0;0;0", "outside the catalogue of 32"},
        {"-1;0;0;0;0;0;0;0;0", "outside the catalogue of 32"},
    };
    for (auto& c : cases) {
        std::string why;
        EXPECT_FALSE(WeaponRecord::tryParse(c.text, kCatalogue, &why)) << c.text;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << ": " << why;
    }
}

// The statistics the record's bonuses touch, in the order of the table rows below.
WeaponStats stats(float damage, float crit, float stun, float disarm, float drag, float mass) {
    return {.damage = damage, .chanceDisarm = disarm, .chanceCrit = crit, .stunCoeficient = stun,
            .linearDrag = drag, .mass = mass};
}

TEST(WeaponRecord, BonusesRaiseTheCatalogueStatistics) {
    const WeaponStats base = stats(10, 5, 1, 3, 0.003f, 0.8f);
    const struct {
        const char* text;
        WeaponStats expected;
    } cases[] = {
        {"1;0;0;0;0;0;0;0;0", stats(10, 5, 1, 3, 0.003f, 0.8f)},
        {"1;0;0;-5;4;15;10;2;3", stats(5, 9, 1.15f, 13, 0.005f, 1.1f)},
        // Drag is floored at 0.001: -5 thousandths on 0.003 does not give -0.002.
        {"1;0;0;0;0;0;0;-5;0", stats(10, 5, 1, 3, 0.001f, 0.8f)},
        {"1;0;0;0;0;0;0;-2;0", stats(10, 5, 1, 3, 0.001f, 0.8f)},
        {"1;crafted;9;20;10;109;10;0;9", stats(30, 15, 2.09f, 13, 0.003f, 1.7f)},
    };
    for (auto& c : cases) {
        auto r = WeaponRecord::tryParse(c.text, kCatalogue);
        ASSERT_TRUE(r) << c.text;
        WeaponStats s = r->applyTo(base);
        EXPECT_FLOAT_EQ(s.damage, c.expected.damage) << c.text;
        EXPECT_FLOAT_EQ(s.chanceCrit, c.expected.chanceCrit) << c.text;
        EXPECT_FLOAT_EQ(s.stunCoeficient, c.expected.stunCoeficient) << c.text;
        EXPECT_FLOAT_EQ(s.chanceDisarm, c.expected.chanceDisarm) << c.text;
        EXPECT_NEAR(s.linearDrag, c.expected.linearDrag, 1e-6) << c.text;
        EXPECT_FLOAT_EQ(s.mass, c.expected.mass) << c.text;
    }
}

// An owned weapon as a match has it and as the details panel shows it: the record's bonuses, 3
// fire damage per fire level and the skills, plus the panel's own fire and weight formulas.
TEST(WeaponRecord, InMatchRaisesByRecordFireLevelAndSkillsAndGivesThePanelsFormulas) {
    WeaponStats entry = stats(10, 5, 1, 3, 0.003f, 0.8f);
    entry.critDamage = 0.5f;
    entry.lifeSteal = 2;
    entry.fireDamage = 4;
    const struct {
        const char* record;
        int fireLevel, critSkill, lifeSkill;
        float damage, fire, critDamage, lifeSteal, drag, mass;
        float fireShown, weightShown;
    } cases[] = {
        {"1;0;0;0;0;0;0;0;0", 0, 0, 0, 10, 4, 0.5f, 2, 0.003f, 0.8f, 7, 8},
        // The panel's fire: 4 + 2 + 1, then 3 + 1 + 0 for one level and 6 + 3 + 1 for two.
        {"1;0;1;0;0;0;0;0;0", 1, 0, 0, 10, 7, 0.5f, 2, 0.003f, 0.8f, 11, 8},
        {"1;0;2;0;0;0;0;0;0", 2, 0, 0, 10, 10, 0.5f, 2, 0.003f, 0.8f, 17, 8},
        {"1;crafted;7;-3;4;55;10;-5;3", 0, 2, 3, 7, 4, 0.8f, 5, 0.001f, 1.1f, 7, 11},
        // A fire level near the 32-bit limit is summed in 64 bits, never wrapped.
        {"1;0;0;0;0;0;0;0;0", INT32_MAX, 0, 0, 10, 6442450941.f, 0.5f, 2, 0.003f, 0.8f, 11274289153.f, 8},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.record);
        auto r = WeaponRecord::tryParse(c.record, kCatalogue);
        ASSERT_TRUE(r);
        WeaponRecord::InMatch m = r->inMatch(entry, c.fireLevel, WeaponStats::skillBonus(c.critSkill, c.lifeSkill));
        EXPECT_FLOAT_EQ(m.stats.damage, c.damage);
        EXPECT_FLOAT_EQ(m.stats.fireDamage, c.fire);
        EXPECT_FLOAT_EQ(m.stats.critDamage, c.critDamage);
        EXPECT_FLOAT_EQ(m.stats.lifeSteal, c.lifeSteal);
        EXPECT_NEAR(m.stats.linearDrag, c.drag, 1e-6);
        EXPECT_FLOAT_EQ(m.stats.mass, c.mass);
        EXPECT_FLOAT_EQ(m.fireShown, c.fireShown);
        EXPECT_FLOAT_EQ(m.weightShown, c.weightShown);
        // The rest of the record's sums are those applyTo gives.
        WeaponStats applied = r->applyTo(entry);
        EXPECT_FLOAT_EQ(m.stats.chanceCrit, applied.chanceCrit);
        EXPECT_FLOAT_EQ(m.stats.stunCoeficient, applied.stunCoeficient);
        EXPECT_FLOAT_EQ(m.stats.chanceDisarm, applied.chanceDisarm);
    }
}

// A change is written in the record's layout, as the rune upgrade's kinds are.
TEST(WeaponRecord, UpgradeSumsFieldsAndKeepsIndexAndOrigin) {
    const struct {
        const char* before;
        const char* change;
        const char* after;
    } cases[] = {
        {"23;crafted;7;-3;4;55;10;0;2", "0;0;1;5;0;0;0;0;0", "23;crafted;8;2;4;55;10;0;2"},
        {"23;crafted;8;2;4;55;10;0;2", "0;0;3;-12;2;15;1;-5;1", "23;crafted;11;-10;6;70;11;-5;3"},
        {"5;0;0;0;0;0;0;0;0", "0;0;1;0;0;15;0;0;0", "5;0;1;0;0;15;0;0;0"},
        // The change's own index and origin play no part.
        {"5;0;0;0;0;0;0;0;0", "9;crafted;1;0;2;0;0;0;0", "5;0;1;0;2;0;0;0;0"},
        // The bonus fields are single-precision sums: past 2^24 they round as a float does.
        {"5;0;0;16777216;0;0;0;0;0", "0;0;0;1;0;0;0;0;0", "5;0;0;16777216;0;0;0;0;0"},
    };
    for (auto& c : cases) {
        auto r = WeaponRecord::tryParse(c.before, kCatalogue);
        auto change = WeaponRecord::tryParse(c.change, kCatalogue);
        ASSERT_TRUE(r && change) << c.before << " + " << c.change;
        std::string after = r->upgradedText(*change);
        EXPECT_EQ(after, c.after) << c.before;
        // Whole numbers print without a decimal point, so the result reads as a record again.
        EXPECT_TRUE(WeaponRecord::tryParse(after, kCatalogue)) << after;
    }
}

TEST(WeaponRecord, CraftedStaysCraftedThroughEveryUpgrade) {
    auto r = WeaponRecord::tryParse("23;crafted;7;-3;4;55;10;0;2", kCatalogue);
    ASSERT_TRUE(r);
    for (int i = 0; i < 5; ++i) {
        r = WeaponRecord::tryParse(r->upgradedText(*WeaponRecord::tryParse("0;0;1;1;1;1;1;1;1", kCatalogue)),
                                   kCatalogue);
        ASSERT_TRUE(r) << i;
        EXPECT_TRUE(r->crafted()) << i;
        EXPECT_EQ(r->origin, "crafted");
    }
    EXPECT_EQ(r->level, 12);
    EXPECT_EQ(r->format(), "23;crafted;12;2;9;60;15;5;7");
}

}  // namespace
