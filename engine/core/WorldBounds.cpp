/*
 * Keeps numbers within kWorldBound in two ways: the check functions return the reason a value is
 * refused, the clamp functions return a value inside the bound, and the vector forms go through
 * the scalar ones coordinate by coordinate.
 */
#include "engine/core/WorldBounds.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace tb {

std::string checkWorldNumber(double v) {
    if (std::isnan(v)) return "not a number";
    if (!std::isfinite(v) || std::abs(v) > kWorldBound)
        return fmt::format("{:g} is beyond ±{:g}", v, kWorldBound);
    return {};
}

namespace {
template <int N>
std::string checkEach(const glm::vec<N, float>& v) {
    static constexpr const char* kAxes[] = {"x", "y", "z"};
    for (int i = 0; i < N; ++i)
        if (std::string why = checkWorldNumber(v[i]); !why.empty()) return std::string(kAxes[i]) + ": " + why;
    return {};
}
}  // namespace

std::string checkWorldVector(glm::vec2 v) { return checkEach(v); }
std::string checkWorldVector(glm::vec3 v) { return checkEach(v); }

float clampToWorld(float v) {
    // NaN must be caught first: it compares false with both bounds, so std::clamp would hand it
    // back.
    if (std::isnan(v)) return 0;
    const auto bound = static_cast<float>(kWorldBound);
    return std::clamp(v, -bound, bound);
}

glm::vec2 clampToWorld(glm::vec2 v) { return {clampToWorld(v.x), clampToWorld(v.y)}; }

}  // namespace tb
