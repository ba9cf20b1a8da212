#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/render/CoverageMask.h"
#include "engine/render/Path.h"

namespace tb {
namespace {

Path pathOf(std::vector<Path::Contour> contours) {
    Path p;
    for (Path::Contour& c : contours) p.addContour(std::move(c));
    return p;
}

// A mask is filled again and again while a sprite is painted, and clears and sums only where the
// paths reach. Whatever came before, a fill must leave the mask as a fresh mask filled with the same
// path, and nothing may show outside its box.
TEST(CoverageMask, AFillIsTheSameAsOnAFreshMask) {
    const int w = 120, h = 80;
    struct Case {
        const char* name;
        std::vector<std::function<Path()>> fills;   // in order; the last is checked
        FillRule rule;
        bool shows = true;   // the last path covers part of the picture
    };
    const auto wide = [] { return pathOf({Path::roundedRect(-5, 2, 130, 70, 12)}); };
    const auto small = [] { return pathOf({Path::ellipse({90, 60}, 6.3f, 4.1f)}); };
    const auto corner = [] { return pathOf({{{0.2f, 0.3f}, {9.7f, 0.1f}, {0.4f, 7.9f}}}); };
    const auto offPicture = [] { return pathOf({Path::ellipse({-40, -40}, 10, 10)}); };
    const auto rightEdge = [] { return pathOf({{{100.5f, 10}, {140, 20}, {100.5f, 70.25f}}}); };
    const auto ring = [] { return pathOf({Path::ellipse({60, 40}, 30, 30), Path::ellipse({60, 40}, 18, 18)}); };
    const Case cases[] = {
        {"a small shape after a wide one", {wide, small}, FillRule::NonZero},
        {"a wide shape after a small one", {small, wide}, FillRule::NonZero},
        {"a corner after shapes elsewhere", {wide, small, corner}, FillRule::NonZero},
        {"nothing in the picture after a wide one", {wide, offPicture}, FillRule::NonZero, false},
        {"the right edge after the left corner", {corner, rightEdge}, FillRule::NonZero},
        {"a ring with a hole after a wide one", {wide, ring}, FillRule::EvenOdd},
        {"the same shape twice", {small, small}, FillRule::NonZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoverageMask reused(w, h), fresh(w, h);
        for (const auto& f : c.fills) reused.fill(f(), c.rule);
        fresh.fill(c.fills.back()(), c.rule);
        const CoverageMask::Box& box = reused.box();
        int covered = 0, differing = 0, outsideBox = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float v = reused.at(x, y);
                covered += v > 0;
                differing += v != fresh.at(x, y);
                const bool inBox = x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
                outsideBox += v != 0 && !inBox;
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(outsideBox, 0);
        EXPECT_EQ(covered > 0, c.shows);
    }
}

// An upright rectangle covers of each pixel the part of the pixel's row span inside it, times the
// share of the pixel's eight sample heights inside it: every row alike, and nothing beside it.
TEST(CoverageMask, ARectangleCoversItsArea) {
    const int w = 64, h = 32;
    struct Case {
        float x0, y0, x1, y1;
    };
    const Case cases[] = {
        {10, 4, 30, 12},          // on the grid
        {10.25f, 5, 50.5f, 20.75f},
        {-7.5f, 1.5f, 3.25f, 9},  // past the left edge
        {40.75f, 0, 70, 32},      // past the right edge, every row
        {20.1f, 3, 20.6f, 28},    // within one column
    };
    const auto overlap = [](float a0, float a1, float b0, float b1) {
        return std::max(0.f, std::min(a1, b1) - std::max(a0, b0));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
        CoverageMask mask(w, h);
        mask.fill(pathOf({{{c.x0, c.y0}, {c.x1, c.y0}, {c.x1, c.y1}, {c.x0, c.y1}}}), FillRule::NonZero);
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            int samples = 0;
            for (int s = 0; s < CoverageMask::kSubRows; ++s) {
                const float sy = y + (s + 0.5f) / CoverageMask::kSubRows;
                samples += sy >= c.y0 && sy < c.y1;
            }
            for (int x = 0; x < w; ++x) {
                const float expected = overlap(static_cast<float>(x), x + 1.f, c.x0, c.x1) * samples / CoverageMask::kSubRows;
                if (std::abs(mask.at(x, y) - expected) > 1e-5f && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << mask.at(x, y) << ", expected " << expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Multiplying keeps only what both masks cover, the other mask's box notwithstanding.
TEST(CoverageMask, MultiplyKeepsWhatBothCover) {
    const int w = 64, h = 48;
    CoverageMask band(w, h), disc(w, h), product(w, h);
    band.fill(pathOf({Path::roundedRect(4, 10, 56, 12, 0)}), FillRule::NonZero);
    disc.fill(pathOf({Path::ellipse({20, 20}, 11.5f, 11.5f)}), FillRule::NonZero);
    product.fill(pathOf({Path::roundedRect(4, 10, 56, 12, 0)}), FillRule::NonZero);
    product.multiply(disc);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(product.at(x, y), band.at(x, y) * disc.at(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace tb
