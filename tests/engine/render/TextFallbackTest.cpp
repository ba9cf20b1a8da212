// Characters the bundled DejaVu fonts lack (the Chinese of the ad layer's debug lines) are drawn with
// an installed font that has them.

#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TextCache.h"
#include "tests/engine/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tb {
namespace {

// The picture of a text drawn white on black.
std::vector<uint8_t> drawn(const std::string& text) {
    auto device = makeOffscreenRenderDevice(200, 60);
    SpriteLibrary sprites(*device, test::contentDir() + "/sprites");
    TextCache cache(*device, test::contentDir() + "/fonts");
    DrawContext ctx{*device, sprites, cache};
    ctx.screen = {200, 60};
    device->beginFrame({0, 0, 0, 1});
    if (const TextTexture* t = cache.get(text, 40); t && t->texture)
        ctx.screenQuad(t->texture, {4, 4}, {static_cast<float>(t->width), static_cast<float>(t->height)}, kWhite);
    device->endFrame();
    Image img;
    EXPECT_TRUE(device->readPixels(img));
    return img.rgba;
}

TEST(TextFallback, ChineseIsDrawnWithAFontThatHasIt) {
    if (fallbackFontPath().empty()) GTEST_SKIP() << "no font with Chinese characters installed (tools/deps.sh installs one)";
    // DejaVu draws every character it lacks as one and the same box: two different characters
    // would come out alike. Drawn with a font that has them, each has its own shape.
    const std::pair<const char*, const char*> pairs[] = {{"退", "出"}, {"展示", "加载"}, {"A面", "B面"}};
    for (auto [a, b] : pairs) {
        SCOPED_TRACE(std::string(a) + " / " + b);
        std::vector<uint8_t> first = drawn(a), second = drawn(b);
        EXPECT_NE(first, second);
        EXPECT_NE(first, drawn("")) << "something is drawn";
    }
}

}  // namespace
}  // namespace tb
