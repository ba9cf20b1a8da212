#pragma once

#include "engine/core/Ref.h"
#include "engine/physics/ContinuousCollision.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class b2World;
class b2Body;

namespace tb {

class World;
class Object;
class Rigidbody2D;
class Collider2D;

// The engine's Box2D world. Stepped only by World::RunFrame at the fixed rate; contacts that
// begin during a step are gathered and handed to components after it, never inside it.
class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();

    b2World& b2() { return *world_; }
    b2Body* ground() const { return ground_; }
    void setGravity(glm::vec2 g);
    glm::vec2 gravity() const;

    // Bodies follow objects that code moved, the step runs, objects follow simulated bodies.
    void step(float dt);
    void deliverContacts();
    void syncTransforms();

    // Layers: a body's filter comes from its object's layer. The "UI" layer (5) touches nothing
    // but can still be picked, so result screens in front of the camera do not push fighters.
    bool layersCollide(int a, int b) const { return (masks_[a & 31] >> (b & 31)) & 1u; }
    void setLayersCollide(int a, int b, bool collide);
    uint32_t maskFor(int layer) const { return masks_[layer & 31]; }

    // The collider under a world point; where several overlap, the one drawn on top.
    Collider2D* OverlapPoint(glm::vec2 point) const;
    std::vector<Collider2D*> OverlapPointAll(glm::vec2 point) const;
    // A ray along the camera's view through a world point: the hit nearest to the camera.
    Collider2D* RaycastFromCamera(glm::vec3 cameraPosition, glm::vec2 point) const;
    // Which of two overlapping objects is drawn on top: larger is nearer the viewer. The render
    // system installs its sorting here; by default the smaller z wins.
    std::function<float(const Object&)> drawOrderOf;

    // Which bodies swept continuously in the steps so far.
    const ContinuousCollision& continuousCollision() const { return continuous_; }

    int velocityIterations = 8;
    int positionIterations = 3;

    // Registration by the physics components.
    void addBody(Rigidbody2D* rb);
    void removeBody(Rigidbody2D* rb);
    void addStaticCollider(Collider2D* c);
    void removeStaticCollider(Collider2D* c);

private:
    struct Listener;
    struct Contact {
        Ref<Collider2D> a, b;
        glm::vec2 point{0};
        glm::vec2 relativeVelocity{0};   // b's velocity relative to a at the contact
        bool sensor = false;
    };
    friend struct Listener;
    World& owner_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    b2Body* ground_ = nullptr;
    uint32_t masks_[32];
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> staticColliders_;
    ContinuousCollision continuous_;
    std::vector<Contact> contacts_;
    std::vector<Contact> delivering_;
};

}  // namespace tb
