/*
 * Resolves handles, walks the object tree by name, converts between local and world poses, and
 * runs the callbacks set off by adding or enabling a component. Tree links are ids looked up in
 * the World at each use, so a link to a destroyed object reads as null. Only the local pose is
 * stored; world values are worked out along the parent chain at each call. The pose setters end in
 * markPoseDirty, which flags the whole subtree, while setPoseFromPhysics flags only the children.
 * Reparenting edits the links here, then hands over to the World to refresh activation and the
 * frame lists.
 */
#include "engine/core/Object.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <spdlog/spdlog.h>

#include <cmath>

namespace tb {

ObjRef::ObjRef(const Object* object) : id_(object ? object->id() : ObjectId{}) {}

Object* ObjRef::get() const {
    World* w = World::current();
    return w ? w->resolve(id_) : nullptr;
}

namespace detail {
// Serial 0 is the empty reference. A serial whose component is gone matches nothing, even when the
// object now carries another component of the same type.
Component* resolveComponent(ObjectId object, uint32_t serial) {
    if (serial == 0) return nullptr;
    World* w = World::current();
    Object* o = w ? w->resolve(object) : nullptr;
    if (!o) return nullptr;
    for (auto& c : o->components())
        if (c->serial() == serial) return c.get();
    return nullptr;
}
}  // namespace detail

void Object::SetActive(bool active) { world_->setActive(*this, active); }

Object* Object::parent() const { return world_->resolve(parent_); }

Object* Object::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return world_->resolve(children_[static_cast<size_t>(index)]);
}

// Goes down one name per pass: "Body/Arm" looks for Body, then for Arm inside it. Each level takes
// the first child of that name and never goes back, so an Arm under a second Body is not found. An
// empty path gives null.
Object* Object::findChild(std::string_view path) const {
    const Object* cur = this;
    while (cur && !path.empty()) {
        auto s = path.find('/');
        std::string_view part = path.substr(0, s);
        const Object* next = nullptr;
        for (auto id : cur->children_) {
            Object* c = world_->resolve(id);
            if (c && c->name_ == part) {
                next = c;
                break;
            }
        }
        cur = next;
        path = s == std::string_view::npos ? std::string_view() : path.substr(s + 1);
    }
    return const_cast<Object*>(cur == this ? nullptr : cur);
}

Object* Object::findDescendant(std::string_view name) const {
    for (auto id : children_) {
        Object* c = world_->resolve(id);
        if (!c) continue;
        if (c->name_ == name) return c;
        if (Object* deeper = c->findDescendant(name)) return deeper;
    }
    return nullptr;
}

std::string Object::path() const {
    std::string p = name_;
    for (Object* o = parent(); o; o = o->parent()) p = o->name_ + "/" + p;
    return p;
}

Object* Object::root() {
    Object* o = this;
    while (Object* p = o->parent()) o = p;
    return o;
}

bool Object::isDescendantOf(const Object& ancestor) const {
    for (Object* o = parent(); o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

void Object::setParent(Object* newParent, bool keepWorldPose) {
    if (newParent == parent()) return;
    if (newParent && (newParent == this || newParent->isDescendantOf(*this))) {
        spdlog::warn("object \"{}\" cannot become a child of its own descendant", name_);
        return;
    }
    // Read before detaching, while the old parent chain still gives the world pose.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    world_->detachFromParent(*this);
    if (newParent) {
        parent_ = newParent->id_;
        newParent->children_.push_back(id_);
        // unloadScene asks only roots whether they persist; a child stays or goes with its root.
        persistent_ = false;
    } else {
        world_->roots_.push_back(id_);
    }
    // Only position and rotation are kept. The local scale stays as it is, so the size in the
    // world follows the new parent's scale.
    if (keepWorldPose) {
        setPosition(wp);
        setRotation(wr);
    }
    markPoseDirty();
    // A new parent may change whether this subtree is active.
    world_->refreshAfterReparent(*this);
}

// ---------------------------------------------------------------- transform

glm::mat4 Object::localToWorld() const {
    glm::mat4 m = glm::translate(glm::mat4(1), localPos_) * glm::toMat4(localRot_) * glm::scale(glm::mat4(1), localScale_);
    if (Object* p = parent()) return p->localToWorld() * m;
    return m;
}

namespace {
// A zero scale would make a child's world position undefined; treat it as one there.
glm::vec3 safeScale(glm::vec3 s) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(s[i]) < 1e-12f) s[i] = 1;
    return s;
}
}  // namespace

