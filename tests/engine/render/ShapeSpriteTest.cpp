/*
 * Follows sprite definitions from JSON to pixels. The parsing tests check colour strings, one
 * complete definition, and a table of broken ones whose problems must name the file, the JSON
 * pointer and the reason. The rasterising tests build small sprites through spriteOf, which sends
 * them through the same parser, and then probe single pixels whose coverage or colour can be
 * worked out from the geometry. Coordinates are in pixels with y pointing down, and pixel n spans
 * n to n + 1, which is what the expected values rest on.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/render/ShapeSprite.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace tb {
namespace {

using nlohmann::json;
using test::pixelNear;

// A sprite of the given size with the given shapes, ready to rasterise.
SpriteDef spriteOf(int w, int h, const json& shapes) {
    // Problems are reported without stopping the test: a definition that fails to parse is
    // replaced by a default SpriteDef, so the caller still gets something to rasterise and the
    // failure is already on record.
    std::vector<ContentProblem> problems;
    // The two numbers in braces become a JSON array, because nlohmann builds an object only when
    // each element is a pair starting with a string.
    const json j = {{"size", {w, h}}, {"pixelsPerUnit", 32}, {"shapes", shapes}};
    auto def = parseSpriteDef(j, problems, "test.json");
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0].toString());
    return def.value_or(SpriteDef{});
}

int alpha(const Image& img, int x, int y) { return img.pixel(x, y)[3]; }

TEST(ParseColor, AcceptsTheFourHexForms) {
    struct Case {
        const char* text;
        std::optional<std::array<int, 4>> rgba;
    };
    // In the short forms each digit is doubled, so the 8 in #f008 becomes 0x88 = 136; without
    // alpha digits the colour is opaque. The rejected texts cover a missing hash, wrong digit
    // counts, and strings of the right length holding something that is not a hex digit, such as
    // the space in "#12 456".
    const Case cases[] = {
        {"#fff", {{255, 255, 255, 255}}},
        {"#f008", {{255, 0, 0, 136}}},
        {"#3a7bd5", {{0x3a, 0x7b, 0xd5, 255}}},
        {"#3A7BD580", {{0x3a, 0x7b, 0xd5, 0x80}}},
        {"#000000ff", {{0, 0, 0, 255}}},
        {"", std::nullopt},
        {"fff", std::nullopt},
        {"#", std::nullopt},
        {"#ff", std::nullopt},
        {"#12345", std::nullopt},
        {"#1234567", std::nullopt},
        {"#ggg", std::nullopt},
        {"#12 456", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Color> got = parseColor(c.text);
        // Fatal on purpose: once both sides agree, a present got guarantees that c.rgba can be
        // dereferenced below.
        ASSERT_EQ(got.has_value(), c.rgba.has_value());
        if (!got) continue;
        EXPECT_EQ(*got, Color::rgba8((*c.rgba)[0], (*c.rgba)[1], (*c.rgba)[2], (*c.rgba)[3]));
    }
}

TEST(ParseSpriteDef, ReadsAFullDefinition) {
    // Uses all six shape types, with rect appearing twice so that the last one can carry a
    // gradient. Colours come as hex strings and as an array of bytes, and the top-level "comment"
    // key has to pass even though other unfamiliar keys are refused.
    const json j = json::parse(R"({
        "comment": "a test sprite",
        "size": [128, 64], "pixelsPerUnit": 64, "pivot": [0.25, 1],
        "shapes": [
            {"type": "rect", "x": 0, "y": 0, "w": 128, "h": 64, "radius": 12, "fill": "#3a7bd5",
             "outline": "#0b1f3a", "outlineWidth": 4, "rotation": 5},
            {"type": "circle", "cx": 64, "cy": 32, "r": 20, "fill": [255, 255, 255, 204]},
            {"type": "ellipse", "cx": 64, "cy": 32, "rx": 30, "ry": 12, "fill": "#ff0000"},
            {"type": "ring", "cx": 64, "cy": 32, "r": 30, "width": 4, "fill": "#fff"},
            {"type": "polygon", "points": [[0,0],[20,0],[10,30]], "fill": "#888", "outline": "#222",
             "fillRule": "evenodd"},
            {"type": "line", "points": [[0,0],[50,50]], "width": 3, "color": "#000", "cap": "butt",
             "join": "miter"},
            {"type": "rect", "x": 4, "y": 4, "w": 8, "h": 8,
             "fill": {"from": "#fff", "to": "#000", "start": [0, 4], "end": [0, 12]}}
        ]})");
    std::vector<ContentProblem> problems;
    const auto def = parseSpriteDef(j, problems, "full.json");
    ASSERT_TRUE(def) << problems.front().toString();
    EXPECT_EQ(def->width, 128);
    EXPECT_EQ(def->height, 64);
    EXPECT_FLOAT_EQ(def->pixelsPerUnit, 64);
    EXPECT_FLOAT_EQ(def->pivotX, 0.25f);
    EXPECT_FLOAT_EQ(def->pivotY, 1);
    ASSERT_EQ(def->shapes.size(), 7u);
    EXPECT_FLOAT_EQ(def->shapes[0].outlineWidth, 4);
    EXPECT_FLOAT_EQ(def->shapes[0].rotation, 5);
    // A plain colour is stored in the fill's from member, the same place where a gradient keeps
    // its first colour.
    EXPECT_EQ(def->shapes[1].fill->from, Color::rgba8(255, 255, 255, 204));
    EXPECT_FLOAT_EQ(def->shapes[4].outlineWidth, 2) << "an outline without a width gets the default";
    EXPECT_EQ(def->shapes[4].fillRule, FillRule::EvenOdd);
    EXPECT_EQ(def->shapes[5].cap, LineCap::Butt);
    EXPECT_TRUE(def->shapes[6].fill->gradient);
}

TEST(ParseSpriteDef, NamesFileAndPointerOfEveryMistake) {
    struct Case {
        // Owned strings rather than literals, because the two budget cases assemble their text at
        // run time.
        std::string json;
        const char* pointer;
        const char* messagePart;
    };
    // Each sprite has exactly one mistake.
#define SPRITE(shapes) R"({"size": [32, 32], "pixelsPerUnit": 32, "shapes": [)" shapes "]}"
    // An empty pointer means the document itself, and a missing key is reported at the path where
    // it would have stood. Pointers follow the JSON Pointer rules, so the slash in the key "a/b"
    // appears as ~1. SPRITE works by joining adjacent string literals, so it cannot wrap text
    // built at run time.
    const Case cases[] = {
        {"[1, 2]", "", "expected a sprite object"},
        {R"({"pixelsPerUnit": 32, "shapes": []})", "/size", "missing"},
        {R"({"size": [-1, 32], "pixelsPerUnit": 32, "shapes": []})", "/size", "1..2048"},
        {R"({"size": [32.5, 32], "pixelsPerUnit": 32, "shapes": []})", "/size", "whole pixels"},
        {R"({"size": [32, 32], "pixelsPerUnit": "big", "shapes": []})", "/pixelsPerUnit",
         "expected a number"},
        {R"({"size": [32, 32], "pixelsPerUnit": 0, "shapes": []})", "/pixelsPerUnit", "more than 0"},
        {R"({"size": [32, 32], "pixelsPerUnit": 32, "shapes": [], "colour": "#fff"})", "/colour",
         "unknown key"},
        {R"({"size": [32, 32], "pixelsPerUnit": 32, "shapes": [], "pivot": [0.5]})", "/pivot", "[x, y]"},
        {R"({"size": [32, 32], "pixelsPerUnit": 32, "shapes": {}})", "/shapes", "array"},
        {SPRITE(R"({"type": "star", "fill": "#fff"})"), "/shapes/0/type", "unknown shape type \"star\""},
        {SPRITE(R"({"fill": "#fff"})"), "/shapes/0/type", "missing"},
        {SPRITE(R"({"type": "circle", "cx": 1, "cy": 1, "r": 1, "radius": 3, "fill": "#fff"})"),
         "/shapes/0/radius", "unknown key"},
        {SPRITE(R"({"type": "circle", "cx": 1, "cy": 1, "r": 1, "fill": "#12"})"), "/shapes/0/fill",
         "bad colour"},
        {SPRITE(R"({"type": "circle", "cx": 1, "cy": 1, "r": 1, "fill": [256, 0, 0]})"), "/shapes/0/fill/0",
         "0..255"},
        {SPRITE(R"({"type": "circle", "cx": 1, "cy": 1, "r": 1, "fill": [255, 0]})"), "/shapes/0/fill",
         "expected a colour"},
        {SPRITE(R"({"type": "circle", "cx": "1", "cy": 1, "r": 1, "fill": "#fff"})"), "/shapes/0/cx",
         "expected a number"},
        {SPRITE(R"({"type": "circle", "cx": 1, "cy": 1, "fill": "#fff"})"), "/shapes/0/r", "missing"},
        {SPRITE(R"({"type": "rect", "x": 0, "y": 0, "w": -4, "h": 4, "fill": "#fff"})"), "/shapes/0/w",
         "negative"},
        {SPRITE(R"({"type": "rect", "x": 0, "y": 0, "w": 4, "h": 4, "radius": -1, "fill": "#fff"})"),
         "/shapes/0/radius", "negative"},
        {SPRITE(R"({"type": "rect", "x": 0, "y": 0, "w": 4, "h": 4})"), "/shapes/0", "draws nothing"},
        {SPRITE(R"({"type": "rect", "x": 0, "y": 0, "w": 4, "h": 4, "fill": "#fff", "outlineWidth": 2})"),
         "/shapes/0/outlineWidth", "no outline"},
        {SPRITE(R"({"type": "rect", "x": 0, "y": 0, "w": 4, "h": 4, "fill": "#fff", "outline": "#000",
                    "outlineWidth": -2})"),
         "/shapes/0/outlineWidth", "negative"},
        {SPRITE(R"({"type": "ring", "cx": 8, "cy": 8, "r": 4, "width": 5, "fill": "#fff"})"),
         "/shapes/0/width", "wider than the radius"},
        {SPRITE(R"({"type": "polygon", "points": [[0, 0], [4, 4]], "fill": "#fff"})"), "/shapes/0/points",
         "at least 3"},
        {SPRITE(R"({"type": "polygon", "points": [[0, 0], [4], [4, 0]], "fill": "#fff"})"),
         "/shapes/0/points/1", "[x, y]"},
        {SPRITE(
             R"({"type": "polygon", "points": [[0, 0], [4, 4], [4, 0]], "fill": "#fff", "fillRule": "odd"})"),
         "/shapes/0/fillRule", "nonzero, evenodd"},
        {SPRITE(R"({"type": "line", "points": [[0, 0], [4, 4]], "width": 2})"), "/shapes/0/color", "missing"},
        {SPRITE(
             R"({"type": "line", "points": [[0, 0], [4, 4]], "width": 2, "color": "#000", "fill": "#fff"})"),
         "/shapes/0/fill", "unknown key"},
        {SPRITE(
             R"({"type": "line", "points": [[0, 0], [4, 4]], "width": 2, "color": "#000", "cap": "flat"})"),
         "/shapes/0/cap", "butt, round, square"},
        {SPRITE(R"({"type": "rect", "x": 0, "y": 0, "w": 4, "h": 4, "fill": {"from": "#fff"}})"),
         "/shapes/0/fill/to", "missing gradient colour"},
        {SPRITE(R"({"type": "rect", "x": 0, "y": 0, "w": 4, "h": 4, "fill": {"from": "#fff", "to": "#000",
                    "start": [0, 0]}})"),
         "/shapes/0/fill/end", "both start and end"},
        {SPRITE(R"({"type": "circle", "cx": 1, "cy": 1, "r": 1, "fill": "#fff"},
                   {"type": "circle", "cx": 1, "cy": 1, "r": 1, "fill": "#fff", "a/b": 1})"),
         "/shapes/1/a~1b", "unknown key"},
        // Budgets: 300 outlined circles over 2048 x 2048 once stalled the first draw for 55 s.
        {[] {
             // A radius of 100000 reaches past all four corners of the sprite, so each fill alone
             // covers 2048 x 2048 pixels. Over 300 circles that is about 1.26 billion pixels
             // before any outline is drawn, though the JSON itself is small.
             std::string shapes;
             // The comma goes before each item except the first, which keeps the list valid JSON.
             for (int i = 0; i < 300; ++i)
                 shapes += std::string(i ? "," : "") +
                           R"({"type":"circle","cx":0,"cy":0,"r":1e5,"fill":"#fff","outline":"#000"})";
             return R"({"size": [2048, 2048], "pixelsPerUnit": 32, "shapes": [)" + shapes + "]}";
         }(),
         "/shapes", "pixel passes"},
        {[] {
             // Here the sprite is tiny and the points all coincide, so the refusal has to come
             // from the number of points and not from the area painted.
             std::string pts;
             for (int i = 0; i < 100000; ++i) pts += std::string(i ? "," : "") + "[1, 1]";
             return R"({"size": [32, 32], "pixelsPerUnit": 32, "shapes": [{"type": "line", "width": 1, "color": "#000", "points": [)" +
                    pts + "]}]}";
         }(),
         "/shapes", "points"},
    };
#undef SPRITE
    for (const Case& c : cases) {
        // The generated point list alone is 699,999 characters long; 200 are enough to recognise a
        // case in the failure output.
        SCOPED_TRACE(c.json.substr(0, 200));
        std::vector<ContentProblem> problems;
        // json::parse throws on malformed text, so each case must be well-formed JSON whose
        // content is wrong.
        const json j = json::parse(c.json);
        EXPECT_FALSE(parseSpriteDef(j, problems, "sprites/bad.json"));
        // Exactly one problem is wanted, so a mistake must not set off follow-up complaints about
        // the same shape. Being fatal, this also guards the indexing below.
        ASSERT_EQ(problems.size(), 1u) << problems.front().toString() << " and more";
        EXPECT_EQ(problems[0].file, "sprites/bad.json");
        EXPECT_EQ(problems[0].pointer, c.pointer) << problems[0].message;
        // Only a fragment of the message is compared, which leaves the wording free to change
        // around it, while the file and pointer must match in full.
        EXPECT_NE(problems[0].message.find(c.messagePart), std::string::npos) << problems[0].message;
    }
}

TEST(ParseSpriteDef, ListsEveryProblemInOnePass) {
    // Three shapes with one reportable mistake each. The "blob" has no other keys, yet it should
    // add only its unknown type, since without a known type there is no set of required keys to
    // hold it to.
    const json j = json::parse(R"({"size": [32, 32], "pixelsPerUnit": 32, "shapes": [
        {"type": "circle", "cx": 1, "cy": 1, "r": -1, "fill": "#fff"},
        {"type": "blob"},
        {"type": "rect", "x": 0, "y": 0, "w": 4, "h": 4, "fill": "red"}]})");
    std::vector<ContentProblem> problems;
    EXPECT_FALSE(parseSpriteDef(j, problems, "f.json"));
    std::vector<std::string> pointers;
    for (const auto& p : problems) pointers.push_back(p.pointer);
    // The comparison covers order as well as content: problems have to come out in the order of
    // the shapes.
    EXPECT_EQ(pointers, (std::vector<std::string>{"/shapes/0/r", "/shapes/1/type", "/shapes/2/fill"}));
}

TEST(Rasterize, EdgesAreCrispOnTheGridAndPartialBetween) {
    // A rect's left edge at x: pixel 4 is covered by 5 - x, the interior fully. Vertical edges get
    // exact coverage; horizontal ones are sampled at 8 heights per pixel, which is also exact here.
    struct Case {
        float edge;
        int edgePixelAlpha;
    };
    // For an edge at 4.25, pixel 4 is covered by 5 - 4.25 = 0.75, and 0.75 * 255 = 191.25 gives
    // 191. In the same way 4.5 gives 128 and 4.75 gives 64.
    const Case cases[] = {{4.0f, 255}, {4.25f, 191}, {4.5f, 128}, {4.75f, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        // json::array spells out the outer list, because bare braces would leave nlohmann to
        // decide what a list holding a single shape means.
        const Image across = rasterize(spriteOf(
            16, 16,
            json::array(
                {{{"type", "rect"}, {"x", c.edge}, {"y", 2}, {"w", 8}, {"h", 12}, {"fill", "#fff"}}})));
        EXPECT_NEAR(alpha(across, 4, 8), c.edgePixelAlpha, 2);
        // Pixel 3 ends at x = 4, where the leftmost of the edges begins, so it must stay
        // completely empty. Pixel 8 lies well inside for each edge, as the rect reaches at least
        // to x = 12.
        EXPECT_EQ(alpha(across, 3, 8), 0);
        EXPECT_EQ(alpha(across, 8, 8), 255);

        // The same check with the axes swapped. An edge at 4.25 leaves 6 of the 8 sampled heights
        // in pixel 4 covered, again 0.75.
        const Image down = rasterize(spriteOf(
            16, 16,
            json::array(
                {{{"type", "rect"}, {"x", 2}, {"y", c.edge}, {"w", 12}, {"h", 8}, {"fill", "#fff"}}})));
        EXPECT_NEAR(alpha(down, 8, 4), c.edgePixelAlpha, 2);
        EXPECT_EQ(alpha(down, 8, 3), 0);
    }

    // Curves: a circle's rim is a band of partly covered pixels around a solid core.
    const Image circle = rasterize(spriteOf(
        32, 32, json::array({{{"type", "circle"}, {"cx", 16}, {"cy", 16}, {"r", 12}, {"fill", "#fff"}}})));
    EXPECT_EQ(alpha(circle, 16, 16), 255);
    EXPECT_EQ(alpha(circle, 1, 1), 0);
    // The rim is about 2 * pi * 12 = 75 pixels long. The bounds bracket that loosely: too few
    // partial pixels would mean hard edges, too many a blurred circle.
    const int partial = test::countPixels(circle, [](const uint8_t* p) { return p[3] > 0 && p[3] < 255; });
    EXPECT_GT(partial, 40);
    EXPECT_LT(partial, 120);
}

TEST(Rasterize, OutlinesSitInsideTheShape) {
    // The rect fills the whole sprite, so an outline centred on its edge would lose half its width
    // and cover only columns 0 and 1.
    const Image img = rasterize(spriteOf(32, 32,
                                         json::array({{{"type", "rect"},
                                                       {"x", 0},
                                                       {"y", 0},
                                                       {"w", 32},
                                                       {"h", 32},
                                                       {"fill", "#f00"},
                                                       {"outline", "#000"},
                                                       {"outlineWidth", 4}}})));
    struct Case {
        int x, y;
        std::array<int, 4> rgba;
    };
    // With a width of 4 the outline takes pixels 0 to 3 and 28 to 31 on each axis. The pairs 3 and
    // 4, and 27 and 28, test both sides of its inner border.
    const Case cases[] = {
        {0, 16, {0, 0, 0, 255}},    {3, 16, {0, 0, 0, 255}},  {4, 16, {255, 0, 0, 255}},
        {16, 16, {255, 0, 0, 255}}, {31, 31, {0, 0, 0, 255}}, {16, 27, {255, 0, 0, 255}},
        {16, 28, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) EXPECT_TRUE(pixelNear(img, c.x, c.y, c.rgba, 2));

    // On a circle the outline follows the curve: black on the rim, colour inside, nothing outside.
    const Image ring = rasterize(spriteOf(32, 32,
                                          json::array({{{"type", "circle"},
                                                        {"cx", 16},
                                                        {"cy", 16},
                                                        {"r", 14},
                                                        {"fill", "#0f0"},
                                                        {"outline", "#000"},
                                                        {"outlineWidth", 3}}})));
    // The circle's top is at 16 - 14 = 2, so the outline covers y from 2 to 5 there. Pixel 3 lies
    // fully in that band, and pixel 1 ends exactly where the circle begins.
    EXPECT_TRUE(pixelNear(ring, 16, 3, {0, 0, 0, 255}, 2));
    EXPECT_TRUE(pixelNear(ring, 16, 16, {0, 255, 0, 255}, 2));
    EXPECT_EQ(alpha(ring, 16, 1), 0);
}

TEST(Rasterize, PolygonFillRules) {
    // A five-point star drawn in one stroke: the pentagon in its middle is wound twice.
    json star = json::array();
    for (int i = 0; i < 5; ++i) {
        // Starts at -90 degrees, which points up with y running down, and advances 2 * 72 = 144
        // degrees per step. Skipping every other corner is what makes the edges cross and form the
        // star.
        const float a = -1.5707963f + i * 2 * 2 * 3.14159265f / 5;
        star.push_back({32 + 28 * std::cos(a), 32 + 28 * std::sin(a)});
    }
    struct Case {
        const char* rule;
        int centreAlpha;
    };
    // The middle has a winding number of 2: nonzero fills it, while evenodd leaves a hole because
    // 2 is even.
    const Case cases[] = {{"nonzero", 255}, {"evenodd", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const Image img = rasterize(spriteOf(
            64, 64,
            json::array({{{"type", "polygon"}, {"points", star}, {"fillRule", c.rule}, {"fill", "#fff"}}})));
        EXPECT_EQ(alpha(img, 32, 32), c.centreAlpha);
        // The tip is at y = 32 - 28 = 4. Four pixels further down the point is already wide enough
        // to cover this pixel fully, and both rules must fill it.
        EXPECT_EQ(alpha(img, 32, 8), 255) << "the top point is wound once";
        EXPECT_EQ(alpha(img, 8, 60), 0);
    }
}

TEST(Rasterize, RotationGradientAndOrder) {
    // A flat bar turned a quarter becomes an upright bar.
    const Image bar = rasterize(spriteOf(32, 32,
                                         json::array({{{"type", "rect"},
                                                       {"x", 4},
                                                       {"y", 14},
                                                       {"w", 24},
                                                       {"h", 4},
                                                       {"rotation", 90},
                                                       {"fill", "#fff"}}})));
    EXPECT_EQ(alpha(bar, 16, 6), 255);
    EXPECT_EQ(alpha(bar, 6, 16), 0);

    // A gradient without an axis runs down the shape; later shapes paint over earlier ones.
    const Image img = rasterize(
        spriteOf(16, 32,
                 json::array({{{"type", "rect"},
                               {"x", 0},
                               {"y", 0},
                               {"w", 16},
                               {"h", 32},
                               {"fill", {{"from", "#f00"}, {"to", "#00f"}}}},
                              {{"type", "circle"}, {"cx", 8}, {"cy", 16}, {"r", 3}, {"fill", "#0f08"}}})));
    // The sampled rows are the first and last of 32, so each lies slightly inside the gradient's
    // range; the bound of 240 leaves room for that.
    EXPECT_GT(img.pixel(8, 0)[0], 240);
    EXPECT_GT(img.pixel(8, 31)[2], 240);
    EXPECT_TRUE(pixelNear(img, 8, 16, {64, 136, 64, 255}, 6)) << "half green over the gradient's middle";
}

TEST(Rasterize, TransparentPixelsTakeTheirNeighboursColour) {
    // Linear filtering mixes in the colour of invisible texels; black there would ring every sprite.
    const Image img = rasterize(spriteOf(
        16, 16,
        json::array({{{"type", "rect"}, {"x", 4}, {"y", 4}, {"w", 8}, {"h", 8}, {"fill", "#ff8000"}}})));
    // The rect begins at x = 4, so these pixels lie one and two steps outside it. Both must be
    // fully transparent and still carry the fill colour, which means the colour spreads beyond the
    // direct neighbours.
    EXPECT_TRUE(pixelNear(img, 3, 8, {255, 128, 0, 0}, 1));
    EXPECT_TRUE(pixelNear(img, 2, 8, {255, 128, 0, 0}, 1));
}

TEST(Rasterize, LinesAndRings) {
    // A width of 4 around y = 16 covers rows 14 to 17, so row 15 is solid and row 13 empty.
    const Image line = rasterize(spriteOf(32, 32,
                                          json::array({{{"type", "line"},
                                                        {"points", {{4, 16}, {28, 16}}},
                                                        {"width", 4},
                                                        {"color", "#fff"},
                                                        {"cap", "butt"}}})));
    EXPECT_EQ(alpha(line, 16, 15), 255);
    EXPECT_EQ(alpha(line, 16, 13), 0);
    // A square cap would extend the line by half its width, from x = 4 back to x = 2, and fill
    // this pixel.
    EXPECT_EQ(alpha(line, 2, 16), 0) << "butt caps end at the points";

    // The band lies inside the radius, from 9 to 12 around the centre, so straight up it covers y
    // 4 to 7. Pixel 5 is then solid; a band centred on the radius would reach in only to 10.5 and
    // cover it partly. The hollow middle and the area beyond the rim stay empty.
    const Image ring = rasterize(spriteOf(
        32, 32,
        json::array(
            {{{"type", "ring"}, {"cx", 16}, {"cy", 16}, {"r", 12}, {"width", 3}, {"fill", "#fff"}}})));
    EXPECT_EQ(alpha(ring, 16, 16), 0);
    EXPECT_EQ(alpha(ring, 16, 5), 255);
    EXPECT_EQ(alpha(ring, 16, 1), 0);
}

}  // namespace
}  // namespace tb
