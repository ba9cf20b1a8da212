/*
 * Float colour of four plain components, built from bytes, compared exactly and multiplied
 * component by component, alpha included.
 */
#pragma once

#include <cstdint>

namespace tb {

// Linear 0..1 components, straight (not premultiplied) alpha.
struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    // Bytes map 0..255 onto 0..1, so 51 becomes 0.2 and 255 exactly 1.
    static constexpr Color rgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    friend constexpr bool operator==(const Color&, const Color&) = default;
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kClear{0, 0, 0, 0};

}  // namespace tb
