#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Ref.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace tb {

class World;

// A scene object: name, tag, layer, active flag, a place in the ordered object tree, a transform
// and its components. Owned by the World; others hold ObjRef handles to it.
class Object {
public:
    ObjectId id() const { return id_; }
    World& world() const { return *world_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    std::string tag = "Untagged";
    int layer = 0;   // physics layer; see PhysicsWorld for which layers collide

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // Destroyed at the end of this frame (or already marked so).
    bool destroying() const { return destroying_; }
    bool persistent() const { return persistent_; }

    // --- tree ---
    Object* parent() const;
    const std::vector<ObjectId>& childIds() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Object* child(int index) const;
    // Direct child by name, or a path of names ("Body/Arm"); inactive children included.
    Object* findChild(std::string_view nameOrPath) const;
    // The first descendant of that name, depth first in child order; inactive ones included.
    Object* findDescendant(std::string_view name) const;
    // "Root/Child/Grandchild": the path from its root, as the automation protocol names it.
    std::string path() const;
    void setParent(Object* parent, bool keepWorldPose = true);
    Object* root();
    bool isDescendantOf(const Object& ancestor) const;

    // --- transform (3D; the fight is in the x-y plane, the camera looks along +z) ---
    glm::vec3 localPosition() const { return localPos_; }
    glm::quat localRotation() const { return localRot_; }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalPosition(glm::vec3 p);
    void setLocalRotation(glm::quat q);
    void setLocalScale(glm::vec3 s);
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(glm::vec3 p);
    void setRotation(glm::quat q);
    glm::mat4 localToWorld() const;
    void worldPose(glm::vec3& position, glm::quat& rotation, glm::vec3& scale) const;
    // Turns its parent's world pose into its own: the step worldPose takes at each level, for code
    // that walks the tree from the roots down (drawing).
    void poseUnderParent(glm::vec3& position, glm::quat& rotation, glm::vec3& scale) const {
        position = position + rotation * (scale * localPos_);
        rotation = rotation * localRot_;
        scale = scale * localScale_;
    }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    // Turns the forward axis toward target with the world's up as up.
    void lookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});
    // Turns about an axis given in the object's own space, by degrees.
    void rotateLocal(glm::vec3 axis, float degrees);
    float angleZ() const;   // world rotation about z, degrees
    void setAngleZ(float degrees);

    // --- components ---
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent() const;    // self first, then up the tree
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;   // self first, depth first
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    Component* GetComponent(std::string_view typeName) const;
    template <class T> T* AddComponent();
    Component* AddComponent(std::string_view typeName);

    // Calls the operation on every component that declares it; a debug line when none does.
    void SendMessage(std::string_view name, const Value& arg = {});

    // Physics support: set when this object's or an ancestor's transform moved, so its body follows.
    bool poseDirty() const { return poseDirty_; }
    void clearPoseDirty() { poseDirty_ = false; }
    // Writes a simulated pose without marking the body for re-sync.
    void setPoseFromPhysics(glm::vec2 position, float angleRadians);

private:
    friend class World;
    friend class Component;
    Component* addComponentOfType(const struct ComponentType& type, bool runAwake);
    void markPoseDirty();

    World* world_ = nullptr;
    ObjectId id_{};
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool persistent_ = false;
    bool awakeDone_ = false;     // created callbacks ran for its components
    bool poseDirty_ = true;
    ObjectId parent_{};
    std::vector<ObjectId> children_;
    glm::vec3 localPos_{0};
    glm::quat localRot_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
Ref<T>::Ref(T* component) {
    if (component) {
        object_ = static_cast<Component*>(component)->gameObject().id();
        serial_ = static_cast<Component*>(component)->serial();
    }
}

namespace detail {
template <class T> bool isA(const Component& c);
}

template <class T>
T* Object::GetComponent() const {
    for (auto& c : components_)
        if (!c->removed_ && detail::isA<T>(*c)) return static_cast<T*>(c.get());
    return nullptr;
}

template <class T>
T* Object::GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent())
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (int i = 0; i < childCount(); ++i)
        if (Object* c = child(i))
            if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (auto& c : components_)
        if (!c->removed_ && detail::isA<T>(*c)) out.push_back(static_cast<T*>(c.get()));
    for (int i = 0; i < childCount(); ++i)
        if (Object* c = child(i)) {
            auto sub = c->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), sub.begin(), sub.end());
        }
    return out;
}

}  // namespace tb

#include "engine/core/TypeRegistry.h"

namespace tb {
namespace detail {
// Whether components of c's type are a T: worked out by one dynamic_cast per type and class, then
// remembered, so a look-up by class costs no cast for each component it passes over.
template <class T>
bool isA(const Component& c) {
    static std::vector<signed char> known;   // by ComponentType::index: -1 not yet known
    uint32_t i = c.type().index;
    if (i >= known.size()) known.resize(i + 1, -1);
    if (known[i] < 0) known[i] = dynamic_cast<const T*>(&c) != nullptr;
    return known[i] == 1;
}
}  // namespace detail

template <class T>
T* Object::AddComponent() {
    return static_cast<T*>(addComponentOfType(TypeRegistry::global().of<T>(), true));
}
}  // namespace tb
