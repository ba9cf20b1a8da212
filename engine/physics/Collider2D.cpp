/*
 * Turns collider components into Box2D fixtures and takes them out again. `attach` finds the body
 * to join, or makes a static one, and asks the subclass's `buildShapes` for shapes in that body's
 * frame. It then creates one fixture per shape and remembers them in `fixtures_`, which the point
 * and centre queries read. `detach` undoes this and runs first in every `attach`, so a rebuild is
 * simply another `attach`. The field checks and `shapeProblem` go through the same polygon test,
 * so a shape is refused for the same reason when it is edited and when it is built.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SafeBox2D.h"

#include <box2d/box2d.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

namespace tb {

// Scales first, then turns counter-clockwise, then shifts; another order would stretch along the
// body's axes instead of the object's. With scale (2, 1), an angle of 90 degrees and origin (2,
// 0), the point (1, 0) becomes (2, 0), then (0, 2), then (2, 2).
glm::vec2 Collider2D::Local::map(glm::vec2 p) const {
    glm::vec2 s = p * scale;
    float c = std::cos(angle), sn = std::sin(angle);
    return origin + glm::vec2(c * s.x - sn * s.y, sn * s.x + c * s.y);
}

namespace {

// Adds a convex polygon Box2D can take, else says why not (and adds nothing).
void addPolygon(const b2Vec2* points, int count, std::vector<std::unique_ptr<b2Shape>>& out,
                std::string& problem) {
    if (std::string why = polygonProblem(points, count); !why.empty()) {
        if (problem.empty()) problem = why;
        return;
    }
    auto s = std::make_unique<b2PolygonShape>();
    s->Set(points, count);
    out.push_back(std::move(s));
}

// The shapes of an outline: itself when it is convex and small enough, else a fan of triangles from its
// first point, which covers convex outlines of any size and most star-like ones. Fan triangles Box2D
// cannot take (three points on a straight edge) are left out; `problem` says why when none is left.
void polygonShapes(const std::vector<b2Vec2>& pts, std::vector<std::unique_ptr<b2Shape>>& out,
                   std::string& problem) {
    if (pts.size() < 3) {
        problem = "a polygon needs at least 3 points";
        return;
    }
    // Convex means that all corners turn the same way, whichever way the outline is wound. Corners
    // on a straight edge have a cross product of 0 and are passed over, so a wholly flat outline
    // also counts as convex here and is left for `addPolygon` to refuse.
    auto convex = [&](const std::vector<b2Vec2>& v) {
        int sign = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            b2Vec2 a = v[i], b = v[(i + 1) % v.size()], c = v[(i + 2) % v.size()];
            float cr = b2Cross(b - a, c - b);
            int s = cr > 0 ? 1 : cr < 0 ? -1 : 0;
            if (s != 0 && sign != 0 && s != sign) return false;
            if (s != 0) sign = s;
        }
        return true;
    };
    if (pts.size() <= static_cast<size_t>(b2_maxPolygonVertices) && convex(pts)) {
        addPolygon(pts.data(), static_cast<int>(pts.size()), out, problem);
        return;
    }
    // Refusals go to a string of their own, so one flat triangle in an otherwise good fan is not
    // reported as a problem. An outline of 10 points yields up to 8 triangles, all sharing
    // `pts[0]`.
    std::string skipped;
    const size_t before = out.size();
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        const b2Vec2 tri[3] = {pts[0], pts[i], pts[i + 1]};
        addPolygon(tri, 3, out, skipped);
    }
    if (out.size() == before) problem = skipped;
}

std::string describeVec(glm::vec2 v) { return fmt::format("[{:g}, {:g}]", v.x, v.y); }

// Judges the size alone, centred and unscaled; what the object's scale does to it is left to
// `shapeProblem`.
std::string checkBoxSize(const glm::vec2& size) {
    const glm::vec2 h = size * 0.5f;
    const b2Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    if (std::string why = polygonProblem(corners, 4); !why.empty())
        return "a box of " + describeVec(size) + " cannot collide: " + why;
    return {};
}

// Builds the outline for real and discards the shapes, so a fan that loses some triangles still
// passes as long as one is left.
std::string checkPolygonPoints(const std::vector<glm::vec2>& points) {
    std::vector<b2Vec2> pts;
    for (glm::vec2 p : points) pts.push_back({p.x, p.y});
    std::vector<std::unique_ptr<b2Shape>> shapes;
    std::string problem;
    polygonShapes(pts, shapes, problem);
    return shapes.empty() ? "this outline cannot collide: " + problem : "";
}

template <class T>
std::string checkShapeAtScale(const T& collider) {
    return collider.shapeProblem();
}

}  // namespace

// Takes the member pointers through T, so the inherited fields are registered as fields of the
// concrete collider type. Being a template defined here, it can be instantiated only by the
// `Describe` functions below.
template <class T>
void Collider2D::describeBase(TypeBuilder<T>& t) {
    t.field("isTrigger", &T::isTrigger)
        .field("offset", &T::offset)
        .field("friction", &T::friction, checkWorldAmount)
        .field("bounciness", &T::bounciness, checkWorldAmount)
        .field("density", &T::density, checkWorldAmount)
        .check(checkShapeAtScale<T>);
}

void BoxCollider2D::Describe(TypeBuilder<BoxCollider2D>& t) {
    describeBase(t);
    t.field("size", &BoxCollider2D::size, checkBoxSize)
        .field("edgeRadius", &BoxCollider2D::edgeRadius, checkWorldAmount);
}
void CircleCollider2D::Describe(TypeBuilder<CircleCollider2D>& t) {
    describeBase(t);
    t.field("radius", &CircleCollider2D::radius, checkWorldAmount);
}
void PolygonCollider2D::Describe(TypeBuilder<PolygonCollider2D>& t) {
    describeBase(t);
    t.field("points", &PolygonCollider2D::points, checkPolygonPoints);
}

// A trial build with only the object's scale applied, since position and rotation cannot flatten a
// shape. Nothing is added to the world, so it can be asked whether or not the collider is
// attached.
std::string Collider2D::shapeProblem() const {
    const Object& o = gameObject();
    std::vector<std::unique_ptr<b2Shape>> shapes;
    std::string problem;
    buildShapes(Local{{0, 0}, 0, glm::vec2(o.lossyScale())}, shapes, problem);
    if (!shapes.empty()) return {};
    const glm::vec3 s = o.lossyScale();
    return fmt::format("{} cannot collide at its object's scale [{:g}, {:g}]: {}", type().name, s.x, s.y,
                       problem);
}

// A disabled rigid body does not end the search; the walk goes on to the parents.
Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (Object* o = &gameObject(); o; o = o->parent())
        if (auto* rb = o->GetComponent<Rigidbody2D>())
            if (rb->enabled()) return rb;
    return nullptr;
}

void Collider2D::attach() {
    detach();
    Object& o = gameObject();
    PhysicsWorld& pw = world().physics();
    Local local{{0, 0}, 0, glm::vec2(o.lossyScale())};
    b2Body* body = nullptr;
    Rigidbody2D* rb = attachedRigidbody();
    body_ = Ref<Rigidbody2D>(rb);
    if (rb) {
        body = rb->ensureBody();
        Object& bo = rb->gameObject();
        // The world offset is turned back by the body's angle to give the origin in its frame. For
        // a body at (1, 0) turned 90 degrees and an object at (1, 2), the offset (0, 2) becomes
        // (2, 0). A Box2D body has no scale, so the object's full world scale stays in `local` and
        // is baked into the shapes.
        glm::vec2 d = glm::vec2(o.position()) - glm::vec2(bo.position());
        float a = -glm::radians(bo.angleZ());
        local.origin = {std::cos(a) * d.x - std::sin(a) * d.y, std::sin(a) * d.x + std::cos(a) * d.y};
        local.angle = glm::radians(o.angleZ() - bo.angleZ());
    } else {
        // The static body takes the object's own pose, so `local` keeps its zero origin and angle.
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = safePoint(glm::vec2(o.position()));
        def.angle = safeRadians(o.angleZ());
        ownBody_ = pw.b2().CreateBody(&def);
        body = ownBody_;
        pw.addStaticCollider(this);
    }
    std::vector<std::unique_ptr<b2Shape>> shapes;
    std::string problem;
    buildShapes(local, shapes, problem);
    if (shapes.empty() && !warnedNoShape_) {
        spdlog::warn("\"{}\": {} takes no part in physics: {}", o.path(), type().name, problem);
        warnedNoShape_ = true;
    }
    // Box2D copies the shape in `CreateFixture`, so `shapes` may free the originals when this
    // method returns.
    for (auto& s : shapes) {
        b2FixtureDef fd;
        fd.shape = s.get();
        // The body's mass is set by Rigidbody2D::applyMass from the colliders' densities; Box2D's own sum
        // asserts when a collider lies far off the body's centre, so fixtures carry none.
        fd.density = 0;
        fd.friction = safeAmount(friction);
        fd.restitution = safeAmount(bounciness);
        fd.isSensor = isTrigger;
        // Box2D's filter words are 16 bits wide, with one bit per layer: layer 3 gives 1 << 3 = 8.
        fd.filter.categoryBits = static_cast<uint16_t>(1u << (o.layer & 15));
        fd.filter.maskBits = static_cast<uint16_t>(pw.maskFor(o.layer) & 0xffff);
        fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
        fixtures_.push_back(body->CreateFixture(&fd));
    }
    // Must follow the loop, as the mass is worked out from the colliders now on the body.
    if (rb) rb->applyMass();
}

void Collider2D::detach() {
    PhysicsWorld& pw = world().physics();
    if (ownBody_) {
        pw.removeStaticCollider(this);
        pw.b2().DestroyBody(ownBody_);   // says goodbye to our fixtures
        ownBody_ = nullptr;
    }
    // Walks a copy because `forgetFixture` may change `fixtures_`. The user pointer is cleared
    // first: destroying a fixture ends its touching contacts, and a contact listener must then not
    // be led back to this collider.
    for (b2Fixture* f : std::vector<b2Fixture*>(fixtures_)) {
        f->GetUserData().pointer = 0;
        f->GetBody()->DestroyFixture(f);
    }
    fixtures_.clear();
    // The body has lost these colliders' share of its mass. The handle is empty if the rigid body
    // went first, and a second `detach` finds nothing left to do.
    if (Rigidbody2D* rb = body_.get(); rb && rb->body()) rb->applyMass();
    body_ = {};
}

void Collider2D::forgetFixture(b2Fixture* f) { fixtures_.erase(std::remove(fixtures_.begin(), fixtures_.end(), f), fixtures_.end()); }

// Moves the static body only; a new scale needs `refresh`, because scale is part of the shapes.
// Does nothing while the collider is on a rigid body.
void Collider2D::syncOwnBody() {
    if (!ownBody_) return;
    Object& o = gameObject();
    ownBody_->SetTransform(safePoint(glm::vec2(o.position())), safeRadians(o.angleZ()));
    o.clearPoseDirty();
}

// A disabled collider needs no rebuild, since `OnEnable` attaches it with the values it has by
// then.
void Collider2D::refresh() {
    if (isActiveAndEnabled()) attach();
}

void Collider2D::OnEnable() { attach(); }
void Collider2D::OnDisable() { detach(); }
void Collider2D::OnDestroy() { detach(); }
void Collider2D::OnTransformParentChanged() { attach(); }

bool Collider2D::OverlapPoint(glm::vec2 p) const {
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint({p.x, p.y})) return true;
    return false;
}

// The centre of the box around all fixtures, not an average of them, so for an L-shaped outline it
// may lie outside the shape. Without fixtures it is the object's position.
glm::vec2 Collider2D::worldCenter() const {
    if (fixtures_.empty()) return glm::vec2(gameObject().position());
    b2AABB box;
    bool first = true;
    // A fresh `b2AABB` holds no usable bounds, so the first box is copied rather than combined.
    for (b2Fixture* f : fixtures_) {
        b2AABB a;
        f->GetShape()->ComputeAABB(&a, f->GetBody()->GetTransform(), 0);
        if (first) box = a;
        else box.Combine(a);
        first = false;
    }
    b2Vec2 c = box.GetCenter();
    return {c.x, c.y};
}

void BoxCollider2D::buildShapes(const Local& l, std::vector<std::unique_ptr<b2Shape>>& out,
                                std::string& problem) const {
    glm::vec2 h = size * 0.5f;
    glm::vec2 corners[4] = {offset + glm::vec2(-h.x, -h.y), offset + glm::vec2(h.x, -h.y), offset + glm::vec2(h.x, h.y),
                            offset + glm::vec2(-h.x, h.y)};
    b2Vec2 pts[4];
    for (int i = 0; i < 4; ++i) {
        glm::vec2 m = l.map(corners[i]);
        pts[i] = {m.x, m.y};
    }
    addPolygon(pts, 4, out, problem);
    // The radius rounds the box outward and is not multiplied by the object's scale: size 1 with
    // `edgeRadius` 0.1 spans 1.2.
    if (!out.empty() && edgeRadius > 0) out.back()->m_radius = safeAmount(edgeRadius);
}

void CircleCollider2D::buildShapes(const Local& l, std::vector<std::unique_ptr<b2Shape>>& out,
                                   std::string&) const {
    auto s = std::make_unique<b2CircleShape>();
    s->m_p = safePoint(l.map(offset));
    // A circle cannot become an ellipse, so the larger axis scale wins: radius 0.5 at scale (2,
    // -3) gives 1.5. The lower limit keeps a circle squashed to nothing usable, which is why this
    // build never reports a problem.
    s->m_radius = std::max(0.001f, safeAmount(radius * std::max(std::abs(l.scale.x), std::abs(l.scale.y))));
    out.push_back(std::move(s));
}

void PolygonCollider2D::buildShapes(const Local& l, std::vector<std::unique_ptr<b2Shape>>& out,
                                    std::string& problem) const {
    std::vector<b2Vec2> pts;
    for (auto& p : points) {
        // The offset is added before mapping, so it scales and turns with the object.
        glm::vec2 m = l.map(p + offset);
        pts.push_back({m.x, m.y});
    }
    polygonShapes(pts, out, problem);
}

}  // namespace tb
