#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>

class b2Joint;
struct b2JointDef;

namespace tb {

template <class T> class TypeBuilder;
class Rigidbody2D;

// Base of the joints: ties this object's body to connectedBody (or to the world when none).
class Joint2D : public Component {
public:
    Ref<Rigidbody2D> connectedBody;
    glm::vec2 anchor{0};            // in this body's local space
    glm::vec2 connectedAnchor{0};   // in the connected body's local space
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false;

    b2Joint* joint() const { return joint_; }
    // Ties the joint to another body (or none); rebuilt at once when enabled.
    void setConnectedBody(Rigidbody2D* body);
    void rebuild();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void forgetJoint() { joint_ = nullptr; }

protected:
    template <class T> static void describeBase(TypeBuilder<T>& t);
    virtual b2Joint* create(b2Body* a, b2Body* b, glm::vec2 worldAnchorA, glm::vec2 worldAnchorB) = 0;
    void destroyJoint();

private:
    b2Joint* joint_ = nullptr;
};

class HingeJoint2D : public Joint2D {
public:
    static void Describe(TypeBuilder<HingeJoint2D>& t);
    bool useLimits = false;
    float lowerAngle = 0;   // degrees, relative to the pose when the joint was made
    float upperAngle = 0;
    bool useMotor = false;
    float motorSpeed = 0;   // degrees per second
    float maxMotorTorque = 0;
    float jointAngle() const;   // degrees

protected:
    b2Joint* create(b2Body* a, b2Body* b, glm::vec2 worldAnchorA, glm::vec2 worldAnchorB) override;
};

// A rope of fixed length: keeps the anchors at most `distance` apart (and exactly apart when
// maxDistanceOnly is false).
class DistanceJoint2D : public Joint2D {
public:
    static void Describe(TypeBuilder<DistanceJoint2D>& t);
    // A rope ties to the other body's centre unless told otherwise.
    DistanceJoint2D() { autoConfigureConnectedAnchor = false; }
    float distance = 1;
    bool autoConfigureDistance = true;   // take the distance the anchors have when the joint is made
    bool maxDistanceOnly = true;
    float currentLength() const;

protected:
    b2Joint* create(b2Body* a, b2Body* b, glm::vec2 worldAnchorA, glm::vec2 worldAnchorB) override;
};

}  // namespace tb
