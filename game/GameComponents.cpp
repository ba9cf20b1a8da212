#include "game/GameComponents.h"

#include "engine/core/EngineComponents.h"
#include "engine/core/TypeRegistry.h"

namespace tb {

void registerGameComponents(TypeRegistry& r) {
    registerEngineComponents(r);
    if (r.find("MainConfig")) return;
}

}  // namespace tb
