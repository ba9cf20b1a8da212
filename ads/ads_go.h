#pragma once

#include "engine/core/Component.h"
#include "engine/core/Value.h"

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <string_view>

namespace tb {

template <class T> class TypeBuilder;

// The rewarded-video dispatcher, in the launch scene and kept across scene loads. At every launch
// it keeps the rating prompt's counter at 3 or below and clears the story-match counter of the
// weapon offer, then loads the scene that follows the launch scene; it runs a rewarded video's
// outcome by its name.
class ads_go : public Component {
public:
    static void Describe(TypeBuilder<ads_go>& t);

    std::string loadLevel;     // the scene its first frame loads; empty: none
    std::string paramReward;   // the outcome the next reward runs; kept after it ran
    int loads = 0;             // 1 once the first frame has run

    // The outcomes by name, in the order HandleRewardBasedVideoRewarded tries them.
    static constexpr std::string_view kOutcomes[] = {
        "dailyWeaponChest", "dailyResourceChest", "dailyRunesChest", "dailyGemChest",
        "ReceiveGameWeapon", "ReceiveRevive", "DailyReward", "GetResourcesPlayMode"};

    void ShowRewarded(std::string param);
    // A reward notification delivered by name; the sender is not used.
    void HandleRewardBasedVideoRewarded(Value sender);
    // Runs the outcome named `name` in the world's current scene; a weapon drop is turned as
    // `rotation`. An unknown or empty name runs nothing, and an outcome stops where an object it
    // needs is missing.
    static void runOutcome(World& world, std::string_view name, glm::quat rotation);

    void Awake() override;
    void Update() override;
};

}  // namespace tb
