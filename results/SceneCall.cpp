/*
 * Resolves an object, a component on it and a declared method by name, each from the one before,
 * and calls the method. The first name that fails ends the attempt, and the outcome tells which it
 * was; describe words that outcome for a log.
 */
#include "results/SceneCall.h"

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

#include <span>
#include <vector>

namespace tb {

SceneCall::Outcome SceneCall::invoke(World& world, std::string_view objectName,
                                     std::string_view componentName, std::string_view method,
                                     std::initializer_list<Value> args) {
    Object* holder = world.Find(objectName);
    if (!holder) return Outcome::NoObject;
    Component* component = holder->GetComponent(componentName);
    if (!component) return Outcome::NoComponent;
    const MethodDesc* operation = component->type().method(method);
    if (!operation) return Outcome::NoMethod;
    // The arguments live in this local copy, so the operation must not keep the span after it
    // returns.
    std::vector<Value> list(args);
    operation->call(*component, std::span<const Value>(list));
    return Outcome::Called;
}

const char* SceneCall::describe(Outcome outcome) {
    switch (outcome) {
        case Outcome::Called: return "called";
        case Outcome::NoObject: return "no such active object";
        case Outcome::NoComponent: return "the object has no such component";
        case Outcome::NoMethod: return "the component declares no such operation";
    }
    // Reached only by a value outside the enum.
    return "?";
}

}  // namespace tb
