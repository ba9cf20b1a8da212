#pragma once

namespace tb {

class TypeRegistry;

// The one table of the game's components, grouped by subsystem and sorted within each group.
// Also registers the engine's own. Safe to call more than once.
void registerGameComponents(TypeRegistry& registry);

}  // namespace tb
