#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "opponents/BrawlSpawner.h"
#include "profile/Profile.h"
#include "tests/support/GameRuntime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tb {
namespace {

// The developers' brawl fills its field only in developer mode; then every fighter stands inside
// the area, is listed in the match and holds its weapon on the rope within a few frames.
TEST(BrawlSpawner, PlacesArmedListedFightersInDeveloperModeOnly) {
    struct Row {
        bool developer;
        int fighters;
        size_t listed;   // the match's fighters: the scene's player, then the brawlers
    };
    for (const Row& row : {Row{false, 6, 1}, Row{true, 6, 7}, Row{true, 1, 2}}) {
        SCOPED_TRACE(row.developer ? "developer mode" : "a player's run");
        Profile::setDeveloperModeForThisRun(row.developer);
        auto rt = test::makeGameRuntime();
        World& w = rt->world();
        ASSERT_TRUE(w.LoadSceneNow("Brawl"));
        Object* config = w.Find("_MainConfig");
        auto* spawner = config->GetComponent<BrawlSpawner>();
        spawner->fighters = row.fighters;
        for (int i = 0; i < 20; ++i) rt->frame(1.f / 60);
        Profile::setDeveloperModeForThisRun(false);
        auto* match = config->GetComponent<MainConfig>();
        ASSERT_EQ(match->players.size(), row.listed);
        for (size_t i = 1; i < match->players.size(); ++i) {
            Object* body = match->players[i].get();
            ASSERT_TRUE(body);
            const glm::vec3 p = body->position();
            EXPECT_LE(std::abs(p.x), spawner->area.x / 2) << body->path();
            EXPECT_LE(std::abs(p.y), spawner->area.y / 2) << body->path();
            EXPECT_TRUE(body->GetComponent<Controll>()->weapon) << body->path() << " holds no weapon";
        }
    }
}

}  // namespace
}  // namespace tb