// World pose without matrices: the hot path of physics write-back and of every follow rule.
void Object::worldPose(glm::vec3& pos, glm::quat& rot, glm::vec3& scale) const {
    // The recursion fills the three values with the parent's pose, and poseUnderParent turns them
    // into this object's. An unrotated parent at x 1 with scale 2 puts a child of local x 3 at 1 +
    // 2 * 3 = 7.
    if (Object* p = parent()) {
        p->worldPose(pos, rot, scale);
        poseUnderParent(pos, rot, scale);
    } else {
        pos = localPos_;
        rot = localRot_;
        scale = localScale_;
    }
}

glm::vec3 Object::position() const {
    if (!parent_.generation) return localPos_;
    glm::vec3 p, s;
    glm::quat r;
    worldPose(p, r, s);
    return p;
}

glm::quat Object::rotation() const {
    if (Object* p = parent()) return p->rotation() * localRot_;
    return localRot_;
}

glm::vec3 Object::lossyScale() const {
    if (Object* p = parent()) return p->lossyScale() * localScale_;
    return localScale_;
}

void Object::setLocalPosition(glm::vec3 p) {
    localPos_ = p;
    markPoseDirty();
}
void Object::setLocalRotation(glm::quat q) {
    localRot_ = glm::normalize(q);
    markPoseDirty();
}
void Object::setLocalScale(glm::vec3 s) {
    localScale_ = s;
    markPoseDirty();
}

// Undoes poseUnderParent: takes off the parent's position, then its rotation, then its scale.
// Under an unrotated parent at x 1 with scale 2, a world x of 7 becomes (7 - 1) / 2 = 3.
void Object::setPosition(glm::vec3 p) {
    if (Object* par = parent()) {
        glm::vec3 pp, ps;
        glm::quat pr;
        par->worldPose(pp, pr, ps);
        localPos_ = (glm::inverse(pr) * (p - pp)) / safeScale(ps);
    } else {
        localPos_ = p;
    }
    markPoseDirty();
}

void Object::setRotation(glm::quat q) {
    if (Object* par = parent()) localRot_ = glm::normalize(glm::inverse(par->rotation()) * q);
    else localRot_ = glm::normalize(q);
    markPoseDirty();
}

// Builds three perpendicular axes around the direction to the target and turns them into a
// rotation. Facing along +x, straight up or straight down all give the right axis (0, 0, -1). A
// target at the object's own position leaves the rotation alone.
void Object::lookAt(glm::vec3 target, glm::vec3 worldUp) {
    glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // Straight up or down: take an up within the plane, so the right axis stays along depth.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(-dir.y, dir.x, 0);
    if (glm::length(up) < 1e-6f) up = glm::vec3(0, 0, 1);
    // Forward is +z, so the right axis is up × forward and lies along the depth axis when forward
    // lies in the plane of the fight.
    glm::vec3 right = glm::normalize(glm::cross(up, dir));
    glm::vec3 realUp = glm::cross(dir, right);
    glm::mat3 basis(right, realUp, dir);
    setRotation(glm::quat_cast(basis));
}

