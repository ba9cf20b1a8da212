#pragma once

#include "engine/core/Value.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace tb {

class Component;
class Collider2D;
struct Collision2D;
class LoadContext;

// One declared field of a component. The scene loader, the automation protocol and the content
// validator all go through these, so a field is described exactly once.
struct FieldDesc {
    std::string name;
    std::string typeName;   // "float", "int", "object", "list<object>", "template", "sprite", ...
    // Throws FieldError when the JSON value has the wrong shape.
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
    std::function<nlohmann::json(const Component&)> write;
};

// One declared operation: callable by send-message, by the automation protocol and by buttons.
struct MethodDesc {
    std::string name;
    int arity = 0;   // 0 or 1
    std::function<Value(Component&, std::span<const Value>)> call;
};

struct ComponentType {
    std::string name;
    uint32_t index = 0;   // unique among all types made, dense from 1; keys the per-class caches
    std::type_index cppType{typeid(void)};
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldDesc> fields;
    std::vector<MethodDesc> methods;
    // Whether the class (or a base between it and Component) has its own frame callback; the
    // frame loop calls only those that do.
    bool hasUpdate = true;
    bool hasFixedUpdate = true;
    bool hasLateUpdate = true;
    bool hasContactCallbacks = true;   // OnCollisionEnter2D or OnTriggerEnter2D
    // A rule over a component as built, with its object's transform in place (a collider that has no area
    // at its object's scale): "" when it holds, else what is wrong. The scene loader runs it on every
    // component it builds and reports a failure with the component's file and JSON pointer.
    std::function<std::string(const Component&)> check;

    const FieldDesc* field(std::string_view fieldName) const;
    const MethodDesc* method(std::string_view methodName) const;
};

struct FieldError {
    std::string message;
};

template <class T> class TypeBuilder;

namespace detail {
uint32_t newComponentTypeIndex();
}

// The one table that maps content names to component classes.
class TypeRegistry {
public:
    static TypeRegistry& global();

    template <class T>
    void add(std::string name);

    const ComponentType* find(std::string_view name) const;
    template <class T>
    const ComponentType& of() const {
        auto it = byCpp_.find(std::type_index(typeid(T)));
        if (it == byCpp_.end()) unregistered(typeid(T).name());
        return *it->second;
    }
    std::vector<const ComponentType*> all() const;

private:
    [[noreturn]] static void unregistered(const char* cppName);
    void insert(std::unique_ptr<ComponentType> type);
    std::unordered_map<std::string, std::unique_ptr<ComponentType>> byName_;
    std::unordered_map<std::type_index, ComponentType*> byCpp_;
};

template <class T>
void TypeRegistry::add(std::string name) {
    auto type = std::make_unique<ComponentType>();
    type->name = std::move(name);
    type->cppType = std::type_index(typeid(T));
    type->index = detail::newComponentTypeIndex();
    type->create = [] { return std::unique_ptr<Component>(new T()); };
    // &T::Update names Component's own function exactly when no class on the way overrides it.
    using Callback = void (Component::*)();
    type->hasUpdate = !std::is_same_v<decltype(&T::Update), Callback>;
    type->hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), Callback>;
    type->hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), Callback>;
    type->hasContactCallbacks =
        !std::is_same_v<decltype(&T::OnCollisionEnter2D), void (Component::*)(const Collision2D&)> ||
        !std::is_same_v<decltype(&T::OnTriggerEnter2D), void (Component::*)(Collider2D&)>;
    TypeBuilder<T> builder(*type);
    T::Describe(builder);
    insert(std::move(type));
}

}  // namespace tb
