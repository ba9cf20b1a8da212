// The shipped "MainMenu" scene, played through the automation protocol as a tester would.

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/platform/Clock.h"
#include "engine/render/TextMesh.h"
#include "results/GetResources.h"
#include "tests/support/GameRuntime.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace tb;

namespace {

// Which taps open the screen or tab an object sits on, by the names of its ancestors.
const std::map<std::string, std::vector<const char*>> kWayTo = {
    {"shopScreen", {"b_shop"}},          {"arenaScreen", {"b_online"}},         {"itemsScreen", {"b_items"}},
    {"infoScreen", {"b_info"}},          {"400.Ruletka", {"b_spinMenu"}},       {"achievementsScreen", {"b_achievements"}},
    {"chestsTab", {"b_chests"}},         {"resourcesTab", {"b_resources"}},     {"otherTab", {"b_other"}},
    {"100.Character", {"b_character"}},  {"200.Craft", {"b_craft"}},           {"300.Skin", {"b_skin"}},
    {"trainingPanel", {"b_arrowLeft"}},  {"survivalPanel", {"b_arrowRight"}},
    {"WeekReward", {"DailyReward/b_destroyParent2"}},
    // The details panel shows once a weapon is touched: the first record's tile.
    {"itemsCharacteristics", {"1"}}};

// Buttons that wait hidden until something else is touched.
const std::map<std::string, const char*> kShownBy = {
    {"b_buySkin", "itemsScreen/ItemMenus/300.Skin/skinsView/1"},   // a skin not owned
    {"b_useSkin", "itemsScreen/ItemMenus/300.Skin/skinsView/0"}};  // an owned one

struct MenuSession : test::ProtocolSession {
    World& world() { return rt->world(); }
    void openMenu() {
        ok({{"cmd", "load"}, {"scene", "MainMenu"}});
        ok({{"cmd", "step"}, {"frames", 2}});
    }
};

TEST(MainMenuScene, AFreshProfileSeesItsMoneyAndPlayLoadsTheFirstLevel) {
    MenuSession s;
    s.openMenu();
    // The first visit is a new day: the daily payout is on top of the first money, and is closed first.
    auto* daily = s.world().FindAny("DailyReward")->GetComponent<GetResources>();
    ASSERT_TRUE(daily);
    EXPECT_EQ(s.world().FindAny("t_gold")->GetComponent<TextMesh>()->text, std::to_string(2000 + daily->goldGet));
    EXPECT_EQ(s.world().FindAny("t_gem")->GetComponent<TextMesh>()->text, std::to_string(15 + daily->gemGet));
    s.tap("DailyReward/b_destroyParent2");
    s.tap("b_play");
    EXPECT_EQ(s.world().sceneName(), "1");
    s.openMenu();
    EXPECT_EQ(s.world().FindAny("Menu")->position().x, 0) << "level 1 is odd: the story screen";
}

// Every button is on the UI layer, can be brought into view by the taps a player would make, is the
// collider found there, and pressing it does not break the game.
TEST(MainMenuScene, EveryButtonIsReachableAndCanBePressed) {
    MenuSession s;
    // A tester's profile: developer mode shows the tester-only buttons as well, the gems to pay for
    // a new skill keep that button switched on, and every goal of the achievements is reached. Past
    // level 10, so the arena is open; rated already, so the rating panel comes only when a row asks.
    s.ok({{"cmd", "pref"}, {"key", "DevMode"}, {"int", 1}});
    s.ok({{"cmd", "pref"}, {"key", "StoryLevel"}, {"text", "101"}});
    s.ok({{"cmd", "pref"}, {"key", "SurvDeath"}, {"int", 35}});
    // The daily payout and the calendar show on a new day, the calendar not on a profile's first.
    DateTime day{2026, 1, 1, 10, 0, 0};
    auto nextDay = [&] {
        day = Clock::addHours(day, 24);
        s.ok({{"cmd", "clock"}, {"set", Clock::format(day, "yyyy-MM-ddTHH:mm:ss")}});
    };
    nextDay();
    s.openMenu();
    s.ok({{"cmd", "pref"}, {"key", "gem"}, {"int", 100000}});
    // The first menu wrote a new profile's level 1; past level 10 the arena tab is open.
    s.ok({{"cmd", "pref"}, {"key", "StoryLevel"}, {"text", "11"}});
    s.ok({{"cmd", "pref"}, {"key", "RateIts"}, {"int", 100}});
    nextDay();
    s.openMenu();
    std::vector<std::string> paths;
    for (Object* o : s.world().sceneOrder())
        if (o->tag == "Button") paths.push_back(o->path());
    // Each name of the menu's button table is in the scene, and no button goes unhandled.
    std::set<std::string> names;
    for (const std::string& path : paths) names.insert(s.world().FindAny(path)->name());
    const std::set<std::string> table = {"b_1v1", "b_5noweapon", "b_5players", "b_achi", "b_achievements", "b_additem", "b_arrowLeft", "b_arrowRight", "b_buySkin", "b_buyWeap", "b_character", "b_chests", "b_craft", "b_craftListL", "b_craftListR", "b_delete", "b_destroyParent", "b_destroyParent2", "b_equip", "b_freeSpin", "b_info", "b_insta", "b_items", "b_notNow", "b_offerDay", "b_online", "b_other", "b_play", "b_playMultiplayer", "b_rateIt", "b_receive2dailyRew", "b_resources", "b_shop", "b_shopItem", "b_shopRew", "b_skillLevelUp", "b_skin", "b_sound", "b_spin", "b_spinMenu", "b_story", "b_upgrade", "b_useSkin", "b_weapons",
                                         // the calendar's own, which weeklyReward handles
                                         "b_getRewards",
                                         // a recipe the resources of two daily payouts can pay for
                                         "b_craftItem"};
    // The settings panel handles its own buttons.
    const std::set<std::string> settings = {"b_devMode",  "b_langEnglish", "b_langRussian", "b_langSystem",
                                            "b_musicDown", "b_musicUp",    "b_reminders",   "b_soundDown",
                                            "b_soundUp",   "b_version"};
    std::set<std::string> handled = table;
    handled.insert(settings.begin(), settings.end());
    EXPECT_EQ(names, handled);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // The panels of a new day stand over the story screen; every other button is met without them.
        if (path.rfind("DailyReward/", 0) == 0 || path.rfind("WeekReward/", 0) == 0) nextDay();
        // The rating panel comes on the fifth visit, its close button a moment later; for every other
        // row the player has rated already.
        const bool rating = path.rfind("RateItPanel/", 0) == 0;
        s.ok({{"cmd", "pref"}, {"key", "RateIts"}, {"int", rating ? 4 : 100}});
        s.openMenu();
        if (rating) s.ok({{"cmd", "step"}, {"frames", 200}});
        Object* button = s.world().FindAny(path);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->layer, 5) << "the UI layer";
        // The equip button shows only once an inventory tile has been touched.
        if (button->name() == "b_equip") continue;
        std::vector<const char*> taps;
        for (Object* a = button->parent(); a; a = a->parent())
            if (auto it = kWayTo.find(a->name()); it != kWayTo.end()) taps.insert(taps.begin(), it->second.begin(), it->second.end());
        for (const char* t : taps) s.tap(t);
        // The skins tab shows its buy and wear buttons once a skin is touched.
        if (auto it = kShownBy.find(button->name()); it != kShownBy.end()) s.tap(it->second);
        button = s.world().FindAny(path);
        ASSERT_TRUE(button);
        Camera* cam = Camera::main();
        ASSERT_TRUE(cam);
        glm::vec2 screen = cam->worldToScreen(button->position());
        EXPECT_TRUE(screen.x > 0 && screen.x < 1280 && screen.y > 0 && screen.y < 720) << screen.x << ", " << screen.y;
        Collider2D* hit =
            s.world().physics().RaycastFromCamera(cam->gameObject().position(), glm::vec2(button->position()));
        EXPECT_TRUE(hit && &hit->gameObject() == button) << (hit ? hit->gameObject().path() : "nothing");
        s.tap(path);
        s.ok({{"cmd", "step"}, {"frames", 200}});
    }
}

// A player's menu: the test weapon button, which hands out weapons for free, is not there to
// press unless developer mode is on (the profile's switch or --dev).
TEST(MainMenuScene, TheTestWeaponButtonIsOnlyThereInDeveloperMode) {
    const struct {
        int devMode;  // the profile's "DevMode"
        bool shown;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devMode);
        MenuSession s;
        s.ok({{"cmd", "pref"}, {"key", "DevMode"}, {"int", c.devMode}});
        s.openMenu();
        s.tap("b_items");
        auto found = s.send(R"({"cmd":"find","object":"b_additem"})");
        EXPECT_EQ(found["active"], c.shown) << found.dump();
        const std::string items = s.world().prefs().getString("items");
        // A tap where the button stands when shown.
        Camera* cam = Camera::main();
        ASSERT_TRUE(cam);
        glm::vec2 at = cam->worldToScreen(s.world().FindAny("b_additem")->position());
        s.ok({{"cmd", "tap"}, {"x", at.x}, {"y", at.y}});
        s.ok({{"cmd", "step"}, {"frames", 2}});
        EXPECT_EQ(s.world().prefs().getString("items") != items, c.shown) << "a new weapon record";
    }
}

}  // namespace
