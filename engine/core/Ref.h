#pragma once

#include "engine/core/Handle.h"

#include <cstdint>

namespace tb {

class Object;
class Component;

// Weak reference to a scene object. Reads as false once the object is destroyed (from the end of
// the frame in which it was destroyed). Never keep an Object* across frames: keep one of these.
class ObjRef {
public:
    ObjRef() = default;
    ObjRef(std::nullptr_t) {}
    ObjRef(const Object* object);
    explicit ObjRef(ObjectId id) : id_(id) {}

    Object* get() const;
    Object* operator->() const { return get(); }
    Object& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }

    friend bool operator==(const ObjRef& a, const ObjRef& b) { return a.id_ == b.id_; }

private:
    ObjectId id_{};
};

namespace detail {
Component* resolveComponent(ObjectId object, uint32_t serial);
}

// Weak reference to a component of a live object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* component);

    T* get() const { return static_cast<T*>(detail::resolveComponent(object_, serial_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId objectId() const { return object_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.object_ == b.object_ && a.serial_ == b.serial_; }

private:
    ObjectId object_{};
    uint32_t serial_ = 0;
};

}  // namespace tb
