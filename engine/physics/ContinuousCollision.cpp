/*
 * Decides before each physics step which bodies are Box2D bullets and whether the world sweeps at
 * all. `choose` first finds the thinnest static shape, then bounds how far each moving body can
 * travel in the step. With those bounds complete it weighs the dynamic bodies against their moving
 * neighbours. Only if that has not already called for sweeping does it look for a fast body near a
 * wall. The helpers share `wallThinnest_`, `fastest_` and the velocity buffers, so they depend on
 * the order in which `choose` fills them.
 */
#include "engine/physics/ContinuousCollision.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tb {

float thinnestWidth(const b2Fixture& fixture) {
    const b2Shape* shape = fixture.GetShape();
    if (shape->GetType() == b2Shape::e_circle) return 2 * shape->m_radius;
    if (shape->GetType() != b2Shape::e_polygon) return 0;   // edges and chains have no inside
    const auto* poly = static_cast<const b2PolygonShape*>(shape);
    // A convex polygon is narrowest square to one of its edges, so only the edge normals are
    // tried. For each edge the inner loop finds the vertex farthest behind it: a 2 by 0.5 box
    // gives 2 and 0.5, so 0.5 is kept, plus the skin on both sides.
    float thinnest = std::numeric_limits<float>::max();
    for (int i = 0; i < poly->m_count; ++i) {
        float deepest = 0;
        for (int k = 0; k < poly->m_count; ++k)
            deepest = std::max(deepest, b2Dot(poly->m_normals[i], poly->m_vertices[i] - poly->m_vertices[k]));
        thinnest = std::min(thinnest, deepest);
    }
    return thinnest + 2 * poly->m_radius;
}

// Reach is taken from the centre of mass because that is the point a free body spins about. A
// change of shapes or of mass centre makes an earlier result stale.
ShapeExtent measureShapes(const b2Body& body) {
    ShapeExtent e;
    const b2Vec2 centre = body.GetLocalCenter();
    float thinnest = std::numeric_limits<float>::max();
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        e.solid = true;
        thinnest = std::min(thinnest, thinnestWidth(*f));
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            const auto* c = static_cast<const b2CircleShape*>(shape);
            e.reach = std::max(e.reach, (c->m_p - centre).Length() + c->m_radius);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            const auto* p = static_cast<const b2PolygonShape*>(shape);
            for (int i = 0; i < p->m_count; ++i)
                e.reach = std::max(e.reach, (p->m_vertices[i] - centre).Length() + p->m_radius);
        } else {
            // An edge's box holds the whole edge, so its farthest corner is never nearer than the
            // edge's own farthest point.
            b2AABB box;
            shape->ComputeAABB(&box, b2Transform(b2Vec2_zero, b2Rot(0)), 0);
            for (b2Vec2 corner : {box.lowerBound, box.upperBound, b2Vec2(box.lowerBound.x, box.upperBound.y),
                                  b2Vec2(box.upperBound.x, box.lowerBound.y)})
                e.reach = std::max(e.reach, (corner - centre).Length());
        }
    }
    e.thinnest = e.solid ? thinnest : 0;
    return e;
}

