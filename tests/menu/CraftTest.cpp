// The craft tab of the shipped menu: the needs against the stock, crafting weapons and resources,
// the pages, the crafted record's random values, and the content rule on recipes.

#include "engine/core/TypeRegistry.h"
#include "engine/platform/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/ContentCheck.h"
#include "game/GameComponents.h"
#include "menu/craftItem.h"
#include "menu/mainCraftSystem.h"
#include "profile/WeaponRecord.h"
#include "tests/menu/ShippedMenu.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace tb;
using tb::test::ShippedMenu;

namespace {

// Most tests here play the shipped menu: they put a stock into the profile, open the craft tab,
// tap buttons by name, and then compare the saved keys with what the tab shows. onTheCraftTab
// prepares the stock and need finds the text of one cost, whose colour tells whether the stock
// covers it. The last two tests need no menu: one draws crafted records directly from a random
// source, the other runs the content check on a small template written to a temporary folder.
const std::string kCraft = "itemsScreen/ItemMenus/200.Craft";
constexpr Color kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1}, kGrey{0.5f, 0.5f, 0.5f, 1};

// A player on the craft tab with this stock (every other resource 0).
void onTheCraftTab(ShippedMenu& s, const std::map<std::string, int>& stock) {
    // The menu is opened again below, after the stock is written, so that the tab is reached from
    // a menu started with those amounts.
    s.open();
    // A new profile is not empty, it has gems for one, so the counters are cleared before the
    // wanted amounts go in.
    for (const char* k : {"wood", "iron", "rock", "powder", "lava", "diamond", "gold", "gem"})
        s.prefs().setInt(k, 0);
    for (auto& [k, v] : stock) s.prefs().setInt(k, v);
    s.open();
    s.tap("b_items");
    s.tap("b_craft");
}

TextMesh& need(ShippedMenu& s, const std::string& resource) {
    // Gold and gems keep their text under a name of their own: need_gold/t_goldNeed, but
    // need_wood/t_wood.
    const std::string text = resource == "gold"  ? "t_goldNeed"
                             : resource == "gem" ? "t_gemNeed"
                                                 : "t_" + resource;
    return *s.find(kCraft + "/need_" + resource + "/" + text).GetComponent<TextMesh>();
}

