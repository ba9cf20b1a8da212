/*
 * Tests the arena bot set-up at three levels. The tables call SetBotParams::plan directly and
 * check, over many seeds, the range of each field for a given win coefficient. The BotWorld tests
 * then load a fighter with the component on it and look at the health, weapon and difficulty it
 * ends up with, including when the set-up is disabled. The last test loads the shipped arena
 * scenes and counts bots, weapons and listed players. In the tests that load a scene, the profile
 * key is written before loading, because the set-up reads it then.
 */
#include "tests/opponents/SetBotParamsTest.h"

#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "battle/WeaponMain.h"
#include "engine/core/World.h"
#include "engine/core/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "game/GameComponents.h"
#include "opponents/BOT.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tb::test {
namespace {

using json = nlohmann::json;
using F = SetupField;

// One row of the planning table: the inputs to plan and the ranges its fields must cover. A row
// lists just the fields it cares about; the others go unchecked.
struct ArenaCase {
    const char* name;
    int winCoef;
    bool mode5, noweapon;
    // When false, checkSpread also demands that no draw has one. True demands nothing by itself,
    // which suits the redraw row, where strengths of 8 and 9 have no bonus and 10 to 13 do.
    bool bonus;  // weapon bonuses drawn
    std::vector<Expect> expect;
};

TEST(SetBotParams, RowsAndBonusesPerWinCoefficient) {
    // Each expectation reads field, lowest, highest; a trailing false marks a real-valued field,
    // which must stay inside the range and cover most of it. Whole-number fields must reach both
    // ends, so {F::Weapon, 1, 3} needs a 1 and a 3 among the draws. Upper ends written as kWeapons
    // - 1 or kSkins - 1 follow the catalogue size, here 31 and 15, while plain numbers are limits
    // of the row itself.
    const ArenaCase cases[] = {
        {"0: the weakest bot, no bonus",
         0,
         false,
         false,
         false,
         {{F::Difficult, 8, 8}, {F::Weapon, 1, 1}, {F::Skin, 0, 0}, {F::Hp, 0, 0}}},
        {"a negative coefficient reads as 0",
         -3,
         false,
         false,
         false,
         {{F::Weapon, 1, 1}, {F::Strength, 0, 0}}},
        {"1", 1, false, false, false, {{F::Difficult, 9, 9}, {F::Weapon, 1, 3}, {F::Skin, 0, 0}}},
        {"3", 3, false, false, false, {{F::Difficult, 9, 9}, {F::Weapon, 1, 3}, {F::Skin, 0, 2}}},
        {"4", 4, false, false, false, {{F::Weapon, 0, 14}, {F::Skin, 0, 2}}},
        {"7", 7, false, false, false, {{F::Difficult, 9, 9}, {F::Weapon, 0, 18}, {F::Skin, 0, 4}}},
        {"8", 8, false, false, false, {{F::Difficult, 10, 10}, {F::Weapon, 5, 18}, {F::Skin, 2, 6}}},
        {"9: skins up to the catalogue's last",
         9,
         false,
         false,
         false,
         {{F::Difficult, 8, 10}, {F::Weapon, 5, 21}, {F::Skin, 3, kSkins - 1}, {F::Hp, 0, 0}}},
        {"10: weapon bonuses, no health",
         10,
         false,
         false,
         true,
         {{F::Difficult, 9, 10},
          {F::Weapon, 10, kWeapons - 1},
          {F::Skin, 4, kSkins - 1},
          {F::Hp, 0, 0},
          {F::Damage, 2, 15, false},
          {F::Disarm, 2, 12},
          {F::Crit, 2, 13},
          {F::CritDamage, 0.1f, 1.1f, false},
          {F::Stun, 0.1f, 1.3f, false},
          {F::LifeSteal, 1, 13},
          {F::Fire, 6, 47},
          {F::Revive, 0, 0}}},
        {"11: weapon and fighter raised",
         11,
         false,
         false,
         true,
         {{F::Hp, 51, 120},
          {F::StunResist, -0.8f, -0.1f, false},
          {F::Revive, 1, 6},
          {F::Regen, 1, 13},
          {F::Damage, 3, 16.5f, false}}},
        {"15",
         15,
         false,
         false,
         true,
         {{F::Weapon, 15, kWeapons - 1},
          {F::Hp, 55, 224},
          {F::Damage, 7, 22.5f, false},
          {F::LifeSteal, 1, 18}}},
        {"above 15 is capped at 15",
         40,
         false,
         false,
         true,
         {{F::Strength, 15, 15}, {F::Weapon, 15, kWeapons - 1}, {F::Hp, 55, 224}}},
        {"12 in a five-fighter arena: each bot redraws 8..13 (bonuses only for 10 and up)",
         12,
         true,
         false,
         true,
         {{F::Strength, 8, 13}}},
        {"14 in a five-fighter arena: no redraw", 14, true, false, true, {{F::Strength, 14, 14}}},
        {"12 five fighters without weapons: no redraw, no weapon bonus",
         12,
         true,
         true,
         false,
         {{F::Strength, 12, 12}, {F::Weapon, 12, kWeapons - 1}, {F::Hp, 52, 143}}},
    };
    for (const ArenaCase& c : cases) {
        checkSpread(
            c.name,
            [&](Random& r) {
                // Uses the full catalogue sizes, not BotWorld's smaller default ones, so the upper
                // limits differ from those in the fighter test below.
                return SetBotParams::plan(c.winCoef, c.mode5, c.noweapon, kWeapons, kSkins, r);
            },
            c.bonus, c.expect);
    }
}

// The set-up on a real fighter: skin bonus first, then the row's changes; weapon created unless
// the mode has none.
struct ApplyCase {
    const char* name;
    int winCoef;
    bool noweapon;
    int weaponLo, weaponHi;  // catalogue indexes the created weapon may have; -1: none created
    float hpLo, hpHi;        // the fighter's health after set-up (100 + skin index + row)
};

TEST(SetBotParams, PutsTheRowOnTheFighterAtCreation) {
    // BotWorld's default catalogue has 22 weapons and 7 skins, so the last indexes are 21 and 6.
    // At 11 the skin is 4 to 6 and the row adds 51 to 120 health, which gives 100 + 4 + 51 = 155
    // up to 100 + 6 + 120 = 226. At 0 both additions are 0 and health stays at exactly 100.
    const ApplyCase cases[] = {
        {"0", 0, false, 1, 1, 100, 100},
        {"0 without weapons", 0, true, -1, -1, 100, 100},
        {"11", 11, false, 11, 21, 100 + 4 + 51, 100 + 6 + 120},
        {"11 without weapons: health still raised", 11, true, -1, -1, 100 + 4 + 51, 100 + 6 + 120},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        BotWorld bw;
        bw.prefs().setInt("winCoef", c.winCoef);
        // No frame is run after this, so what follows is the state that loading alone produces.
        bw.start(json::array({BotWorld::fighter(
            "Bot", 3, 0, json::array({{{"type", "SetBotParams"}, {"noweapon", c.noweapon}}}))}));
        Object* body = bw.world().Find("Bot/_BodyMain");
        ASSERT_TRUE(body);
        auto* stats = bw.world().Find("Bot")->GetComponent<Stats>();
        EXPECT_GE(stats->hp, c.hpLo);
        EXPECT_LE(stats->hp, c.hpHi);
        // The maximum has to rise with the health, or the fighter would not start at exactly full
        // health.
        EXPECT_EQ(stats->maxHp, stats->hp);
        std::vector<int> weapons = bw.weaponsInScene();
        if (c.weaponLo < 0) {
            EXPECT_TRUE(weapons.empty());
            continue;
        }
        // A second weapon would mean the set-up ran twice or the catalogue's own entries were
        // counted.
        ASSERT_EQ(weapons.size(), 1u);
        EXPECT_GE(weapons[0], c.weaponLo);
        EXPECT_LE(weapons[0], c.weaponHi);
        Object* weapon = nullptr;
        for (Object* o : bw.world().sceneOrder())
            if (o->GetComponent<WeaponMain>()) weapon = o;
        // The fighter was placed at x = 3, so the weapon must appear where its owner stands and
        // not at the origin.
        EXPECT_NEAR(weapon->position().x, 3, 1e-4);
        // Raised on the new copy only: its catalogue damage is 1.
        if (c.winCoef >= 10)
            EXPECT_GT(weapon->GetComponent<WeaponMain>()->damage, 1 + 2.9f);
        else
            EXPECT_EQ(weapon->GetComponent<WeaponMain>()->damage, 1);
        // The component keeps the strength it used. Without the five-fighter mode there is no
        // redraw, so it equals the profile's value.
        EXPECT_EQ(body->GetComponent<SetBotParams>()->winCoef, c.winCoef);
    }
}

TEST(SetBotParams, DifficultyIsWrittenBeforeTheFirstFrame) {
    BotWorld bw;
    bw.prefs().setInt("winCoef", 8);
    // A coefficient of 8 gives difficulty 10 in every draw, so the check needs no range and no
    // fixed seed. It reads the BOT straight after loading, without a frame.
    bw.start(json::array({BotWorld::fighter("Bot", 0, 0, json::array({{{"type", "SetBotParams"}}}))}));
    EXPECT_EQ(bw.world().Find("Bot/_BodyMain")->GetComponent<BOT>()->Difficult, 10);
}

// Switched off in content, none of the three set-ups touches its fighter: the scene's difficulty
// and health stand, no weapon is made and the bot waits for the countdown. The strengths are
// chosen so that each set-up, had it run, would have changed all of these.
TEST(BotSetups, ASwitchedOffSetUpLeavesTheFighterAsPlaced) {
    const char* setups[] = {"SetBotParams", "SetBotStoryMode", "SetBotSurvival"};
    for (const char* type : setups) {
        SCOPED_TRACE(type);
        BotWorld bw;
        // Both profile keys are written for all three types, so each set-up would find its own
        // input if it ran.
        bw.prefs().setInt("winCoef", 12);
        bw.prefs().setString("StoryLevel", "30");
        json fighter = BotWorld::fighter("Bot", 3, 0, json::array({{{"type", type}, {"enabled", false}}}));
        // Relies on the layout fighter() builds: child 0 is the body and component 4 its BOT. The
        // value 1 lies outside the 8 to 10 that the arena table expects, so a set-up that ran
        // would show.
        fighter["children"][0]["components"][4]["Difficult"] = 1;  // the BOT
        json match = {{"name", "_MainConfig"},
                      {"components", {{{"type", "MainConfig"}, {"players", {"Bot/_BodyMain"}}, {"deathForWin", 9}}}}};
        bw.start(json::array({match, fighter}));
        Object* body = bw.world().Find("Bot/_BodyMain");
        ASSERT_TRUE(body);
        EXPECT_EQ(body->GetComponent<BOT>()->Difficult, 1);
        EXPECT_FLOAT_EQ(bw.world().Find("Bot")->GetComponent<Stats>()->hp, 100);
        EXPECT_TRUE(bw.weaponsInScene().empty());
        EXPECT_FALSE(body->GetComponent<Controll>()->startFight);
    }
}

}  // namespace
}  // namespace tb::test

