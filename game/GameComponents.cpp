#include "game/GameComponents.h"

#include "battle/CameraMovement.h"
#include "battle/CameraShake.h"
#include "engine/content/ContentCheck.h"
#include "engine/core/EngineComponents.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "profile/SkinCollector.h"

namespace tb {

void registerGameComponents(TypeRegistry& r) {
    registerEngineComponents(r);
    if (r.find("MainConfig")) return;
    if (r.find("SkinCollector")) return;
    // battle
    r.add<CameraMovement>("CameraMovement");
    r.add<CameraShake>("CameraShake");
    // profile
    r.add<SkinCollector>("SkinCollector");
    addSceneRule(SkinCollector::checkScene);
}

}  // namespace tb