// The hand axe, selected when the tab opens, takes 20 wood, 10 iron and 300 gold.
TEST(Craft, TheNeedsShowTheStockAndOnlyAFullStockSwitchesTheButtonOn) {
    // The shortages miss by one, 19 of 20 wood or 299 of 300 gold, and the first case has exactly
    // the cost, so together they pin the comparison to "at least".
    const struct {
        const char* what;
        std::map<std::string, int> stock;
        const char* red;  // the need that falls short; none when craftable
    } cases[] = {
        {"exactly enough", {{"wood", 20}, {"iron", 10}, {"gold", 300}}, nullptr},
        {"plenty", {{"wood", 900}, {"iron", 900}, {"gold", 90000}, {"gem", 9}}, nullptr},
        {"a wood short", {{"wood", 19}, {"iron", 10}, {"gold", 300}}, "wood"},
        {"a gold short", {{"wood", 20}, {"iron", 10}, {"gold", 299}}, "gold"},
        {"iron below zero", {{"wood", 20}, {"iron", -5}, {"gold", 300}}, "iron"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShippedMenu s;
        onTheCraftTab(s, c.stock);
        // A resource the case does not list counts as 0, as onTheCraftTab leaves it. The map is
        // const here, so operator[] cannot be used.
        auto stock = [&](const std::string& k) { return c.stock.count(k) ? c.stock.at(k) : 0; };
        EXPECT_EQ(need(s, "wood").text, std::to_string(stock("wood")) + " / 20");
        EXPECT_EQ(need(s, "iron").text, std::to_string(stock("iron")) + " / 10");
        EXPECT_EQ(need(s, "rock").text, std::to_string(stock("rock")) + " / 0");
        // Gold shows its cost alone, without the stock in front, unlike "19 / 20" for wood.
        EXPECT_EQ(need(s, "gold").text, "300");
        // A need of 0 is met by a stock of 0, so the resources this recipe does not use are green
        // too. At most one need is red in each case.
        for (const char* k : {"wood", "iron", "rock", "powder", "lava", "diamond", "gold", "gem"})
            EXPECT_EQ(need(s, k).color, c.red && std::string(c.red) == k ? kRed : kGreen) << k;
        Object& button = s.find("b_craftItem");
        // The tag decides whether a tap works, and the colour has to agree with it.
        EXPECT_EQ(button.tag, c.red ? "Untagged" : "Button");
        EXPECT_EQ(button.GetComponent<SpriteRenderer>()->color, c.red ? kGrey : kGreen);
        // The tap is made in the short cases as well, to show that nothing is taken and no record
        // is added. With plenty, 900 wood becomes 880 and 90000 gold becomes 89700.
        s.tap("b_craftItem");
        EXPECT_EQ(s.prefs().getString("items"), c.red ? "1" : "1;2");
        EXPECT_EQ(s.prefs().getInt("wood"), c.red ? stock("wood") : stock("wood") - 20);
        EXPECT_EQ(s.prefs().getInt("gold"), c.red ? stock("gold") : stock("gold") - 300);
    }
}

TEST(Craft, TwoCraftsMakeTwoCraftedRecordsAndUsingUpTheStockSwitchesTheButtonOff) {
    ShippedMenu s(7);
    // Enough for two hand axes and not for a third: after one craft 20 wood, 15 iron and 350 gold
    // are left, after two 0, 5 and 50.
    onTheCraftTab(s, {{"wood", 40}, {"iron", 25}, {"gold", 650}});
    s.tap("b_craftItem");
    EXPECT_EQ(s.find("b_craftItem").tag, "Button") << "enough is left for one more";
    s.tap("b_craftItem");
    EXPECT_EQ(s.prefs().getString("items"), "1;2;3");
    EXPECT_EQ(s.prefs().getString("weapon"), "1") << "a crafted weapon is not equipped";
    for (const char* number : {"2", "3"}) {
        auto record = WeaponRecord::tryParse(s.prefs().getString(number), 32);
        ASSERT_TRUE(record) << s.prefs().getString(number);
        // The selected recipe, the hand axe, makes weapon 4, so both records carry that index and
        // differ in their drawn values.
        EXPECT_EQ(record->weapNum, 4);
        EXPECT_TRUE(record->crafted());
        EXPECT_EQ(record->bonusFly, 0);
    }
    EXPECT_NE(s.prefs().getString("2"), s.prefs().getString("3")) << "each craft draws its own values";
    EXPECT_EQ(s.prefs().getInt("wood"), 0);
    EXPECT_EQ(s.prefs().getInt("iron"), 5);
    EXPECT_EQ(s.prefs().getInt("gold"), 50);
    EXPECT_EQ(s.find("b_craftItem").tag, "Untagged");
    EXPECT_EQ(need(s, "wood").color, kRed);
    // A press on the switched-off button makes nothing.
    s.tap("b_craftItem");
    EXPECT_EQ(s.prefs().getString("items"), "1;2;3");
}

TEST(Craft, AResourceRecipeAddsOneToItsCounterAndNoRecord) {
    ShippedMenu s;
    // Exactly the cost of one fire rune, so the three counters must end at 0.
    onTheCraftTab(s, {{"lava", 20}, {"powder", 10}, {"gold", 400}});
    s.tap("b_craftListL");  // from the first page round to the third
    s.tap("recipe3_1");     // the fire rune
    EXPECT_EQ(s.find(kCraft + "/t_craftName").GetComponent<TextMesh>()->text, "+1 Fire Rune");
    s.tap("b_craftItem");
    EXPECT_EQ(s.prefs().getInt("fireRune"), 1);
    EXPECT_EQ(s.prefs().getInt("lava"), 0);
    EXPECT_EQ(s.prefs().getInt("powder"), 0);
    EXPECT_EQ(s.prefs().getInt("gold"), 0);
    EXPECT_EQ(s.prefs().getString("items"), "1");
    // The number of the last record has not moved either, so a resource craft uses up no record
    // number.
    EXPECT_EQ(s.prefs().getInt("lastItem"), 1);
}

TEST(Craft, ThePagesGoRoundBothWays) {
    // Page n puts the view at x = 20 × (n - 1), so the third page is at 40. Left from the first
    // page and right from the third both wrap round.
    const struct {
        std::vector<const char*> presses;
        const char* shown;
        float x;
    } cases[] = {
        {{}, "1 / 3", 0},
        {{"b_craftListL"}, "3 / 3", 40},
        {{"b_craftListR"}, "2 / 3", 20},
        {{"b_craftListR", "b_craftListR", "b_craftListR"}, "1 / 3", 0},
        {{"b_craftListL", "b_craftListR"}, "1 / 3", 0},
    };
    for (const auto& c : cases) {
        ShippedMenu s;
        onTheCraftTab(s, {});
        for (const char* press : c.presses) s.tap(press);
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(s.find("t_craftListNum").GetComponent<TextMesh>()->text, c.shown);
        // Compared exactly and straight after the last tap, so the view must already stand at its
        // page.
        EXPECT_EQ(s.find("_CraftView").localPosition().x, c.x);
    }
}

TEST(Craft, ACraftedRecordDrawsEveryValueOfItsRanges) {
    std::map<std::string, std::set<int>> seen;
    Random random(5);
    // The widest range, stun, has 100 values. If they are equally likely, 4000 draws miss a given
    // one with a chance of 0.99 to the power 4000, practically nil, and the fixed seed keeps the
    // outcome the same from run to run.
    for (int i = 0; i < 4000; ++i) {
        WeaponRecord r = craftItem::craftedRecord(23, random);
        ASSERT_EQ(r.weapNum, 23);
        ASSERT_EQ(r.origin, "crafted");
        seen["level"].insert(r.level);
        seen["damage"].insert(r.bonusDamage);
        seen["crit"].insert(r.bonusCrit);
        seen["stun"].insert(r.bonusStun);
        seen["disarm"].insert(r.bonusDisarm);
        seen["fly"].insert(r.bonusFly);
        seen["weight"].insert(r.bonusWeight);
    }
    const struct {
        const char* field;
        int low, high;
    } ranges[] = {{"level", 2, 11},  {"damage", -5, 20}, {"crit", 0, 10}, {"stun", 10, 109},
                  {"disarm", 0, 10}, {"fly", 0, 0},      {"weight", 0, 9}};
    // A set is sorted and holds no duplicates, so its ends are the extremes, and its size shows
    // that no value between them is missing: damage from -5 to 20 must give 26.
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.field);
        EXPECT_EQ(*seen[r.field].begin(), r.low);
        EXPECT_EQ(*seen[r.field].rbegin(), r.high);
        EXPECT_EQ(static_cast<int>(seen[r.field].size()), r.high - r.low + 1);
    }
}

