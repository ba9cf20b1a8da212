// The shipped menu, played on the software device as a player goes through it: every frame the
// device drew reusing the last one (only what changed drawn again, the layer cache) must be the
// very picture of the same frame drawn in full.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/MainConfig.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/ui/UiText.h"
#include "menu/Menu.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "tests/support/GameRuntime.h"

namespace tb {
namespace {

// Small, to keep the frames drawn in full cheap; the menu lays itself out for any size.
constexpr int kWidth = 640, kHeight = 360;

struct MenuOnSoftware : test::ProtocolSession {
    SdlRenderDevice* device = nullptr;
    long long redrawn = 0, drawn = 0;   // pixels drawn again, of all the frames' pixels
    long long lastRedrawn = 0;          // by the last frame

    MenuOnSoftware() : ProtocolSession([] {
        RuntimeOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.video = RuntimeOptions::Video::Offscreen;
        return o;
    }()) {
        device = dynamic_cast<SdlRenderDevice*>(&rt->render().device());
    }

    // n frames, each compared with itself drawn in full.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt->frame(1.f / 60);
            Image reused, full;
            ASSERT_TRUE(device->readPixels(reused));
            lastRedrawn = device->redrawnPixels();
            redrawn += lastRedrawn;
            drawn += static_cast<long long>(kWidth) * kHeight;
            device->setReuse(false);
            rt->render().draw(rt->world());
            device->setReuse(true);
            ASSERT_TRUE(device->readPixels(full));
            ASSERT_EQ(differingPixels(reused, full), 0) << "frame " << i;
        }
    }
    static int differingPixels(const Image& a, const Image& b) {
        int n = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 4)
            n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2] ||
                 a.rgba[i + 3] != b.rgba[i + 3];
        return n;
    }
    void press(const std::string& object) { ok({{"cmd", "tap"}, {"object", object}}); }
    bool shows(const std::string& path) {
        Object* o = rt->world().FindAny(path);
        return o && !o->destroying() && o->activeInHierarchy();
    }
    void openMenu() {
        ok({{"cmd", "load"}, {"scene", "MainMenu"}});
        rt->frame(1.f / 60);
        for (const char* close : {"DailyReward/b_destroyParent2", "WeekReward/b_destroyParent2"})
            if (shows(close)) {
                press(close);
                for (int i = 0; i < 8; ++i) rt->frame(1.f / 60);
            }
    }
};

TEST(MenuRedraw, EveryFrameIsThePictureDrawnInFull) {
    MenuOnSoftware menu;
    ASSERT_TRUE(menu.device);
    // Legs of one visit, in order: a fresh profile opens on the day's reward over the story screen.
    struct Leg {
        const char* name;
        std::function<void(MenuOnSoftware&)> play;
    };
    const std::vector<Leg> legs = {
        {"the day's reward over the pulsing PLAY button",
         [](MenuOnSoftware& m) {
             m.ok({{"cmd", "load"}, {"scene", "MainMenu"}});
             m.frames(12);
         }},
        {"the reward taken (and the week's calendar, where it shows)", [](MenuOnSoftware& m) {
             ASSERT_TRUE(m.shows("DailyReward/b_destroyParent2"));
             for (const char* close : {"DailyReward/b_destroyParent2", "WeekReward/b_destroyParent2"}) {
                 if (!m.shows(close)) continue;
                 m.press(close);
                 m.frames(8);
             }
         }},
        {"sliding to the shop, its chest tab", [](MenuOnSoftware& m) { m.press("b_shop"); m.frames(14); m.press("b_chests"); m.frames(6); }},
        {"sliding to the items, a weapon touched", [](MenuOnSoftware& m) { m.press("b_items"); m.frames(14); }},
        {"back to the story screen, its achievements", [](MenuOnSoftware& m) {
             m.press("b_story");
             m.frames(14);
             m.press("b_achievements");
             m.frames(10);
         }},
    };
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.name);
        leg.play(menu);
        if (::testing::Test::HasFatalFailure()) return;
    }
    // Most frames drew only what moved; a test where every frame came out drawn in full proves little.
    EXPECT_LT(menu.redrawn, menu.drawn / 2);
}

