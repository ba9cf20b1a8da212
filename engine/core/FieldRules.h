#pragma once

// The rules a value must keep beyond its type, wherever it comes from: a scene or template file,
// the content check, or the automation protocol's "set". Box2D asserts on values past these (and
// its asserts stay on in the libraries we link), so none may reach it.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cmath>

namespace tb {

// How far from the origin anything may be placed, in world units, and the largest size, scale,
// speed or rotation (in degrees) that may be set. Far beyond any scene; near enough that Box2D's
// float arithmetic stays finite.
inline constexpr double kWorldLimit = 1e5;
inline constexpr const char* kOutsideWorld = "outside the world: each number must be finite and from -100000 to 100000";

inline bool withinWorld(double v) { return std::isfinite(v) && std::abs(v) <= kWorldLimit; }
inline bool withinWorld(glm::vec2 v) { return withinWorld(v.x) && withinWorld(v.y); }
inline bool withinWorld(glm::vec3 v) { return withinWorld(v.x) && withinWorld(v.y) && withinWorld(v.z); }

// A rule for one field: what is wrong with the value, or nullptr when it is good. A field declared
// with a rule is read whole and then checked before the component sees it.
template <class V>
using FieldRule = const char* (*)(const V&);

// The thinnest side a collider shape may have, in world units: Box2D merges corners closer than
// about a quarter of a hundredth and cannot make a shape of what is left.
inline constexpr float kMinShapeSize = 0.01f;

// A box's size: both sides at least kMinShapeSize.
inline const char* positiveSize(const glm::vec2& v) {
    return v.x >= kMinShapeSize && v.y >= kMinShapeSize ? nullptr : "a size must be at least 0.01 on each side";
}

// A count or an index: zero or more.
template <class N>
const char* notNegative(const N& v) {
    return v >= 0 ? nullptr : "must not be negative";
}

}  // namespace tb
