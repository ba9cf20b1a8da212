// The skins tab of the shipped menu: the list with prices, owned marks and the worn skin, the
// preview, buying with gold and wearing, a hand-edited worn skin, and the battle afterwards.

#include "battle/Stats.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "profile/SkinCollector.h"
#include "tests/battle/WeaponMainFixture.h"
#include "tests/menu/ShippedMenu.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace tb;
using tb::test::LogCapture;
using tb::test::ShippedMenu;

namespace {

const std::string kList = "itemsScreen/ItemMenus/300.Skin/skinsView";
std::string item(int skin) { return kList + "/" + std::to_string(skin); }

// A player on the skins tab with this gold and these keys.
void onTheSkinsTab(ShippedMenu& s, int gold, const std::map<std::string, int>& keys = {}) {
    s.open();
    s.prefs().setInt("gold", gold);
    for (auto& [k, v] : keys) s.prefs().setInt(k, v);
    s.open();
    s.tap("b_items");
    s.tap("b_skin");
}

SkinCollector& catalogue(ShippedMenu& s) { return *SkinCollector::find(s.world()); }
// The marker stands on the item (up to the rounding of a position set through its parents).
void expectOn(ShippedMenu& s, const std::string& marker, const std::string& path) {
    EXPECT_LT(glm::distance(s.find(marker).position(), s.find(path).position()), 1e-4f)
        << marker << " on " << path;
}
std::string text(ShippedMenu& s, const std::string& path) {
    return s.find(path).GetComponent<TextMesh>()->text;
}
const SpriteRef& sprite(ShippedMenu& s, const std::string& path) {
    return s.find(path).GetComponent<SpriteRenderer>()->sprite;
}

TEST(Skins, TheListShowsEverySkinWithItsPriceOrItsOwnedMarkAndMarksTheWornOne) {
    ShippedMenu s;
    // Skin 5 holds 2: only 1 means owned.
    onTheSkinsTab(s, 0, {{"s3", 1}, {"s5", 2}, {"curSkin", 3}});
    SkinCollector& cat = catalogue(s);
    Object& list = s.find(kList);
    ASSERT_EQ(cat.count(), 16);
    for (int i = 0; i < cat.count(); ++i) {
        SCOPED_TRACE(i);
        Object& o = s.find(item(i));
        EXPECT_EQ(o.GetComponent<SpriteRenderer>()->sprite, cat.head[static_cast<size_t>(i)]);
        EXPECT_EQ(text(s, item(i) + "/t_name"), cat.skinName[static_cast<size_t>(i)]);
        const bool owned = i == 0 || i == 3;
        EXPECT_EQ(s.exists(item(i) + "/cost"), !owned);
        if (!owned)
            EXPECT_EQ(text(s, item(i) + "/cost"), std::to_string(cat.skinPrice[static_cast<size_t>(i)]));
        // Five a row from 0.001, later rows from 0; all sixteen in view.
        const glm::vec3 offset = o.position() - list.position();
        EXPECT_NEAR(offset.x, (i % 5) * 1.5f + (i < 5 ? 0.001f : 0), 1e-4);
        EXPECT_NEAR(offset.y, 0.001f - (i / 5) * 1.5f, 1e-4);
    }
    expectOn(s, "currentSkin", item(3));
    EXPECT_EQ(text(s, "t_hpSkinBonus"), fmt::format("+{}", cat.hpBonus[3]));
    EXPECT_EQ(sprite(s, "headSkin"), cat.head[3]);
    EXPECT_EQ(sprite(s, "bodySkin"), cat.body[3]);
    EXPECT_EQ(sprite(s, "hand2Skin"), cat.hand[3]);
    EXPECT_EQ(sprite(s, "leg1Skin"), cat.leg[3]);
    EXPECT_FALSE(s.find("b_buySkin").activeSelf());
    EXPECT_FALSE(s.find("b_useSkin").activeSelf());
}

TEST(Skins, BuyingTakesTheGoldOwnsAndWearsTheSkin) {
    const int skin = 4, price = 1200;
    const struct {
        int gold;
        bool canBuy;
    } cases[] = {{price, true}, {price + 1, true}, {price - 1, false}, {-300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gold);
        ShippedMenu s;
        onTheSkinsTab(s, c.gold);
        s.tap(item(skin));
        EXPECT_EQ(sprite(s, "headSkin"), catalogue(s).head[skin]) << "the preview shows the touched skin";
        EXPECT_EQ(text(s, "t_hpSkinBonus"), "+15");
        Object& buy = s.find("b_buySkin");
        ASSERT_TRUE(buy.activeSelf());
        EXPECT_FALSE(s.find("b_useSkin").activeSelf());
        EXPECT_EQ(text(s, "t_priceSkin"), std::to_string(price));
        EXPECT_EQ(buy.tag, c.canBuy ? "Button" : "Untagged");
        EXPECT_EQ(buy.GetComponent<SpriteRenderer>()->color,
                  (c.canBuy ? Color{0, 1, 0, 1} : Color{0.5f, 0.5f, 0.5f, 1}));
        s.tap("b_buySkin");
        EXPECT_EQ(s.prefs().getInt("gold"), c.canBuy ? c.gold - price : c.gold);
        EXPECT_EQ(s.prefs().getInt("s4"), c.canBuy ? 1 : 0);
        EXPECT_EQ(s.prefs().getInt("curSkin"), c.canBuy ? skin : 0);
        EXPECT_EQ(text(s, "t_gold"), std::to_string(s.prefs().getInt("gold")));
        if (!c.canBuy) continue;
        EXPECT_FALSE(s.find("b_buySkin").activeSelf());
        EXPECT_FALSE(s.find("b_useSkin").activeSelf());
        EXPECT_FALSE(s.exists(item(skin) + "/cost"));
        expectOn(s, "currentSkin", item(skin));
    }
}

TEST(Skins, AnOwnedSkinIsWornWithoutPaying) {
    ShippedMenu s;
    onTheSkinsTab(s, 500, {{"s2", 1}, {"curSkin", 0}});
    const struct {
        int skin;
    } cases[] = {{2}, {0}, {0}};  // the last wears the skin already worn: the same value again
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skin);
        s.tap(item(c.skin));
        EXPECT_FALSE(s.find("b_buySkin").activeSelf());
        ASSERT_TRUE(s.find("b_useSkin").activeSelf());
        s.tap("b_useSkin");
        EXPECT_EQ(s.prefs().getInt("curSkin"), c.skin);
        EXPECT_FALSE(s.find("b_useSkin").activeSelf());
        expectOn(s, "currentSkin", item(c.skin));
        EXPECT_EQ(s.prefs().getInt("gold"), 500);
    }
}

