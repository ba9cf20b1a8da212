#include "game/GameComponents.h"

#include "battle/Controll.h"
#include "battle/FightCountdown.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "engine/core/EngineComponents.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace tb {

void registerGameComponents(TypeRegistry& r) {
    registerEngineComponents(r);
    if (r.find("MainConfig")) return;
    // battle
    r.add<Controll>("Controll");
    r.add<FightCountdown>("FightCountdown");
    r.add<MainConfig>("MainConfig");
    r.add<Stats>("Stats");
}

}  // namespace tb