// The menu's other screens are drawn ahead while it stands still, so the first frame on each is
// drawn over its picture. That frame, and the pictures drawn a step at a time between frames, must
// be what drawing it in full gives, also when something on a screen changed after its picture was
// drawn.
TEST(MenuRedraw, ScreensDrawnAheadShowAsDrawnInFull) {
    MenuOnSoftware m;
    ASSERT_TRUE(m.device);
    m.openMenu();
    // One step of drawing ahead after each frame: the frames in between must not be disturbed.
    m.device->setViewAheadBudget(0);
    m.frames(40);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // Then whole views after each frame, to have them all without waiting.
    m.device->setViewAheadBudget(1e6);
    for (int i = 0; i < 120 && m.device->viewsAhead() < 6; ++i) m.rt->frame(1.f / 60);
    ASSERT_EQ(m.device->viewsAhead(), 6) << "every screen but the story screen drawn ahead";

    World& w = m.rt->world();
    Object* menu = w.Find("Menu");
    ASSERT_TRUE(menu);
    struct Row {
        const char* name;
        float x;
        std::function<void(MenuOnSoftware&)> meanwhile;   // while that screen is out of view
        bool fromPicture = true;   // its first frame drew less than half of it again
    };
    const std::vector<Row> rows = {
        {"the shop as drawn ahead", Menu::kShopX, nullptr},
        {"the items after the gold changed", Menu::kItemsX,
         [](MenuOnSoftware& s) { Profile::of(s.rt->world()).add(key::gold, 4321); }},
        {"the arena after its title changed", Menu::kArenaX,
         [](MenuOnSoftware& s) { ASSERT_TRUE(setText(s.rt->world().FindAny("arenaScreen/t_title"), "CHANGED")); }},
        {"the info screen after all its labels changed", Menu::kInfoX,
         [](MenuOnSoftware& s) {
             for (const char* label : {"infoScreen/t_title", "infoScreen/settingsPanel/t_musicLabel"})
                 ASSERT_TRUE(setText(s.rt->world().FindAny(label), "ANOTHER LANGUAGE"));
         }},
        {"the prize wheel", Menu::kWheelX, nullptr},
        {"the achievements", Menu::kAchievementsX, nullptr},
        {"back to the story screen", Menu::kStoryX, nullptr},
        // Every label of every screen changes (the scene is loaded again): the pictures drawn
        // ahead are all stale.
        {"the shop after the language was switched on the info screen", Menu::kShopX,
         [](MenuOnSoftware& s) {
             s.rt->world().Find("Menu")->setPosition({Menu::kInfoX, 0, 0});
             s.frames(2);
             s.press("b_langRussian");
             s.frames(4);
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.meanwhile) row.meanwhile(m);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        m.frames(2);   // the change drawn where it is in view (the gold at the top)
        menu = w.Find("Menu");   // a new language loads the scene again
        ASSERT_TRUE(menu);
        menu->setPosition({row.x, 0, 0});
        m.frames(1);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // Drawn over its picture, not in full.
        if (row.fromPicture) EXPECT_LT(m.lastRedrawn, static_cast<long long>(kWidth) * kHeight / 2);
        m.frames(3);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
    }
}

// The screens that end a story battle, put up over a fight still going on behind them (the other
// fighters move under the dim): the title over its turning rays, the reward panel fading in, then
// standing with its fade run on. Each frame as drawn in full.
TEST(ResultScreenRedraw, EveryFrameIsThePictureDrawnInFull) {
    struct Row {
        const char* name;
        void (MainConfig::*end)();
    };
    const Row rows[] = {{"victory", &MainConfig::Victory}, {"defeat", &MainConfig::Defeat}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MenuOnSoftware battle;
        ASSERT_TRUE(battle.device);
        battle.ok({{"cmd", "load"}, {"scene", "3"}});
        for (int i = 0; i < 150; ++i) battle.rt->frame(1.f / 60);
        Object* config = battle.rt->world().Find("_MainConfig");
        MainConfig* match = config ? config->GetComponent<MainConfig>() : nullptr;
        ASSERT_TRUE(match);
        (match->*row.end)();
        // 7.5 s: the title, the panel fading in, its amounts and buttons, standing; one frame in
        // three compared (each compared frame also leaves the picture drawn in full behind).
        for (int i = 0; i < 150; ++i) {
            battle.rt->frame(1.f / 60);
            battle.rt->frame(1.f / 60);
            battle.frames(1);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

}  // namespace
}  // namespace tb
