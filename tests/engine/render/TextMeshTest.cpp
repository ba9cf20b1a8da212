/*
 * Draws a single label into an offscreen picture and compares the size of the lit area with and
 * without a width limit. The test first measures the label with no limit and derives its limits
 * from that, so it depends on no exact font metrics. Each measurement builds its own device,
 * caches and world, so none can affect the next.
 */
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/EngineComponents.h"
#include "engine/runtime/EngineWorld.h"
#include "tests/engine/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tb {
namespace {

struct Extent {
    int width = 0, height = 0;
};

// The box of the pixels a text mesh lights, drawn white on black at the world origin.
Extent drawnExtent(const std::string& text, float characterSize, float maxWidth) {
    registerEngineComponents(TypeRegistry::global());
    auto device = makeOffscreenRenderDevice(640, 160);
    SpriteLibrary sprites(*device, test::contentDir() + "/sprites");
    TextCache cache(*device, test::contentDir() + "/fonts");
    EngineWorld world{Services{}};
    TextMesh* mesh = world.CreateObject("label").AddComponent<TextMesh>();
    mesh->text = text;
    mesh->characterSize = characterSize;
    mesh->maxWidth = maxWidth;
    // No outline, so the box measures the letters alone.
    mesh->outline = 0;
    DrawContext ctx{*device, sprites, cache};
    ctx.screen = {640, 160};
    ctx.pixelsPerUnit = 40;
    device->beginFrame({0, 0, 0, 1});
    mesh->draw(ctx);
    device->endFrame();
    Image img;
    EXPECT_TRUE(device->readPixels(img));
    // The box starts inside out, so the first lit pixel sets all four sides; right stays at -1
    // when nothing is lit.
    int left = img.width, right = -1, top = img.height, bottom = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.pixel(x, y)[0] > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Both edges are lit pixels, hence the + 1: columns 10 to 12 make a width of 3.
    return right < 0 ? Extent{} : Extent{right - left + 1, bottom - top + 1};
}

// A label too wide for its place is drawn smaller, whole, within maxWidth; one that fits is left as it is.
TEST(TextMesh, MaxWidthShrinksOnlyWhatDoesNotFit) {
    const Extent natural = drawnExtent("НАГРАДЫ ИЗ СУНДУКА", 1, 0);
    ASSERT_GT(natural.width, 200);  // 40 pixels per unit: well over 5 units
    // Widths are measured in pixels and limits given in units of 40 pixels. A natural width of 400
    // is 10 units, so / 30 allows 13.3 units and / 80 allows 5.
    const struct {
        const char* what;
        float maxWidth;
        bool shrinks;
    } cases[] = {
        {"no limit", 0, false},
        {"a limit wider than the text", natural.width / 30.f, false},
        {"a limit half the text's width", natural.width / 80.f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Extent drawn = drawnExtent("НАГРАДЫ ИЗ СУНДУКА", 1, c.maxWidth);
        if (!c.shrinks) {
            EXPECT_EQ(drawn.width, natural.width);
            EXPECT_EQ(drawn.height, natural.height);
            continue;
        }
        // Back to pixels: for that 400 pixel label the limit is 200, and widths from 180 to 202
        // pass.
        EXPECT_LE(drawn.width, c.maxWidth * 40 + 2);
        EXPECT_GE(drawn.width, c.maxWidth * 40 * 0.9f) << "drawn smaller, not cut or squeezed to nothing";
        EXPECT_LT(drawn.height, natural.height * 0.6f) << "the height shrinks with the width: the letters keep their shape";
    }
}

}  // namespace
}  // namespace tb
