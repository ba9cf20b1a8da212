// The character tab on the shipped menu: the price 30 + 2 x level, one random skill of eight per
// purchase, the button switched off whenever the gems do not pay, so they never go below 0.

#include "engine/core/World.h"
#include "menu/characterUpgrade.h"
#include "profile/ProfileKeys.h"
#include "tests/menu/ItemsSession.h"

#include <gtest/gtest.h>

#include <string>

using namespace tb;
using tb::test::ItemsSession;

namespace {

constexpr Color kGreen{0, 1, 0, 1}, kGrey{0.5f, 0.5f, 0.5f, 1};

int skillSum(ItemsSession& s) {
    int sum = 0;
    for (IntKey skill : key::skills) sum += s.integer(std::string(skill.name));
    return sum;
}

void openCharacter(ItemsSession& s, const ItemsSession::Keys& keys) {
    s.openItems(keys);
    s.tap("b_character");
}

TEST(characterUpgradeBuy, APurchaseTakesThePriceAndGivesOneSkillPointOnlyWhenTheGemsPay) {
    const struct {
        const char* what;
        int gems, level;
        bool on;
        int gemsAfter, levelAfter;
        const char* priceAfter;
        bool onAfter;
    } cases[] = {
        {"a fresh profile's 15 gems", 15, 1, false, 15, 1, "32", false},
        {"exactly the price", 32, 1, true, 0, 2, "34", false},
        {"a balance edited below 0", -17, 1, false, -17, 1, "32", false},
        {"level 10", 120, 10, true, 70, 11, "52", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ItemsSession s;
        ItemsSession::Keys keys = {{"gem", c.gems}};
        if (c.level != 1) keys.push_back({"charLevel", c.level});
        openCharacter(s, keys);
        Object& button = s.find("b_skillLevelUp");
        EXPECT_EQ(button.tag, c.on ? "Button" : "Untagged");
        EXPECT_EQ(s.spriteColor("b_skillLevelUp"), c.on ? kGreen : kGrey);
        EXPECT_EQ(s.text("t_charLevel"), std::to_string(c.level));
        EXPECT_EQ(s.text("t_costGemUpgrade"), std::to_string(characterUpgrade::price(c.level)));
        // Twice: a second press never buys on credit.
        s.tap("b_skillLevelUp");
        if (!c.onAfter) s.tap("b_skillLevelUp");
        EXPECT_EQ(s.integer("gem"), c.gemsAfter);
        EXPECT_EQ(s.integer("charLevel"), c.levelAfter);
        EXPECT_EQ(skillSum(s), c.levelAfter - c.level);
        EXPECT_EQ(s.text("t_gem"), std::to_string(c.gemsAfter));
        EXPECT_EQ(s.text("t_charLevel"), std::to_string(c.levelAfter));
        EXPECT_EQ(s.text("t_costGemUpgrade"), c.priceAfter);
        EXPECT_EQ(button.tag, c.onAfter ? "Button" : "Untagged");
        for (IntKey skill : key::skills)
            EXPECT_EQ(s.text("t_s_" + std::string(skill.name)), std::to_string(s.integer(std::string(skill.name))));
    }
}

TEST(characterUpgradeBuy, TheNewPointShowsOnItsSkillsRow) {
    ItemsSession s;
    openCharacter(s, {{"gem", 32}});
    s.tap("b_skillLevelUp", 1);
    std::string raised;
    for (IntKey skill : key::skills)
        if (s.integer(std::string(skill.name)) == 1) raised = skill.name;
    ASSERT_FALSE(raised.empty());
    Object* effect = s.find("100.Character").findChild("SkillUpEffect(Clone)");
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->position(), s.find(raised).position());
}

TEST(characterUpgradeBuy, EverySkillGainsWithEqualChanceAndTheirSumIsTheLevelGained) {
    ItemsSession s(7);
    openCharacter(s, {{"gem", 1000000}});
    constexpr int kPurchases = 240;
    for (int i = 0; i < kPurchases; ++i) s.tap("b_skillLevelUp", 1);
    EXPECT_EQ(s.integer("charLevel"), 1 + kPurchases);
    EXPECT_EQ(skillSum(s), kPurchases);
    // 30 expected each; a skill the draw could not reach, or one drawn twice as often, falls out.
    for (IntKey skill : key::skills) {
        int points = s.integer(std::string(skill.name));
        EXPECT_GE(points, 15) << skill.name;
        EXPECT_LE(points, 45) << skill.name;
    }
}

// Gems spent on another screen while the tab was open switch its button off before the next touch;
// and a press that reaches the menu anyway (a stale tag) buys nothing on credit.
TEST(characterUpgradeBuy, GemsSpentElsewhereSwitchTheButtonOffAtOnce) {
    ItemsSession s;
    openCharacter(s, {{"gem", 40}});
    EXPECT_EQ(s.find("b_skillLevelUp").tag, "Button");
    s.pref("gem", 10);
    s.step();
    EXPECT_EQ(s.find("b_skillLevelUp").tag, "Untagged");
    EXPECT_EQ(s.spriteColor("b_skillLevelUp"), kGrey);

    s.find("b_skillLevelUp").tag = "Button";
    s.tap("b_skillLevelUp");
    EXPECT_EQ(s.integer("gem"), 10);
    EXPECT_EQ(s.integer("charLevel"), 1);
}

}  // namespace
