#pragma once

#include "engine/core/AssetRefs.h"
#include "engine/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace tb {

template <class T> class TypeBuilder;
class World;

// The ten-step reward calendar, on its panel "WeekReward" in the menu scene. Before its first frame,
// on a new day (RewardDay: the day of the month differs from "weekDay4") the panel comes to the
// world origin, the step ("dayNum2") moves on one - from 10, or from 0, back to 1 - and the ten day
// plates "d1" to "d10" (children of the panel) show it: the plates before the step yellow, the
// step's own green, "daySelecter" on it. On any other visit the panel removes itself. Missed days
// neither reset nor skip the step, and leaving the menu without claiming forfeits that step.
//
// Claiming: a touch on its "b_getRewards" asks for a rewarded video, and the panel goes. When the
// video pays (at once when none is ready) steps 5 and 10 open a weapon chest (ChestOpen, chest
// types -105 and -110) at the camera, every other step a copy of the daily payout (dailyReward,
// paying the daily bundle) where the panel stood.
class weeklyReward : public Component {
public:
    static void Describe(TypeBuilder<weeklyReward>& t);

    TemplateRef dailyReward;  // the daily payout panel "DailyReward" with its GetResources
    TemplateRef ChestOpen;    // the chest opening panel with ChestAnimOpen
    int day = 0;              // the current step, 1 to 10 once the panel shows

    static constexpr int kSteps = 10;
    // The chest type of a step that opens a chest (5 and 10), or 0 for the daily bundle.
    static int chestTypeOfStep(int step);

    // Before the first frame: the day rule, the step, the plates.
    void Start() override;
    // The claim, on the frame a touch begins.
    void Update() override;

private:
    void tintPlates();
    // The step's reward; it runs after the panel has gone, so it is given all it needs.
    static void payStep(World& world, const TemplateRef& payout, const TemplateRef& chest, int step,
                        glm::vec3 position, glm::quat rotation);
};

}  // namespace tb
