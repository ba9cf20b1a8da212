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

// Whole or not at all, and only over a regular file (see replaceFile); false (and *error) otherwise.
bool writePng(const Image& image, const std::string& path, std::string* error = nullptr);
// Any format SDL_image reads, converted to RGBA; nullopt (and *error) when the file cannot be read.
std::optional<Image> loadImage(const std::string& path, std::string* error = nullptr);

}  // namespace tb
