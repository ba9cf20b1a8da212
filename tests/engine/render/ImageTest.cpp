/*
 * Checks PNG writing and loading: a picture survives a round trip byte for byte, and each failing
 * case is refused with an error text. Files go to a temporary folder, and the unfit inputs are
 * built in memory as raw bytes first.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/Image.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace tb {
namespace {

TEST(Png, RoundTripKeepsEveryByte) {
    test::TempDir dir;
    // Width and height differ, so swapping them would show.
    Image image(7, 5);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = image.pixel(x, y);
            // No product exceeds 255: the largest are 216, 240 and 240. Alpha is 0 along the first
            // row and column while blue is not, so multiplying colour by alpha on the way would
            // lose bytes there.
            p[0] = uint8_t(x * 36), p[1] = uint8_t(y * 60), p[2] = uint8_t(255 - x * 10),
            p[3] = uint8_t(x * y * 10);
        }
    }
    const std::string path = dir.file("round.png");
    std::string error;
    ASSERT_TRUE(writePng(image, path, &error)) << error;

    // Straight from SDL_image, not through our own loader.
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    EXPECT_EQ(raw->w, 7);
    EXPECT_EQ(raw->h, 5);
    SDL_FreeSurface(raw);

    const std::optional<Image> back = loadImage(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, image.width);
    EXPECT_EQ(back->height, image.height);
    EXPECT_EQ(back->rgba, image.rgba);
}

TEST(Png, FailuresExplainThemselves) {
    test::TempDir dir;
    struct Case {
        const char* name;
        Image image;
        std::string path;
    };
    const Case cases[] = {
        {"empty image", Image(), dir.file("empty.png")},
        {"missing folder", Image(2, 2), dir.file("no/such/folder/x.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(writePng(c.image, c.path, &error));
        EXPECT_FALSE(error.empty());
    }
    struct LoadCase {
        const char* name;
        std::string bytes;  // nothing: no file
        const char* messagePart;
    };
    // Builds the start of a PNG with the given size and no pixel data. The explicit lengths keep
    // the zero bytes, at which a plain C string would end. Sizes go in with the high byte first:
    // 20000 becomes 0, 0, 78, 32.
    auto header = [](uint32_t w, uint32_t h) {
        std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (uint32_t v : {w, h})
            for (int i = 3; i >= 0; --i) b += static_cast<char>(v >> (8 * i));
        return b + std::string("\x08\x06\0\0\0\0\0\0\0", 9);
    };
    const LoadCase loads[] = {
        {"absent", "", ""},
        // Decoded, it would take 1.6 GB; its header alone says so.
        {"20000 x 20000", header(20000, 20000), "20000 x 20000"},
        {"4097 x 4096", header(4097, 4096), "at most"},
        {"a BMP named .png", "BM" + std::string(60, '\0'), "not a PNG"},
    };
    for (const LoadCase& c : loads) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".png");
        if (!c.bytes.empty()) std::ofstream(path, std::ios::binary) << c.bytes;
        // Fresh for each case, so an earlier message cannot pass for this one.
        std::string error;
        EXPECT_FALSE(loadImage(path, &error));
        EXPECT_NE(error.find(c.messagePart), std::string::npos) << error;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace tb
