// The shop's daily offers of the shipped menu: free once a day, or for gems, each after a rewarded
// video (none is ready in tests, so each pays at once).

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "menu/ChestAnimOpen.h"
#include "retention/dailyRewardOnButton.h"
#include "tests/retention/MenuVisits.h"

#include <gtest/gtest.h>

#include <string>

using namespace tb;

namespace {

const std::string kOffers = "shopScreen/ShopMenu/offersTab/dailyOffers/";

// The offer's free or priced button.
Object* offerButton(World& w, const std::string& offer, bool free) {
    Object* column = w.FindAny(kOffers + offer);
    if (!column) return nullptr;
    for (int i = 0; i < column->childCount(); ++i) {
        Object* c = column->child(i);
        auto* button = c->GetComponent<dailyRewardOnButton>();
        if (button && !c->destroying() && (button->priceGems <= 0) == free) return c;
    }
    return nullptr;
}

// A returning player opens the shop on a new day with `gems` and presses one offer.
struct ShopDay {
    test::MenuVisits menu;
    explicit ShopDay(int gems) {
        menu.firstVisit({2026, 12, 1, 10});
        menu.visit({2026, 12, 2, 10});
        menu.closeDayPanels();
        menu.prefs().setInt("gem", gems);
        menu.tap("b_shop");
    }
    // The press, the video that pays at once, and the half second of real time before the claim.
    void press(Object& button) {
        menu.tap(button);
        menu.frames(40);
    }
    Object* chest() { return menu.world().FindAny("ChestOpenMenu(Clone)"); }
};

TEST(DailyOffers, FreeOnceADayOrForGemsEachOpensItsChest) {
    const struct {
        const char* offer;
        bool free;
        int gems, gemsAfter;
        int chestType, chestAmount;  // type 0: no chest opened
        bool buttonStays;
    } cases[] = {
        {"dailyWeaponChest", true, 0, 0, -1, 15, false},
        {"dailyResourceChest", true, 0, 0, 1, 85, false},
        {"dailyRunesChest", true, 0, 0, 2, 5, false},
        {"dailyGemChest", true, 0, 0, 3, 15, false},
        {"dailyWeaponChest", false, 20, 0, -2, 21, true},
        {"dailyWeaponChest", false, 19, 19, 0, 0, true},
        {"dailyResourceChest", false, 100, 70, 1, 200, true},
        {"dailyRunesChest", false, 35, 0, 2, 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.offer) + (c.free ? " free" : " priced") + " with " + std::to_string(c.gems) + " gems");
        ShopDay shop(c.gems);
        Object* button = offerButton(shop.menu.world(), c.offer, c.free);
        ASSERT_TRUE(button);
        shop.press(*button);
        EXPECT_EQ(shop.menu.prefs().getInt("gem"), c.gemsAfter);
        Object* chest = shop.chest();
        ASSERT_EQ(chest != nullptr, c.chestType != 0);
        if (chest) {
            EXPECT_EQ(chest->GetComponent<ChestAnimOpen>()->chestType, c.chestType);
            EXPECT_EQ(chest->GetComponent<ChestAnimOpen>()->chestAmount, c.chestAmount);
        }
        EXPECT_EQ(offerButton(shop.menu.world(), c.offer, c.free) != nullptr, c.buttonStays);
        if (c.free) EXPECT_EQ(shop.menu.prefs().getInt(std::string(c.offer) + "Free"), 2);
    }
}

// A priced offer the player cannot pay is grey and takes no touch, and comes back to life as soon
// as the gems are there.
TEST(DailyOffers, APricedOfferIsOffGreyWhileTheGemsAreShort) {
    ShopDay shop(19);
    Object* button = offerButton(shop.menu.world(), "dailyWeaponChest", false);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->tag, "Untagged");
    EXPECT_EQ(button->GetComponent<SpriteRenderer>()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    shop.menu.prefs().setInt("gem", 20);
    shop.menu.frames(1);
    EXPECT_EQ(button->tag, "Button");
    EXPECT_EQ(button->GetComponent<SpriteRenderer>()->color, (Color{1, 1, 1, 1}));
}

