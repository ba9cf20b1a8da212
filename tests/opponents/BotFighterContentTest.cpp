// The shipped bot fighters as the game loads them: the story levels' placed enemies, and each
// mode's variant running its own set-up and no other.

#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "battle/WeaponMain.h"
#include "engine/content/ContentDb.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/Runtime.h"
#include "game/GameComponents.h"
#include "opponents/BOT.h"
#include "opponents/SetBotParams.h"
#include "opponents/SetBotStoryMode.h"
#include "opponents/SetBotSurvival.h"
#include "opponents/StorySpawnEnemy.h"
#include "profile/Profile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tb::test {
namespace {

std::unique_ptr<Runtime> game(uint64_t seed = 1) {
    registerGameComponents(TypeRegistry::global());
    RuntimeOptions o;
    o.contentDir = TB_SOURCE_CONTENT_DIR;
    o.seed = seed;
    return std::make_unique<Runtime>(o);
}

// The weapon a placed story enemy brings: an object of its own that the level's spawner hides,
// shows and moves with the enemy, never a child of the fighter's root.
bool bringsWeapon(World& w, const Object& root, size_t enemy) {
    Object* spawner = w.FindAny("StorySpawnEnemy");
    auto* spawn = spawner ? spawner->GetComponent<StorySpawnEnemy>() : nullptr;
    if (!spawn || enemy >= spawn->weapons.size()) return false;
    Object* weapon = spawn->weapons[enemy].get();
    return weapon && weapon->GetComponent<WeaponMain>() && !weapon->isDescendantOf(root) &&
           weapon->activeSelf() == root.activeSelf();
}

int weaponsInScene(World& w) {
    int n = 0;
    for (Object* o : w.sceneOrder())
        if (o->GetComponent<WeaponMain>()) ++n;
    return n;
}

// Levels 1 to 17: every enemy of the match list is a bot fighter with its health bar and its own
// weapon, only the first stands in the arena at the start, none runs a mode's set-up, and no level
// sends weaker bots than the level before.
TEST(BotFighterContent, StoryLevelsPlaceBotFightersOfRisingStrength) {
    int previousHardest = 0;
    for (int level = 1; level <= 17; ++level) {
        std::string scene = std::to_string(level);
        SCOPED_TRACE("level " + scene);
        auto rt = game();
        // A returning player's profile: the first two levels' lessons keep their opponents out.
        Profile(rt->prefs()).set(key::lessonMove, 1);
        Profile(rt->prefs()).set(key::lessonWeapon, 1);
        ASSERT_TRUE(rt->world().LoadSceneNow(scene));
        rt->frame(1 / 60.f);
        auto* match = rt->world().Find("_MainConfig")->GetComponent<MainConfig>();
        ASSERT_GE(match->players.size(), 2u);
        EXPECT_EQ(match->deathForWin, static_cast<int>(match->players.size()) - 1);
        int hardest = 0;
        for (size_t i = 1; i < match->players.size(); ++i) {
            Object* body = match->players[i].get();
            ASSERT_TRUE(body) << "entry " << i;
            EXPECT_EQ(body->name(), "_BodyMain");
            Object* root = body->parent();
            ASSERT_TRUE(root);
            EXPECT_EQ(root->name(), "Enemy" + std::to_string(i));
            auto* bot = body->GetComponent<BOT>();
            ASSERT_TRUE(bot);
            EXPECT_TRUE(body->GetComponent<Controll>()->bot);
            for (Component* setup : {static_cast<Component*>(body->GetComponent<SetBotParams>()),
                                     static_cast<Component*>(body->GetComponent<SetBotStoryMode>()),
                                     static_cast<Component*>(body->GetComponent<SetBotSurvival>())})
                if (setup) EXPECT_FALSE(setup->enabled()) << setup->type().name;
            EXPECT_TRUE(bringsWeapon(rt->world(), *root, i - 1));
            EXPECT_EQ(root->activeSelf(), i == 1);
            hardest = std::max(hardest, bot->Difficult);
            if (i == 1) {
                // The bar handed itself over before the first frame and measures the placed health.
                auto* stats = root->GetComponent<Stats>();
                ASSERT_TRUE(stats);
                EXPECT_TRUE(stats->hpBar);
                EXPECT_GT(stats->hp, 0);
                EXPECT_FLOAT_EQ(stats->maxHp, stats->hp);
            }
        }
        EXPECT_GE(hardest, previousHardest);
        previousHardest = hardest;
    }
}

// One scene per variant; the plain fighter (story level 3, difficulty 4 and health 30 as placed)
// runs none. A set-up that ran where it should not would show in the difficulty (story and
// survival draw their own), the health (the arena bot's 45 stays exact only without the story and
// survival changes), the start (story and survival bots fight at once) or an extra weapon.
TEST(BotFighterContent, EachVariantRunsItsOwnSetUpOnly) {
    struct Case {
        const char* scene;
        const char* profileKey;  // an integer key, or "StoryLevel" as text
        const char* value;
        const char* enemy;
        int difficultyLo, difficultyHi;
        float hpLo, hpHi;
        bool fightsAtOnce;
        int weaponsInScene;  // the player's, and those the bots bring or are handed
    } cases[] = {
        // Level 3's placed fighter: difficulty 4, health 30 and skin 1's 5 (level 1 starts at once for its lesson).
        {"3", "", "", "Enemy1", 4, 4, 35, 35, false, 2},
        {"1multiplayer1v1", "winCoef", "0", "Enemy1", 8, 8, 45, 45, false, 2},
        // Level 18 is strength 2: health + real[8, 12] + 10 over the story bot's 60, and a skin of 1 or more.
        {"18", "StoryLevel", "18", "Enemy1", 9, 10, 83, 142, true, 2},
        {"1Survival", "", "", "SurvivalEnemy(Clone)", 3, 3, 20, 20, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        auto rt = game();
        std::string key = c.profileKey;
        if (key == "StoryLevel")
            rt->prefs().setString(key, c.value);
        else if (!key.empty())
            rt->prefs().setInt(key, std::stoi(c.value));
        ASSERT_TRUE(rt->world().LoadSceneNow(c.scene));
        rt->frame(1 / 60.f);
        Object* body = rt->world().Find(std::string(c.enemy) + "/_BodyMain");
        ASSERT_TRUE(body);
        int difficulty = body->GetComponent<BOT>()->Difficult;
        EXPECT_GE(difficulty, c.difficultyLo);
        EXPECT_LE(difficulty, c.difficultyHi);
        float hp = body->parent()->GetComponent<Stats>()->hp;
        EXPECT_GE(hp, c.hpLo);
        EXPECT_LE(hp, c.hpHi);
        EXPECT_EQ(body->GetComponent<Controll>()->startFight, c.fightsAtOnce);
        EXPECT_EQ(weaponsInScene(rt->world()), c.weaponsInScene);
    }
}

// Who may throw a weapon: some placed enemies of the late story levels, the endless story from
// level 26, survival from its third newcomer, the arena from win coefficient 13.
TEST(BotFighterContent, TheLaterAndHarderBotsMayThrowTheirWeapon) {
    struct Case {
        const char* scene;
        const char* key;  // "winCoef", "StoryLevel" (as text), or "kills" before a newcomer is made
        int value;
        const char* enemy;
        bool throws;
    } cases[] = {
        {"5", "", 0, "Enemy2", false},
        {"12", "", 0, "Enemy3", true},
        {"12", "", 0, "Enemy1", false},
        {"17", "", 0, "Enemy1", true},
        {"1multiplayer1v1", "winCoef", 12, "Enemy1", false},
        {"1multiplayer1v1", "winCoef", 13, "Enemy1", true},
        {"18", "StoryLevel", 25, "Enemy1", false},
        {"18", "StoryLevel", 26, "Enemy1", true},
        {"1Survival", "kills", 1, "SurvivalEnemy(Clone)", false},
        {"1Survival", "kills", 2, "SurvivalEnemy(Clone)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.key + " " + std::to_string(c.value));
        auto rt = game();
        if (std::string(c.key) == "winCoef") rt->prefs().setInt(c.key, c.value);
        if (std::string(c.key) == "StoryLevel") rt->prefs().setString(c.key, std::to_string(c.value));
        ASSERT_TRUE(rt->world().LoadSceneNow(c.scene));
        rt->frame(1 / 60.f);
        Object* body = rt->world().FindAny(std::string(c.enemy) + "/_BodyMain");
        if (std::string(c.key) == "kills") {
            // The next newcomer reads the kill count when it is made.
            MainConfig::find(rt->world())->deathNum = c.value;
            const TemplateAsset* t = rt->content().findTemplate("opponents/SurvivalBot");
            ASSERT_TRUE(t);
            body = rt->world().Instantiate(TemplateRef{t->name, t}, {0, 0, 0}, {}).findChild("_BodyMain");
        }
        ASSERT_TRUE(body);
        EXPECT_EQ(body->GetComponent<BOT>()->CanDropWeapon, c.throws);
    }
}

}  // namespace
}  // namespace tb::test
