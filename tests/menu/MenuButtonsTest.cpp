// The menu's button table, one row per button name: what pressing it (a tap through the camera)
// does to the profile, the screens and the objects. Screens of later work are absent here, so their
// rows show that the menu goes on without them.

#include "menu/Menu.h"

#include "engine/audio/AudioSystem.h"
#include "engine/platform/Clock.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "tests/menu/MenuFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace tb;
using tb::test::MenuWorld;

namespace {

// Looks for an exact match, so "SetSelected:" is not satisfied by "SetSelected:tile7". The log is
// static and outlives a MenuWorld, so a caller that wants only recent messages has to clear it
// first.
bool got(const std::string& message) {
    auto& log = MenuWorld::received();
    return std::find(log.begin(), log.end(), message) != log.end();
}

// The open screen is told by the x of the "Menu" object, which the menu shifts to bring a screen
// into view; at 0 it has not moved.
float menuX(MenuWorld& m) { return m.find("Menu").position().x; }

// One table entry. A null `before` is skipped, while `check` is called for each row and so must be
// set.
struct Row {
    const char* button;
    std::function<void(MenuWorld&)> before;  // after the first frame, before the tap
    std::function<void(MenuWorld&)> check;
    bool catalogue = false;  // the row needs the weapon catalogue (MenuOptions::catalogue)
};

// Each row gets its own world and profile, so rows do not depend on their order and a new one can
// go anywhere. The tap itself is made by the loop at the end; a row supplies only what comes
// before and after it.
TEST(MenuButtons, EveryButtonDoesWhatItsRowSays) {
    auto screen = [](float x) { return [x](MenuWorld& m) { EXPECT_EQ(menuX(m), x); }; };
    // Taps the tile so that a record is selected, which the equip and upgrade rows then act on.
    auto selectRecord = [](MenuWorld& m) { m.tap("tile7"); };
    const Row rows[] = {
        {"b_arrowRight", nullptr, [](MenuWorld& m) { EXPECT_EQ(m.menu().storeModeNum, 1); }},
        {"b_arrowLeft", nullptr, [](MenuWorld& m) { EXPECT_EQ(m.menu().sceneNameLoad, "TrainingRoom"); }},
        {"b_spin", nullptr, [](MenuWorld& m) { EXPECT_EQ(m.world().sceneName(), "Menu") << "no wheel yet: nothing"; }},
        {"b_spinMenu", nullptr, screen(Menu::kWheelX)},
        {"b_achievements", nullptr,
         [](MenuWorld& m) {
             // Besides the screen change, opening the achievements moves their red marker far out
             // of view.
             EXPECT_EQ(menuX(m), Menu::kAchievementsX);
             EXPECT_EQ(m.find("redMarkerAchi").localPosition(), glm::vec3(-9999, 9999, 0));
         }},
        {"b_achi", nullptr, [](MenuWorld& m) { EXPECT_EQ(menuX(m), 0); }},
        {"b_freeSpin", nullptr,
         [](MenuWorld& m) {
             // 2026-12-22 10:30:15 plus an hour, minutes written twice.
             EXPECT_EQ(m.prefs().getString("spine"), "26122211301530");
         }},
        {"b_info", nullptr, screen(Menu::kInfoX)},
        {"b_sound", nullptr,
         [](MenuWorld& m) {
             // The button is a toggle: the first tap mutes and fades the icon to 0.6, the second
             // restores both to 1.
             EXPECT_EQ(m.world().audio()->masterVolume(), 0);
             EXPECT_FLOAT_EQ(m.find("b_sound").GetComponent<SpriteRenderer>()->color.a, 0.6f);
             m.tap("b_sound");
             EXPECT_EQ(m.world().audio()->masterVolume(), 1);
             EXPECT_FLOAT_EQ(m.find("b_sound").GetComponent<SpriteRenderer>()->color.a, 1);
         }},
        {"b_shop", nullptr,
         [](MenuWorld& m) {
             // Taking kShopX off gives the place where the button stood before the menu moved, and
             // the highlight is expected there. The "b_shopRew" row compares with the button's
             // shifted place instead.
             EXPECT_EQ(menuX(m), Menu::kShopX);
             // The highlight went with the button, and the button with the menu.
             EXPECT_EQ(m.find("bg_buttonMain").position(), m.find("b_shop").position() - glm::vec3(Menu::kShopX, 0, 0));
         }},
        {"b_story", [](MenuWorld& m) { m.tap("b_online"); }, screen(Menu::kStoryX)},
        {"b_online", nullptr, screen(Menu::kArenaX)},
        {"b_items",
         [](MenuWorld& m) { m.prefs().setInt("HaveNewWeap", 1); },
         [](MenuWorld& m) {
             // The flag was set to 1 before the tap, so reading 0 proves that opening the screen
             // cleared it. The marker is parked by its y alone: 999 here, against 2.16 when
             // "b_additem" shows it.
             EXPECT_EQ(menuX(m), Menu::kItemsX);
             EXPECT_EQ(m.prefs().getInt("HaveNewWeap"), 0);
             EXPECT_EQ(m.find("redMarkerItems").localPosition(), glm::vec3(2.71f, 999, 0));
         }},
        {"b_shopRew", nullptr,
         [](MenuWorld& m) {
             EXPECT_EQ(menuX(m), Menu::kShopX);
             // Onto "b_shop" where it is now, on the shop screen.
             EXPECT_EQ(m.find("bg_buttonMain").position(), m.find("b_shop").position());
         }},
        {"b_play", nullptr, [](MenuWorld& m) { EXPECT_EQ(m.world().sceneName(), "1"); }},
        {"b_rateIt", nullptr,
         [](MenuWorld& m) {
             // Both answers remove the panel and differ in the stored count: 100 here, 0 for
             // "b_notNow".
             EXPECT_EQ(m.prefs().getInt("RateIts"), 100);
             EXPECT_FALSE(m.exists("RateItPanel"));
         }},
        {"b_notNow", nullptr,
         [](MenuWorld& m) {
             EXPECT_EQ(m.prefs().getInt("RateIts"), 0);
             EXPECT_FALSE(m.exists("RateItPanel"));
         }},
        {"b_insta", nullptr, [](MenuWorld& m) { EXPECT_EQ(m.menu().instaRew > 0, true); }},
        {"b_playMultiplayer", nullptr,
         [](MenuWorld& m) { EXPECT_EQ(m.world().sceneName().substr(1), "multiplayer1v1"); }},
        // A tester's button: shown once developer mode is switched on (as a settings panel would).
        {"b_additem",
         [](MenuWorld& m) {
             // The menu has already started when this runs, so the row asks it to show the buttons
             // after changing the preference.
             m.prefs().setInt("DevMode", 1);
             m.menu().ShowDeveloperButtons();
         },
         [](MenuWorld& m) {
             // The profile began with "3;4", so the new record is appended as 5. Its own key "5"
             // holds the entry, whose leading number must lie from 10 to 24, both included.
             EXPECT_EQ(m.prefs().getString("items"), "3;4;5");
             int entry = std::stoi(m.prefs().getString("5"));
             EXPECT_GE(entry, 10);
             EXPECT_LE(entry, 24);
             EXPECT_EQ(m.prefs().getString("weapon"), "3") << "a new weapon is not equipped";
             EXPECT_EQ(m.find("redMarkerItems").localPosition(), glm::vec3(2.71f, 2.16f, 0));
             EXPECT_TRUE(m.exists("itemsView/5")) << "its tile is in the grid";
         },
         true},
        {"b_delete",
         [](MenuWorld& m) {
             // The tapped tile's name becomes the selected record, so renaming "tile7" to "4"
             // selects a record that is really in "3;4" and can be deleted.
             m.find("tile7").setName("4");
             m.tap("4");
         },
         [](MenuWorld& m) {
             // The list is kept twice, in the profile and in the menu's own field, and both must
             // lose the record.
             EXPECT_EQ(m.prefs().getString("items"), "3");
             EXPECT_EQ(m.menu().items, "3");
             EXPECT_FALSE(m.exists("itemsView/4")) << "its tile goes";
             EXPECT_TRUE(m.exists("4")) << "an object of that name elsewhere stays";
             // Nothing after the colon means the selection was emptied. The log is cleared after
             // `before`, so this comes from the delete tap and not from selecting "4".
             EXPECT_TRUE(got("SetSelected:"));
             EXPECT_FLOAT_EQ(m.find("b_equip").position().x, -10000);
         }},
        {"b_shopItem", nullptr, [](MenuWorld& m) { EXPECT_TRUE(m.exists("b_shopItem")); }},
        {"b_destroyParent", nullptr,
         [](MenuWorld& m) {
             EXPECT_FALSE(m.exists("outer"));
             EXPECT_TRUE(m.exists("Menu"));
         }},
        {"b_destroyParent2", nullptr,
         [](MenuWorld& m) {
             EXPECT_FALSE(m.exists("holder2"));
             EXPECT_TRUE(m.exists("Menu"));
         }},
        {"b_equip", selectRecord,
         [](MenuWorld& m) {
             // The profile started with "3" equipped; the selected name replaces it in the
             // preference and in the menu's field. The button is then parked at x -10000, as there
             // is nothing left to equip.
             EXPECT_EQ(m.prefs().getString("weapon"), "tile7");
             EXPECT_EQ(m.menu().weapon, "tile7");
             EXPECT_EQ(m.find("b_equip").position(), glm::vec3(-10000, -3, 0));
         }},
        {"b_upgrade", selectRecord,
         [](MenuWorld& m) {
             // The path checks the parent too: the panel must be a copy placed under "0.weapon",
             // at its origin.
             Object& panel = m.find("0.weapon/Upgrade(Clone)");
             EXPECT_EQ(panel.localPosition(), glm::vec3(0));
             EXPECT_TRUE(got("SetUpgradePanel:tile7"));
         }},
        {"b_weapons", [](MenuWorld& m) { m.tap("b_craft"); },
         [](MenuWorld& m) {
             // Going to the craft tab first puts "ItemMenus" at y 200, so finding it at 0 shows
             // that this tap moved it back.
             EXPECT_EQ(m.find("ItemMenus").localPosition(), glm::vec3(0));
             EXPECT_EQ(m.find("itemButtonSelect").position(), m.find("b_weapons").position());
         }},
        {"b_character", nullptr, [](MenuWorld& m) { EXPECT_EQ(m.find("ItemMenus").localPosition(), glm::vec3(0, 100, 0)); }},
        {"b_craft", nullptr, [](MenuWorld& m) { EXPECT_EQ(m.find("ItemMenus").localPosition(), glm::vec3(0, 200, 0)); }},
        {"b_skin", nullptr, [](MenuWorld& m) { EXPECT_EQ(m.find("ItemMenus").localPosition(), glm::vec3(0, 300, 0)); }},
        {"b_offerDay", [](MenuWorld& m) { m.tap("b_other"); },
         [](MenuWorld& m) {
             // The same approach as for the weapons tab: "b_other" leaves "ShopMenu" at y 300
             // first.
             EXPECT_EQ(m.find("ShopMenu").localPosition(), glm::vec3(0));
             EXPECT_EQ(m.find("shopButtonSelect").position(), m.find("b_offerDay").position());
         }},
        {"b_chests", nullptr, [](MenuWorld& m) { EXPECT_EQ(m.find("ShopMenu").localPosition(), glm::vec3(0, 100, 0)); }},
        {"b_resources", nullptr, [](MenuWorld& m) { EXPECT_EQ(m.find("ShopMenu").localPosition(), glm::vec3(0, 200, 0)); }},
        {"b_other", nullptr, [](MenuWorld& m) { EXPECT_EQ(m.find("ShopMenu").localPosition(), glm::vec3(0, 300, 0)); }},
        {"b_skillLevelUp", [](MenuWorld& m) { m.prefs().setInt("charLevel", 4); },
         [](MenuWorld& m) {
             // The profile holds 100 gems and the price at charLevel 4 is 38, leaving 62 in both
             // the preference and the label.
             EXPECT_EQ(m.prefs().getInt("gem"), 100 - 38);
             EXPECT_EQ(m.find("t_gem").GetComponent<TextMesh>()->text, "62");
             auto& log = MenuWorld::received();
             auto skill = std::find(log.begin(), log.end(), "RandomSkill");
             ASSERT_NE(skill, log.end());
             // The search starts at the "RandomSkill" message, not at the start of the log, so an
             // update sent only before it would fail the row.
             EXPECT_NE(std::find(skill, log.end(), "UpdateSkillsInfo"), log.end()) << "after the new skill";
         }},
        {"b_buyWeap", nullptr, [](MenuWorld& m) { EXPECT_TRUE(m.exists("weaponOffer")) << "no shop yet: nothing"; }},
        {"b_1v1", [](MenuWorld& m) { m.prefs().setString("MultiplayerMode", "multiplayer5"); },
         [](MenuWorld& m) {
             // The mode was set to "multiplayer5" beforehand, so the new value can only come from
             // the tap.
             EXPECT_EQ(m.prefs().getString("MultiplayerMode"), "multiplayer1v1");
             EXPECT_EQ(m.find("multiplayerSelect").position(), m.find("b_1v1").position());
         }},
        {"b_5players", nullptr, [](MenuWorld& m) { EXPECT_EQ(m.prefs().getString("MultiplayerMode"), "multiplayer5"); }},
        {"b_5noweapon", nullptr, [](MenuWorld& m) { EXPECT_EQ(m.prefs().getString("MultiplayerMode"), "multiplayer5nw"); }},
        {"b_receive2dailyRew", nullptr,
         [](MenuWorld& m) {
             // The panel closes but gold stays at the 500 the profile began with: no payout is
             // added.
             EXPECT_FALSE(m.exists("DailyReward(Clone)"));
             EXPECT_EQ(m.prefs().getInt("gold"), 500);
         }},
        {"b_unknown", nullptr,
         [](MenuWorld& m) {
             // A name outside the table must leave the menu where it was and the item list
             // unchanged.
             EXPECT_EQ(menuX(m), 0);
             EXPECT_EQ(m.prefs().getString("items"), "3;4");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        MenuWorld m;
        // Written before start() so that the menu starts on this profile. The checks above rely on
        // these values: items "3;4", weapon "3", 500 gold and 100 gems.
        m.returning({"1", "3;4", 4, "3", 500, 100});
        PrefStore& p = m.prefs();
        m.start({.catalogue = row.catalogue});
        m.frames(1);
        if (row.before) row.before(m);
        // Cleared after `before`, so that got() sees only what the row's own tap sent.
        MenuWorld::received().clear();
        m.tap(row.button);
        row.check(m);
    }
}

// A touched inventory tile is selected; the equip button shows unless it is the equipped record.
TEST(MenuButtons, TouchingATileSelectsIt) {
    // An x below -9000 marks the parked button, which is compared in world space; otherwise
    // equipAt is a local position. With "3" equipped, touching "tile7" shows the button at (5.93,
    // -0.85); with "tile7" itself equipped, it stays parked at x -10000.
    struct Case {
        const char* equipped;
        glm::vec3 equipAt;
    } cases[] = {{"3", {5.93f, -0.85f, 0}}, {"tile7", {-10000, -3, 0}}};
    for (const Case& c : cases) {
        MenuWorld m;
        m.prefs().setInt("firstStart", 1);
        m.prefs().setString("weapon", c.equipped);
        m.start();
        m.frames(1);
        m.tap("tile7");
        EXPECT_EQ(m.menu().selectedItem, "tile7");
        EXPECT_EQ(m.find("pickItem").position(), m.find("tile7").position());
        EXPECT_TRUE(got("SetSelected:tile7"));
        Object& equip = m.find("b_equip");
        EXPECT_EQ(c.equipAt.x < -9000 ? equip.position() : equip.localPosition(), c.equipAt) << c.equipped;
    }
}

}  // namespace
