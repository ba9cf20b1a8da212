#include <SDL.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <array>
#include <cmath>
#include <string>

#include "engine/render/Draw2D.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SoftwareTriangles.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace tb {
namespace {

// A picture that says where it was sampled: each texel holds its own column and row.
Image coordinateTexture(int width, int height) {
    Image tex(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = tex.pixel(x, y);
            p[0] = static_cast<uint8_t>(x & 255);
            p[1] = static_cast<uint8_t>((x >> 8) | ((y >> 8) << 4));
            p[2] = static_cast<uint8_t>(y & 255);
            p[3] = 255;
        }
    }
    return tex;
}

glm::vec2 texelAt(const Image& img, int x, int y) {
    const uint8_t* p = img.pixel(x, y);
    return {p[0] + 256 * (p[1] & 15), p[2] + 256 * (p[1] >> 4)};
}

constexpr int kWidth = 1200, kHeight = 540;

class LargeTrianglesTest : public test::SoftwareBackendTest {
protected:
    void SetUp() override {
        make(kWidth, kHeight);
        ASSERT_NE(device, nullptr) << SDL_GetError();
    }
};

// Sprites drawn larger than their pictures, as the menu's panels are, show every texel where it
// belongs: no seam, no wrapped copy, nothing read from beyond the picture.
TEST_P(LargeTrianglesTest, UpscaledSpritesShowTheirWholePicture) {
    struct Case {
        const char* name;
        int textureWidth, textureHeight;
        glm::vec2 topLeft, right, down;   // the quad: its top-left corner and its two edges, in pixels
        UvRect uv;
    };
    const Case cases[] = {
        {"panel a little upscaled", 1025, 440, {20, 20}, {1160, 0}, {0, 500}, {}},
        {"panel mirrored", 1025, 440, {20, 20}, {1160, 0}, {0, 500}, {1, 0, 0, 1}},
        {"small picture blown up", 64, 64, {-900, -1200}, {3000, 0}, {0, 3000}, {}},
        {"tilted", 1025, 440, {100, 20}, {1000, 170}, {-80, 470}, {}},
        {"huge, mostly off the output", 1025, 440, {-30000, -9000}, {60000, 0}, {0, 26000}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextureId id = device->createTexture(coordinateTexture(c.textureWidth, c.textureHeight));
        ASSERT_NE(id, 0u);
        const glm::vec2 tl = c.topLeft, tr = tl + c.right, br = tr + c.down, bl = tl + c.down;
        const Image img = frame(kBlack, [&] { drawQuad(*device, id, {tl, tr, br, bl}, c.uv, kWhite); });
        device->destroyTexture(id);

        // Where each pixel centre falls on the quad, as 0..1 along its two edges.
        const float det = c.right.x * c.down.y - c.right.y * c.down.x;
        const float texelsPerPixel = std::max(c.textureWidth / glm::length(c.right),
                                              c.textureHeight / glm::length(c.down));
        // Pixels snap to whole pixels and corners of split pieces to whole texels.
        const float tolerance = 3 + 2 * texelsPerPixel;
        const float inset = 2 / std::min(glm::length(c.right), glm::length(c.down));
        int checked = 0, wrong = 0;
        std::string first;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const glm::vec2 d = glm::vec2(x + 0.5f, y + 0.5f) - tl;
                const float s = (d.x * c.down.y - d.y * c.down.x) / det;
                const float t = (c.right.x * d.y - c.right.y * d.x) / det;
                if (s < inset || s > 1 - inset || t < inset || t > 1 - inset) continue;
                const float u = c.uv.u0 + (c.uv.u1 - c.uv.u0) * s, v = c.uv.v0 + (c.uv.v1 - c.uv.v0) * t;
                const glm::vec2 expected{u * c.textureWidth, v * c.textureHeight};
                const glm::vec2 seen = texelAt(img, x, y);
                ++checked;
                if (std::abs(seen.x - expected.x) > tolerance || std::abs(seen.y - expected.y) > tolerance ||
                    img.pixel(x, y)[3] != 255) {
                    if (wrong++ == 0) {
                        first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") shows texel (" +
                                std::to_string(int(seen.x)) + ", " + std::to_string(int(seen.y)) +
                                "), expected about (" + std::to_string(int(expected.x)) + ", " +
                                std::to_string(int(expected.y)) + ")";
                    }
                }
            }
        }
        EXPECT_GT(checked, 10000) << "the quad should cover much of the output";
        EXPECT_EQ(wrong, 0) << wrong << " wrong pixels; the first: " << first;
    }
}