namespace {

// Kinematic bodies count as moving; sleeping ones do not.
bool moving(const b2Body& b) { return b.GetType() != b2_staticBody && b.IsEnabled() && b.IsAwake(); }

// Null for a body whose user data was left at zero, so callers must check.
Rigidbody2D* rigidbodyOf(b2Body& b) { return reinterpret_cast<Rigidbody2D*>(b.GetUserData().pointer); }

// Whether a box holds a solid static shape.
struct StaticQuery : b2QueryCallback {
    const b2Body* self = nullptr;
    bool anyStatic = false;
    bool ReportFixture(b2Fixture* f) override {
        b2Body* b = f->GetBody();
        // Returning true asks Box2D for the next fixture and false ends the query, so one solid
        // static shape is enough.
        if (b == self || f->IsSensor() || !b->IsEnabled() || b->GetType() != b2_staticBody) return true;
        anyStatic = true;
        return false;
    }
};

b2AABB around(b2Vec2 centre, float span) {
    b2AABB box;
    box.lowerBound = centre - b2Vec2(span, span);
    box.upperBound = centre + b2Vec2(span, span);
    return box;
}

// Velocities a body may reach within the step: its own and, through a joint, each moving
// partner's.
void reachableVelocities(b2Body& b, std::vector<b2Vec2>& out) {
    out.clear();
    out.push_back(b.GetLinearVelocity());
    // Looks one joint away only: a partner's own partners are not followed.
    for (const b2JointEdge* j = b.GetJointList(); j; j = j->next)
        if (moving(*j->other)) out.push_back(j->other->GetLinearVelocity());
}

// Radians per second times the farthest point's distance: the most speed that spin alone gives any
// point of the shape.
float spinSpeed(b2Body& b, Rigidbody2D& rb) { return std::abs(b.GetAngularVelocity()) * rb.shapeExtent().reach; }

}  // namespace

// An upper bound, as if spin and the fastest reachable velocity pointed the same way. At 30
// units/s, 10 rad/s with a reach of 0.5, and a step of 0.02, it is (30 + 5) * 0.02 = 0.7.
float ContinuousCollision::travelAgainstWalls(b2Body& b, Rigidbody2D& rb, float dt) {
    reachableVelocities(b, velocities_);
    float linear = 0;
    for (b2Vec2 v : velocities_) linear = std::max(linear, v.Length());
    return (linear + spinSpeed(b, rb)) * dt;
}

bool ContinuousCollision::nearWall(b2World& world, b2Body& b, Rigidbody2D& rb, float travel) {
    // The cheap test comes first and spares most queries a slow body would cost. With widths 0.2
    // and 0.5 the limit is 0.4 * 0.7 = 0.28, so a travel of 0.7 goes on to the query. `kNone`
    // means there is no solid static shape to hit.
    if (wallThinnest_ == kNone || travel <= kSafeShare * (rb.shapeExtent().thinnest + wallThinnest_)) return false;
    StaticQuery q;
    q.self = &b;
    world.QueryAABB(&q, around(b.GetWorldCenter(), rb.shapeExtent().reach + travel));
    return q.anyStatic;
}

bool ContinuousCollision::needsBullet(b2World& world, b2Body& b, Rigidbody2D& rb, float dt) {
    const ShapeExtent& e = rb.shapeExtent();
    const b2Vec2 centre = b.GetWorldCenter();
    // `velocities_` must keep this body's list for the whole query, which is why each neighbour's
    // goes into `otherVelocities_`.
    reachableVelocities(b, velocities_);
    const float spin = spinSpeed(b, rb);
    // Each moving body in the box is weighed as the query meets it, and the query stops at the
    // first one that calls for a bullet: the answer is the same as after weighing them all.
    auto calls = [&](b2Body& other) {
        Rigidbody2D* o = rigidbodyOf(other);
        if (!o || !o->shapeExtent().solid) return false;
        const ShapeExtent& oe = o->shapeExtent();
        reachableVelocities(other, otherVelocities_);
        // The worst pairing counts: bodies at 10 and -5 along one line close at 15.
        float linear = 0;
        for (b2Vec2 v : velocities_)
            for (b2Vec2 w : otherVelocities_) linear = std::max(linear, (v - w).Length());
        const float travel = (linear + spin + spinSpeed(other, *o)) * dt;
        if (travel <= kSafeShare * (e.thinnest + oe.thinnest)) return false;
        // The centre distance less both reaches is the least possible gap. With centres 3 apart
        // and reaches 0.5 and 1 the gap is 1.5, so a travel of 1.2 cannot bridge it. Overlapping
        // reaches make it negative, which always counts as near enough.
        return (other.GetWorldCenter() - centre).Length() - e.reach - oe.reach <= travel;
    };
    struct Weigh : b2QueryCallback {
        const b2Body* self = nullptr;
        const b2Body* last = nullptr;   // a body's shapes tend to come one after another
        decltype(calls)* weigh = nullptr;
        bool bullet = false;
        bool ReportFixture(b2Fixture* f) override {
            b2Body* other = f->GetBody();
            if (other == self || f->IsSensor() || !other->IsEnabled() || other->GetType() == b2_staticBody ||
                other == last)
                return true;
            // Only repeats in a row are skipped; weighing a body again later costs time but gives
            // the same answer.
            last = other;
            bullet = (*weigh)(*other);
            return !bullet;
        }
    } q;
    q.self = &b;
    q.weigh = &calls;
    // Both bodies may close in, each by up to `fastest_`, hence twice that. The neighbour's own
    // reach is not added, because the query already meets its fixtures' boxes.
    world.QueryAABB(&q, around(centre, e.reach + 2 * fastest_));
    return q.bullet;
}

