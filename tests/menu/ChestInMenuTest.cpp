// Chests opened in the shipped menu, as the shop's offers and the reward calendar open them: under
// the camera, with every type's payout and the screens it refreshes.

#include "engine/content/ContentDb.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "menu/ChestAnimOpen.h"
#include "menu/Menu.h"
#include "profile/WeaponCollector.h"
#include "profile/WeaponRecord.h"
#include "tests/menu/ShippedMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace tb;
using tb::test::ShippedMenu;

namespace {

std::string text(Object* o) { return o ? o->GetComponent<TextMesh>()->text : "(none)"; }

ChestAnimOpen& openChest(ShippedMenu& s, int type, int amount) {
    const TemplateAsset* asset = s.world().content()->findTemplate("results/ChestOpenMenu");
    EXPECT_TRUE(asset);
    Object& cam = Camera::main()->gameObject();
    Object& chest = s.world().Instantiate(TemplateRef{"results/ChestOpenMenu", asset}, cam.position(),
                                          glm::quat(1, 0, 0, 0), &cam);
    auto* opening = chest.GetComponent<ChestAnimOpen>();
    opening->chestType = type;
    opening->chestAmount = amount;
    return *opening;
}

// The weapon a chest handed out: the new record, plain, of an index within [low, high], shown on
// the chest.
void expectWeapon(ShippedMenu& s, ChestAnimOpen& chest, const std::string& number, int low, int high) {
    auto record =
        WeaponRecord::tryParse(s.prefs().getString(number), WeaponCollector::find(s.world())->size());
    ASSERT_TRUE(record) << s.prefs().getString(number);
    EXPECT_GE(record->weapNum, low);
    EXPECT_LE(record->weapNum, high);
    EXPECT_EQ(s.prefs().getString(number), WeaponRecord::plain(record->weapNum).format());
    EXPECT_EQ(chest.GetWeapon->GetComponent<SpriteRenderer>()->sprite,
              WeaponCollector::find(s.world())->entry(record->weapNum)->picture);
}

TEST(ChestInTheMenu, EveryTypeOpensAndRefreshesWhatItChanged) {
    const struct {
        int type, amount;
        std::function<void(ShippedMenu&, ChestAnimOpen&)> check;
    } cases[] = {
        {1, 0,
         [](ShippedMenu& s, ChestAnimOpen& chest) {
             for (const char* k : {"wood", "iron", "rock", "powder", "lava", "diamond"}) {
                 EXPECT_GE(s.prefs().getInt(k), 42) << k;
                 EXPECT_LE(s.prefs().getInt(k), 85) << k;
             }
             // The craft tab's selected recipe (the hand axe, 20 wood) shows the new stock, and the
             // chest's own panel keeps what it paid.
             Object* craftWood = s.world().FindAny("itemsScreen/ItemMenus/200.Craft/need_wood/t_wood");
             EXPECT_EQ(text(craftWood), std::to_string(s.prefs().getInt("wood")) + " / 20");
             EXPECT_EQ(text(chest.GetResorces->findChild("c_wood/t_wood")),
                       std::to_string(s.prefs().getInt("wood")));
         }},
        {2, 0,
         [](ShippedMenu& s, ChestAnimOpen&) {
             for (const char* k : {"fireRune", "starRune", "sunRune", "lightningRune", "waterRune"}) {
                 EXPECT_GE(s.prefs().getInt(k), 2) << k;
                 EXPECT_LE(s.prefs().getInt(k), 5) << k;
             }
         }},
        {3, 0,
         [](ShippedMenu& s, ChestAnimOpen&) {
             EXPECT_EQ(s.prefs().getInt("gem"), 15 + 40);
             EXPECT_EQ(text(s.world().FindAny("t_gem")), "55") << "the menu's money texts follow";
         }},
        {3, 100, [](ShippedMenu& s, ChestAnimOpen&) { EXPECT_EQ(s.prefs().getInt("gem"), 115); }},
        {4, 0, [](ShippedMenu& s, ChestAnimOpen&) { EXPECT_EQ(s.prefs().getInt("scrollUpgrade"), 1); }},
        {-1, 0,
         [](ShippedMenu& s, ChestAnimOpen& chest) {
             // Through the menu: its copy of the list follows and the items button is marked.
             EXPECT_EQ(s.prefs().getString("items"), "1;2");
             EXPECT_EQ(s.world().FindAny("Menu")->GetComponent<Menu>()->items, "1;2");
             EXPECT_EQ(s.world().FindAny("redMarkerItems")->localPosition().y, 2.16f);
             expectWeapon(s, chest, "2", 0, 14);
         }},
        {-2, 0, [](ShippedMenu& s, ChestAnimOpen& chest) { expectWeapon(s, chest, "2", 7, 20); }},
        {-105, 0,
         [](ShippedMenu& s, ChestAnimOpen& chest) {
             // Straight into the profile; a weapon bought right after is the next record, and
             // both stay listed.
             EXPECT_EQ(s.prefs().getString("items"), "1;2");
             expectWeapon(s, chest, "2", 15, 20);
             // The player finds it on the items screen at once, not only after the next visit.
             EXPECT_EQ(s.world().FindAny("Menu")->GetComponent<Menu>()->items, "1;2");
             EXPECT_NE(s.world().FindAny("itemsView")->findChild("2"), nullptr);
             s.prefs().setInt("gem", 1000);
             s.tap("b_shop");
             s.tap("b_other");
             s.tap("shopScreen/ShopMenu/otherTab/weaponOffer1/b_buyWeap");
             EXPECT_EQ(s.prefs().getString("items"), "1;2;3");
         }},
        {-110, 0, [](ShippedMenu& s, ChestAnimOpen& chest) { expectWeapon(s, chest, "2", 18, 24); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " amount " + std::to_string(c.amount));
        ShippedMenu s;
        s.open();
        ChestAnimOpen& chest = openChest(s, c.type, c.amount);
        s.step(89);  // 1.48 s
        EXPECT_EQ(chest.step, 0);
        s.step(3);
        ASSERT_EQ(chest.step, 1);
        EXPECT_EQ(chest.GetWeapon->activeSelf(), c.type < 0);
        EXPECT_EQ(chest.GetResorces->activeSelf(), c.type > 0);
        c.check(s, chest);
    }
}

}  // namespace
