// The software devices keep the unchanged leading part of a frame in a texture and copy it
// into later frames, and draw a frame again only where it differs from the last. Each row plays
// a few frames on two devices, one reusing what it can and one drawing everything every frame,
// and the pictures must be the same after every frame.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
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
    TextureId picture = 0;  // 5 by 7 texels of many colours: scaled up, any other sampling shows
    int frame = 0;
};
using FrameScript = std::function<void(Scene&)>;

struct Row {
    const char* name;
    int frames;
    FrameScript draw;   // called between beginFrame and endFrame
    bool cacheUsed;     // the row only proves something when the cache was drawn from
    Color (*clear)(int frame) = nullptr;   // the frame's clear colour; kSky when null
    bool partial = false;   // ... or when some frame was drawn again only in part
};

void quad(RenderDevice& d, float x, float y, float w, float h, Color c, TextureId t = 0, bool mirrored = false) {
    const float u0 = mirrored ? 1.f : 0.f, u1 = 1 - u0;
    Vertex v[4] = {{x, y, c, u0, 0}, {x + w, y, c, u1, 0}, {x + w, y + h, c, u1, 1}, {x, y + h, c, u0, 1}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    d.drawTriangles(t, v, 4, idx, 6);
}

// A quad turned by `angle` about its centre: drawn as triangles, never as a copy.
void turned(RenderDevice& d, float cx, float cy, float half, float angle, Color c, TextureId t) {
    Vertex v[4];
    for (int k = 0; k < 4; ++k) {
        const float a = angle + 1.5708f * static_cast<float>(k);
        v[k] = Vertex{cx + half * std::cos(a), cy + half * std::sin(a), c, k == 1 || k == 2 ? 1.f : 0.f,
                      k >= 2 ? 1.f : 0.f};
    }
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
    // SDL copies an upright quad of one colour instead of filling triangles; scaled, a copy cut
    // by a clip samples its texture otherwise than the whole copy does.
    {"a spot moves under a scaled, tinted copy", 6,
     [](Scene& s) {
         quad(s.device, 0, 0, 48, 48, kPanel);
         quad(s.device, 3.f + 4 * s.frame, 20, 6, 6, kMark);
         quad(s.device, 2, 3, 41, 37, Color{0.9f, 0.7f, 1, 0.8f}, s.picture);
         quad(s.device, 30, 30, 5, 7, kWhite, s.picture);   // the same texture, unscaled
     },
     true, nullptr, true},
    {"a spot moves under a mirrored scaled copy and a turned sprite", 6,
     [](Scene& s) {
         quad(s.device, 0, 0, 48, 48, kPanel);
         quad(s.device, 3.f + 4 * s.frame, 20, 6, 6, kMark);
         quad(s.device, 2, 3, 21, 37, kPanel, s.picture, true);
         turned(s.device, 32, 24, 12, 0.4f, kWhite, s.picture);
     },
     true, nullptr, true},
    {"a scaled copy under its own clip, cut again by a change beside it", 6,
     [](Scene& s) {
         quad(s.device, 0, 0, 48, 48, kPanel);
         s.device.setClipRect(PixelRect{6, 6, 30, 17});
         quad(s.device, 2, 3, 41, 37, Color{1, 1, 1, 0.7f}, s.picture);
         s.device.setClipRect(std::nullopt);
         quad(s.device, 3.f + 4 * s.frame, 9, 5, 5, kMark);
     },
     true, nullptr, true},
    {"two changes far apart, a clip that moves, a texture destroyed", 7,
     [](Scene& s) {
         quad(s.device, 0, 0, 48, 48, kPanel);
         quad(s.device, 4, 4, 20, 20, kWhite, s.sprite);
         quad(s.device, 1.f + s.frame, 1, 4, 4, kMark);
         quad(s.device, 40, 40.f - s.frame, 5, 5, kMark);
         s.device.setClipRect(PixelRect{20 + s.frame % 2, 20, 10, 10});
         quad(s.device, 18, 18, 14, 14, kWhite, s.picture);
         s.device.setClipRect(std::nullopt);
         if (s.frame == 4) s.device.destroyTexture(s.sprite);   // drawn from here on as nothing
     },
     true, nullptr, true},
    // Like a menu going to another screen and back: the first picture returns, a little changed.
    {"a picture, another one, the first again", 8,
     [](Scene& s) {
         const bool first = s.frame < 3 || s.frame >= 5;
         quad(s.device, first ? 0.f : 3.f, 0, 45, 48, first ? kPanel : kMark);
         quad(s.device, first ? 4.f : 20.f, 4, 20, 20, kWhite, first ? s.sprite : s.picture);
         quad(s.device, 30, 1.f + 2 * s.frame, 6, 6, kWhite, s.picture);
     },
     true, nullptr, true},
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

Image pictureImage() {
    Image img(5, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = static_cast<uint8_t>(40 + x * 50);
            p[1] = static_cast<uint8_t>(250 - y * 35);
            p[2] = static_cast<uint8_t>((x * 7 + y * 13) * 9);
            p[3] = static_cast<uint8_t>(x == 0 ? 120 : 255);
        }
    return img;
}

// "" when the pictures are the same, else where and how they first differ.
std::string firstDifference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int k = 0; k < 4; ++k)
                if (a.pixel(x, y)[k] != b.pixel(x, y)[k])
                    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") channel " + std::to_string(k) +
                           ": " + std::to_string(a.pixel(x, y)[k]) + " against " + std::to_string(b.pixel(x, y)[k]);
    return "";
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
    if (auto* plain = dynamic_cast<SdlRenderDevice*>(p.plain.get())) plain->setReuse(false);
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
        Scene a{*pair.cached, pair.cached->createTexture(spriteImage()), pair.cached->createTexture(pictureImage())};
        Scene b{*pair.plain, pair.plain->createTexture(spriteImage()), pair.plain->createTexture(pictureImage())};
        size_t mostCached = 0;
        long long leastRedrawn = kSize * kSize;
        for (int f = 0; f < row.frames; ++f) {
            a.frame = b.frame = f;
            for (Scene* s : {&a, &b}) {
                s->device.beginFrame(row.clear ? row.clear(f) : kSky);
                row.draw(*s);
                s->device.endFrame();
            }
            mostCached = std::max(mostCached, cachedDevice->cachedCommands());
            leastRedrawn = std::min(leastRedrawn, cachedDevice->redrawnPixels());
            Image pa, pb;
            ASSERT_TRUE(pair.cached->readPixels(pa));
            ASSERT_TRUE(pair.plain->readPixels(pb));
            ASSERT_EQ(firstDifference(pa, pb), "") << "frame " << f;
        }
        EXPECT_EQ(mostCached > 0, row.cacheUsed);
        if (row.partial) EXPECT_LT(leastRedrawn, kSize * kSize / 2);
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
