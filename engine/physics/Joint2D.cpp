/*
 * Ties a body to another body, or to the world's ground body, with a Box2D joint. rebuild is the
 * path to a new joint: it drops the old one, finds both bodies, turns the local anchors into world
 * points and hands them to the subclass's create. Settings are read only there, so a changed field
 * takes effect at the next rebuild. The joint's user data points back here, which lets
 * PhysicsWorld's listener clear joint_ when a body's destruction takes the joint with it.
 */
#include "engine/physics/Joint2D.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SafeBox2D.h"

#include <box2d/box2d.h>

namespace tb {

// Defined in this .cpp, so only the Describe functions here can use it.
template <class T>
void Joint2D::describeBase(TypeBuilder<T>& t) {
    t.field("connectedBody", &T::connectedBody)
        .field("anchor", &T::anchor)
        .field("connectedAnchor", &T::connectedAnchor)
        .field("autoConfigureConnectedAnchor", &T::autoConfigureConnectedAnchor)
        .field("enableCollision", &T::enableCollision);
}

void HingeJoint2D::Describe(TypeBuilder<HingeJoint2D>& t) {
    describeBase(t);
    t.field("useLimits", &HingeJoint2D::useLimits)
        .field("lowerAngle", &HingeJoint2D::lowerAngle, checkWorldFloat)
        .field("upperAngle", &HingeJoint2D::upperAngle, checkWorldFloat)
        .field("useMotor", &HingeJoint2D::useMotor)
        .field("motorSpeed", &HingeJoint2D::motorSpeed, checkWorldFloat)
        .field("maxMotorTorque", &HingeJoint2D::maxMotorTorque, checkWorldAmount);
}

void DistanceJoint2D::Describe(TypeBuilder<DistanceJoint2D>& t) {
    describeBase(t);
    t.field("distance", &DistanceJoint2D::distance, checkWorldAmount)
        .field("autoConfigureDistance", &DistanceJoint2D::autoConfigureDistance)
        .field("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly);
}

void Joint2D::rebuild() {
    // Runs before any early return, so a joint that can't be remade doesn't linger with old
    // settings.
    destroyJoint();
    if (!isActiveAndEnabled()) return;
    auto* own = gameObject().GetComponent<Rigidbody2D>();
    if (!own) return;
    // ensureBody makes the body if needed, so the order in which the two objects wake doesn't
    // matter.
    b2Body* a = own->ensureBody();
    Rigidbody2D* other = connectedBody.get();
    b2Body* b = other ? other->ensureBody() : world().physics().ground();
    // Box2D asserts that a joint's two bodies differ.
    if (a == b) return;
    b2Vec2 wa = a->GetWorldPoint({anchor.x, anchor.y});
    b2Vec2 wb;
    if (autoConfigureConnectedAnchor) {
        wb = wa;
        // Stores this anchor in the other body's space, so both ends start at the same world
        // point.
        b2Vec2 local = b->GetLocalPoint(wa);
        connectedAnchor = {local.x, local.y};
    } else {
        wb = b->GetWorldPoint({connectedAnchor.x, connectedAnchor.y});
    }
    joint_ = create(a, b, {wa.x, wa.y}, {wb.x, wb.y});
    if (joint_) joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
}

void Joint2D::setConnectedBody(Rigidbody2D* body) {
    connectedBody = Ref<Rigidbody2D>(body);
    rebuild();
}

void Joint2D::destroyJoint() {
    // The null check lets OnDisable and OnDestroy both call this, and covers a joint that Box2D
    // has already destroyed.
    if (joint_) {
        joint_->GetUserData().pointer = 0;
        world().physics().b2().DestroyJoint(joint_);
        joint_ = nullptr;
    }
}

void Joint2D::OnEnable() { rebuild(); }
void Joint2D::OnDisable() { destroyJoint(); }
void Joint2D::OnDestroy() { destroyJoint(); }

b2Joint* HingeJoint2D::create(b2Body* a, b2Body* b, glm::vec2 wa, glm::vec2 wb) {
    b2RevoluteJointDef d;
    d.bodyA = a;
    d.bodyB = b;
    d.localAnchorA = a->GetLocalPoint({wa.x, wa.y});
    d.localAnchorB = b->GetLocalPoint({wb.x, wb.y});
    // Makes the current pose angle zero: with bodies at 10 and 40 degrees the reference is 30, and
    // turning the second to 55 reads as 15. Each rebuild sets a new zero.
    d.referenceAngle = b->GetAngle() - a->GetAngle();
    d.collideConnected = enableCollision;
    d.enableLimit = useLimits;
    // Limits are the angle of the connected body relative to this one; Box2D measures B against A.
    const float lower = clampToWorld(lowerAngle), upper = clampToWorld(upperAngle);
    // Limits given in reverse are swapped: 30 and -30 become -30 to 30.
    d.lowerAngle = glm::radians(std::min(lower, upper));
    d.upperAngle = glm::radians(std::max(lower, upper));
    d.enableMotor = useMotor;
    d.motorSpeed = glm::radians(clampToWorld(motorSpeed));
    d.maxMotorTorque = safeAmount(maxMotorTorque);
    return world().physics().b2().CreateJoint(&d);
}

float HingeJoint2D::jointAngle() const {
    auto* j = static_cast<b2RevoluteJoint*>(joint());
    return j ? glm::degrees(j->GetJointAngle()) : 0.f;
}

b2Joint* DistanceJoint2D::create(b2Body* a, b2Body* b, glm::vec2 wa, glm::vec2 wb) {
    if (autoConfigureDistance) {
        // Anchors at (0, 0) and (3, 4) give 5. Clearing the flag afterwards makes later rebuilds
        // reuse this length.
        distance = glm::length(wa - wb);
        autoConfigureDistance = false;   // a rope keeps the length it was made with
    }
    b2DistanceJointDef d;
    d.bodyA = a;
    d.bodyB = b;
    d.localAnchorA = a->GetLocalPoint({wa.x, wa.y});
    d.localAnchorB = b->GetLocalPoint({wb.x, wb.y});
    d.collideConnected = enableCollision;
    // Coinciding anchors measure 0, so the length is raised to Box2D's slop.
    d.length = std::max(safeAmount(distance), b2_linearSlop);
    d.maxLength = d.length;
    // A minimum of 0 lets the rope go slack; equal minimum and maximum make it a rigid rod.
    d.minLength = maxDistanceOnly ? 0.f : d.length;
    d.stiffness = 0;
    d.damping = 0;
    return world().physics().b2().CreateJoint(&d);
}

float DistanceJoint2D::currentLength() const {
    auto* j = static_cast<b2DistanceJoint*>(joint());
    return j ? j->GetCurrentLength() : 0.f;
}

}  // namespace tb
