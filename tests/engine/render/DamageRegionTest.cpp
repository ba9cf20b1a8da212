// Which pixels a frame must draw again, found by comparing its commands with the last frame's.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "engine/render/DamageRegion.h"
#include "engine/render/FrameCommands.h"

namespace tb {
namespace {

constexpr int kW = 200, kH = 100;
constexpr Color kSky{0.2f, 0.3f, 0.5f, 1};

// Adds a box as two triangles, 0-1-2 and 0-2-3, that share a diagonal.
void quad(FrameCommands& f, float x, float y, float w, float h, TextureId t = 0, Color c = kWhite) {
    const Vertex v[4] = {{x, y, c, 0, 0}, {x + w, y, c, 1, 0}, {x + w, y + h, c, 1, 1}, {x, y + h, c, 0, 1}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    f.addTriangles(t, v, 4, idx, 6);
}

// The frame every row starts from: three boxes far apart, the middle one under a clip.
void base(FrameCommands& f) {
    quad(f, 10, 10, 20, 20, 1);
    // A clip holds until the next addClip, and nullopt lifts it. The middle box spans x 85 to 105,
    // inside the clip's 80 to 120, so nothing is cut off it here.
    f.addClip(PixelRect{80, 0, 40, 100});
    quad(f, 85, 40, 20, 20, 2);
    f.addClip(std::nullopt);
    quad(f, 160, 60, 20, 20, 3);
}

// Right and bottom edges are outside, so a rectangle at 10 with width 20 covers pixels 10 to 29.
// An empty region covers nothing.
bool covered(const std::vector<PixelRect>& region, int x, int y) {
    for (const PixelRect& r : region)
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
    return false;
}

struct Point {
    int x, y;
};

// Each row builds last frame and this one as command lists, asks changedRegion for the difference
// and probes single pixels of the answer. mustCover catches stale pixels, mustMiss catches
// needless redrawing.
TEST(DamageRegion, CoversWhatChangedAndNothingElse) {
    struct Row {
        const char* name;
        std::function<void(FrameCommands&)> now;   // this frame, after the clear
        std::set<TextureId> destroyed;             // textures gone since the last frame
        std::vector<Point> mustCover, mustMiss;
        Color clear = kSky;                        // this frame's
        std::function<void(FrameCommands&)> last = base;
    };
    // The centres of the three boxes in base(): the first spans 10 to 30 both ways, so its centre
    // is 20, 20.
    const Point first{20, 20}, middle{95, 50}, last{170, 70};
    const std::vector<Row> rows = {
        {"nothing changed", base, {}, {}, {first, middle, last}},
        {"a box moved: where it was and where it is",
         [](FrameCommands& f) {
             quad(f, 10, 10, 20, 20, 1);
             f.addClip(PixelRect{80, 0, 40, 100});
             quad(f, 85, 40, 20, 20, 2);
             f.addClip(std::nullopt);
             // The box now spans x 150 to 170 and y 5 to 25, so 160, 15 is its new centre, while
             // the probe named last is its old one, where the background must come back.
             quad(f, 150, 5, 20, 20, 3);
         },
         {}, {last, {160, 15}}, {first, middle}},
        {"a box recoloured",
         [](FrameCommands& f) {
             quad(f, 10, 10, 20, 20, 1, Color{1, 0, 0, 1});
             f.addClip(PixelRect{80, 0, 40, 100});
             quad(f, 85, 40, 20, 20, 2);
             f.addClip(std::nullopt);
             quad(f, 160, 60, 20, 20, 3);
         },
         {}, {first}, {middle, last}},
        {"a box inserted between the others",
         [](FrameCommands& f) {
             quad(f, 10, 10, 20, 20, 1);
             // The insertion shifts each later command down by one. A comparison by position alone
             // would report the middle and last boxes as changed too, though they are the same.
             quad(f, 40, 70, 10, 10, 4);
             f.addClip(PixelRect{80, 0, 40, 100});
             quad(f, 85, 40, 20, 20, 2);
             f.addClip(std::nullopt);
             quad(f, 160, 60, 20, 20, 3);
         },
         {}, {{45, 75}}, {first, middle, last}},
        {"a box removed",
         [](FrameCommands& f) {
             quad(f, 10, 10, 20, 20, 1);
             quad(f, 160, 60, 20, 20, 3);
         },
         {}, {middle}, {first, last}},
        {"the clip of a box changed",
         [](FrameCommands& f) {
             quad(f, 10, 10, 20, 20, 1);
             // The clip's right edge moves from 120 to 100, so the box loses its columns 100 to
             // 104; 102, 50 lies there and must be cleared. The centre at 95 must be covered as
             // well, though it shows under both clips.
             f.addClip(PixelRect{80, 0, 20, 100});
             quad(f, 85, 40, 20, 20, 2);
             f.addClip(std::nullopt);
             quad(f, 160, 60, 20, 20, 3);
         },
         {}, {middle, {102, 50}}, {first, last}},
        // Where only one of them lies, the pixels are the same either way.
        {"two overlapping boxes drawn in the other order: where they overlap",
         [](FrameCommands& f) {
             quad(f, 15, 15, 20, 20, 5);
             quad(f, 10, 10, 20, 20, 1);
             quad(f, 160, 60, 20, 20, 3);
         },
         {}, {first, {16, 16}, {29, 29}}, {last}, kSky,
         [](FrameCommands& f) {
             quad(f, 10, 10, 20, 20, 1);
             quad(f, 15, 15, 20, 20, 5);
             quad(f, 160, 60, 20, 20, 3);
         }},
        // A device draws a colour as bytes clamped to [0, 1]: a fade that runs on past opaque
        // draws the same pixels, a step of one byte does not.
        {"a tint's alpha run on past opaque: nothing",
         [](FrameCommands& f) {
             base(f);
             quad(f, 40, 70, 10, 10, 4, Color{0, 0, 0.08f, 5.9f});
         },
         {}, {}, {first, middle, last, {45, 75}}, kSky,
         [](FrameCommands& f) {
             base(f);
             quad(f, 40, 70, 10, 10, 4, Color{0, 0, 0.08f, 5.88f});
         }},
        {"a tint's alpha one byte more: that box",
         [](FrameCommands& f) {
             base(f);
             quad(f, 40, 70, 10, 10, 4, Color{0, 0, 0.08f, 129 / 255.f});
         },
         {}, {{45, 75}}, {first, middle, last}, kSky,
         [](FrameCommands& f) {
             base(f);
             quad(f, 40, 70, 10, 10, 4, Color{0, 0, 0.08f, 128 / 255.f});
         }},
        // A triangle split for the rasteriser's limit interpolates its vertices' colours as floats.
        {"colours that differ between vertices, run on past opaque: that box",
         [](FrameCommands& f) {
             base(f);
             // Clamping each vertex first would make alpha 3 and 2 look equal. Between the
             // vertices they are not: 60% of the way to b the alpha is 1.2 from 3 but 0.8 from 2,
             // so one is opaque there and the other is not.
             const Color a{1, 1, 1, 3.f}, b{1, 1, 1, 0};
             const Vertex v[3] = {{40, 70, a, 0, 0}, {50, 70, b, 1, 0}, {40, 80, b, 0, 1}};
             f.addTriangles(4, v, 3, nullptr, 0);
         },
         {}, {{42, 72}}, {first, middle, last}, kSky,
         [](FrameCommands& f) {
             base(f);
             const Color a{1, 1, 1, 2.f}, b{1, 1, 1, 0};
             const Vertex v[3] = {{40, 70, a, 0, 0}, {50, 70, b, 1, 0}, {40, 80, b, 0, 1}};
             f.addTriangles(4, v, 3, nullptr, 0);
         }},
        // Fallen fighters settling in two corners: dozens of small moves, each corner its own part.
        {"many small moves in two corners: the corners only",
         [](FrameCommands& f) {
             base(f);
             // Each corner is a 5 by 5 grid of small boxes moved by one pixel. One rectangle
             // around both corners would span nearly the whole output and take in the three base
             // boxes, which mustMiss forbids.
             for (int i = 0; i < 25; ++i) quad(f, 1.f + (i % 5) * 6, 80.f + (i / 5) * 3, 4, 3, 6);
             for (int i = 0; i < 25; ++i) quad(f, 171.f + (i % 5) * 6, 1.f + (i / 5) * 3, 4, 3, 6);
         },
         {}, {{3, 82}, {173, 3}}, {first, middle, last}, kSky,
         [](FrameCommands& f) {
             base(f);
             for (int i = 0; i < 25; ++i) quad(f, 0.f + (i % 5) * 6, 80.f + (i / 5) * 3, 4, 3, 6);
             for (int i = 0; i < 25; ++i) quad(f, 170.f + (i % 5) * 6, 0.f + (i / 5) * 3, 4, 3, 6);
         }},
        {"the texture of a box destroyed", base, {2}, {middle}, {first, last}},
        {"the clear colour changed: everything", base, {}, {first, middle, last, {0, 0}, {199, 99}}, {}, kBlack},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FrameCommands before, after;
        before.addClear(kSky);
        row.last(before);
        after.addClear(row.clear);
        row.now(after);
        // Only this frame sees textures as destroyed; last frame is built with all of them alive.
        // That is how two identical command lists still differ at the box that uses texture 2.
        const auto alive = [&](TextureId t) { return !row.destroyed.count(t); };
        const auto region = changedRegion(drawnCommands(before, kW, kH, [](TextureId) { return true; }),
                                          drawnCommands(after, kW, kH, alive));
        for (const Point& p : row.mustCover) EXPECT_TRUE(covered(region, p.x, p.y)) << p.x << ", " << p.y;
        for (const Point& p : row.mustMiss) EXPECT_FALSE(covered(region, p.x, p.y)) << p.x << ", " << p.y;
        // Checks each pair once. Where two rectangles share a pixel, a half-transparent shape
        // would blend over itself.
        for (size_t i = 0; i < region.size(); ++i)
            for (size_t j = i + 1; j < region.size(); ++j)
                EXPECT_TRUE(isEmpty(intersection(region[i], region[j]))) << "rectangles overlap: drawn twice";
    }
}

// The bounds may be larger than the triangle needs but not smaller, so the test asks for two
// containments: mustHold within the bounds, and the bounds within the clip or output.
TEST(DamageRegion, BoundsHoldEveryPixelATriangleMayTouch) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Vertex> corners;
        std::optional<PixelRect> clip;
        PixelRect mustHold;   // within the output and the clip
        bool wholeLimit;      // the bounds are the whole output (or clip)
    };
    // In the first case x runs from 10.4 to 30.5, so columns 10 to 30 are touched, 21 of them; y
    // from 5.6 to 25.2 touches rows 5 to 25, also 21.
    const Case cases[] = {
        {"fractional corners round outwards", {{10.4f, 5.6f}, {30.5f, 5.6f}, {20.f, 25.2f}}, {}, {10, 5, 21, 21}, false},
        {"clipped", {{0, 0}, {150, 0}, {0, 90}}, PixelRect{20, 10, 30, 30}, {20, 10, 30, 30}, false},
        {"off the output: clamped", {{-1e9f, -5}, {1e9f, -5}, {0, 1e9f}}, {}, {0, 0, kW, kH}, false},
        {"a corner not a number: everything", {{nan, 0}, {10, 0}, {0, 10}}, PixelRect{5, 5, 50, 50}, {5, 5, 50, 50}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelRect b = triangleBounds(c.corners.data(), static_cast<int>(c.corners.size()), c.clip, kW, kH);
        EXPECT_TRUE(contains(b, c.mustHold));
        EXPECT_TRUE(contains(c.clip.value_or(PixelRect{0, 0, kW, kH}), b));
        // A NaN compares false with every number, so no minimum or maximum over the corners can be
        // relied on; here the bounds must equal the whole clip.
        if (c.wholeLimit) EXPECT_EQ(b, c.mustHold);
    }
}

}  // namespace
}  // namespace tb
