/*
 * Draws small scenes through each kind of render device and checks what comes out. The
 * parameterised tests run once per software backend, record a frame with beginFrame, draw calls
 * and endFrame, then compare pixels read back from it with colours worked out by hand. The
 * standalone tests cover what the fixture does not: an offscreen device that leaves SDL's video
 * subsystem alone, a window device whose window changes size, and the null device, which counts
 * work instead of producing pixels. Device and window lifetimes matter throughout, since a window
 * device has to go before its window does.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Draw2D.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderDevice.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace tb {
namespace {

using test::pixelNear;

constexpr int kSize = 64;
constexpr Color kBlue{0, 0, 1, 1};

class RenderDeviceTest : public test::SoftwareBackendTest {
protected:
    // make() leaves device null when a backend cannot start. The fatal assertion here makes gtest
    // skip the test body, so the tests can dereference device without checking it again.
    void SetUp() override {
        make(kSize, kSize);
        ASSERT_NE(device, nullptr) << SDL_GetError();
    }
};

TEST_P(RenderDeviceTest, SolidQuadsBlendOverTheClearColour) {
    struct Case {
        Color color;
        std::array<int, 4> centre;
    };
    // The background is opaque blue, so half white gives 0.5 * 255 = 127.5, rounded to 128, in red
    // and green, while blue stays at 255 and the result stays opaque.
    const Case cases[] = {
        {{1, 0, 0, 1}, {255, 0, 0, 255}},
        {{1, 1, 1, 0.5f}, {128, 128, 255, 255}},  // half white over blue
        {{0, 1, 0, 0}, {0, 0, 255, 255}},         // invisible
    };
    for (const Case& c : cases) {
        // The quad spans 16 to 48 on both axes: (32, 32) falls inside it, while the corner pixels
        // (0, 0) and (63, 63) must keep the clear colour.
        const Image img = frame(kBlue, [&] { fillRect(*device, 16, 16, 32, 32, c.color); });
        ASSERT_EQ(img.width, kSize);
        ASSERT_EQ(img.height, kSize);
        EXPECT_TRUE(pixelNear(img, 32, 32, c.centre));
        EXPECT_TRUE(pixelNear(img, 0, 0, {0, 0, 255, 255}));
        EXPECT_TRUE(pixelNear(img, 63, 63, {0, 0, 255, 255}));
    }
}

TEST_P(RenderDeviceTest, TexturedQuadTurnsWithItsCorners) {
    // Quadrants: red top-left, green top-right, blue bottom-right, white bottom-left.
    Image tex(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool right = x >= 16, bottom = y >= 16;
            const Color c = !bottom ? (right ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1})
                                    : (right ? Color{0, 0, 1, 1} : Color{1, 1, 1, 1});
            uint8_t* p = tex.pixel(x, y);
            // Every channel above is exactly 0 or 1, so the truncating cast loses nothing.
            p[0] = uint8_t(c.r * 255), p[1] = uint8_t(c.g * 255), p[2] = uint8_t(c.b * 255), p[3] = 255;
        }
    }
    const TextureId id = device->createTexture(tex);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(device->textureSize(id), (PixelSize{32, 32}));

    const glm::vec2 tl{16, 16}, tr{48, 16}, br{48, 48}, bl{16, 48};
    struct Case {
        const char* name;
        std::array<glm::vec2, 4> corners;
        // Expected colour near the screen's top-left, top-right, bottom-right, bottom-left quadrants.
        std::array<std::array<int, 4>, 4> seen;
    };
    const std::array<int, 4> red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
        white{255, 255, 255, 255};
    // Corners are given in the order of the texture's own top-left, top-right, bottom-right and
    // bottom-left. In the quarter turn the texture's red top-left goes to the screen's top-right,
    // so red is the second colour seen.
    const Case cases[] = {
        {"upright", {tl, tr, br, bl}, {red, green, blue, white}},
        {"quarter turn clockwise", {tr, br, bl, tl}, {white, red, green, blue}},
        {"half turn", {br, bl, tl, tr}, {blue, white, red, green}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The quad is 32 pixels wide like the texture, and each sample sits 8 pixels into a
        // 16-pixel quadrant, far from the seams where filtering could mix neighbouring colours.
        const Image img = frame(kBlack, [&] { drawQuad(*device, id, c.corners, UvRect{}, kWhite); });
        EXPECT_TRUE(pixelNear(img, 24, 24, c.seen[0], 8));
        EXPECT_TRUE(pixelNear(img, 40, 24, c.seen[1], 8));
        EXPECT_TRUE(pixelNear(img, 40, 40, c.seen[2], 8));
        EXPECT_TRUE(pixelNear(img, 24, 40, c.seen[3], 8));
        EXPECT_TRUE(pixelNear(img, 4, 4, {0, 0, 0, 255}));
    }

    // Tinting multiplies: the white quadrant takes the tint, the red one loses its red under cyan.
    const Image tinted = frame(kBlack, [&] {
        drawQuad(*device, id, {tl, tr, br, bl}, UvRect{}, Color{0, 1, 1, 1});
    });
    EXPECT_TRUE(pixelNear(tinted, 24, 40, {0, 255, 255, 255}, 8));
    EXPECT_TRUE(pixelNear(tinted, 24, 24, {0, 0, 0, 255}, 8));
    device->destroyTexture(id);
    // A destroyed id stays valid to ask about and reports an empty size.
    EXPECT_EQ(device->textureSize(id), (PixelSize{0, 0}));
}

TEST_P(RenderDeviceTest, ClipRectLimitsDrawingUntilTheNextFrame) {
    const Image clipped = frame(kBlack, [&] {
        // The clip covers columns 0 to 31, so the full-size fill reaches x = 16 but not x = 48.
        device->setClipRect(PixelRect{0, 0, 32, 64});
        fillRect(*device, 0, 0, kSize, kSize, kWhite);
    });
    EXPECT_TRUE(pixelNear(clipped, 16, 32, {255, 255, 255, 255}));
    EXPECT_TRUE(pixelNear(clipped, 48, 32, {0, 0, 0, 255}));

    // No clip is set here; white at x = 48 shows that the previous frame's clip did not carry
    // over.
    const Image next = frame(kBlack, [&] { fillRect(*device, 0, 0, kSize, kSize, kWhite); });
    EXPECT_TRUE(pixelNear(next, 48, 32, {255, 255, 255, 255}));
}

TEST_P(RenderDeviceTest, PixelsAreOnlyReadBetweenFrames) {
    Image out;
    // These three reads depend on their order: the first needs a device that has not yet completed
    // a frame.
    EXPECT_FALSE(device->readPixels(out)) << "nothing finished yet";
    device->beginFrame(kBlack);
    EXPECT_FALSE(device->readPixels(out)) << "mid-frame";
    device->endFrame();
    EXPECT_TRUE(device->readPixels(out));
}

INSTANTIATE_TEST_SUITE_P(Backends, RenderDeviceTest, ::testing::ValuesIn(test::kSoftwareBackends),
                         test::backendName);

TEST(OffscreenRenderDevice, NeedsNoVideoSubsystem) {
    // Another test in the same process may have left video running, so the check further down
    // applies only if it was off at the start.
    const bool videoBefore = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    auto device = makeOffscreenRenderDevice(8, 8);
    ASSERT_NE(device, nullptr);
    device->beginFrame(Color{1, 0, 0, 1});
    device->endFrame();
    Image out;
    ASSERT_TRUE(device->readPixels(out));
    EXPECT_TRUE(pixelNear(out, 4, 4, {255, 0, 0, 255}));
    if (!videoBefore) EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(makeOffscreenRenderDevice(0, 8), nullptr);
}

TEST(WindowRenderDevice, FollowsTheWindowSize) {
    // The final 0 keeps a driver already chosen in the environment. SDL reads the variable while
    // starting video, so it has to be set first.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Asking for acceleration where there is none (the dummy driver) falls back to software.
    for (bool software : {true, false}) {
        SCOPED_TRACE(software ? "software" : "accelerated");
        SDL_Window* window = SDL_CreateWindow("test", 0, 0, 40, 30, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window, nullptr);
        {
            // The inner block ends the device's life before SDL_DestroyWindow takes away the
            // window it draws to.
            auto device = makeWindowRenderDevice(window, false, software);
            ASSERT_NE(device, nullptr);
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            EXPECT_EQ(device->backendName().rfind("window/", 0), 0u) << device->backendName();
            device->beginFrame(kBlack);
            device->endFrame();
            EXPECT_EQ(device->width(), 40);
            EXPECT_EQ(device->height(), 30);

            // Resizing happens between frames, and the new size is checked after a whole frame has
            // passed. The pixel at x = 45 lies beyond the old width of 40, so white there means
            // the drawing area really grew.
            SDL_SetWindowSize(window, 50, 20);
            device->beginFrame(kWhite);
            device->endFrame();
            EXPECT_EQ(device->width(), 50);
            EXPECT_EQ(device->height(), 20);
            Image out;
            ASSERT_TRUE(device->readPixels(out));
            EXPECT_EQ(out.width, 50);
            EXPECT_TRUE(pixelNear(out, 45, 15, {255, 255, 255, 255}));
        }
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(NullRenderDevice, KeepsTextureSizesAndCountsDrawing) {
    NullRenderDevice device(320, 200);
    const TextureId a = device.createTexture(Image(12, 7));
    EXPECT_NE(a, 0u);
    EXPECT_EQ(device.textureSize(a), (PixelSize{12, 7}));
    // An empty image yields id 0, the failure value, and must not add to the live count.
    EXPECT_EQ(device.createTexture(Image()), 0u);
    EXPECT_EQ(device.liveTextureCount(), 1);

    device.beginFrame(kBlack);
    fillRect(device, 0, 0, 10, 10, kWhite);
    drawQuad(device, a, {glm::vec2{0, 0}, {1, 0}, {1, 1}, {0, 1}}, UvRect{}, kWhite);
    device.endFrame();
    // Each quad is one draw call of two triangles, textured or not, hence 2 and 4.
    EXPECT_EQ(device.drawCalls(), 2);
    EXPECT_EQ(device.triangles(), 4);

    Image out;
    // A frame has been completed by now, yet there are still no pixels to hand out.
    EXPECT_FALSE(device.readPixels(out));
    device.destroyTexture(a);
    EXPECT_EQ(device.liveTextureCount(), 0);
    EXPECT_EQ(device.backendName(), "null");
}

}  // namespace
}  // namespace tb
