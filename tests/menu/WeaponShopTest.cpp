// The shop's weapon page in the shipped menu: the daily draw of the four offers, what an offer
// shows, buying with gems, and offers a hand-edited profile names wrongly.

#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "menu/ShopMainMenu.h"
#include "profile/Profile.h"
#include "profile/WeaponCollector.h"
#include "tests/battle/WeaponMainFixture.h"
#include "tests/menu/ShippedMenu.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace tb;
using tb::test::LogCapture;
using tb::test::ShippedMenu;

namespace {

const std::string kOffers = "shopScreen/ShopMenu/otherTab/weaponOffer";

std::string offer(int slot) { return kOffers + std::to_string(slot); }

// A returning player on the 5th of March whose offers of the day are already drawn.
void offersOfTheDay(ShippedMenu& s, const int (&weapons)[4], int gems) {
    s.setClock("2026-03-05T10:00:00");
    s.open();
    for (int slot = 1; slot <= 4; ++slot)
        s.prefs().setInt("weaponShop" + std::to_string(slot), weapons[slot - 1]);
    s.prefs().setInt("weaponChange", 5);
    s.prefs().setInt("gem", gems);
    s.open();
    s.tap("b_shop");
    s.tap("b_other");
}

TEST(WeaponShop, EachOfferIsDrawnFromItsOwnRange) {
    const int n = 32;
    std::map<int, std::set<int>> seen;
    for (uint64_t seed : {1u, 2u, 3u}) {
        auto prefs = PrefStore::inMemory();
        Random random(seed);
        for (int draw = 0; draw < 1500; ++draw) {
            ShopMainMenu::drawOffers(Profile(*prefs), random, n);
            for (int slot = 1; slot <= 4; ++slot)
                seen[slot].insert(prefs->getInt("weaponShop" + std::to_string(slot)));
        }
    }
    auto range = [](int from, int to) {
        std::set<int> all;
        for (int i = from; i <= to; ++i) all.insert(i);
        return all;
    };
    EXPECT_EQ(seen[1], range(0, 14)) << "the first offer is always a common weapon, never tinted";
    EXPECT_EQ(seen[2], range(5, n - 1));
    EXPECT_EQ(seen[3], range(15, n - 1));
    EXPECT_EQ(seen[4], range(15, n - 1));
}

// Only the day of the month counts: the 5th of the next month is the same day.
TEST(WeaponShop, OffersAreDrawnOnTheFirstVisitOfANewDayOfTheMonth) {
    const struct {
        int storedDay;
        const char* now;
        bool drawn;
    } cases[] = {
        {0, "2026-03-05T10:00:00", true},  // a fresh profile
        {5, "2026-03-05T23:59:00", false}, {5, "2026-04-05T08:00:00", false},
        {5, "2026-03-06T00:01:00", true},  {31, "2026-04-01T09:00:00", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        ShippedMenu s;
        s.open();
        // Offers no draw makes: slots 3 and 4 are always drawn from 15 on.
        for (int slot = 1; slot <= 4; ++slot) s.prefs().setInt("weaponShop" + std::to_string(slot), 3);
        s.prefs().setInt("weaponChange", c.storedDay);
        s.setClock(c.now);
        s.open();
        const int today = std::stoi(std::string(c.now).substr(8, 2));
        EXPECT_EQ(s.prefs().getInt("weaponChange"), c.drawn ? today : c.storedDay);
        EXPECT_EQ(s.prefs().getInt("weaponShop3") >= 15, c.drawn);
        // A second visit the same day keeps what was drawn.
        const int third = s.prefs().getInt("weaponShop3");
        s.open();
        EXPECT_EQ(s.prefs().getInt("weaponShop3"), third);
    }
}

TEST(WeaponShop, AnOfferShowsItsWeaponTierAndPriceFromTheCatalogue) {
    ShippedMenu s;
    const int weapons[4] = {3, 16, 22, 27};
    offersOfTheDay(s, weapons, 15);
    WeaponCollector* catalogue = WeaponCollector::find(s.world());
    ASSERT_TRUE(catalogue);
    const struct {
        int slot;
        const char* tier;
        std::optional<Color> tint;  // none: the backing keeps the colour the scene gives it
    } cases[] = {
        {1, "COMMON", std::nullopt},
        {2, "RARE", Color{0, 0.5f, 1, 0.3f}},
        {3, "EPIC", Color{1, 0, 1, 0.3f}},
        {4, "LEGENDARY", Color{1, 0, 0, 0.3f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const int weapon = weapons[c.slot - 1];
        Object& o = s.find(offer(c.slot));
        ASSERT_TRUE(o.activeInHierarchy());
        auto entry = catalogue->entry(weapon);
        ASSERT_TRUE(entry);
        EXPECT_EQ(o.GetComponent<SpriteRenderer>()->sprite, entry->picture);
        EXPECT_EQ(o.findChild("t_price")->GetComponent<TextMesh>()->text,
                  std::to_string(catalogue->weaponPrice[static_cast<size_t>(weapon)]));
        EXPECT_EQ(o.findChild("t_weapName")->GetComponent<TextMesh>()->text, entry->weaponName);
        EXPECT_EQ(o.findChild("t_tier")->GetComponent<TextMesh>()->text, c.tier);
        const Color backing = o.findChild("bgWeapon")->GetComponent<SpriteRenderer>()->color;
        if (c.tint) EXPECT_EQ(backing, *c.tint);
        else EXPECT_LT(backing.a, 0.3f) << "a common weapon's backing stays the scene's faint white";
    }
}

TEST(WeaponShop, BuyingTakesThePriceInGemsAndAddsAPlainRecord) {
    const int weapons[4] = {3, 16, 22, 27};
    const int price = 38;  // catalogue entry 16
    const struct {
        int gems;
        bool bought;
    } cases[] = {{price, true}, {price + 7, true}, {price - 1, false}, {0, false}, {-20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gems);
        ShippedMenu s;
        offersOfTheDay(s, weapons, c.gems);
        ASSERT_EQ(s.find(offer(2) + "/t_price").GetComponent<TextMesh>()->text, std::to_string(price));
        s.tap(offer(2) + "/b_buyWeap");
        EXPECT_EQ(s.prefs().getInt("gem"), c.bought ? c.gems - price : c.gems);
        EXPECT_EQ(s.prefs().getString("items"), c.bought ? "1;2" : "1");
        if (c.bought) EXPECT_EQ(s.prefs().getString("2"), "16;0;0;0;0;0;0;0;0");
        EXPECT_EQ(s.prefs().getString("weapon"), "1") << "a bought weapon is not equipped";
        EXPECT_EQ(s.exists(offer(2)), !c.bought);
        EXPECT_EQ(s.find("t_gem").GetComponent<TextMesh>()->text, std::to_string(s.prefs().getInt("gem")));
        // The next visit of the same day offers it again.
        s.open();
        EXPECT_TRUE(s.find(offer(2)).activeInHierarchy());
    }
}

// A hand-edited profile: the offer that cannot be shown is left out, the others stay, and the key
// keeps what it holds.
TEST(WeaponShop, AnOfferTheCatalogueDoesNotHoldIsLeftOut) {
    const struct {
        const char* what;
        int index;
        const char* text;  // written as a text instead, when set
        const char* logged;
    } cases[] = {
        {"past the catalogue", 32, nullptr, "\"weaponShop2\" holds 32"},
        {"far past it", 999999, nullptr, "\"weaponShop2\" holds 999999"},
        {"negative", -1, nullptr, "\"weaponShop2\" holds -1"},
        {"a text", 0, "abc", "\"weaponShop2\" holds \"abc\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShippedMenu s;
        const int weapons[4] = {3, c.index, 22, 27};
        LogCapture log;
        s.setClock("2026-03-05T10:00:00");
        s.open();
        for (int slot = 1; slot <= 4; ++slot)
            s.prefs().setInt("weaponShop" + std::to_string(slot), weapons[slot - 1]);
        if (c.text) s.prefs().setString("weaponShop2", c.text);
        s.prefs().setInt("weaponChange", 5);
        s.prefs().setInt("gem", 1000);
        s.open();
        s.tap("b_shop");
        s.tap("b_other");
        EXPECT_FALSE(s.find(offer(2)).activeInHierarchy());
        for (int slot : {1, 3, 4}) EXPECT_TRUE(s.find(offer(slot)).activeInHierarchy()) << slot;
        EXPECT_TRUE(log.has(c.logged)) << log.text();
        if (c.text) EXPECT_EQ(s.prefs().getString("weaponShop2"), c.text);
        else EXPECT_EQ(s.prefs().getInt("weaponShop2"), c.index);
        // Where its buy button stood, a tap buys nothing.
        ASSERT_TRUE(Camera::main());
        glm::vec2 at = Camera::main()->worldToScreen(s.find(offer(2) + "/b_buyWeap").position());
        s.ok({{"cmd", "tap"}, {"x", at.x}, {"y", at.y}});
        s.step(2);
        EXPECT_EQ(s.prefs().getInt("gem"), 1000);
        EXPECT_EQ(s.prefs().getString("items"), "1");
    }
}

}  // namespace
