#pragma once

#include "engine/core/Component.h"
#include "engine/physics/ContinuousCollision.h"

#include <glm/vec2.hpp>

#include <string>

class b2Body;

namespace tb {

template <class T> class TypeBuilder;

enum class BodyType { Dynamic = 0, Kinematic = 1, Static = 2 };

// A 2D physics body on its object. The object's transform follows the body after each step;
// moving the transform in code moves the body before the next step.
class Rigidbody2D : public Component {
public:
    static void Describe(TypeBuilder<Rigidbody2D>& t);

    BodyType bodyType = BodyType::Dynamic;
    float mass = 1;            // kilograms, set directly (not derived from collider density)
    float linearDrag = 0;      // Box2D linear damping
    float angularDrag = 0.05f;
    float gravityScale = 1;
    bool fixedRotation = false;
    bool bullet = false;       // continuous collision against other moving bodies in every step
    // Continuous collision against other moving bodies only in the steps in which it moves fast
    // enough to pass through one (see ContinuousCollision): as safe as `bullet`, far cheaper.
    bool bulletWhenFast = false;

    glm::vec2 velocity() const;
    void setVelocity(glm::vec2 v);   // takes effect at once
    float angularVelocity() const;   // degrees per second
    void setAngularVelocity(float degreesPerSecond);
    void setMass(float m);
    void setLinearDrag(float d);
    void setBodyType(BodyType t);
    void setGravityScale(float g);
    void addForce(glm::vec2 force);
    void addImpulse(glm::vec2 impulse);
    void addImpulseAtPoint(glm::vec2 impulse, glm::vec2 worldPoint);
    glm::vec2 position() const;
    float rotation() const;          // degrees
    bool isAwake() const;

    b2Body* body() const { return body_; }
    // Creates the Box2D body if it does not exist yet (colliders and joints may ask first).
    b2Body* ensureBody();
    // Box2D recomputes mass from densities whenever fixtures change; the set mass wins again.
    void applyMass();
    // Its shapes' thickness and reach, measured again after they change.
    const ShapeExtent& shapeExtent();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // A joint can make the body of an object that was never active; such a component gets no
    // OnDestroy, so the body goes when the component does.
    ~Rigidbody2D() override;

private:
    void releaseBody();
    b2Body* body_ = nullptr;
    glm::vec2 pendingVelocity_{0};
    ShapeExtent extent_;
    bool extentValid_ = false;
};

}  // namespace tb
