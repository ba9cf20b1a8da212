// The shipped menu, played on the software device as a player goes through it: every frame the
// device drew reusing the last one (only what changed drawn again, the layer cache) must be the
// very picture of the same frame drawn in full.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderDevice.h"
#include "tests/support/GameRuntime.h"

namespace tb {
namespace {

// Small, to keep the frames drawn in full cheap; the menu lays itself out for any size.
constexpr int kWidth = 640, kHeight = 360;

struct MenuOnSoftware : test::ProtocolSession {
    SdlRenderDevice* device = nullptr;
    long long redrawn = 0, drawn = 0;   // pixels drawn again, of all the frames' pixels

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
            redrawn += device->redrawnPixels();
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

}  // namespace
}  // namespace tb