void ContinuousCollision::choose(b2World& world, const std::vector<Rigidbody2D*>& bodies,
                                 const std::vector<Collider2D*>& statics, float dt) {
    // Measuring every static collider is costly, so the result is kept until `staticsChanged` is
    // called.
    if (staticDirty_) {
        staticThinnest_ = kNone;
        for (Collider2D* c : statics)
            if (b2Body* b = c->ownBody())
                if (ShapeExtent e = measureShapes(*b); e.solid) staticThinnest_ = std::min(staticThinnest_, e.thinnest);
        staticDirty_ = false;
    }
    // Static rigid bodies are few and may change shape at any time.
    wallThinnest_ = staticThinnest_;
    for (Rigidbody2D* rb : bodies)
        if (b2Body* b = rb->body(); b && b->IsEnabled() && b->GetType() == b2_staticBody && rb->shapeExtent().solid)
            wallThinnest_ = std::min(wallThinnest_, rb->shapeExtent().thinnest);

    // Each moving body's bound of its motion against what stands still; the fastest of them
    // bounds how far a neighbour can come from.
    bool continuous = false;
    fastest_ = 0;
    travel_.assign(bodies.size(), 0.f);
    for (size_t i = 0; i < bodies.size(); ++i) {
        b2Body* b = bodies[i]->body();
        // Bodies passed over here keep a travel of 0, which also leaves them out of the wall
        // search at the end.
        if (!b || !moving(*b) || !bodies[i]->shapeExtent().solid) continue;
        if (bodies[i]->bullet) continuous = true;
        travel_[i] = travelAgainstWalls(*b, *bodies[i], dt);
        fastest_ = std::max(fastest_, travel_[i]);
    }

    // Against other moving bodies, pair by pair, for the bodies that may ask for it.
    int bullets = 0;
    // A separate loop, because `needsBullet` sizes its query by `fastest_`, which must already
    // cover all bodies.
    for (Rigidbody2D* rb : bodies) {
        b2Body* b = rb->body();
        if (!b || b->GetType() != b2_dynamicBody) continue;
        bool bullet = rb->bullet;
        if (!bullet && rb->bulletWhenFast && moving(*b) && rb->shapeExtent().solid) bullet = needsBullet(world, *b, *rb, dt);
        // Also clears the flag of a body that was a bullet in an earlier step and no longer needs
        // to be.
        if (b->IsBullet() != bullet) b->SetBullet(bullet);
        // A sleeping body may keep its flag, but it does not make the world sweep.
        if (bullet && moving(*b)) {
            continuous = true;
            ++bullets;
        }
    }

    // Once the world sweeps at all, every body sweeps against walls; until then, look for one
    // that needs it.
    for (size_t i = 0; i < bodies.size() && !continuous; ++i)
        if (travel_[i] > 0 && nearWall(world, *bodies[i]->body(), *bodies[i], travel_[i])) continuous = true;
    world.SetContinuousPhysics(continuous);
    ++figures_.steps;
    if (continuous) ++figures_.continuousSteps;
    figures_.bulletBodySteps += bullets;
}

}  // namespace tb
