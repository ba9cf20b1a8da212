#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>

namespace tb {

// How far from the origin, how large and how fast anything in the world may be: metres, metres per second
// and degrees alike. The arenas span tens of metres; Box2D loses its precision long before a float
// overflows, and one infinite or NaN coordinate spreads to every body that touches it. So every number of a
// vector the content or the automation protocol sets is checked against this bound, and the physics clamps
// what code computes to it before Box2D sees it.
inline constexpr double kWorldBound = 1.0e5;

// "" when v is a finite number within ±kWorldBound, else why not, for a message ("1e+39 is beyond ±100000").
std::string checkWorldNumber(double v);
// The same for each coordinate; the first that fails is named ("y: 1e+39 is beyond ±100000").
std::string checkWorldVector(glm::vec2 v);
std::string checkWorldVector(glm::vec3 v);

// Into ±kWorldBound; NaN becomes 0. For values computed by code, where refusing is not an option.
float clampToWorld(float v);
glm::vec2 clampToWorld(glm::vec2 v);

}  // namespace tb
