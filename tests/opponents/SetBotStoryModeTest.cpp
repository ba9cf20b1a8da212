/*
 * Tests the bot setup for story battles in two steps. The first feeds a strength straight to the
 * static plan function and compares what it draws with expected bounds per field. The second
 * stores a level as a preference, starts a real world with one bot and checks that the component
 * turned the level into that strength, armed the bot and started its fight.
 */
#include "tests/opponents/SetBotParamsTest.h"

#include "battle/Controll.h"
#include "battle/Stats.h"
#include "engine/core/World.h"
#include "opponents/BOT.h"
#include "opponents/SetBotStoryMode.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tb::test {
namespace {

using json = nlohmann::json;
using F = SetupField;

struct StoryCase {
    const char* name;
    // Level 18 gives 2 and level 40 gives 24.
    int strength;  // story level - 16
    bool noweapon;
    std::vector<Expect> expect;
};

TEST(SetBotStoryMode, BoundsGrowWithTheStoryLevel) {
    // The bounds follow from strength: Hp runs from 10 + 4 * strength to 10 + 6 * strength, so 2
    // gives 18 to 22 and 24 gives 106 to 154.
    const StoryCase cases[] = {
        {"level 18: reversed bounds still draw between them",
         2,
         false,
         {{F::Difficult, 9, 10},
          {F::Weapon, 14, kWeapons - 1},
          {F::Skin, 1, kSkins - 1},
          {F::Damage, 0.6f, 2.2f, false},
          {F::Disarm, 1, 2, false},
          {F::Crit, 1, 2, false},
          {F::LifeSteal, 0, 1, false},
          {F::Fire, 2, 2},
          {F::Hp, 18, 22, false},
          {F::CritDamage, 0.0995f, 0.1f, false},
          {F::StunResist, -0.25f, -0.1667f, false},
          {F::Revive, 1, 6},
          {F::Regen, 0.28f, 1.4f, false}}},
        {"level 40",
         24,
         false,
         {{F::Damage, 7.2f, 26.4f, false},
          {F::Disarm, 1, 24, false},
          {F::Crit, 1, 24, false},
          {F::LifeSteal, 1, 8, false},
          {F::Fire, 2, 24, false},
          {F::Hp, 106, 154, false},
          {F::CritDamage, 0.1f, 1.194f, false},
          {F::Stun, 0.1f, 0.797f, false},
          {F::StunResist, -0.8f, -0.78f, false}}},
        {"level 116: the caps hold",
         100,
         false,
         {{F::Disarm, 1, 30, false},
          {F::Crit, 1, 70, false},
          {F::CritDamage, 0.1f, 1.5f, false},
          {F::Stun, 0.1f, 1.5f, false},
          {F::StunResist, -0.8f, -0.78f, false}}},
        {"no weapon: fighter still raised", 24, true, {{F::Hp, 106, 154, false}, {F::Revive, 1, 6}}},
    };
    // The flag is inverted for the check, and the unarmed row expects the same Hp bounds as the
    // armed row of strength 24.
    for (const StoryCase& c : cases)
        checkSpread(
            c.name,
            [&](Random& r) { return SetBotStoryMode::plan(c.strength, c.noweapon, kWeapons, kSkins, r); },
            !c.noweapon, c.expect);
}

TEST(SetBotStoryMode, ReadsTheStoryLevelAndStartsTheBot) {
    const struct {
        const char* level;
        // Empty text counts as level 0, hence -16. The lowest int minus 16 would not fit, so it
        // stays at the lowest int.
        int strength;
    } cases[] = {{"18", 2}, {"30", 14}, {"", -16}, {"-2147483648", INT32_MIN}};  // saturated, never wrapped
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        BotWorld bw;
        // The level must be stored before the start, since winCoef is checked with no frame
        // stepped in between.
        bw.prefs().setString("StoryLevel", c.level);
        bw.start(json::array({BotWorld::fighter("Bot", 0, 0, json::array({{{"type", "SetBotStoryMode"}}}))}));
        Object* body = bw.world().Find("Bot/_BodyMain");
        EXPECT_EQ(body->GetComponent<SetBotStoryMode>()->winCoef, c.strength);
        EXPECT_TRUE(body->GetComponent<Controll>()->startFight);
        int difficult = body->GetComponent<BOT>()->Difficult;
        EXPECT_TRUE(difficult == 9 || difficult == 10) << difficult;
        EXPECT_EQ(bw.weaponsInScene().size(), 1u);
    }
}

}  // namespace
}  // namespace tb::test
