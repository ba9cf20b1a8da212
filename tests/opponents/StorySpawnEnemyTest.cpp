#include "tests/opponents/SetBotParamsTest.h"

#include "engine/core/World.h"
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
    explicit Level(float heroX) {
        json none = json::array();
        bw.start(json::array({
            BotWorld::fighter("HERO", heroX, 0, none),
            BotWorld::fighter("E1", 1, 0, none),
            BotWorld::fighter("E2", 2, 3, none),
            BotWorld::fighter("E3", 3, -3, none),
            {{"name", "spawnLeft"}, {"position", {-8, 0}}},
            {{"name", "spawnRight"}, {"position", {8, 0}}},
            {{"name", "Spawner"},
             {"components",
              {{{"type", "StorySpawnEnemy"},
                {"Enemys", {"E1/_BodyMain", "E2/_BodyMain", "E3/_BodyMain"}},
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
    EXPECT_EQ(level.spawner().hero.get(), level.any("HERO")->findChild("_BodyMain"));
    level.bw.frames(5);
    EXPECT_FALSE(level.any("E2")->activeSelf());

    level.kill("E1");
    EXPECT_EQ(level.spawner().numEnemy, 1);
    ASSERT_TRUE(level.any("E2")->activeSelf());
    EXPECT_NEAR(level.any("E2")->position().x, 8, 1e-4);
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

TEST(StorySpawnEnemy, ThePlayerOnTheRightGetsNewcomersOnTheLeft) {
    Level level(6);
    level.kill("E1");
    EXPECT_NEAR(level.any("E2")->position().x, -8, 1e-4);
}

}  // namespace
}  // namespace tb::test
