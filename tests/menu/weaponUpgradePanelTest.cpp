// The rune upgrade panel on the shipped menu, driven as a player drives it: pick a weapon, press
// UPGRADE, pick a kind, press the panel's upgrade button (or the scroll button); prices by level,
// the record rewritten, the stock and gold spent, the details panel following.

#include "engine/core/World.h"
#include "menu/ItemsGrid.h"
#include "menu/weaponUpgradePanel.h"
#include "tests/menu/ItemsSession.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace tb;
using tb::test::ItemsSession;
using tb::test::LogCapture;

namespace {

// Green marks a button that is on or a stock that suffices, grey a button that is off, red a
// shortage, and white a price the player can pay.
constexpr Color kGreen{0, 1, 0, 1}, kGrey{0.5f, 0.5f, 0.5f, 1}, kRed{1, 0, 0, 1}, kWhite{1, 1, 1, 1};
constexpr const char* kPanel = "UpgradeWeaponPanel(Clone)";

// Record 2 holds `record`; the player has touched its tile and opened the panel.
void openPanel(ItemsSession& s, const std::string& record, ItemsSession::Keys keys) {
    // The shared entries go in after the caller's own, which is why `keys` comes by value. The
    // helper returns void because ASSERT_TRUE leaves the function with a plain return.
    keys.push_back({"items", "1;2"});
    keys.push_back({"lastItem", 2});
    keys.push_back({"2", record});
    s.openItems(keys);
    s.tap("2");
    s.tap("b_upgrade");
    ASSERT_TRUE(s.exists(kPanel));
}

TEST(weaponUpgradePanelPrice, TwoRunesUpToLevelOneThenTwicePerLevel) {
    // Up to level 1 the price stays at 2, even for a negative level. Above that it is twice the
    // level, so 11 gives 22, and it stops at INT_MAX where doubling would overflow an int.
    const std::pair<int, int> cases[] = {{-3, 2}, {0, 2}, {1, 2}, {2, 4}, {5, 10}, {11, 22}, {INT_MAX, INT_MAX}};
    for (auto [level, runes] : cases) EXPECT_EQ(weaponUpgradePanel::price(level), runes) << "level " << level;
}

TEST(weaponUpgradePanelUpgrade, EachKindAddsItsChangeSpendsItsRuneAndGoldAndTheDetailsFollow) {
    // Fields are counted from 0. Each row raises field 2, the level, by one, and all but fire
    // change more: star adds 2 to field 4, lightning 15 to field 5, sun 2 to field 6, water -5 to
    // field 7 and 1 to field 8, the scroll 5 to field 3 and 1 to field 4. Gold costs 1000 for each
    // rune: at level 11 the price is 22, so 30 - 22 leaves 8 scrolls and 50000 - 22000 leaves
    // 28000 gold.
    const struct {
        const char* choice;
        const char* rune;
        const char* record;
        const char* after;
        int runesLeft;  // of 30
        int goldLeft;   // of 50000
        const char* levelAfter;
        const char* costAfter;  // the price of the next upgrade, by the new level
    } cases[] = {
        {"rune_fire", "fireRune", "5;0;0;0;0;0;0;0;0", "5;0;1;0;0;0;0;0;0", 28, 48000, "1", "2000"},
        {"rune_star", "starRune", "5;0;0;0;0;0;0;0;0", "5;0;1;0;2;0;0;0;0", 28, 48000, "1", "2000"},
        {"rune_lightning", "lightningRune", "5;0;1;0;0;0;0;0;0", "5;0;2;0;0;15;0;0;0", 28, 48000, "2", "4000"},
        {"rune_sun", "sunRune", "5;0;2;0;0;0;0;0;0", "5;0;3;0;0;0;2;0;0", 26, 46000, "3", "6000"},
        // A second water rune: -10 stored as the whole number it is.
        {"rune_water", "waterRune", "5;0;3;0;0;0;0;-5;1", "5;0;4;0;0;0;0;-10;2", 24, 44000, "4", "8000"},
        {"scroll_upgrade", "scrollUpgrade", "23;crafted;11;-3;4;55;10;0;2", "23;crafted;12;2;5;55;10;0;2", 8, 28000,
         "12", "24000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        ItemsSession s;
        openPanel(s, c.record, {{c.rune, 30}, {"gold", 50000}});
        s.tap(c.choice);
        EXPECT_EQ(s.find("runeSelectBg").position(), s.find(c.choice).position());
        EXPECT_EQ(s.find("bb_upgrade").tag, "Button");
        s.tap("bb_upgrade");
        EXPECT_EQ(s.textKey("2"), c.after);
        EXPECT_EQ(s.integer(c.rune), c.runesLeft);
        EXPECT_EQ(s.integer("gold"), c.goldLeft);
        EXPECT_EQ(s.text("t_gold"), std::to_string(c.goldLeft)) << "the menu's balance shows it";
        // Fire has no field of its own in the record. Its count is kept under "f" plus the
        // record's key, so the other kinds must leave f2 at 0.
        EXPECT_EQ(s.integer("f2"), std::string(c.rune) == "fireRune" ? 1 : 0);
        EXPECT_EQ(s.text("t_runeCost"), c.costAfter);
        EXPECT_EQ(s.text("t_weaponLevel"), c.levelAfter) << "the details panel shows the new level";
    }
}

TEST(weaponUpgradePanelUpgrade, AFireRuneRaisesTheShownFireDamageAtOnce) {
    ItemsSession s;
    // Levels 0 and 1 both cost 2 runes and 2000 gold, so 4 runes and 4000 gold pay for exactly the
    // two presses below.
    openPanel(s, "27;0;0;0;0;0;0;0;0", {{"fireRune", 4}, {"gold", 4000}});
    const std::string before = s.text("t_fireDmg");
    s.tap("rune_fire");
    s.tap("bb_upgrade");
    // F = 3 x level: (3 + 1 + 0) more than with no fire level.
    EXPECT_FLOAT_EQ(std::stof(s.text("t_fireDmg")), std::stof(before) + 4);
    // The kind stays chosen after an upgrade, so a second press needs no new tap on rune_fire.
    s.tap("bb_upgrade");
    EXPECT_FLOAT_EQ(std::stof(s.text("t_fireDmg")), std::stof(before) + 10) << "6 + 3 + 1";
    EXPECT_EQ(s.integer("f2"), 2);
}

TEST(weaponUpgradePanelScroll, OneScrollAddsDamageAndCritWithoutALevelOrGold) {
    ItemsSession s;
    openPanel(s, "5;0;2;0;0;0;0;0;0", {{"scrollUpgrade", 1}, {"gold", 0}});
    // The scroll button does not wait for a kind to be chosen, and a gold balance of 0 does not
    // hold it back.
    EXPECT_EQ(s.find("bb_upgradeScroll").tag, "Button");
    EXPECT_EQ(s.spriteColor("bb_upgradeScrollIco"), (Color{1, 0, 0.73f, 1}));
    s.tap("bb_upgradeScroll");
    // Field 3 gains 5 and field 4 gains 1, as with the scroll_upgrade kind, but field 2 stays at
    // 2.
    EXPECT_EQ(s.textKey("2"), "5;0;2;5;1;0;0;0;0");
    EXPECT_EQ(s.integer("scrollUpgrade"), 0);
    EXPECT_EQ(s.integer("gold"), 0);
    EXPECT_EQ(s.text("t_runeCost"), "4000") << "the level, and so the price, stay";
    EXPECT_EQ(s.find("bb_upgradeScroll").tag, "Untagged");
    EXPECT_EQ(s.spriteColor("bb_upgradeScrollIco"), kGrey);
    EXPECT_EQ(s.text("t_scrollUpgrade"), "0/1");
    EXPECT_EQ(s.textColor("t_scrollUpgrade"), kRed);
    s.tap("bb_upgradeScroll");
    EXPECT_EQ(s.textKey("2"), "5;0;2;5;1;0;0;0;0") << "an untagged button does nothing";
}

// Level 2: an upgrade takes 4 runes and 4000 gold. Only enough of both switches the button on;
// a press on a switched-off button spends nothing.
TEST(weaponUpgradePanelButtons, OnlyEnoughRunesAndGoldSwitchTheUpgradeOn) {
    // Rows two and three are each one short of the price, 3 runes of 4 and 3999 gold of 4000, and
    // just the label of what is lacking turns red.
    const struct {
        int stars, gold;
        bool on;
        Color button, cost, stock;
        const char* stockText;
    } cases[] = {
        {4, 4000, true, kGreen, kWhite, kGreen, "4/4"},
        {3, 4000, false, kGrey, kWhite, kRed, "3/4"},
        {4, 3999, false, kGrey, kRed, kGreen, "4/4"},
        {-5, -50, false, kGrey, kRed, kRed, "-5/4"},  // balances edited below 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stars << " stars, " << c.gold << " gold");
        ItemsSession s;
        openPanel(s, "5;0;2;0;0;0;0;0;0", {{"starRune", c.stars}, {"gold", c.gold}});
        EXPECT_EQ(s.find("bb_upgrade").tag, "Untagged") << "no kind chosen yet";
        EXPECT_EQ(s.text("t_starRune"), c.stockText);
        EXPECT_EQ(s.textColor("t_starRune"), c.stock);
        s.tap("rune_star");
        EXPECT_EQ(s.find("upgradeButtonPanel").localPosition(), glm::vec3(0));
        EXPECT_EQ(s.find("bb_upgrade").tag, c.on ? "Button" : "Untagged");
        EXPECT_EQ(s.spriteColor("bb_upgrade"), c.button);
        EXPECT_EQ(s.textColor("t_runeCost"), c.cost);
        s.tap("bb_upgrade");
        EXPECT_EQ(s.textKey("2"), c.on ? "5;0;3;0;2;0;0;0;0" : "5;0;2;0;0;0;0;0;0");
        EXPECT_EQ(s.integer("gold"), c.on ? 0 : c.gold);
        if (c.on) {
            EXPECT_EQ(s.find("bb_upgrade").tag, "Untagged") << "the next level costs 6 of what is left";
        }
    }
}

// Gold that arrives while the panel is open (a bonus paid late) switches the button on at once.
TEST(weaponUpgradePanelButtons, GoldThatArrivesMeanwhileSwitchesTheButtonOn) {
    ItemsSession s;
    openPanel(s, "5;0;0;0;0;0;0;0;0", {{"waterRune", 2}, {"gold", 0}});
    s.tap("rune_water");
    EXPECT_EQ(s.find("bb_upgrade").tag, "Untagged");
    // At level 0 the price is 2 runes and 2000 gold, so the new balance is just enough. One step
    // without a tap must suffice for the panel to notice it.
    s.pref("gold", 2000);
    s.step();
    EXPECT_EQ(s.find("bb_upgrade").tag, "Button");
    EXPECT_EQ(s.textColor("t_runeCost"), kWhite);
}

TEST(weaponUpgradePanelRecords, ARecordThatDoesNotReadIsNeverUpgradedNorWrittenBack) {
    const char* cases[] = {"5;0;0", "5;0;abc;0;0;0;0;0;0", "5;0;1e9;0;0;0;0;0;0", "99;0;0;0;0;0;0;0;0", ""};
    for (const char* record : cases) {
        SCOPED_TRACE(record);
        ItemsSession s;
        // The panel opens on a readable record in key 2, with stocks large enough that a shortage
        // cannot be what keeps the buttons off.
        openPanel(s, "5;0;0;0;0;0;0;0;0", {{"fireRune", 100}, {"scrollUpgrade", 5}, {"gold", 100000}, {"8", record}});
        LogCapture log;
        // The message points the open panel at key 8. The log capture starts after the panel has
        // opened, so the entry checked at the end cannot come from opening it.
        s.ok({{"cmd", "send"}, {"object", kPanel}, {"message", "SetUpgradePanel"}, {"arg", "8"}});
        s.tap("rune_fire");
        EXPECT_EQ(s.find("bb_upgrade").tag, "Untagged");
        EXPECT_EQ(s.find("bb_upgradeScroll").tag, "Untagged");
        s.tap("bb_upgrade");
        s.tap("bb_upgradeScroll");
        EXPECT_EQ(s.textKey("8"), record);
        EXPECT_EQ(s.integer("fireRune"), 100);
        EXPECT_EQ(s.integer("scrollUpgrade"), 5);
        EXPECT_EQ(s.integer("gold"), 100000);
        EXPECT_TRUE(log.has("profile key \"8\"")) << log.text();
    }
}

TEST(weaponUpgradePanelClose, ThePanelHoldsTheTouchesUntilItIsClosed) {
    ItemsSession s;
    openPanel(s, "5;0;0;0;0;0;0;0;0", {});
    s.tap("1");  // the starter's tile, behind the panel
    EXPECT_EQ(s.find("pickItem").position(), ItemsGrid::tile(s.world(), "2")->position())
        << "the selection stays on the weapon being upgraded";
    s.tap("b_close");
    EXPECT_FALSE(s.exists(kPanel));
    // The same tap that did nothing before now moves the marker, so it was the panel that held it
    // back.
    s.tap("1");
    EXPECT_EQ(s.find("pickItem").position(), ItemsGrid::tile(s.world(), "1")->position());
}

}  // namespace
