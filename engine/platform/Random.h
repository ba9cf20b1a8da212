#pragma once

#include <cstdint>

#include "engine/core/Color.h"

namespace tb {

// The engine's one source of randomness: PCG32 (XSH-RR) seeded through splitmix64. Every mapping from bits
// to numbers is written out here rather than taken from <random>, whose distributions give different
// results on different standard libraries; a seed must replay a battle identically everywhere.
class Random {
public:
    explicit Random(uint64_t seed = 0) { this->seed(seed); }
    void seed(uint64_t seed);

    // An integer in [a, b), without modulo bias. Returns a itself when b <= a.
    int range(int a, int b);
    // A real in [a, b] with both ends reachable; the bounds may come in either order.
    float range(float a, float b);
    // A real in [0, 1], both ends included.
    float value();
    // True with a 1-in-k chance (range(0, k) == 0); always true for k <= 1.
    bool chance(int k);
    // Hue, saturation, value and alpha drawn uniformly in their ranges (in that order), converted to RGB.
    // Hue is in turns: 0 and 1 are both red.
    Color colorHSV(float hueMin = 0, float hueMax = 1, float satMin = 0, float satMax = 1, float valMin = 0,
                   float valMax = 1, float alphaMin = 1, float alphaMax = 1);

    // The whole generator position, for determinism hashes: equal states give equal futures.
    uint64_t state() const { return state_; }
    // The next raw 32 bits.
    uint32_t next();

private:
    uint64_t state_ = 0;
    uint64_t increment_ = 1;  // odd; picks one of the 2^63 streams
};

// HSV in [0, 1] each (hue in turns, wrapped) to RGB, alpha passed through.
Color hsvToRgb(float hue, float saturation, float value, float alpha = 1.f);

}  // namespace tb
