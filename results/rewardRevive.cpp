#include "results/rewardRevive.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

#include <spdlog/spdlog.h>

namespace tb {

void rewardRevive::Describe(TypeBuilder<rewardRevive>& t) { t.method("DoScript", &rewardRevive::DoScript); }

void rewardRevive::DoScript() {
    if (Camera* cam = Camera::main()) {
        gameObject().setParent(&cam->gameObject(), true);
        gameObject().setLocalPosition({0, 0, 0});
    } else {
        spdlog::warn("rewardRevive: no camera to show the revive offer in front of");
    }
    world().time().timeScale = 0;
    // Pausing under the offer would let the battle be resumed from the pause menu.
    world().Destroy(world().Find("ButtonPause"));
}

}  // namespace tb
