/*
 * Checks the frame time overlay in two ways: the text it makes from recorded frame intervals and
 * costs, and the key that shows it. The first feeds record() directly; the second runs a whole
 * game runtime and sends key events.
 */
#include "engine/input/Input.h"
#include "engine/render/FrameTimeOverlay.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/GameRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tb {
namespace {

struct Frames {
    int count;
    double intervalMs, costMs;
};

TEST(FrameTimeOverlay, LabelSumsUpTheFramesSinceItWasRenewed) {
    struct Row {
        const char* name;
        std::vector<Frames> frames;
        std::string label;
    };
    // In the slow frame row 25 frames take 500 ms, hence 50 fps; the mean cost is (24 * 3 + 12.5)
    // / 25 = 3.38, shown as 3.4.
    const Row rows[] = {
        {"nothing yet", {{29, 1, 1}}, ""},
        {"half a second at 60 Hz", {{30, 1000.0 / 60, 2}}, "60 fps  frame 2.0 ms, at most 2.0"},
        {"one slow frame shows as the most", {{24, 20, 3}, {1, 20, 12.5}}, "50 fps  frame 3.4 ms, at most 12.5"},
        {"a slow screen renews by time", {{5, 125, 4}}, "8 fps  frame 4.0 ms, at most 4.0"},
        {"the last renewal's frames only", {{30, 10, 9}, {30, 1000.0 / 30, 1}}, "30 fps  frame 1.0 ms, at most 1.0"},
    };
    for (const Row& row : rows) {
        FrameTimeOverlay overlay;
        for (const Frames& f : row.frames)
            for (int i = 0; i < f.count; ++i) overlay.record(f.intervalMs, f.costMs);
        EXPECT_EQ(overlay.label(), row.label) << row.name;
    }
}

TEST(FrameTimeOverlay, F3SwitchesItOnAndOff) {
    auto rt = test::makeGameRuntime();
    FrameTimeOverlay& overlay = rt->render().frameTimeOverlay();
    ASSERT_FALSE(overlay.visible);
    for (bool expected : {true, false}) {
        rt->input().key("f3", true);
        rt->frame(1.f / 60);
        // The release gets its own frame, so the next pass is a new press and not a held key.
        rt->input().key("f3", false);
        rt->frame(1.f / 60);
        EXPECT_EQ(overlay.visible, expected);
    }
}

}  // namespace
}  // namespace tb
