/*
 * Checks the 2D shape helpers by painting them and reading single pixels back. The fixture's
 * draw() clears to black, runs a paint callback on a 64 by 64 device and returns the picture; the
 * tests then compare probe pixels with brightness limits. One table covers insides, outsides and
 * soft edges, and further tests cover line joins, very thin lines and outlines.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Draw2D.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace tb {
namespace {

// White on black on the offscreen device, so the red channel reads as coverage.
class Draw2DTest : public ::testing::Test {
protected:
    // The pixels are read back only after endFrame. A failed read is an EXPECT, since gtest's
    // ASSERT macros need a function returning void.
    Image draw(const std::function<void(RenderDevice&)>& paint) {
        device->beginFrame(kBlack);
        paint(*device);
        device->endFrame();
        Image out;
        EXPECT_TRUE(device->readPixels(out));
        return out;
    }
    static int value(const Image& img, int x, int y) { return img.pixel(x, y)[0]; }
    // Counts the pixels that are neither inside (235 and up) nor outside (20 and down) by the
    // limits the shape table uses.
    static int partialPixels(const Image& img) {
        return test::countPixels(img, [](const uint8_t* p) { return p[0] > 20 && p[0] < 235; });
    }

    std::unique_ptr<RenderDevice> device = makeOffscreenRenderDevice(64, 64);
};

TEST_F(Draw2DTest, ShapesCoverTheirInsideAndFadeAtTheEdge) {
    struct Point {
        int x, y;
    };
    struct Case {
        const char* name;
        std::function<void(RenderDevice&)> paint;
        std::vector<Point> inside, outside;
        // SDL's software rasteriser snaps vertices to whole pixels, so the fringe of a thin straight
        // edge can collapse there; curved edges keep enough of it to check.
        bool smoothInSoftware;
    };
    const std::vector<glm::vec2> diagonal{{8, 8}, {56, 40}};
    const std::vector<glm::vec2> square{{12, 12}, {52, 12}, {52, 52}, {12, 52}};
    const std::vector<glm::vec2> triangle{{32, 6}, {58, 54}, {6, 54}};
    // The probes follow from the geometry. For the circle of radius 20, 44, 44 lies about 17 from
    // the centre and 50, 50 about 25. In the rounded rectangle 9, 9 lies within the box, yet about
    // 15.6 from the corner arc's centre at 20, 20, so radius 12 cuts it off.
    const Case cases[] = {
        {"circle",
         [](RenderDevice& d) {
             fillCircle(d, {32, 32}, 20, kWhite);
         },
         {{32, 32}, {32, 14}, {44, 44}},
         {{32, 8}, {5, 5}, {50, 50}},
         true},
        {"circle outline",
         [](RenderDevice& d) {
             strokeCircle(d, {32, 32}, 20, 4, kWhite);
         },
         {{32, 12}, {51, 32}},
         {{32, 32}, {32, 6}},
         true},
        {"diagonal line",
         [&](RenderDevice& d) { drawPolyline(d, diagonal, 6, kWhite); },
         {{32, 24}, {10, 9}},
         {{32, 34}, {32, 14}, {60, 42}},
         false},
        {"closed square",
         [&](RenderDevice& d) { drawPolyline(d, square, 4, kWhite, LineJoin::Miter, true); },
         {{12, 12}, {52, 12}, {52, 52}, {12, 52}, {32, 12}},
         {{32, 32}, {32, 20}, {32, 4}},
         false},
        {"triangle",
         [&](RenderDevice& d) { fillConvexPolygon(d, triangle, kWhite); },
         {{32, 40}, {32, 12}},
         {{10, 10}, {54, 10}},
         false},
        {"rounded rect",
         [](RenderDevice& d) { drawRoundedRect(d, 8, 8, 48, 48, 12, kWhite); },
         {{32, 32}, {9, 32}},
         {{9, 9}, {54, 54}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image img = draw(c.paint);
        for (const Point& p : c.inside) EXPECT_GE(value(img, p.x, p.y), 235) << p.x << ", " << p.y;
        for (const Point& p : c.outside) EXPECT_LE(value(img, p.x, p.y), 20) << p.x << ", " << p.y;
        if (c.smoothInSoftware) EXPECT_GT(partialPixels(img), 10) << "edges should be anti-aliased";
    }
}

TEST_F(Draw2DTest, JoinsShapeTheOuterCorner) {
    // A 12 px line turning a right angle at (40, 20). Its outer corner square is [40, 46] x [14, 20]:
    // a mitre fills all of it, a round join its quarter disc, a bevel the half next to the joint.
    const std::vector<glm::vec2> corner{{10, 20}, {40, 20}, {40, 56}};
    struct Case {
        LineJoin join;
        bool tipCovered;  // pixel (44, 15), beyond both the disc and the bevel
    };
    const Case cases[] = {{LineJoin::Miter, true}, {LineJoin::Round, false}, {LineJoin::Bevel, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.join));
        const Image img = draw([&](RenderDevice& d) { drawPolyline(d, corner, 12, kWhite, c.join); });
        if (c.tipCovered) {
            EXPECT_GE(value(img, 44, 15), 200);
        } else {
            // The centre of pixel 44, 15 is about 6.4 from the joint, just past the disc's radius
            // of 6, so the limit leaves room for a trace of edge fade.
            EXPECT_LE(value(img, 44, 15), 60);
        }
        EXPECT_GE(value(img, 41, 18), 200) << "no notch next to the joint";
        EXPECT_GE(value(img, 25, 20), 235);
        EXPECT_GE(value(img, 40, 40), 235);
    }
}

TEST_F(Draw2DTest, HairlinesStayVisibleButFaint) {
    const std::vector<glm::vec2> line{{4, 32.5f}, {60, 32.5f}};
    // The line runs along the centre of pixel row 32 and covers half its height, so the value
    // belongs near the middle, neither lost nor full white.
    const Image img = draw([&](RenderDevice& d) { drawPolyline(d, line, 0.5f, kWhite); });
    EXPECT_GT(value(img, 32, 32), 30);
    EXPECT_LT(value(img, 32, 32), 200);
}

TEST_F(Draw2DTest, RoundedRectOutlineStaysInside) {
    const Color red{1, 0, 0, 1};
    // The outline fills y 8 to 12, so row 9 is white. Centred on the edge instead, it would span 6
    // to 10 and colour row 6.
    const Image img = draw([&](RenderDevice& d) { drawRoundedRect(d, 8, 8, 48, 48, 6, red, kWhite, 4); });
    EXPECT_TRUE(test::pixelNear(img, 32, 32, {255, 0, 0, 255}, 8)) << "fill in the middle";
    EXPECT_TRUE(test::pixelNear(img, 32, 9, {255, 255, 255, 255}, 30)) << "outline just inside the top edge";
    EXPECT_TRUE(test::pixelNear(img, 32, 6, {0, 0, 0, 255}, 8)) << "nothing outside the rectangle";
}

}  // namespace
}  // namespace tb
