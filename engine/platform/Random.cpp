#include "engine/platform/Random.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint64_t kPcgMultiplier = 6364136223846793005ull;

}  // namespace

void Random::seed(uint64_t seed) {
    uint64_t mix = seed;
    const uint64_t start = splitmix64(mix);
    increment_ = (splitmix64(mix) << 1) | 1u;
    state_ = 0;
    next();
    state_ += start;
    next();
}

uint32_t Random::next() {
    const uint64_t old = state_;
    state_ = old * kPcgMultiplier + increment_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rot = static_cast<uint32_t>(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    // Lemire's multiply-and-reject: the low word of the product tells when a draw would favour some values.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    uint64_t product = uint64_t{next()} * span;
    auto low = static_cast<uint32_t>(product);
    if (low < span) {
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = uint64_t{next()} * span;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(a + static_cast<int64_t>(product >> 32));
}

float Random::value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 rather than 2^24 makes 1 reachable.
    return static_cast<float>(next() >> 8) / 16777215.f;
}

float Random::range(float a, float b) {
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    // Rounding may step a hair past hi; the clamp keeps the promise of [lo, hi].
    return std::clamp(lo + (hi - lo) * value(), lo, hi);
}

bool Random::chance(int k) { return range(0, k) == 0; }

Color Random::colorHSV(float hueMin, float hueMax, float satMin, float satMax, float valMin, float valMax,
                       float alphaMin, float alphaMax) {
    // One statement per draw: the order of draws is part of the replay.
    const float hue = range(hueMin, hueMax);
    const float saturation = range(satMin, satMax);
    const float val = range(valMin, valMax);
    const float alpha = range(alphaMin, alphaMax);
    return hsvToRgb(hue, saturation, val, alpha);
}

Color hsvToRgb(float hue, float saturation, float value, float alpha) {
    const float turns = hue - std::floor(hue);
    const float sector = turns * 6.f;
    const int index = std::min(static_cast<int>(sector), 5);
    const float f = sector - static_cast<float>(index);
    const float p = value * (1.f - saturation);
    const float q = value * (1.f - saturation * f);
    const float t = value * (1.f - saturation * (1.f - f));
    switch (index) {
        case 0: return {value, t, p, alpha};
        case 1: return {q, value, p, alpha};
        case 2: return {p, value, t, alpha};
        case 3: return {p, q, value, alpha};
        case 4: return {t, p, value, alpha};
        default: return {value, p, q, alpha};
    }
}

}  // namespace tb
