#include "engine/physics/Rigidbody2D.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

namespace tb {

template <>
struct FieldTraits<BodyType> {
    static constexpr const char* name = "\"Dynamic\", \"Kinematic\" or \"Static\"";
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
    t.field("bodyType", &Rigidbody2D::bodyType)
        .property<float>("mass", [](const Rigidbody2D& r) { return r.mass; }, [](Rigidbody2D& r, float m) { r.setMass(m); })
        .property<float>("linearDrag", [](const Rigidbody2D& r) { return r.linearDrag; },
                         [](Rigidbody2D& r, float d) { r.setLinearDrag(d); })
        .field("angularDrag", &Rigidbody2D::angularDrag)
        .property<float>("gravityScale", [](const Rigidbody2D& r) { return r.gravityScale; },
                         [](Rigidbody2D& r, float g) { r.setGravityScale(g); })
        .field("fixedRotation", &Rigidbody2D::fixedRotation)
        .field("bullet", &Rigidbody2D::bullet)
        .field("bulletWhenFast", &Rigidbody2D::bulletWhenFast)
        .property<glm::vec2>("velocity", [](const Rigidbody2D& r) { return r.velocity(); },
                             [](Rigidbody2D& r, glm::vec2 v) { r.setVelocity(v); })
        .property<float>("angularVelocity", [](const Rigidbody2D& r) { return r.angularVelocity(); },
                         [](Rigidbody2D& r, float v) { r.setAngularVelocity(v); });
}

static b2BodyType toB2(BodyType t) {
    return t == BodyType::Dynamic ? b2_dynamicBody : t == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody;
}

b2Body* Rigidbody2D::ensureBody() {
    if (body_) return body_;
    Object& o = gameObject();
    glm::vec3 p = o.position();
    b2BodyDef def;
    def.type = toB2(bodyType);
    def.position = {p.x, p.y};
    def.angle = glm::radians(o.angleZ());
    def.linearDamping = linearDrag;
    def.angularDamping = angularDrag;
    def.gravityScale = gravityScale;
    def.fixedRotation = fixedRotation;
    def.bullet = bullet;
    def.linearVelocity = {pendingVelocity_.x, pendingVelocity_.y};
    def.enabled = o.activeInHierarchy() && enabled();
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world().physics().b2().CreateBody(&def);
    world().physics().addBody(this);
    o.clearPoseDirty();
    applyMass();
    return body_;
}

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
    if (!body_ || bodyType != BodyType::Dynamic) return;
    b2MassData md;
    body_->GetMassData(&md);
    float m = mass > 0 ? mass : 0.0001f;
    if (md.mass > 0) {
        // Keep the shape's inertia, scaled to the chosen mass, about the same centre.
        float iCentroid = md.I - md.mass * b2Dot(md.center, md.center);
        iCentroid *= m / md.mass;
        md.I = iCentroid + m * b2Dot(md.center, md.center);
    } else {
        md.center.SetZero();
        md.I = m * 0.1f;
    }
    md.mass = m;
    body_->SetMassData(&md);
}

void Rigidbody2D::Awake() { ensureBody(); }

void Rigidbody2D::OnEnable() {
    ensureBody();
    Object& o = gameObject();
    glm::vec3 p = o.position();
    body_->SetTransform({p.x, p.y}, glm::radians(o.angleZ()));
    o.clearPoseDirty();
    body_->SetEnabled(true);
    body_->SetAwake(true);
}

void Rigidbody2D::OnDisable() {
    if (body_) body_->SetEnabled(false);
}

void Rigidbody2D::OnDestroy() {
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
    pendingVelocity_ = v;
    if (body_) {
        body_->SetLinearVelocity({v.x, v.y});
        if (v.x != 0 || v.y != 0) body_->SetAwake(true);
    }
}

float Rigidbody2D::angularVelocity() const { return body_ ? glm::degrees(body_->GetAngularVelocity()) : 0.f; }
void Rigidbody2D::setAngularVelocity(float d) {
    if (body_) body_->SetAngularVelocity(glm::radians(d));
}

void Rigidbody2D::setMass(float m) {
    mass = m;
    applyMass();
}

void Rigidbody2D::setLinearDrag(float d) {
    linearDrag = d;
    if (body_) body_->SetLinearDamping(d);
}

void Rigidbody2D::setGravityScale(float g) {
    gravityScale = g;
    if (body_) body_->SetGravityScale(g);
}

void Rigidbody2D::setBodyType(BodyType t) {
    bodyType = t;
    if (body_) {
        body_->SetType(toB2(t));
        applyMass();
    }
}

void Rigidbody2D::addForce(glm::vec2 f) {
    if (body_) body_->ApplyForceToCenter({f.x, f.y}, true);
}
void Rigidbody2D::addImpulse(glm::vec2 i) {
    if (body_) body_->ApplyLinearImpulseToCenter({i.x, i.y}, true);
}
void Rigidbody2D::addImpulseAtPoint(glm::vec2 i, glm::vec2 p) {
    if (body_) body_->ApplyLinearImpulse({i.x, i.y}, {p.x, p.y}, true);
}

glm::vec2 Rigidbody2D::position() const {
    if (!body_) return glm::vec2(gameObject().position());
    return {body_->GetPosition().x, body_->GetPosition().y};
}
float Rigidbody2D::rotation() const { return body_ ? glm::degrees(body_->GetAngle()) : gameObject().angleZ(); }
bool Rigidbody2D::isAwake() const { return body_ && body_->IsAwake(); }

}  // namespace tb
