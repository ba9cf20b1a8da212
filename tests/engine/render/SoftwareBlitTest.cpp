/*
 * Paints the same pseudo-random frames on two offscreen devices, one of them with its own pixel
 * paths switched off, and requires the bytes read back to be equal. Random images are made once
 * and uploaded to both devices; a painter per device then turns a seed into clip changes and
 * meshes. The painters keep matching texture lists and get the same seed before each frame, so
 * their drawing agrees only while nothing they choose depends on the device. The run repeats for
 * each row kernel, and a count of own copies proves that the two devices really took different
 * ways.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/SoftwareBlit.h"

namespace tb {
namespace {

// Smaller than the largest texture, 200 by 150, so big quads run over the output's edges as well
// as small ones near the border.
constexpr int kWidth = 160, kHeight = 120;

// Alphas at random, or, like glyphs and sprites, in runs of clear, opaque and partly covered texels.
Image randomImage(std::mt19937& rng, int w, int h, bool opaque, bool runs = false) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    std::uniform_int_distribution<int> byte(0, 255), pick(0, 3);
    for (size_t i = 0; i < img.rgba.size(); ++i) {
        int v = byte(rng);
        // The two draws are separate: a quarter of the alphas become 0, a quarter of the rest
        // (3/16 of all) become 255, and the remaining 9/16 keep the random byte.
        if (i % 4 == 3) v = opaque ? 255 : (pick(rng) == 0 ? 0 : pick(rng) == 1 ? 255 : v);
        img.rgba[i] = static_cast<uint8_t>(v);
    }
    // A second pass over the alphas alone, in blocks of eight texels counted through the whole
    // image, so in a 17 wide picture the blocks cross from one row into the next.
    if (runs && !opaque)
        for (size_t p = 0; p < img.rgba.size() / 4; p += 8) {
            // Kind 0 clears the block and kind 1 makes it opaque; 2 and 3 both leave the mixed
            // alphas from the first pass.
            const int kind = pick(rng);
            // The last block may be short: a 3 by 2 image has 6 texels, so its only block stops at
            // 6.
            for (size_t q = p; q < std::min(p + 8, img.rgba.size() / 4); ++q)
                if (kind < 3) img.rgba[q * 4 + 3] = kind == 0 ? 0 : kind == 1 ? 255 : img.rgba[q * 4 + 3];
        }
    return img;
}

// Random lists of the kinds the game draws: rectangles that SDL turns into copies or fills as
// triangles, turned ones, tinted or not, translucent or not, scaled or not, mirrored, gradients,
// cut by the output's edge or a clip, mixed with loose triangles; drawn through SDL and through
// the device's own pixel paths.
struct Painter {
    std::mt19937 rng;
    // Runs parallel to sizes: one index picks a texture and its size, so both must grow together
    // and hold at least one entry before paint().
    std::vector<TextureId> textures;
    std::vector<PixelSize> sizes;

    float coord(float lo, float hi, bool whole) {
        const float v = std::uniform_real_distribution<float>(lo, hi)(rng);
        return whole ? std::floor(v) : v;
    }
    Color tint() {
        std::uniform_int_distribution<int> byte(0, 255), kind(0, 4);
        // One channel in five is full, so products with 255 turn up far more often than a plain
        // random byte would give.
        auto ch = [&] { return kind(rng) == 0 ? 255 : byte(rng); };
        switch (kind(rng)) {
            case 0: return Color{};                                   // untinted
            case 1: return Color::rgba8(255, 255, 255, static_cast<uint8_t>(byte(rng)));   // alpha only
            case 2: return Color::rgba8(ch(), ch(), ch(), 255);     // colour only
            default: return Color::rgba8(ch(), ch(), ch(), static_cast<uint8_t>(ch()));
        }
    }
    void quad(std::vector<Vertex>& v, std::vector<int>& idx, PixelSize tex, Color c) {
        std::uniform_int_distribution<int> kind(0, 5);
        // 0 and 1 are plain copies, 2 is mirrored, 3 scaled, 4 may sample past the texture, and 5
        // sits at a fractional position.
        const int k = kind(rng);
        const bool whole = k != 5;
        const float x = coord(-40, kWidth + 10, whole), y = coord(-40, kHeight + 10, whole);
        // Most at the texel size (copies), some scaled, some mirrored, some with texels past the edge.
        float u0 = coord(0, static_cast<float>(tex.width - 1), true), v0 = coord(0, static_cast<float>(tex.height - 1), true);
        // u0 is at most width - 1, so the upper bound is never below the lower bound of 1. With
        // width 17 and u0 = 10 the range ends at 7, or at 15 for kind 4, which lets u0 + w pass
        // the edge.
        float w = coord(1, static_cast<float>(tex.width) - u0 + (k == 4 ? 8.f : 0.f), true);
        float h = coord(1, static_cast<float>(tex.height) - v0 + (k == 4 ? 8.f : 0.f), true);
        // Half of kind 4 also shifts left, after the size is drawn, so a u0 of 2 becomes -3 and
        // sampling starts before the texture.
        if (k == 4 && std::uniform_int_distribution<int>(0, 1)(rng)) u0 -= 5;
        float pw = w, ph = h;
        if (k == 3) {
            pw = coord(1, 90, false);
            ph = coord(1, 90, false);
        }
        float u1 = (u0 + w) / static_cast<float>(tex.width), v1 = (v0 + h) / static_cast<float>(tex.height);
        float uu0 = u0 / static_cast<float>(tex.width), vv0 = v0 / static_cast<float>(tex.height);
        if (k == 2) std::swap(uu0, u1);
        const int first = static_cast<int>(v.size());
        Vertex corners[4] = {{x, y, c, uu0, vv0}, {x + pw, y, c, u1, vv0}, {x + pw, y + ph, c, u1, v1}, {x, y + ph, c, uu0, v1}};
        std::uniform_int_distribution<int> shape(0, 3);
        switch (shape(rng)) {
            case 0: break;   // top-left first: SDL's copy
            // Texture coordinates travel with their corners, so the picture stays the same and
            // only the starting corner and the winding change.
            case 1:          // bottom-left first, as sprites are built: SDL fills it as triangles
                std::swap(corners[0], corners[3]);
                std::swap(corners[1], corners[2]);
                break;
            case 2: {        // turned about its centre
                const float a = std::uniform_real_distribution<float>(0, 6.3f)(rng);
                const float cx = x + pw / 2, cy = y + ph / 2;
                for (Vertex& p : corners) {
                    // Both offsets are taken before p.x is overwritten, because the new p.y needs
                    // the old x as well.
                    const float px = p.x - cx, py = p.y - cy;
                    p.x = cx + px * std::cos(a) - py * std::sin(a);
                    p.y = cy + px * std::sin(a) + py * std::cos(a);
                }
                break;
            }
            default:         // a gradient: stays SDL's
                // A second draw of one in four makes gradients one quad in sixteen; the others
                // here stay as in case 0.
                if (shape(rng) == 0) corners[2].color = tint();
                break;
        }
        v.insert(v.end(), corners, corners + 4);
        // Indices count from the quad's own first vertex, so a second quad in the same list uses 4
        // to 7.
        idx.insert(idx.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    void paint(RenderDevice& d) {
        std::uniform_int_distribution<int> pick(0, 9);
        for (int n = 0; n < 40; ++n) {
            const int what = pick(rng);
            if (what == 0) {
                if (pick(rng) < 3) {
                    d.setClipRect(std::nullopt);
                } else {
                    // The origin may be negative and a side may be 0, so clips that hang over the
                    // edge and clips that are empty both occur. The clip stays for the following
                    // meshes until another step changes it.
                    d.setClipRect(PixelRect{static_cast<int>(coord(-20, kWidth, true)), static_cast<int>(coord(-20, kHeight, true)),
                                            static_cast<int>(coord(0, kWidth, true)), static_cast<int>(coord(0, kHeight, true))});
                }
                continue;
            }
            const size_t t = std::uniform_int_distribution<size_t>(0, textures.size() - 1)(rng);
            std::vector<Vertex> v;
            std::vector<int> idx;
            const int quads = 1 + pick(rng) % 3;
            const Color c = tint();
            // Quads of one list share a colour, except that about one in ten gets its own, so
            // tints also change within a single draw call.
            for (int q = 0; q < quads; ++q) quad(v, idx, sizes[t], pick(rng) == 0 ? tint() : c);
            // All three corners share one texture coordinate, so the triangle samples a single
            // spot.
            if (what == 1) {   // a plain triangle in the list
                const int first = static_cast<int>(v.size());
                for (int i = 0; i < 3; ++i)
                    v.push_back(Vertex{coord(0, kWidth, false), coord(0, kHeight, false), c, 0.3f, 0.6f});
                idx.insert(idx.end(), {first, first + 1, first + 2});
            }
            d.drawTriangles(what == 2 ? 0 : textures[t], v.data(), static_cast<int>(v.size()), idx.data(),
                            static_cast<int>(idx.size()));
        }
    }
};

// Fails on the first frame in which a single byte differs between the two devices.
TEST(SoftwareBlit, OwnPixelsAreSdlsPixels) {
    std::unique_ptr<RenderDevice> sdl = makeOffscreenRenderDevice(kWidth, kHeight);
    std::unique_ptr<RenderDevice> own = makeOffscreenRenderDevice(kWidth, kHeight);
    ASSERT_TRUE(sdl && own);
    auto* sdlDevice = dynamic_cast<SdlRenderDevice*>(sdl.get());
    auto* ownDevice = dynamic_cast<SdlRenderDevice*>(own.get());
    ASSERT_TRUE(sdlDevice && ownDevice);
    // Reuse is off on both, which leaves own pixels as the only setting that differs.
    sdlDevice->setReuse(false);
    sdlDevice->setOwnPixels(false);
    ownDevice->setReuse(false);

    // A fixed seed makes a failing frame number repeatable.
    std::mt19937 rng(18);
    Painter painters[2];
    const PixelSize sizes[] = {{1, 1}, {3, 2}, {17, 9}, {64, 33}, {200, 150}};
    // Five sizes in three kinds give 15 textures: scattered alphas, opaque, and runs. Width 17
    // leaves one pixel over after groups of four or eight, and widths 1 and 3 never fill a group.
    for (const PixelSize& s : sizes)
        for (int kind = 0; kind < 3; ++kind) {
            const Image img = randomImage(rng, s.width, s.height, kind == 1, kind == 2);
            for (Painter& p : painters) p.sizes.push_back(s);
            painters[0].textures.push_back(sdl->createTexture(img));
            painters[1].textures.push_back(own->createTexture(img));
        }
    // Both row kernels: four pixels at a time, and eight where the processor has them.
    const bool wideThere = softwareBlitWide();
    for (bool wide : {false, true}) {
        if (wide && !wideThere) continue;
        setSoftwareBlitWide(wide);
        SCOPED_TRACE(wide ? "eight pixels at a time" : "four pixels at a time");
        long long ownCopies = 0;
        for (int frame = 0; frame < 150; ++frame) {
            std::uniform_int_distribution<int> byte(0, 255);
            const Color clear = Color::rgba8(static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)),
                                             static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)));
            // Drawn once per frame and handed to both painters, which would otherwise drift apart.
            const unsigned seed = rng();
            Image pictures[2];
            RenderDevice* devices[2] = {sdl.get(), own.get()};
            for (int i = 0; i < 2; ++i) {
                painters[i].rng.seed(seed);
                devices[i]->beginFrame(clear);
                painters[i].paint(*devices[i]);
                devices[i]->endFrame();
                ASSERT_TRUE(devices[i]->readPixels(pictures[i]));
            }
            ownCopies += ownDevice->ownCopies();
            ASSERT_EQ(sdlDevice->ownCopies(), 0);
            long long differ = 0;
            for (size_t k = 0; k < pictures[0].rgba.size(); ++k) differ += pictures[0].rgba[k] != pictures[1].rgba[k];
            ASSERT_EQ(differ, 0) << "frame " << frame;
        }
        // The comparison means something only if much was drawn the other way.
        EXPECT_GT(ownCopies, 1500);
    }
    // The kernel choice is shared by the whole process, so the setting found at the start goes
    // back for later tests.
    setSoftwareBlitWide(wideThere);
}

}  // namespace
}  // namespace tb
