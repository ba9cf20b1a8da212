// The software devices keep the unchanged leading part of a frame in a texture and copy it
// into later frames. Each row plays a few frames on two devices, one with the cache and one
// drawing everything every frame, and the pictures must be the same after every frame.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Draw2D.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SdlRenderDevice.h"

namespace tb {
namespace {

constexpr int kSize = 48;

// What a frame draws on a device: the same calls on both.
struct Scene {
    RenderDevice& device;
    TextureId sprite = 0;   // half transparent, so blending over the cache shows any mistake
    int frame = 0;
};
using FrameScript = std::function<void(Scene&)>;

struct Row {
    const char* name;
    int frames;
    FrameScript draw;   // called between beginFrame and endFrame
    bool cacheUsed;     // the row only proves something when the cache was drawn from
    Color (*clear)(int frame) = nullptr;   // the frame's clear colour; kSky when null
};

void quad(RenderDevice& d, float x, float y, float w, float h, Color c, TextureId t = 0) {
    Vertex v[4] = {{x, y, c, 0, 0}, {x + w, y, c, 1, 0}, {x + w, y + h, c, 1, 1}, {x, y + h, c, 0, 1}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    d.drawTriangles(t, v, 4, idx, 6);
}

constexpr Color kSky{0.2f, 0.3f, 0.5f, 1}, kPanel{0.8f, 0.6f, 0.2f, 0.7f}, kMark{1, 1, 1, 0.5f};

const Row kRows[] = {
    {"nothing changes", 5,
     [](Scene& s) {
         quad(s.device, 4, 4, 40, 30, kPanel);
         quad(s.device, 10, 10, 20, 20, kWhite, s.sprite);
     },
     true},
    {"the top layer moves", 6,
     [](Scene& s) {
         quad(s.device, 4, 4, 40, 30, kPanel);
         quad(s.device, 10, 10, 20, 20, kWhite, s.sprite);
         quad(s.device, 2.f + 5 * s.frame, 20, 9, 9, kMark);
     },
     true},
    {"a lower layer changes once, then holds", 7,
     [](Scene& s) {
         quad(s.device, 0, 0, 48, 48, s.frame < 3 ? kPanel : kMark);
         quad(s.device, 10, 10, 20, 20, kWhite, s.sprite);
         quad(s.device, 30, 2.f + 3 * s.frame, 9, 9, kMark);
     },
     true},
    {"the clear colour changes", 9,
     [](Scene& s) {
         quad(s.device, 4, 4, 30, 30, kPanel);
     },
     true, [](int frame) { return frame == 4 ? kBlack : kSky; }},
    {"a clip rectangle set in the unchanged part holds for the rest", 5,
     [](Scene& s) {
         quad(s.device, 0, 0, 48, 48, kPanel);
         s.device.setClipRect(PixelRect{8, 8, 16, 16});
         quad(s.device, 4, 4, 30, 30, kWhite, s.sprite);
         quad(s.device, 1.f + 4 * s.frame, 1, 40, 40, kMark);   // clipped as well
         s.device.setClipRect(std::nullopt);
         quad(s.device, 40, 1.f + 4 * s.frame, 6, 6, kMark);
     },
     true},
    {"every layer moves: nothing to keep", 4,
     [](Scene& s) {
         quad(s.device, 1.f + s.frame, 4, 30, 30, kPanel);
         quad(s.device, 12, 2.f + s.frame, 20, 20, kWhite, s.sprite);
     },
     false},
};

Image spriteImage() {
    Image img(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 32);
            p[1] = static_cast<uint8_t>(y * 32);
            p[2] = 200;
            p[3] = static_cast<uint8_t>((x + y) % 2 ? 255 : 90);
        }
    return img;
}

struct Pair {
    std::unique_ptr<RenderDevice> cached, plain;
    SDL_Window* windows[2] = {nullptr, nullptr};
};

// Offscreen, and a software window on SDL's dummy video driver: their frames have different
// pixel formats, and the cache takes the frame's own.
Pair makePair(bool window) {
    Pair p;
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<RenderDevice> d;
        if (window) {
            setenv("SDL_VIDEODRIVER", "dummy", 0);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return p;
            p.windows[i] = SDL_CreateWindow("cache", 0, 0, kSize, kSize, SDL_WINDOW_HIDDEN);
            d = makeWindowRenderDevice(p.windows[i], false, true);
        } else {
            d = makeOffscreenRenderDevice(kSize, kSize);
        }
        (i == 0 ? p.cached : p.plain) = std::move(d);
    }
    if (auto* plain = dynamic_cast<SdlRenderDevice*>(p.plain.get())) plain->setLayerCache(false);
    return p;
}

class LayerCache : public ::testing::TestWithParam<bool> {};

TEST_P(LayerCache, FramesLookTheSameAsDrawnInFull) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        Pair pair = makePair(GetParam());
        ASSERT_TRUE(pair.cached && pair.plain) << SDL_GetError();
        auto* cachedDevice = dynamic_cast<SdlRenderDevice*>(pair.cached.get());
        ASSERT_TRUE(cachedDevice);
        Scene a{*pair.cached, pair.cached->createTexture(spriteImage())};
        Scene b{*pair.plain, pair.plain->createTexture(spriteImage())};
        size_t mostCached = 0;
        for (int f = 0; f < row.frames; ++f) {
            a.frame = b.frame = f;
            for (Scene* s : {&a, &b}) {
                s->device.beginFrame(row.clear ? row.clear(f) : kSky);
                row.draw(*s);
                s->device.endFrame();
            }
            mostCached = std::max(mostCached, cachedDevice->cachedCommands());
            Image pa, pb;
            ASSERT_TRUE(pair.cached->readPixels(pa));
            ASSERT_TRUE(pair.plain->readPixels(pb));
            ASSERT_EQ(pa.rgba, pb.rgba) << "frame " << f;
        }
        EXPECT_EQ(mostCached > 0, row.cacheUsed);
        pair.cached.reset();
        pair.plain.reset();
        for (SDL_Window* w : pair.windows)
            if (w) SDL_DestroyWindow(w);
        if (GetParam()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, LayerCache, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "window_software" : "offscreen"; });

}  // namespace
}  // namespace tb
