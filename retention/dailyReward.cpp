#include "retention/dailyReward.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "results/GetResources.h"
#include "retention/RewardDay.h"

#include <spdlog/spdlog.h>

namespace tb {

void dailyReward::Describe(TypeBuilder<dailyReward>&) {}

void dailyReward::Start() {
    gameObject().setPosition({0, 0, 0});
    RewardDay day(world());
    if (!day.isNew(key::dailyRew5, "the daily payout")) {
        world().Destroy(&gameObject());
        return;
    }
    auto* panel = gameObject().GetComponent<GetResources>();
    if (!panel) {
        // The content check names this; without a panel nothing is paid, and nothing is recorded.
        spdlog::warn("dailyReward on \"{}\": no GetResources beside it to pay the daily bundle", gameObject().path());
        world().Destroy(&gameObject());
        return;
    }
    panel->DailyReward();
    day.record(key::dailyRew5, day.today());
}

}  // namespace tb