namespace tb::test {
namespace {

// Every arena scene of the game, loaded over the shipped content: its bots are set up for their
// mode before the first frame.
TEST(SetBotParams, ShippedArenaScenesSetUpTheirBots) {
    // Besides the bots' own: the player's equipped weapon, or the free weapons of a weaponless arena.
    const struct {
        // Joined to the layout number to form the scene name, as in "1multiplayer1v1" or
        // "5multiplayer5nw"; five layouts of three modes make 15 scenes.
        const char* mode;
        int bots;
        bool weapons;
        int otherWeapons;
    } modes[] = {{"multiplayer1v1", 1, true, 1}, {"multiplayer5", 4, true, 1}, {"multiplayer5nw", 4, false, 3}};
    for (int layout = 1; layout <= 5; ++layout)
        for (const auto& m : modes) {
            std::string scene = std::to_string(layout) + m.mode;
            SCOPED_TRACE(scene);
            registerGameComponents(TypeRegistry::global());
            RuntimeOptions o;
            o.contentDir = TB_SOURCE_CONTENT_DIR;
            // A fixed seed per layout keeps the draws the same from run to run.
            o.seed = static_cast<uint64_t>(layout);
            Runtime rt(o);
            rt.prefs().setInt("winCoef", 12);
            ASSERT_TRUE(rt.world().LoadSceneNow(scene));
            rt.frame(1 / 60.f);
            int bots = 0, weapons = 0;
            for (Object* obj : rt.world().sceneOrder()) {
                if (auto* setup = obj->GetComponent<SetBotParams>()) {
                    ++bots;
                    // The crowded arena with weapons redraws each bot's strength near the profile's.
                    bool redraw = m.bots == 4 && m.weapons;
                    // With a profile value of 12, the redraw accepts 8 to 13. In the other modes
                    // both limits are 12, so the two checks together demand equality.
                    EXPECT_GE(setup->winCoef, redraw ? 8 : 12);
                    EXPECT_LE(setup->winCoef, redraw ? 13 : 12);
                    EXPECT_FALSE(obj->GetComponent<Controll>()->startFight);  // the countdown starts them
                }
                if (obj->GetComponent<WeaponMain>()) ++weapons;
            }
            EXPECT_EQ(bots, m.bots);
            // The sums are 1 + 1 = 2 for the duel, 4 + 1 = 5 for five fighters and 0 + 3 = 3 for
            // the weaponless arena.
            EXPECT_EQ(weapons, (m.weapons ? m.bots : 0) + m.otherWeapons);
            auto* match = rt.world().Find("_MainConfig")->GetComponent<MainConfig>();
            EXPECT_TRUE(match->multiplayerMode);
            // The player is listed along with the bots, which makes 2 or 5 entries.
            EXPECT_EQ(match->players.size(), static_cast<size_t>(m.bots + 1));
        }
}

}  // namespace
}  // namespace tb::test
