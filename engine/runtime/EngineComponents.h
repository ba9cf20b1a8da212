#pragma once

namespace tb {

class TypeRegistry;

// Registers every component the engine itself provides. Safe to call more than once.
void registerEngineComponents(TypeRegistry& registry);

}  // namespace tb
