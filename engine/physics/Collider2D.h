#pragma once

#include "engine/core/Component.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <vector>

class b2Body;
class b2Fixture;
class b2Shape;

namespace tb {

template <class T> class TypeBuilder;
class Rigidbody2D;

// Base of the 2D colliders. A collider joins the body of the nearest Rigidbody2D on its object
// or above it; without one it has a static body of its own that follows its object. When its object
// moves to another parent it joins the body it now has.
class Collider2D : public Component {
public:
    bool isTrigger = false;
    glm::vec2 offset{0};
    float friction = 0.4f;
    float bounciness = 0;
    float density = 1;

    Rigidbody2D* attachedRigidbody() const;
    bool attached() const { return !fixtures_.empty(); }
    // Tests whether a world point lies inside this collider.
    bool OverlapPoint(glm::vec2 worldPoint) const;
    // Centre of the collider's bounds in world space (the automation protocol taps here).
    glm::vec2 worldCenter() const;
    // Rebuilds the shapes (after a size, layer or trigger change).
    void refresh();
    // Why this collider cannot take part in physics at its object's present scale (a box squashed flat),
    // "" when it can. Such a collider is left out of physics, with a warning, rather than given to Box2D.
    std::string shapeProblem() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformParentChanged() override;

    // Box2D bookkeeping.
    void forgetFixture(b2Fixture* f);
    b2Body* ownBody() const { return ownBody_; }
    void syncOwnBody();

protected:
    template <class T> static void describeBase(TypeBuilder<T>& t);
    // Shapes in the body's frame; `toBody` maps points of this object's local space there.
    struct Local {
        glm::vec2 origin;    // this object's origin in the body's frame
        float angle;         // radians
        glm::vec2 scale;
        glm::vec2 map(glm::vec2 p) const;
    };
    // Appends only shapes Box2D can take; for one it cannot, `problem` says why (the first such reason).
    virtual void buildShapes(const Local& toBody, std::vector<std::unique_ptr<b2Shape>>& out,
                             std::string& problem) const = 0;

private:
    void attach();
    void detach();
    std::vector<b2Fixture*> fixtures_;
    b2Body* ownBody_ = nullptr;
    bool warnedNoShape_ = false;  // the warning about a shape Box2D cannot take is given once
    // The body the fixtures are on. A weak handle: the body may go first (its object destroyed), taking
    // the fixtures with it (forgetFixture), and this collider must not touch it afterwards.
    Ref<Rigidbody2D> body_;
};

class BoxCollider2D : public Collider2D {
public:
    static void Describe(TypeBuilder<BoxCollider2D>& t);
    glm::vec2 size{1, 1};
    float edgeRadius = 0;

protected:
    void buildShapes(const Local& toBody, std::vector<std::unique_ptr<b2Shape>>& out,
                     std::string& problem) const override;
};

class CircleCollider2D : public Collider2D {
public:
    static void Describe(TypeBuilder<CircleCollider2D>& t);
    float radius = 0.5f;

protected:
    void buildShapes(const Local& toBody, std::vector<std::unique_ptr<b2Shape>>& out,
                     std::string& problem) const override;
};

// A convex polygon of up to 8 points, or any simple polygon split into a triangle fan when it
// has more or is concave.
class PolygonCollider2D : public Collider2D {
public:
    static void Describe(TypeBuilder<PolygonCollider2D>& t);
    std::vector<glm::vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

protected:
    void buildShapes(const Local& toBody, std::vector<std::unique_ptr<b2Shape>>& out,
                     std::string& problem) const override;
};

}  // namespace tb
