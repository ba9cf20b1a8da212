/*
 * Keeps a Box2D body in line with a component's settings. The body is made on demand by
 * ensureBody, lives through disabling, and goes in releaseBody. The fields keep the values as
 * given; setters store them and pass a clamped copy to the body if there is one. Mass is set by
 * hand: applyMass takes the shape of the mass distribution from the colliders and scales it to the
 * chosen mass, and must run again whenever shapes, mass or body type change.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SafeBox2D.h"

#include <box2d/box2d.h>

namespace tb {

template <>
struct FieldTraits<BodyType> {
    static constexpr const char* name = "\"Dynamic\", \"Kinematic\" or \"Static\"";
    // Anything but the three exact names, including a non-string, throws and leaves v unchanged.
    static void read(BodyType& v, const json& j, LoadContext&) {
        std::string s = j.is_string() ? j.get<std::string>() : "";
        if (s == "Dynamic") v = BodyType::Dynamic;
        else if (s == "Kinematic") v = BodyType::Kinematic;
        else if (s == "Static") v = BodyType::Static;
        else throw FieldError{"expected \"Dynamic\", \"Kinematic\" or \"Static\""};
    }
    static json write(const BodyType& v) {
        return v == BodyType::Dynamic ? "Dynamic" : v == BodyType::Kinematic ? "Kinematic" : "Static";
    }
};

void Rigidbody2D::Describe(TypeBuilder<Rigidbody2D>& t) {
    // The property entries go through accessors so that a write also reaches a live body; the
    // plain fields only store their value.
    t.field("bodyType", &Rigidbody2D::bodyType)
        .property<float>(
            "mass", [](const Rigidbody2D& r) { return r.mass; },
            [](Rigidbody2D& r, float m) { r.setMass(m); }, checkWorldAmount)
        .property<float>(
            "linearDrag", [](const Rigidbody2D& r) { return r.linearDrag; },
            [](Rigidbody2D& r, float d) { r.setLinearDrag(d); }, checkWorldAmount)
        .field("angularDrag", &Rigidbody2D::angularDrag, checkWorldAmount)
        .property<float>(
            "gravityScale", [](const Rigidbody2D& r) { return r.gravityScale; },
            [](Rigidbody2D& r, float g) { r.setGravityScale(g); }, checkWorldFloat)
        .field("fixedRotation", &Rigidbody2D::fixedRotation)
        .field("bullet", &Rigidbody2D::bullet)
        .field("bulletWhenFast", &Rigidbody2D::bulletWhenFast)
        .property<glm::vec2>(
            "velocity", [](const Rigidbody2D& r) { return r.velocity(); },
            [](Rigidbody2D& r, glm::vec2 v) { r.setVelocity(v); })
        .property<float>(
            "angularVelocity", [](const Rigidbody2D& r) { return r.angularVelocity(); },
            [](Rigidbody2D& r, float v) { r.setAngularVelocity(v); }, checkWorldFloat);
}

static b2BodyType toB2(BodyType t) {
    return t == BodyType::Dynamic ? b2_dynamicBody : t == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody;
}

// Can be called repeatedly and before Awake; later calls return the same body.
b2Body* Rigidbody2D::ensureBody() {
    if (body_) return body_;
    Object& o = gameObject();
    b2BodyDef def;
    def.type = toB2(bodyType);
    def.position = safePoint(glm::vec2(o.position()));
    def.angle = safeRadians(o.angleZ());
    def.linearDamping = safeAmount(linearDrag);
    def.angularDamping = safeAmount(angularDrag);
    def.gravityScale = clampToWorld(gravityScale);
    def.fixedRotation = fixedRotation;
    def.bullet = bullet;
    // A velocity set before the body existed becomes its starting velocity.
    def.linearVelocity = safePoint(pendingVelocity_);
    def.enabled = o.activeInHierarchy() && enabled();
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world().physics().b2().CreateBody(&def);
    world().physics().addBody(this);
    // The definition already holds the object's pose, so the next sync needn't apply it again.
    o.clearPoseDirty();
    // Needs body_ to be set, or it returns early.
    applyMass();
    return body_;
}

namespace {

// The mass data Box2D would sum from the colliders' densities (b2Body::ResetMassData, step for step in
// floats and in its order, so bodies move exactly as they would), without its assertion: a collider far
// off the body's centre leaves no inertia about the centre in floats, and Box2D asserts on that. This is
// why fixtures carry no density of their own (Collider2D::attach) and Box2D never sums them.
b2MassData massOfColliders(b2Body& body, bool fixedRotation) {
    float mass = 0, inertia = 0;
    b2Vec2 centre(0, 0);
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        const auto* collider = reinterpret_cast<const Collider2D*>(f->GetUserData().pointer);
        const float density = collider ? safeAmount(collider->density) : 0.f;
        // Colliders without density add neither mass nor inertia.
        if (density == 0.0f) continue;
        b2MassData part;
        f->GetShape()->ComputeMass(&part, density);
        mass += part.mass;
        // Sums mass-weighted centres, divided by the total below: mass 1 at x 0 and mass 3 at x 4
        // sum to 12, so the centre is at x 3.
        centre += part.mass * part.center;
        inertia += part.I;
    }
    if (mass > 0.0f) centre *= 1.0f / mass;
    float aboutCentre = 0;
    if (inertia > 0.0f && !fixedRotation) {
        // The parts' inertia is about the body's origin; this moves it to the centre of mass. With
        // mass 4, centre (3, 0) and inertia 50, it is 50 - 36 = 14.
        aboutCentre = inertia - mass * b2Dot(centre, centre);
        // Written as a negated test so that NaN also becomes 0.
        if (!(aboutCentre > 0.0f)) aboutCentre = 0;
    }
    // As b2Body::GetMassData hands it out: the inertia about the body's origin.
    b2MassData md;
    md.mass = mass;
    md.center = centre;
    md.I = aboutCentre + mass * b2Dot(centre, centre);
    return md;
}

}  // namespace

// Measured on first use and cached until applyMass marks it stale. Without a body it returns the
// stored extent unmeasured.
const ShapeExtent& Rigidbody2D::shapeExtent() {
    if (!extentValid_ && body_) {
        extent_ = measureShapes(*body_);
        extentValid_ = true;
    }
    return extent_;
}

void Rigidbody2D::applyMass() {
    // Colliders call this whenever they add or remove shapes.
    extentValid_ = false;
    // Comes after the extent is marked stale, because static and kinematic bodies have shapes too,
    // though no mass to set.
    if (!body_ || bodyType != BodyType::Dynamic) return;
    b2MassData md = massOfColliders(*body_, fixedRotation);
    // The floor keeps the mass above zero: a mass of -5 is clamped to 0 and then raised to 0.0001.
    float m = std::max(safeAmount(mass), 0.0001f);
    if (md.mass > 0) {
        // Keep the shape's inertia, scaled to the chosen mass, about the same centre.
        float iCentroid = md.I - md.mass * b2Dot(md.center, md.center);
        // Continuing with mass 4, centre (3, 0) and inertia 50: a chosen mass of 2 scales 14 to 7,
        // and moving back to the origin adds 2 * 9, giving 25.
        iCentroid *= m / md.mass;
        md.I = iCentroid + m * b2Dot(md.center, md.center);
    } else {
        md.center.SetZero();
        md.I = m * 0.1f;
    }
    md.mass = m;
    // Rounding can leave no positive inertia about the centre, which SetMassData asserts on; the
    // inertia is then passed as 0.
    makeMassDataSafe(md);
    body_->SetMassData(&md);
}

void Rigidbody2D::Awake() { ensureBody(); }

void Rigidbody2D::OnEnable() {
    ensureBody();
    Object& o = gameObject();
    // The pose is set before enabling, because enabling enters the shapes into collision detection
    // where the body then stands.
    body_->SetTransform(safePoint(glm::vec2(o.position())), safeRadians(o.angleZ()));
    o.clearPoseDirty();
    body_->SetEnabled(true);
    body_->SetAwake(true);
}

void Rigidbody2D::OnDisable() {
    // The body is only switched off, so its shapes and velocity are still there when it is enabled
    // again.
    if (body_) body_->SetEnabled(false);
}

void Rigidbody2D::OnDestroy() { releaseBody(); }

Rigidbody2D::~Rigidbody2D() { releaseBody(); }

// Runs from both OnDestroy and the destructor; the null check makes the second call do nothing.
// The body leaves PhysicsWorld's list first, so no later step visits it.
void Rigidbody2D::releaseBody() {
    if (!body_) return;
    world().physics().removeBody(this);
    world().physics().b2().DestroyBody(body_);   // its fixtures and joints say goodbye first
    body_ = nullptr;
}

glm::vec2 Rigidbody2D::velocity() const {
    if (!body_) return pendingVelocity_;
    auto v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::setVelocity(glm::vec2 v) {
    v = clampToWorld(v);
    // Kept even without a body, for ensureBody to start from and velocity() to report.
    pendingVelocity_ = v;
    if (body_) {
        body_->SetLinearVelocity({v.x, v.y});
        // Setting zero doesn't wake a sleeping body.
        if (v.x != 0 || v.y != 0) body_->SetAwake(true);
    }
}

float Rigidbody2D::angularVelocity() const { return body_ ? glm::degrees(body_->GetAngularVelocity()) : 0.f; }
void Rigidbody2D::setAngularVelocity(float d) {
    if (body_) body_->SetAngularVelocity(glm::radians(clampToWorld(d)));
}

void Rigidbody2D::setMass(float m) {
    mass = m;
    applyMass();
}

void Rigidbody2D::setLinearDrag(float d) {
    linearDrag = d;
    if (body_) body_->SetLinearDamping(safeAmount(d));
}

void Rigidbody2D::setGravityScale(float g) {
    gravityScale = g;
    if (body_) body_->SetGravityScale(clampToWorld(g));
}

void Rigidbody2D::setBodyType(BodyType t) {
    bodyType = t;
    if (body_) {
        body_->SetType(toB2(t));
        // SetType makes Box2D recompute the mass from fixture densities, so the chosen mass has to
        // be put back.
        applyMass();
    }
}

void Rigidbody2D::addForce(glm::vec2 f) {
    // Forces and impulses wake the body, and are dropped when there is none yet.
    if (body_) body_->ApplyForceToCenter(safePoint(f), true);
}
void Rigidbody2D::addImpulse(glm::vec2 i) {
    if (body_) body_->ApplyLinearImpulseToCenter(safePoint(i), true);
}
void Rigidbody2D::addImpulseAtPoint(glm::vec2 i, glm::vec2 p) {
    if (body_) body_->ApplyLinearImpulse(safePoint(i), safePoint(p), true);
}

glm::vec2 Rigidbody2D::position() const {
    // With a body, its own pose is returned, so a transform moved in code shows here only after
    // the next sync.
    if (!body_) return glm::vec2(gameObject().position());
    return {body_->GetPosition().x, body_->GetPosition().y};
}
float Rigidbody2D::rotation() const { return body_ ? glm::degrees(body_->GetAngle()) : gameObject().angleZ(); }
bool Rigidbody2D::isAwake() const { return body_ && body_->IsAwake(); }

}  // namespace tb
