/*
 * Decides once, at the start, whether the weapon offer stays or goes. Story battles are counted in
 * the profile, so the count carries over from battle to battle; other modes leave it alone.
 */
#include "results/rewardWeaponInGame.h"

#include "battle/MainConfig.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "profile/Profile.h"

#include <spdlog/spdlog.h>

namespace tb {

void rewardWeaponInGame::Describe(TypeBuilder<rewardWeaponInGame>&) {}

void rewardWeaponInGame::Start() {
    MainConfig* match = MainConfig::find(world());
    if (match && match->StoryMode) {
        Profile profile = Profile::of(world());
        int battles = profile.add(key::DoWeapRew, 1);
        // Counts of 1, 2 and 3 fall through to the removal below; the fourth shows the offer and
        // sets the count back to 0.
        if (battles > kBattlesBetween) {
            if (Camera* cam = Camera::main()) {
                gameObject().setParent(&cam->gameObject(), true);
                gameObject().setLocalPosition({0, 0, 0});
            } else {
                spdlog::warn("rewardWeaponInGame: no camera to show the weapon offer in front of");
            }
            profile.set(key::DoWeapRew, 0);
            world().time().timeScale = 0;
            world().Destroy(world().Find("ButtonPause"));
            // Leaving here is what keeps the offer from being destroyed.
            return;
        }
    }
    world().Destroy(&gameObject());
}

}  // namespace tb
