/*
 * Fills in the survival result texts in two stages. Awake keeps the best score as it stood when
 * the screen was made; Start compares the run with it, after the stored best may have been raised.
 */
#include "results/SurvivalScore.h"

#include "battle/MainConfig.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/UiText.h"
#include "profile/Profile.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <string>

namespace tb {

void SurvivalScore::Describe(TypeBuilder<SurvivalScore>& t) {
    t.field("kills", &SurvivalScore::kills)
        .field("best", &SurvivalScore::best)
        .field("newBest", &SurvivalScore::newBest)
        .field("hide", &SurvivalScore::hide);
}

void SurvivalScore::Awake() { bestBefore_ = Profile::of(world()).get(key::SurvDeath); }

void SurvivalScore::Start() {
    MainConfig* match = MainConfig::find(world());
    if (!match) spdlog::debug("SurvivalScore: no match controller to count the run's kills");
    const int run = match ? match->deathNum : 0;
    // With an old best of 10 and a run of 12 this gives 12, whether or not the profile has been
    // updated yet.
    const int bestNow = std::max({Profile::of(world()).get(key::SurvDeath), run, bestBefore_});
    setText(kills.get(), std::to_string(run));
    setText(best.get(), std::to_string(bestNow));
    // Equalling the old best does not count as a new one.
    if (Object* mark = newBest.get()) mark->SetActive(run > bestBefore_ && run > 0);
    for (const std::string& name : hide)
        if (Object* shown = world().Find(name)) shown->SetActive(false);
}

}  // namespace tb
