#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace tb {

// A picture in memory: 4 bytes per pixel (r, g, b, a), straight alpha, row-major, top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    Image(int w, int h, Color fill = kClear);

    bool empty() const { return width <= 0 || height <= 0; }
    // Unchecked: x in [0, width), y in [0, height).
    const uint8_t* pixel(int x, int y) const {
        return rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    }
    uint8_t* pixel(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
    Color colorAt(int x, int y) const;
};

// The most pixels a picture read from a file may have (4096 x 4096, 64 MB in memory). A hand-made
// 20000 x 20000 PNG compresses to almost nothing and decodes to gigabytes, so its size is read from the
// header and checked before anything is decoded.
inline constexpr int64_t kMaxImagePixels = int64_t{4096} * 4096;

// Whole or not at all, and only over a regular file (see replaceFile); false (and *error) otherwise.
bool writePng(const Image& image, const std::string& path, std::string* error = nullptr);
// A PNG file converted to RGBA; nullopt (and *error) when the file cannot be read, is not a PNG, or has
// more than kMaxImagePixels.
std::optional<Image> loadImage(const std::string& path, std::string* error = nullptr);
// What loadImage would refuse about the file from its header alone, without decoding it; "" when nothing.
std::string pngFileProblem(const std::string& path);

}  // namespace tb
