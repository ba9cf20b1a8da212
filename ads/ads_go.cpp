/*
 * Starts the game's first scene change and runs reward outcomes chosen by name. ShowRewarded()
 * stores the name and HandleRewardBasedVideoRewarded() later passes it to runOutcome(), which is
 * static so that code without this component can run an outcome directly.
 */
#include "ads/ads_go.h"

#include "battle/MainConfig.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "menu/Menu.h"
#include "profile/Profile.h"
#include "results/GetResources.h"

#include <spdlog/spdlog.h>

namespace tb {

void ads_go::Describe(TypeBuilder<ads_go>& t) {
    t.field("loadLevel", &ads_go::loadLevel)
        .field("paramReward", &ads_go::paramReward)
        .field("loads", &ads_go::loads)
        .method("ShowRewarded", &ads_go::ShowRewarded)
        .method("HandleRewardBasedVideoRewarded", &ads_go::HandleRewardBasedVideoRewarded);
}

void ads_go::Awake() {
    Profile profile = Profile::of(world());
    // The rating prompt counts menu visits up to 3; a counter left high asks at once again.
    if (profile.get(key::RateIts) > 3) profile.set(key::RateIts, 3);
    profile.set(key::DoWeapRew, 0);
    // Update() loads another scene, and this object has to outlast that to receive later rewards.
    world().DontDestroyOnLoad(&gameObject());
}

void ads_go::Update() {
    if (loads != 0) return;
    // Set before the load, so the scene is requested only once.
    loads = 1;
    if (!loadLevel.empty()) world().LoadScene(loadLevel);
}

// Only the latest name is kept; a second call before the reward replaces the first.
void ads_go::ShowRewarded(std::string param) { paramReward = std::move(param); }

void ads_go::HandleRewardBasedVideoRewarded(Value) { runOutcome(world(), paramReward, gameObject().rotation()); }

void ads_go::runOutcome(World& world, std::string_view name, glm::quat rotation) {
    if (name == "dailyWeaponChest" || name == "dailyResourceChest" || name == "dailyRunesChest" || name == "dailyGemChest") {
        // Only direct children named b_shopItem are moved, along their own axes: an unrotated one
        // at (0, 0, 0) goes to (1, 1, 0).
        Object* chest = world.Find(name);
        if (!chest) return;
        // The offer button's own component sees it leave its place, returns and pays the offer.
        for (int i = 0; i < chest->childCount(); ++i)
            if (Object* button = chest->child(i); button && button->name() == "b_shopItem")
                button->setLocalPosition(button->localPosition() + button->localRotation() * glm::vec3(1, 1, 0));
    }
    if (name == "ReceiveGameWeapon") MainConfig::dropRewardWeapon(world, rotation);
    if (name == "ReceiveRevive") MainConfig::reviveHero(world);
    if (name == "DailyReward") {
        Object* daily = world.Find("DailyReward");
        auto* panel = daily ? daily->GetComponent<GetResources>() : nullptr;
        if (!panel) return;
        // The panel is a component of the object destroyed next, so it must do its work first.
        panel->SetResource();
        world.Destroy(daily);
        // The menu is optional, as the panel has finished by now.
        Object* menu = world.Find("Menu");
        if (auto* m = menu ? menu->GetComponent<Menu>() : nullptr) m->SetGoldGem(0, 0);
    }
    if (name == "GetResourcesPlayMode") MainConfig::payDoubleReward(world);
}

}  // namespace tb
