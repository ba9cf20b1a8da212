#include "tests/opponents/SetBotParamsTest.h"

#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "engine/core/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "game/GameComponents.h"
#include "engine/core/World.h"
#include "opponents/BOT.h"
#include "opponents/SetBotSurvival.h"
#include "opponents/survivalRespawn.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace tb::test {
namespace {

using json = nlohmann::json;

TEST(survivalRespawn, SpawnSideByThePlayersX) {
    const struct {
        float x;
        const char* spawn;
    } cases[] = {{0, "resp1"}, {-27, "resp1"}, {-27.5f, "resp2"}, {-40, "resp2"}, {30, "resp1"}};
    for (const auto& c : cases) EXPECT_STREQ(survivalRespawn::spawnName(c.x), c.spawn) << c.x;
}

// The enemy comes from a template, or from an inactive pattern fighter of the scene.
struct SurvivalRun {
    BotWorld bw;
    explicit SurvivalRun(float heroX, bool pattern = false) {
        json enemy = BotWorld::fighter("SurvivalBot", 0, 0, json::array({{{"type", "SetBotSurvival"}}}));
        json prefab = json{{"template", "SurvivalBot"}};
        if (pattern) {
            enemy["active"] = false;
            prefab = "SurvivalBot";
        } else {
            bw.addTemplate("SurvivalBot", enemy);
        }
        json objects = json::array({
            BotWorld::fighter("HERO", heroX, 0, json::array()),
            {{"name", "resp1"}, {"position", {10, 2}}},
            {{"name", "resp2"}, {"position", {-40, 2}}},
            {{"name", "_MainConfig"},
             {"components",
              {{{"type", "MainConfig"},
                {"survival", true},
                {"players", {"HERO/_BodyMain"}},
                {"deathForWin", 9999}},
               {{"type", "survivalRespawn"}, {"botPrefab", prefab}}}}},
        });
        if (pattern) objects.push_back(enemy);
        bw.start(objects);
    }
    MainConfig& match() { return *bw.world().Find("_MainConfig")->GetComponent<MainConfig>(); }
    // The survival enemies alive, in order of creation: their set-up's strength.
    std::vector<int> enemies() {
        std::vector<int> found;
        for (Object* o : bw.world().sceneOrder())
            if (auto* setup = o->GetComponent<SetBotSurvival>(); setup && o->activeInHierarchy())
                found.push_back(setup->winCoef);
        return found;
    }
    Object* lastEnemy() {
        Object* last = nullptr;
        for (Object* o : bw.world().sceneOrder())
            if (o->GetComponent<SetBotSurvival>() && o->activeInHierarchy()) last = o;
        return last;
    }
    // What the fighter's health does at death: the body goes, the kill is counted.
    void kill(Object* body) {
        bw.world().Destroy(body->parent());
        match().deathNum += 1;
    }
};

TEST(survivalRespawn, ANewEnemyAfterEachKill) {
    for (bool pattern : {false, true}) {
        SCOPED_TRACE(pattern ? "from a pattern fighter" : "from a template");
        SurvivalRun run(0, pattern);
        EXPECT_TRUE(run.enemies().empty());
        run.bw.frames(1);
        ASSERT_EQ(run.enemies(), std::vector<int>{0});
        EXPECT_NEAR(run.lastEnemy()->position().x, 10, 1e-4);
        run.bw.frames(3);
        EXPECT_EQ(run.enemies().size(), 1u);

        for (int kill = 1; kill <= 3; ++kill) {
            run.kill(run.lastEnemy());
            run.bw.frames(1);
            EXPECT_EQ(run.enemies(), std::vector<int>{kill}) << kill;
        }
        run.bw.frames(3);
        EXPECT_EQ(run.enemies().size(), 1u);
        EXPECT_FALSE(run.match().gameEnd);
    }
}

TEST(survivalRespawn, TwoKillsInOneFrameBringOneEnemy) {
    SurvivalRun run(0);
    run.bw.frames(1);
    run.kill(run.lastEnemy());
    run.match().deathNum += 1;  // a second enemy died in the same frame
    run.bw.frames(2);
    EXPECT_EQ(run.enemies(), std::vector<int>{2});  // strength 1 was skipped
}

// The scene lists only the player; each newcomer takes a fallen enemy's slot (or a new one), so a
// bot playing the player (the HERO here carries BOT) turns to it at its next choice of target.
TEST(survivalRespawn, TheMatchListNamesEachNewcomerSoABotPlayerFindsIt) {
    SurvivalRun run(0);
    run.bw.frames(1);
    for (int kill = 0; kill <= 2; ++kill) {
        SCOPED_TRACE(kill);
        Object* body = run.lastEnemy();
        ASSERT_TRUE(body);
        const std::vector<ObjRef>& players = run.match().players;
        EXPECT_NE(std::find(players.begin() + 1, players.end(), ObjRef(body)), players.end());
        // A slot is reused once its fighter is gone, so the list does not grow with the run.
        EXPECT_LE(players.size(), 3u);
        BOT* hero = run.bw.world().Find("HERO/_BodyMain")->GetComponent<BOT>();
        hero->FindTarget();
        EXPECT_TRUE(hero->targetPlayer == ObjRef(body));
        run.kill(body);
        run.bw.frames(1);
    }
}

TEST(survivalRespawn, ThePlayerFarLeftGetsEnemiesAtResp2) {
    SurvivalRun run(-30);
    run.bw.frames(1);
    ASSERT_TRUE(run.lastEnemy());
    EXPECT_NEAR(run.lastEnemy()->position().x, -40, 1e-4);
}

}  // namespace
}  // namespace tb::test

namespace tb::test {
namespace {

// The shipped survival runs: the first enemy enters on the first frame at full strength 0, and
// the kill target is out of reach of kills alone.
TEST(survivalRespawn, ShippedSurvivalRuns) {
    for (int run = 1; run <= 5; ++run) {
        std::string scene = std::to_string(run) + "Survival";
        SCOPED_TRACE(scene);
        registerGameComponents(TypeRegistry::global());
        RuntimeOptions o;
        o.contentDir = TB_SOURCE_CONTENT_DIR;
        Runtime rt(o);
        ASSERT_TRUE(rt.world().LoadSceneNow(scene));
        auto* match = rt.world().Find("_MainConfig")->GetComponent<MainConfig>();
        EXPECT_TRUE(match->survival);
        EXPECT_GE(match->deathForWin, 10000);
        ASSERT_TRUE(rt.world().FindAny("resp1") && rt.world().FindAny("resp2"));
        rt.frame(1 / 60.f);
        Object* enemy = rt.world().Find("SurvivalEnemy(Clone)");
        ASSERT_TRUE(enemy);
        EXPECT_EQ(enemy->findChild("_BodyMain")->GetComponent<SetBotSurvival>()->winCoef, 0);
        EXPECT_NEAR(enemy->position().x, rt.world().Find("resp1")->position().x, 1e-4);
        // The survival bot starts at 80; skin 0 adds nothing, the first row takes 60.
        EXPECT_FLOAT_EQ(enemy->GetComponent<Stats>()->hp, 20);
        rt.frame(1 / 60.f);
        int enemies = 0;
        for (Object* obj : rt.world().sceneOrder())
            if (obj->name() == "SurvivalEnemy(Clone)") ++enemies;
        EXPECT_EQ(enemies, 1);
    }
}

}  // namespace
}  // namespace tb::test
