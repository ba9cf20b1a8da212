#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Value.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string_view>

namespace tb {

class Object;
class World;
class Transform;
struct ComponentType;
class Collider2D;
class Rigidbody2D;

// What a collision-begin callback receives: the other side of the contact.
struct Collision2D {
    Collider2D* collider = nullptr;        // the other collider
    Collider2D* otherCollider = nullptr;   // our own collider that was touched
    Rigidbody2D* rigidbody = nullptr;      // the other collider's body, if any
    ObjRef gameObject;                     // the object that owns the other collider
    glm::vec2 relativeVelocity{0};
    glm::vec2 point{0};
};

// Base of every behaviour. The engine calls the hooks below; game components override the ones
// they need and declare their fields and operations in a field table (see TypeRegistry.h).
class Component {
public:
    virtual ~Component() = default;

    // Runs once, at once: while the scene loads, inside the Instantiate or AddComponent call, or
    // when an object that started inactive is first activated.
    virtual void Awake() {}
    // Runs right after Awake when the object is active, and on every later activation.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Runs just before this component's first Update, so after its creator set its fields.
    virtual void Start() {}
    virtual void Update() {}
    // After every component's Update and the frame's physics steps: cameras follow here.
    virtual void LateUpdate() {}
    // After each fixed physics step.
    virtual void FixedUpdate() {}
    // After the physics step in which a contact with another collider began.
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    // When the object or the component is finally destroyed (end of frame, or scene unload).
    virtual void OnDestroy() {}
    // Right after the object or one of its ancestors got a new parent, if this component is active and
    // enabled then (after any OnEnable or OnDisable the move caused).
    virtual void OnTransformParentChanged() {}

    Object& gameObject() const { return *owner_; }
    World& world() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    const ComponentType& type() const { return *type_; }
    uint32_t serial() const { return serial_; }
    bool removed() const { return removed_; }

    // Runs a declared operation of this component by name; false when it has none.
    bool invoke(std::string_view method, const Value& arg = {});

private:
    friend class World;
    friend class Object;
    Object* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    uint32_t serial_ = 0;
    uint64_t createdFrame_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool removed_ = false;
    bool enabledCalled_ = false;   // OnEnable ran and OnDisable has not
};

}  // namespace tb
