#pragma once

// What the engine hands Box2D, made safe first. Debian's Box2D keeps its assertions on, and an assertion
// ends the game, so no value it asserts on may reach it; nor may a value it would turn into NaN (an
// infinite position, a negative friction), which spreads to every body that touches it. Content and the
// automation protocol refuse such values with a message; these catch what code computes.

#include <box2d/box2d.h>
#include <glm/vec2.hpp>

#include <string>

namespace tb {

b2Vec2 safePoint(glm::vec2 p);     // within the world's bounds; NaN becomes 0
float safeRadians(float degrees);  // finite, within one turn either way; NaN or infinity becomes 0
float safeAmount(float v);         // within 0..the world's bound; NaN becomes 0 (damping, friction, density)

// "" when b2PolygonShape::Set can make a convex polygon of these points, else why not. Box2D welds points
// closer than half a linear slop, asserts when fewer than three remain or all lie on one line, and asserts
// again when the area is too small for a centroid; this repeats its steps, with a margin on the area.
std::string polygonProblem(const b2Vec2* points, int count);

// Mass data that b2Body::SetMassData takes without asserting: its rotational inertia about the centre of
// mass stays positive, or the body gets none (it then does not turn from contacts).
void makeMassDataSafe(b2MassData& massData);

}  // namespace tb