// The rule names the recipe's field in the file a modder edits.
TEST(Craft, TheContentRuleRefusesRecipesTheTabCannotCraft) {
    // Done before any content is checked, since the templates below name game components by type.
    registerGameComponents(TypeRegistry::global());
    const struct {
        const char* what;
        const char* recipe;   // the second recipe's craftItem fields
        const char* pointer;  // of the field named, in the template's file
        const char* message;
    } cases[] = {
        {"a weapon that is no number", R"("identificator": "axe")",
         "/object/children/1/components/0/identificator", "not \"axe\""},
        {"a negative index", R"("identificator": "-1")", "/object/children/1/components/0/identificator",
         "not \"-1\""},
        {"a misspelt resource", R"("itsResource": true, "identificator": "fireRun")",
         "/object/children/1/components/0/identificator", "not \"fireRun\""},
        {"a negative amount", R"("identificator": "3", "iron": -4)", "/object/children/1/components/0/iron",
         "0 or more iron"},
        {"a second recipe selected first", R"("identificator": "3", "targetFirst": true)",
         "/object/children/1/components/0/targetFirst", "one is selected first"},
        {"nothing wrong", R"("identificator": "3", "itsResource": false)", nullptr, nullptr},
        {"a good resource", R"("itsResource": true, "identificator": "scrollUpgrade")", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        // Recipe a is valid and already selected first, so a fault lies in recipe b, where the
        // case's fields are spliced in. That is why the pointers go through children/1, even when
        // two recipes both ask to be first.
        dir.write("templates/Tab.json", std::string(R"({"template": "Tab", "object": {"name": "200.Craft",
            "components": [{"type": "mainCraftSystem"}], "children": [
              {"name": "a", "tag": "CraftItem", "components": [{"type": "craftItem", "identificator": "1", "targetFirst": true}]},
              {"name": "b", "tag": "CraftItem", "components": [{"type": "craftItem", )") +
                                            c.recipe + "}]}]}}");
        std::string all;
        int found = 0;
        auto problems = checkContent(dir.path().string());
        for (auto& p : problems) {
            all += p.toString() + "\n";
            // File, pointer and message must match in the same problem, and exactly one may do so.
            // Testing c.pointer first keeps the null message of the good cases out of find.
            if (c.pointer && p.file.find("Tab.json") != std::string::npos && p.pointer == c.pointer &&
                p.message.find(c.message) != std::string::npos)
                ++found;
        }
        // A bad recipe may raise other problems besides the expected one, but a good one must
        // raise none at all.
        if (c.pointer) EXPECT_EQ(found, 1) << all;
        else EXPECT_TRUE(problems.empty()) << all;
    }
}

}  // namespace
