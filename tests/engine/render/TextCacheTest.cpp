/*
 * Requests texts from a cache and checks its counters, the sizes it reports and, where looks
 * matter, the pixels the texts leave on an offscreen device. Bookkeeping tests run on a null
 * device, whose live texture count shows whether dropped entries gave their textures back. Tests
 * of looks draw one text over a plain background and count bright, dark or in-between pixels. The
 * cache's frames advance only where a test calls nextFrame(), which is how entries are made to
 * grow stale.
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "engine/render/Draw2D.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/TextCache.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace tb {
namespace {

std::string fontsDir() { return test::contentDir() + "/fonts"; }

// Draws a text texture white on the given background and returns the frame.
Image drawText(RenderDevice& device, const TextTexture& text, Color background) {
    device.beginFrame(background);
    // The quad has the texture's own size and starts at the corner, so one texel covers one pixel
    // and the counts made by callers reflect the glyphs, not scaling. Text beyond the device's
    // size is cut off.
    const float w = float(text.width), h = float(text.height);
    drawQuad(device, text.texture, {glm::vec2{0, 0}, {w, 0}, {w, h}, {0, h}}, UvRect{}, kWhite);
    device.endFrame();
    Image out;
    // A failed read is recorded but does not stop the test; the caller then gets whatever the
    // image holds.
    EXPECT_TRUE(device.readPixels(out));
    return out;
}

TEST(TextCache, CyrillicAndLatinRenderRealGlyphs) {
    // The bundled font must carry the glyphs themselves, not the missing-glyph box.
    TTF_Init();
    TTF_Font* font = TTF_OpenFont((fontsDir() + "/DejaVuSans.ttf").c_str(), 16);
    ASSERT_NE(font, nullptr);
    // A char32_t literal holds one whole code point per element, so each Cyrillic letter is looked
    // up as a single glyph.
    for (char32_t ch : std::u32string(U"ПриветЖЯ")) EXPECT_TRUE(TTF_GlyphIsProvided32(font, ch)) << int(ch);
    // The font has to be closed before TTF_Quit().
    TTF_CloseFont(font);
    TTF_Quit();

    auto device = makeOffscreenRenderDevice(256, 64);
    TextCache cache(*device, fontsDir());
    for (const char* text : {"Привет", "Hello", "Ёлка 3:2"}) {
        SCOPED_TRACE(text);
        const TextTexture* t = cache.get(text, 32, true);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->texture, 0u);
        EXPECT_GT(t->width, 60);
        const Image img = drawText(*device, *t, kBlack);
        // White text on black has equal channels, so testing red alone is enough.
        const int lit = test::countPixels(img, [](const uint8_t* p) { return p[0] > 200; });
        EXPECT_GT(lit, 150);
        const int soft = test::countPixels(img, [](const uint8_t* p) { return p[0] > 30 && p[0] < 200; });
        EXPECT_GT(soft, 20) << "glyph edges are anti-aliased";
    }
}

// Replays a fixed list of requests against a cache of three entries and compares the counters
// after each one, so a failure names the step that caused it.
TEST(TextCache, HitsMissesAndLeastRecentlyUsedEviction) {
    NullRenderDevice device(320, 200);
    TextCache cache(device, fontsDir(), 3);
    struct Step {
        const char* text;
        int size;
        bool hit;
    };
    // From oldest to newest, the first four steps leave b, c, a. Adding d drops b; asking for c
    // and a leaves d, c, a; b then drops d, d drops c, and the larger a drops the a of size 16.
    const Step steps[] = {
        {"a", 16, false}, {"b", 16, false}, {"c", 16, false},
        {"a", 16, true},   // a becomes the most recent: b is now the oldest
        {"d", 16, false},  // evicts b
        {"c", 16, true},  {"a", 16, true},  {"b", 16, false},  // b comes back, evicting d
        {"d", 16, false}, {"a", 20, false},                    // another size is another entry
    };
    uint64_t hits = 0, misses = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.text) + " " + std::to_string(s.size));
        ASSERT_NE(cache.get(s.text, s.size), nullptr);
        (s.hit ? hits : misses)++;
        EXPECT_EQ(cache.hits(), hits);
        EXPECT_EQ(cache.misses(), misses);
        EXPECT_LE(cache.size(), 3u);
        // One texture per entry: a higher count would mean that an eviction leaked, a lower one
        // that a live entry lost its texture.
        EXPECT_EQ(device.liveTextureCount(), static_cast<int>(cache.size()))
            << "evicted textures are released";
    }
    cache.clear();
    EXPECT_EQ(device.liveTextureCount(), 0);
}

// Texts rendered ahead of need take the place of texts not drawn for a while (a screen left behind),
// never of texts drawn lately.
TEST(TextCache, TextsAheadOnlyPushOutTextsNotAskedForLately) {
    NullRenderDevice device(320, 200);
    TextCache cache(device, fontsDir(), 4);
    EXPECT_TRUE(cache.hasRoomAhead()) << "empty";
    cache.get("a", 16);
    cache.get("b", 16);
    // Two of four entries are already too many to add texts freely, so from here the answer
    // depends on the age of the oldest.
    EXPECT_FALSE(cache.hasRoomAhead()) << "half full, with both drawn this frame";
    // Stops exactly at the limit, which still counts as fresh; the single call after the next
    // check goes past it.
    for (uint64_t i = 0; i < TextCache::kStaleFrames; ++i) cache.nextFrame();
    EXPECT_FALSE(cache.hasRoomAhead()) << "not yet stale";
    cache.nextFrame();
    EXPECT_TRUE(cache.hasRoomAhead()) << "the oldest has not been asked for in long";
    // Refreshes one of the two entries, which shows that the oldest one decides and not the
    // newest.
    cache.get("a", 16);
    EXPECT_TRUE(cache.hasRoomAhead()) << "b is still the oldest, and stale";
    cache.get("b", 16);
    EXPECT_FALSE(cache.hasRoomAhead()) << "both asked for again";
}

// Bold, outline and alignment each make a new entry, which with the plain text gives four misses;
// the repeated plain request is the one hit. Alignment counts even for a single line.
TEST(TextCache, StyleIsPartOfTheKey) {
    NullRenderDevice device(320, 200);
    TextCache cache(device, fontsDir());
    const TextTexture* regular = cache.get("Go", 24);
    const TextTexture* again = cache.get("Go", 24);
    EXPECT_EQ(regular, again);
    cache.get("Go", 24, true);
    cache.get("Go", 24, false, 2);
    cache.get("Go", 24, false, 0, TextAlign::Center);
    EXPECT_EQ(cache.misses(), 4u);
    EXPECT_EQ(cache.hits(), 1u);
}

TEST(TextCache, MeasureMatchesWhatIsRendered) {
    struct Case {
        const char* text;
        int size;
        bool bold;
        int outline;
    };
    // The empty text and the trailing newline are here because measuring and rendering could
    // easily disagree on a line without glyphs.
    const Case cases[] = {
        {"Hi", 16, false, 0},         {"Привет", 24, true, 0},          {"two\nlines here", 18, false, 0},
        {"3", 64, true, 3},           {"outlined\ntext", 20, false, 2}, {"", 16, false, 0},
        {"trailing\n", 16, false, 0},
    };
    NullRenderDevice null(320, 200);
    auto offscreen = makeOffscreenRenderDevice(64, 64);
    // The same requests go to a cache without real output, so layout worked out on a null device
    // matches what a real one draws.
    TextCache headless(null, fontsDir()), drawn(*offscreen, fontsDir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PixelSize measured = drawn.measure(c.text, c.size, c.bold, c.outline);
        const TextTexture* t = drawn.get(c.text, c.size, c.bold, c.outline);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ((PixelSize{t->width, t->height}), measured);
        const TextTexture* h = headless.get(c.text, c.size, c.bold, c.outline);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ((PixelSize{h->width, h->height}), measured) << "the null device gets the same sizes";
        // The empty text has an entry but no texture, so there is no size to ask the device for.
        if (t->texture) EXPECT_EQ(offscreen->textureSize(t->texture), measured);
    }

    // Lines stack at the line height; an outline adds its thickness on every side.
    const int line = drawn.lineHeight(18);
    // Three lines less one leaves two line heights; taking the difference cancels whatever a
    // single line adds of its own.
    EXPECT_EQ(drawn.measure("a\nb\nc", 18).height - drawn.measure("a", 18).height, 2 * line);
    const PixelSize plain = drawn.measure("Go", 30), outlined = drawn.measure("Go", 30, false, 3);
    // An outline of 3 goes on the left and the right, so 2 * 3 = 6, and likewise in height.
    EXPECT_EQ(outlined.width, plain.width + 6);
    EXPECT_EQ(outlined.height, plain.height + 6);
    EXPECT_EQ(drawn.measure("", 16).width, 0);
    // An empty text still gives a valid pointer, unlike a missing font, which gives null.
    EXPECT_EQ(drawn.get("", 16)->texture, 0u) << "nothing to draw, no texture";
}

// A text of any length costs at most a picture of the budget's size either way, measured as drawn: a
// hand-edited player name of 100,000 characters once took a menu 38 s and 740 MB.
TEST(TextCache, HugeTextsAreCutToTheBudget) {
    struct Case {
        const char* what;
        std::string text;
        int size;
    };
    std::string lines;
    for (int i = 0; i < 5000; ++i) lines += "line\n";
    // The cases press on different limits: far too many bytes, letters of several bytes, a text
    // one byte short of the byte limit that is still too wide at size 512, and too many lines.
    const Case cases[] = {
        {"a name of 100,000 characters", std::string(100000, 'W'), 64},
        {"a name of 100,000 Cyrillic characters",
         [] {
             std::string s;
             // Each of these letters takes two bytes in UTF-8, so the name is 200,000 bytes long
             // and a cut counted in bytes could fall inside a letter.
             for (int i = 0; i < 100000; ++i) s += "Ж";
             return s;
         }(),
         200},
        {"one line just over the width", std::string(TextCache::kMaxTextBytes - 1, 'm'), 512},
        {"5000 lines", lines, 48},
    };
    auto offscreen = makeOffscreenRenderDevice(64, 64);
    TextCache drawn(*offscreen, fontsDir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Bold and outlined, so the thickness added around the text has to fit within the limit
        // too.
        const TextTexture* t = drawn.get(c.text, c.size, true, 2);
        ASSERT_NE(t, nullptr);
        EXPECT_GT(t->width, 0);
        EXPECT_LE(t->width, TextCache::kMaxTextSide);
        EXPECT_LE(t->height, TextCache::kMaxTextSide);
        // measure() has to apply the same cut as get(), or a layout would reserve room for text
        // that is never drawn.
        EXPECT_EQ(drawn.measure(c.text, c.size, true, 2), (PixelSize{t->width, t->height}));
    }
}

TEST(TextCache, OutlinedTextIsWhiteOnBlack) {
    auto device = makeOffscreenRenderDevice(128, 64);
    TextCache cache(*device, fontsDir());
    const TextTexture* t = cache.get("OK", 40, true, 3);
    ASSERT_NE(t, nullptr);
    // Mid-grey lies far from both thresholds below, so the background counts neither as white fill
    // nor as black outline.
    const Image img = drawText(*device, *t, Color{0.5f, 0.5f, 0.5f, 1});
    const int white = test::countPixels(img, [](const uint8_t* p) { return p[0] > 240; });
    const int black = test::countPixels(img, [](const uint8_t* p) { return p[0] < 15; });
    EXPECT_GT(white, 100);
    EXPECT_GT(black, 100);
}

// Without a font there is nothing to render or measure, so callers must be ready for a null entry
// and a size of zero.
TEST(TextCache, MissingFontsGiveNullWithoutCrashing) {
    NullRenderDevice device(320, 200);
    TextCache cache(device, "/nonexistent/fonts");
    EXPECT_EQ(cache.get("Hi", 16), nullptr);
    EXPECT_EQ(cache.measure("Hi", 16), (PixelSize{0, 0}));
}

}  // namespace
}  // namespace tb
