/*
 * Holds the component types, found by content name or by C++ class, and looks up a type's declared
 * fields and methods by name. byName_ owns each ComponentType and byCpp_ points at the same one,
 * so both maps must be filled together.
 */
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <stdexcept>

namespace tb {

const FieldDesc* ComponentType::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodDesc* ComponentType::method(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry registry;
    return registry;
}

uint32_t detail::newComponentTypeIndex() {
    static uint32_t last = 0;
    return ++last;
}

void TypeRegistry::insert(std::unique_ptr<ComponentType> type) {
    // Tested before either map changes, so a refused type leaves the registry as it was.
    if (byName_.count(type->name)) throw std::logic_error("component type registered twice: " + type->name);
    // Must come before the next line, which moves the pointer away.
    byCpp_[type->cppType] = type.get();
    byName_[type->name] = std::move(type);
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second.get();
}

std::vector<const ComponentType*> TypeRegistry::all() const {
    std::vector<const ComponentType*> out;
    for (auto& [n, t] : byName_) out.push_back(t.get());
    // A hash map has no fixed order; sorting gives callers the same list each time.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

void TypeRegistry::unregistered(const char* cppName) {
    throw std::logic_error(std::string("component class not registered: ") + cppName);
}

}  // namespace tb