// A hand-edited worn skin is shown as a battle wears it (skin 0); the profile keeps its value.
TEST(Skins, AWornSkinPastTheCatalogueShowsTheFirstSkin) {
    for (int worn : {16, 999, -1}) {
        SCOPED_TRACE(worn);
        ShippedMenu s;
        LogCapture log;
        onTheSkinsTab(s, 0, {{"curSkin", worn}, {"s16", 1}});
        EXPECT_EQ(sprite(s, "headSkin"), catalogue(s).head[0]);
        EXPECT_EQ(text(s, "t_hpSkinBonus"), "+0");
        EXPECT_TRUE(log.has("\"curSkin\" holds " + std::to_string(worn))) << log.text();
        EXPECT_EQ(s.prefs().getInt("curSkin"), worn);
        EXPECT_FALSE(s.exists(item(16)));
        s.tap(item(1));
        EXPECT_EQ(text(s, "t_hpSkinBonus"), "+5") << "the tab still works";
    }
}

// The skin bought in the menu is what the player's fighter wears in the next battle, with its
// health bonus on top of what the fighter has with the first skin.
TEST(Skins, TheNextBattleWearsTheBoughtSkinWithItsHealth) {
    auto battle = [](bool buy) {
        ShippedMenu s;
        onTheSkinsTab(s, 5000);
        if (buy) {
            s.tap(item(4));
            s.tap("b_buySkin");
        }
        s.ok({{"cmd", "load"}, {"scene", "TrainingRoom"}});
        s.step(3);
        Object& hero = s.find("HERO");
        std::string head;
        for (auto* r : s.find("HERO/HEAD").GetComponentsInChildren<SpriteRenderer>(true))
            head = r->sprite.name;
        return std::make_pair(hero.GetComponent<Stats>()->maxHp, head);
    };
    auto [plainHp, plainHead] = battle(false);
    auto [robotHp, robotHead] = battle(true);
    EXPECT_EQ(plainHead, "skins/0_head");
    EXPECT_EQ(robotHead, "skins/4_head");
    EXPECT_FLOAT_EQ(robotHp - plainHp, 15);
}

}  // namespace
