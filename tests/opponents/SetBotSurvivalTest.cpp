/*
 * Tests the bot setup for survival, where the number of enemies already beaten picks the row of
 * bounds. The static plan function is checked first, row by row. Then a bot is instantiated from a
 * template into a running world whose match holds the kill count, and its health, weapon and fight
 * state are read back at once.
 */
#include "tests/opponents/SetBotParamsTest.h"

#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "engine/core/World.h"
#include "opponents/SetBotSurvival.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tb::test {
namespace {

using json = nlohmann::json;
using F = SetupField;

struct SurvivalCase {
    const char* name;
    // Enemies beaten before this one, so the first enemy has 0 and the 11th has 10.
    int kills;
    bool bonus;
    std::vector<Expect> expect;
};

TEST(SetBotSurvival, RowsPerEnemiesBeaten) {
    // Early enemies get a fixed health penalty that shrinks from -60 to 0 at five kills. With ten
    // kills the weapon bonuses begin while Hp stays 0, and the row for twelve kills raises health
    // too. Fire shows the growth without a cap: kills + 6 to kills + 27, so 16 to 37 at ten and 26
    // to 47 at twenty.
    const SurvivalCase cases[] = {
        {"first enemy",
         0,
         false,
         {{F::Difficult, 3, 3}, {F::Weapon, 1, 1}, {F::Skin, 0, 0}, {F::Hp, -60, -60}}},
        {"second", 1, false, {{F::Difficult, 4, 4}, {F::Weapon, 1, 3}, {F::Skin, 0, 0}, {F::Hp, -50, -50}}},
        {"third", 2, false, {{F::Difficult, 4, 4}, {F::Weapon, 1, 5}, {F::Skin, 0, 1}, {F::Hp, -40, -40}}},
        {"fourth", 3, false, {{F::Weapon, 0, 6}, {F::Skin, 0, 2}, {F::Hp, -30, -30}}},
        {"fifth", 4, false, {{F::Difficult, 5, 5}, {F::Weapon, 0, 14}, {F::Hp, -15, -15}}},
        {"sixth: no more weakening", 5, false, {{F::Difficult, 6, 6}, {F::Skin, 0, 3}, {F::Hp, 0, 0}}},
        {"ninth", 8, false, {{F::Difficult, 8, 8}, {F::Weapon, 5, 18}, {F::Skin, 2, 6}}},
        {"tenth",
         9,
         false,
         {{F::Difficult, 8, 10}, {F::Weapon, 5, 21}, {F::Skin, 3, kSkins - 1}, {F::Hp, 0, 0}}},
        {"11th: weapon bonuses only",
         10,
         true,
         {{F::Difficult, 9, 10},
          {F::Weapon, 10, kWeapons - 1},
          {F::Skin, 4, kSkins - 1},
          {F::Hp, 0, 0},
          {F::Damage, 2, 17, false},
          {F::Disarm, 2, 12},
          {F::Crit, 2, 13},
          {F::LifeSteal, 1, 13},
          {F::Fire, 16, 37}}},
        {"21st: no cap on the kill count",
         20,
         true,
         {{F::Weapon, 17, kWeapons - 1},
          {F::Damage, 12, 34, false},
          {F::Fire, 26, 47},
          {F::Hp, 60, 399},
          {F::StunResist, -0.8f, -0.78f, false},
          {F::Revive, 1, 6},
          {F::Regen, 20, 39}}},
        {"13th",
         12,
         true,
         {{F::Weapon, 12, kWeapons - 1}, {F::Hp, 52, 143}, {F::StunResist, -0.8f, -0.7f, false}}},
    };
    for (const SurvivalCase& c : cases)
        checkSpread(
            c.name, [&](Random& r) { return SetBotSurvival::plan(c.kills, false, kWeapons, kSkins, r); },
            c.bonus, c.expect);
}

// The first enemies lose their health after the skin's bonus went on; all of them fight at once.
TEST(SetBotSurvival, TakesTheKillCountAtCreation) {
    const struct {
        int kills;
        bool noweapon;
        // With no kills, 100 - 60 and skin 0 give exactly 40. With five, the row adds 0 and skins
        // 0 to 3 give 100 to 103.
        float hpLo, hpHi;  // from 100, the skin's bonus (skin i adds i) and the row
        size_t weapons;
    } cases[] = {{0, false, 40, 40, 1}, {4, false, 85, 87, 1}, {5, false, 100, 103, 1}, {0, true, 40, 40, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kills);
        BotWorld bw;
        // The bot is a template, not a scene object, so that it comes to life only after the kill
        // count is set.
        bw.addTemplate(
            "SurvivalBot",
            BotWorld::fighter("SurvivalBot", 0, 0,
                              json::array({{{"type", "SetBotSurvival"}, {"noweapon", c.noweapon}}})));
        bw.start(json::array({{{"name", "_MainConfig"}}}));
        auto* match = bw.world().Find("_MainConfig")->AddComponent<MainConfig>();
        // This has to precede Instantiate: the checks below run without stepping a frame, so a
        // later change would miss the setup.
        match->deathNum = c.kills;
        TemplateRef bot{"SurvivalBot", bw.tw.content->findTemplate("SurvivalBot")};
        ASSERT_TRUE(bot);
        Object& root = bw.world().Instantiate(bot, {5, 0, 0}, glm::quat(1, 0, 0, 0));
        Object* body = root.findChild("_BodyMain");
        EXPECT_EQ(body->GetComponent<SetBotSurvival>()->winCoef, c.kills);
        EXPECT_TRUE(body->GetComponent<Controll>()->startFight);
        auto* stats = root.GetComponent<Stats>();
        EXPECT_GE(stats->hp, c.hpLo);
        EXPECT_LE(stats->hp, c.hpHi);
        // The penalty lowers the maximum along with the current health, so a weakened bot still
        // starts with full health.
        EXPECT_EQ(stats->maxHp, stats->hp);
        EXPECT_EQ(bw.weaponsInScene().size(), c.weapons);
    }
}

}  // namespace
}  // namespace tb::test
