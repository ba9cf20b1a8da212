#include "tests/opponents/SetBotParamsTest.h"

#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "engine/core/World.h"
#include "engine/core/TypeRegistry.h"
#include "engine/runtime/Runtime.h"
#include "game/GameComponents.h"
#include "opponents/SetBotStoryMode.h"
#include "opponents/StorySpawnEnemy.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tb::test {
namespace {

using json = nlohmann::json;

TEST(StorySpawnEnemy, TheSpawnPointFartherFromThePlayer) {
    const struct {
        const char* name;
        glm::vec2 player, spawn1, spawn2;
        bool spawn1Used;
    } cases[] = {
        {"spawn1 farther", {-5, 0}, {8, 0}, {-2, 0}, true},
        {"spawn2 farther", {6, 1}, {8, 0}, {-8, 0}, false},
        {"a tie goes to spawn2", {0, 0}, {-4, 0}, {0, 4}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StorySpawnEnemy::useSpawn1(c.player, c.spawn1, c.spawn2), c.spawn1Used) << c.name;
}

// Three enemies, the player at (heroX, 0), spawn points at x = -8 and x = 8.
struct Level {
    BotWorld bw;
    explicit Level(float heroX, json weapons = {"W1", "W2", "W3"}) {
        json none = json::array();
        bw.start(json::array({
            BotWorld::fighter("HERO", heroX, 0, none),
            BotWorld::fighter("E1", 1, 0, none),
            BotWorld::fighter("E2", 2, 3, none),
            BotWorld::fighter("E3", 3, -3, none),
            // Each enemy's weapon lies beside it as an object of its own.
            {{"name", "W1"}, {"position", {1.5, 0}}},
            {{"name", "W2"}, {"position", {2.5, 3}}},
            {{"name", "W3"}, {"position", {3.5, -3}}},
            {{"name", "spawnLeft"}, {"position", {-8, 0}}},
            {{"name", "spawnRight"}, {"position", {8, 0}}},
            {{"name", "Spawner"},
             {"components",
              {{{"type", "StorySpawnEnemy"},
                {"Enemys", {"E1/_BodyMain", "E2/_BodyMain", "E3/_BodyMain"}},
                {"weapons", weapons},
                {"spawn1", "spawnLeft"},
                {"spawn2", "spawnRight"}}}}},
        }));
    }
    World& world() { return bw.world(); }
    Object* any(const char* name) { return world().FindAny(name); }
    void kill(const char* enemy) {
        world().Destroy(any(enemy)->findChild("_BodyMain"));
        bw.frames(2);  // gone at the end of the frame, noticed on the next
    }
    StorySpawnEnemy& spawner() { return *any("Spawner")->GetComponent<StorySpawnEnemy>(); }
};

TEST(StorySpawnEnemy, EnemiesEnterOneAfterAnother) {
    Level level(-5);  // the player stands left: newcomers enter on the right
    EXPECT_TRUE(level.any("E1")->activeSelf());
    EXPECT_FALSE(level.any("E2")->activeSelf());
    EXPECT_FALSE(level.any("E3")->activeSelf());
    EXPECT_TRUE(level.any("W1")->activeSelf());
    EXPECT_FALSE(level.any("W2")->activeSelf()) << "a waiting enemy's weapon waits with it";
    EXPECT_FALSE(level.any("W3")->activeSelf());
    EXPECT_EQ(level.spawner().hero.get(), level.any("HERO")->findChild("_BodyMain"));
    level.bw.frames(5);
    EXPECT_FALSE(level.any("E2")->activeSelf());

    level.kill("E1");
    EXPECT_EQ(level.spawner().numEnemy, 1);
    ASSERT_TRUE(level.any("E2")->activeSelf());
    EXPECT_NEAR(level.any("E2")->position().x, 8, 1e-4);
    EXPECT_TRUE(level.any("W2")->activeSelf());
    EXPECT_NEAR(glm::distance(level.any("W2")->position(), level.any("E2")->position() + glm::vec3(0.5f, 0, 0)), 0, 1e-4)
        << "the weapon comes in where it lay beside its enemy";
    EXPECT_FALSE(level.any("W3")->activeSelf());
    level.bw.frames(1);  // the body takes its physics along
    EXPECT_NEAR(level.any("E2")->findChild("_BodyMain")->position().x, 8, 0.05);
    EXPECT_FALSE(level.any("E3")->activeSelf());

    level.kill("E2");
    EXPECT_EQ(level.spawner().numEnemy, 2);
    EXPECT_TRUE(level.any("E3")->activeSelf());

    level.kill("E3");
    EXPECT_EQ(level.spawner().numEnemy, 3);
    level.bw.frames(5);
    EXPECT_EQ(level.spawner().numEnemy, 3);
}

// A weapon list made longer after the start (by code or the automation protocol) has no measured
// place for the added weapons: they enter where their fighter enters.
TEST(StorySpawnEnemy, AWeaponListedAfterTheStartEntersWithItsFighter) {
    Level level(-5, json::array({"W1"}));
    level.spawner().weapons = {ObjRef(level.any("W1")), ObjRef(level.any("W2")), ObjRef(level.any("W3"))};
    level.kill("E1");
    ASSERT_TRUE(level.any("E2")->activeSelf());
    EXPECT_NEAR(glm::distance(level.any("W2")->position(), level.any("E2")->position()), 0, 1e-4);
}

TEST(StorySpawnEnemy, ThePlayerOnTheRightGetsNewcomersOnTheLeft) {
    Level level(6);
    level.kill("E1");
    EXPECT_NEAR(level.any("E2")->position().x, -8, 1e-4);
}

}  // namespace
}  // namespace tb::test

namespace tb::test {
namespace {

// The shipped story levels: up to 17 the hand-placed enemies come one after another and the level
// is won with the last of them; from 18 on the pool's bots are set up by the level and fight at once.
TEST(StorySpawnEnemy, ShippedStoryLevels) {
    for (int level = 1; level <= 24; ++level) {
        SCOPED_TRACE(level);
        registerGameComponents(TypeRegistry::global());
        RuntimeOptions o;
        o.contentDir = TB_SOURCE_CONTENT_DIR;
        Runtime rt(o);
        rt.prefs().setString("StoryLevel", std::to_string(level));
        ASSERT_TRUE(rt.world().LoadSceneNow(std::to_string(level)));
        rt.frame(1 / 60.f);
        auto* match = rt.world().Find("_MainConfig")->GetComponent<MainConfig>();
        EXPECT_TRUE(match->StoryMode);
        Object* spawner = rt.world().FindAny("StorySpawnEnemy");
        if (level <= 17) {
            ASSERT_TRUE(spawner);
            auto& spawn = *spawner->GetComponent<StorySpawnEnemy>();
            ASSERT_GE(spawn.Enemys.size(), 1u);
            EXPECT_EQ(static_cast<int>(spawn.Enemys.size()), match->deathForWin);
            for (size_t i = 0; i < spawn.Enemys.size(); ++i)
                EXPECT_EQ(spawn.Enemys[i]->parent()->activeSelf(), i == 0) << i;
            EXPECT_TRUE(spawn.spawn1 && spawn.spawn2);
        } else {
            EXPECT_FALSE(spawner);
            int bots = 0;
            for (Object* obj : rt.world().sceneOrder())
                if (auto* setup = obj->GetComponent<SetBotStoryMode>()) {
                    ++bots;
                    EXPECT_EQ(setup->winCoef, level - 16);
                    EXPECT_TRUE(obj->GetComponent<Controll>()->startFight);
                }
            EXPECT_GE(bots, 1);
        }
    }
}

}  // namespace
}  // namespace tb::test
