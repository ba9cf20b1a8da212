#pragma once

#include <box2d/b2_math.h>

#include <vector>

class b2Body;
class b2Fixture;
class b2World;


namespace tb {

class Rigidbody2D;
class Collider2D;

// How thick and how long a body's solid shapes are, in its own frame. Sensors do not count:
// Box2D never sweeps them.
struct ShapeExtent {
    float thinnest = 0;   // the smallest width of any one of its shapes (units); 0 without shapes
    float reach = 0;      // the farthest shape point from the centre of mass (units)
    bool solid = false;   // has at least one shape that is not a sensor
};
ShapeExtent measureShapes(const b2Body& body);
// The smallest width of one shape over all directions (a circle's diameter, a polygon's
// narrowest caliper, skin included).
float thinnestWidth(const b2Fixture& fixture);

// Box2D's continuous collision (time of impact) is what keeps a fast weapon from passing
// through a limb or a wall between two steps, but it is costly when every weapon asks for it all
// the time. Before each step this decides which bodies need it in that step, and whether the
// world needs it at all.
//
// A body may pass through something when, within one step, it moves relative to that thing
// deeper into it than half of both their thinnest widths together: discrete collision would then
// push it out on the far side. The relative motion is bounded by the largest difference of the
// two bodies' reachable velocities (each body's own, and each moving joint partner's: a rope can
// yank a weapon up to its holder's speed within the step, not beyond), plus both spins times
// their reach, times the step. A `bulletWhenFast` body is a bullet in a step when that bound
// exceeds kSafeShare of both widths for any moving body near enough to meet it; the margin below
// half is for what the solver adds within the step.
//
// Box2D sweeps every dynamic body against static shapes whenever the world's continuous
// collision is on; it is switched off for the steps in which no bullet is needed and no body near
// a static shape moves fast enough to cross it.
class ContinuousCollision {
public:
    static constexpr float kSafeShare = 0.4f;

    struct Figures {
        int steps = 0;              // steps decided
        int continuousSteps = 0;    // of which with continuous collision on
        int bulletBodySteps = 0;    // sum over steps of bodies that were bullets
    };

    // Sets each body's Box2D bullet flag and the world's continuous collision for the coming
    // step of length dt. `bodies` are the engine's rigid bodies; `statics` the colliders that
    // carry their own static body.
    void choose(b2World& world, const std::vector<Rigidbody2D*>& bodies, const std::vector<Collider2D*>& statics,
                float dt);
    // The static shapes changed: their thinnest width is measured again before the next step.
    void staticsChanged() { staticDirty_ = true; }
    const Figures& figures() const { return figures_; }

private:
    static constexpr float kNone = 3.4e38f;
    float travelAgainstWalls(b2Body& b, Rigidbody2D& rb, float dt);
    bool nearWall(b2World& world, b2Body& b, Rigidbody2D& rb, float travel);
    bool needsBullet(b2World& world, b2Body& b, Rigidbody2D& rb, float dt);

    bool staticDirty_ = true;
    float staticThinnest_ = kNone;   // of the colliders with a static body of their own
    float wallThinnest_ = kNone;     // of every static shape, this step
    float fastest_ = 0;   // the fastest moving body's bound of its motion in the coming step
    std::vector<float> travel_;
    std::vector<b2Vec2> velocities_, otherVelocities_;
    Figures figures_;
};

}  // namespace tb