void Object::rotateLocal(glm::vec3 axis, float degrees) {
    // Multiplying on the right turns about the object's own axis; on the left it would be the
    // parent's.
    setLocalRotation(localRot_ * glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
}

// The direction of the object's x axis seen in the x-y plane, from -180 to 180, so a turn about
// another axis can change it too.
float Object::angleZ() const {
    glm::vec3 r = rotation() * glm::vec3(1, 0, 0);
    return glm::degrees(std::atan2(r.y, r.x));
}

// Replaces the whole world rotation, so a tilt about x or y is lost.
void Object::setAngleZ(float degrees) { setRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1))); }

// Goes down even when the flag is already set: clearPoseDirty clears one object, so a dirty parent
// may have clean children.
void Object::markPoseDirty() {
    poseDirty_ = true;
    for (auto id : children_)
        if (Object* c = world_->resolve(id)) c->markPoseDirty();
}

void Object::setPoseFromPhysics(glm::vec2 p, float angle) {
    glm::quat q = glm::angleAxis(angle, glm::vec3(0, 0, 1));
    if (Object* par = parent()) {
        glm::vec3 pp, ps;
        glm::quat pr;
        par->worldPose(pp, pr, ps);
        glm::quat inv = glm::inverse(pr);
        // The simulated pose has only x and y; z is the world depth the object has now.
        glm::vec3 world(p.x, p.y, pp.z + (pr * (ps * localPos_)).z);
        localPos_ = (inv * (world - pp)) / safeScale(ps);
        localRot_ = glm::normalize(inv * q);
    } else {
        localPos_ = glm::vec3(p, localPos_.z);
        localRot_ = q;
    }
    // Children without bodies ride along; children with bodies are simulated themselves.
    for (auto id : children_)
        if (Object* c = world_->resolve(id)) c->markPoseDirty();
}

// ---------------------------------------------------------------- components

Component* Object::GetComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->type().name == typeName) return c.get();
    return nullptr;
}

// Awake runs before the caller gets the component back. On an inactive object it waits until the
// World activates the object.
Component* Object::addComponentOfType(const ComponentType& type, bool runAwake) {
    Component* c = world_->addComponentNoCallbacks(*this, type);
    if (runAwake && activeInHierarchy_) {
        c->awoken_ = true;
        c->Awake();
        // Awake may have disabled the component, switched the object off or already led to
        // OnEnable, so all three are tested again.
        if (c->enabled_ && activeInHierarchy_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            c->OnEnable();
        }
    }
    return c;
}

Component* Object::AddComponent(std::string_view typeName) {
    const ComponentType* t = TypeRegistry::global().find(typeName);
    if (!t) {
        spdlog::error("AddComponent: no component type \"{}\"", typeName);
        return nullptr;
    }
    return addComponentOfType(*t, true);
}

void Object::SendMessage(std::string_view name, const Value& arg) {
    bool handled = false;
    // A handler may add components; walk by index over those present now.
    size_t n = components_.size();
    // The first bound leaves out components added by a handler, the second guards against a list
    // that became shorter.
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (const MethodDesc* m = c->type().method(name)) {
            handled = true;
            Value args[1] = {arg};
            m->call(*c, std::span<const Value>(args, isNone(arg) ? 0 : 1));
        }
    }
    if (!handled) spdlog::debug("message \"{}\" to \"{}\": no component handles it", name, name_);
}

// ---------------------------------------------------------------- Component

World& Component::world() const { return *owner_->world_; }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an active object and a finished Awake only the flag changes; the World's activation
    // code reads it later. enabledCalled_ keeps OnEnable and OnDisable in pairs.
    if (!owner_->activeInHierarchy_ || !awoken_) return;
    if (enabled && !enabledCalled_) {
        enabledCalled_ = true;
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy_; }

// Returns whether the type declares the method and drops the method's own result. A disabled
// component is called as well.
bool Component::invoke(std::string_view method, const Value& arg) {
    const MethodDesc* m = type_->method(method);
    if (!m) return false;
    Value args[1] = {arg};
    m->call(*this, std::span<const Value>(args, isNone(arg) ? 0 : 1));
    return true;
}

}  // namespace tb