// A claimed free offer stays gone for the rest of its day, also after a clock set back, and is
// there again on the next new day; its price is shown on the priced ones.
TEST(DailyOffers, AClaimedFreeOfferComesBackOnTheNextDay) {
    ShopDay shop(0);
    shop.press(*offerButton(shop.menu.world(), "dailyGemChest", true));
    const struct {
        const char* what;
        DateTime at;
        bool there;
    } visits[] = {
        {"the same day", {2026, 12, 2, 23, 59}, false},
        {"the clock set back", {2026, 12, 1, 12}, false},
        {"the same day of the next month", {2027, 1, 2, 10}, false},
        {"the next day", {2027, 1, 3, 0, 0, 5}, true},
    };
    for (const auto& v : visits) {
        SCOPED_TRACE(v.what);
        shop.menu.visit(v.at);
        EXPECT_EQ(offerButton(shop.menu.world(), "dailyGemChest", true) != nullptr, v.there);
        Object* priced = offerButton(shop.menu.world(), "dailyRunesChest", false);
        ASSERT_TRUE(priced);
        EXPECT_EQ(priced->findChild("t_priceWeap")->GetComponent<TextMesh>()->text, "35");
    }
}

// Moving an offer button sideways is how the rewarded-video outcomes of the four offers pay: the
// button goes back and claims, without a gem test or charge, also a priced one; a free offer with
// no chest still records its day and goes.
TEST(DailyOffers, MovedSidewaysTheButtonGoesBackAndPays) {
    const struct {
        const char* offer;
        bool free;
        int chestType;  // set on the offer before the signal; 0: no chest
        bool chestOpened;
        bool stays;
    } cases[] = {
        {"dailyWeaponChest", false, -2, true, true},
        {"dailyResourceChest", true, 1, true, false},
        {"dailyGemChest", true, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offer);
        ShopDay shop(0);
        Object* button = offerButton(shop.menu.world(), c.offer, c.free);
        ASSERT_TRUE(button);
        button->GetComponent<dailyRewardOnButton>()->chestType = c.chestType;
        const glm::vec3 rest = button->localPosition();
        button->setLocalPosition(rest + glm::vec3(1, 1, 0));
        shop.menu.frames(1);
        EXPECT_EQ(shop.chest() != nullptr, c.chestOpened);
        EXPECT_EQ(shop.menu.prefs().getInt("gem"), 0);
        EXPECT_EQ(offerButton(shop.menu.world(), c.offer, c.free) != nullptr, c.stays);
        if (c.stays) EXPECT_EQ(button->localPosition(), rest);
        if (c.free) EXPECT_EQ(shop.menu.prefs().getInt(std::string(c.offer) + "Free"), 2);
        // Back at rest, it pays no more.
        shop.menu.frames(3);
        int chests = 0;
        for (Object* o : shop.menu.world().sceneOrder()) chests += o->name() == "ChestOpenMenu(Clone)";
        EXPECT_EQ(chests, c.chestOpened ? 1 : 0);
    }
}

// The shop's CHESTS and RESOURCES tabs sell their chests for gems as often as the player likes,
// each after a video: exactly the price is enough, and the chest is of its offer's type.
TEST(DailyOffers, TheShopsChestsAndResourcesSellForTheirPrice) {
    const struct {
        const char* tab;
        const char* offer;
        int price, chestType, chestAmount;
    } cases[] = {
        {"b_chests", "chestsTab/chestOffers/commonWeaponChest", 8, -1, 15},
        {"b_chests", "chestsTab/chestOffers/rareWeaponChest", 30, -105, 0},
        {"b_chests", "chestsTab/chestOffers/epicWeaponChest", 55, -110, 0},
        {"b_chests", "chestsTab/chestOffers/mysteryWeaponChest", 60, -2, 32},
        {"b_resources", "resourcesTab/resourceOffers/craftBundle", 25, 1, 150},
        {"b_resources", "resourcesTab/resourceOffers/bigCraftBundle", 60, 1, 400},
        {"b_resources", "resourcesTab/resourceOffers/runeBundle", 30, 2, 10},
        {"b_resources", "resourcesTab/resourceOffers/scrollOffer", 15, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offer);
        ShopDay shop(c.price);
        shop.menu.tap(c.tab);
        const std::string button = "shopScreen/ShopMenu/" + std::string(c.offer) + "/b_shopItem";
        EXPECT_EQ(shop.menu.find(button + "/t_priceWeap")->GetComponent<TextMesh>()->text, std::to_string(c.price));
        shop.press(*shop.menu.find(button));
        EXPECT_EQ(shop.menu.prefs().getInt("gem"), 0);
        Object* chest = shop.chest();
        ASSERT_TRUE(chest);
        EXPECT_EQ(chest->GetComponent<ChestAnimOpen>()->chestType, c.chestType);
        EXPECT_EQ(chest->GetComponent<ChestAnimOpen>()->chestAmount, c.chestAmount);
        EXPECT_TRUE(shop.menu.exists(button)) << "sold again and again";
    }
}

}  // namespace
