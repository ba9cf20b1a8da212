#include "game/GameComponents.h"

#include "battle/WeaponMain.h"
#include "engine/content/ContentCheck.h"
#include "engine/core/EngineComponents.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "profile/WeaponCollector.h"

namespace tb {

void registerGameComponents(TypeRegistry& r) {
    registerEngineComponents(r);
    if (r.find("MainConfig")) return;
    if (r.find("WeaponCollector")) return;   // a second call, in a build without MainConfig
    // battle
    r.add<WeaponMain>("WeaponMain");
    // profile
    r.add<WeaponCollector>("WeaponCollector");
    addSceneRule(WeaponCollector::checkScene);
}

}  // namespace tb