// Pieces of a split quad meet edge to edge: a translucent fill shows no darker seam where two
// overlap and no gap where none reaches.
TEST_P(LargeTrianglesTest, HugeTranslucentFillsStayEven) {
    const Color fill{1, 1, 1, 0.5f};
    const float sides[] = {400, 40000, 90000};
    for (float side : sides) {
        SCOPED_TRACE(side);
        const Image img = frame(kBlack, [&] { fillRect(*device, -side / 3, -side / 3, side, side, fill); });
        const int right = std::min(kWidth, static_cast<int>(side * 2 / 3)),
                  bottom = std::min(kHeight, static_cast<int>(side * 2 / 3));
        const uint8_t* reference = img.pixel(right / 2, bottom / 2);
        int uneven = 0;
        for (int y = 0; y < bottom - 1; ++y)
            for (int x = 0; x < right - 1; ++x)
                uneven += img.pixel(x, y)[0] != reference[0] ? 1 : 0;
        EXPECT_NEAR(reference[0], 128, 2);
        EXPECT_EQ(uneven, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LargeTrianglesTest, ::testing::ValuesIn(test::kSoftwareBackends),
                         test::backendName);

// The device splits only what the renderer cannot fill, so everything else is drawn as before.
TEST(SoftwareTriangleLimit, SplitsOnlyTrianglesOverIt) {
    auto quad = [](float w, float h) {
        return std::array<Vertex, 4>{Vertex{0, 0, kWhite, 0, 0}, Vertex{w, 0, kWhite, 1, 0},
                                     Vertex{w, h, kWhite, 1, 1}, Vertex{0, h, kWhite, 0, 1}};
    };
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    struct Case {
        const char* name;
        float w, h;
        PixelSize texture;
        bool over;
    };
    const Case cases[] = {
        {"a button", 200, 80, {256, 128}, false},
        {"the panel at its own size", 1025, 440, {1025, 440}, false},
        {"the panel upscaled", 1160, 500, {1025, 440}, true},
        {"a screen-sized fill", 1920, 1080, {0, 0}, false},
        {"a fill a world wide", 40000, 40000, {0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto v = quad(c.w, c.h);
        EXPECT_EQ(overSoftwareTriangleLimit(v.data(), 4, indices, 6, c.texture), c.over);
        std::vector<Vertex> outV;
        std::vector<int> outI;
        splitForSoftwareTriangleLimit(v.data(), 4, indices, 6, c.texture, PixelRect{0, 0, 4000, 4000}, outV,
                                      outI);
        ASSERT_EQ(outI.size() % 3, 0u);
        if (!c.over) EXPECT_EQ(outI, std::vector<int>(indices, indices + 6));
        EXPECT_FALSE(overSoftwareTriangleLimit(outV.data(), static_cast<int>(outV.size()), outI.data(),
                                               static_cast<int>(outI.size()), c.texture));
    }
    // A bad index reaches SDL untouched, which refuses the whole mesh.
    const auto v = quad(1160, 500);
    const int bad[3] = {0, 1, 7};
    EXPECT_FALSE(overSoftwareTriangleLimit(v.data(), 4, bad, 3, {1025, 440}));
}

}  // namespace
}  // namespace tb
