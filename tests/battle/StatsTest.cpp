/*
 * Checks how a fighter's health, stun, death, revival, healing, burning and knock-back behave,
 * first in a small built scene and then in the shipped training room. StatsWorld writes the scene
 * as JSON, loads it and runs one frame, so each test begins with started components. Tests then
 * call Stats directly and read the effects on the body's Controll, the bar, the camera and the
 * match controller. Some effects show inside the call, while removed objects and components go
 * only with the next frame, so the place of each frames call matters. The last test drives the
 * same rules through protocol commands.
 */
#include "battle/CameraShake.h"
#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "battle/bodyPointFix.h"
#include "battle/dmgTextEffect.h"
#include "battle/fireDamage.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/GameRuntime.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace tb;
using json = nlohmann::json;

namespace {

// Stands in for the receivers of "DoScript" that other subsystems bring: the revive offer
// "reviveHero" and the revive effect "effectRevive". It writes down what it was sent.
class ScriptCatcher : public Component {
public:
    // Registering the method under its name is what lets a message sent by name reach it.
    static void Describe(TypeBuilder<ScriptCatcher>& t) { t.method("DoScript", &ScriptCatcher::DoScript); }
    void DoScript(Value v) { received.push_back(v); }
    std::vector<Value> received;
};

// Reads the file whole and in binary, so the text stays byte for byte. A path that can't be opened
// gives an empty string here, and the trouble shows only when the template is loaded.
std::string shipped(const std::string& rel) {
    std::ifstream in(std::filesystem::path(TB_SOURCE_CONTENT_DIR) / rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct StatsOptions {
    bool story = false;
    bool reviveOffer = true;  // the scene holds "reviveHero"
    float enemyHp = 100;
    bool enemyWeapon = false;  // "Weapon" on a rope from the enemy's body, held
};

// A limb on a hinge, kept at its anchor by bodyPointFix, drawn by one picture child.
json limb(const std::string& root, const std::string& name, float x, float y) {
    // The body must have a child called "pivot" plus this limb's name, since bodyPointFix is
    // pointed at that path. For "HEAD" under "Enemy" it is Enemy/_BodyMain/pivotHEAD.
    return {{"name", name},
            {"position", {x, y}},
            {"components",
             {{{"type", "Rigidbody2D"}, {"mass", 0.1}},
              {{"type", "BoxCollider2D"}, {"size", {0.3, 0.8}}},
              {{"type", "HingeJoint2D"}, {"connectedBody", root + "/_BodyMain"}},
              {{"type", "bodyPointFix"}, {"pivot", root + "/_BodyMain/pivot" + name}}}},
            {"children", {{{"name", "picture"}}}}};
}

// The mass of 0.5 and the zero drag are part of the knock-back test's arithmetic, so changing them
// changes its expected speeds.
json fighter(const std::string& name, float x, float hp, bool bot) {
    json body = {{"name", "_BodyMain"},
                 {"components",
                  {{{"type", "Rigidbody2D"}, {"mass", 0.5}, {"linearDrag", 0}},
                   {{"type", "BoxCollider2D"}, {"size", {0.8, 1.3}}},
                   {{"type", "Controll"}, {"speed", 10}, {"bot", bot}}}},
                 {"children",
                  {{{"name", "pivotHEAD"}, {"position", {0, 1}}},
                   {{"name", "pivotHAND"}, {"position", {0.6, 0}}},
                   {{"name", "HpBar"}, {"template", "hud/HpBar"}}}}};
    // Limb offsets repeat the pivot offsets inside the body, (0, 1) for the head and (0.6, 0) for
    // the hand, so the limbs start on their anchors. Stats sits on the root, not on the body,
    // which is why the root can outlive the rest.
    return {{"name", name},
            {"position", {x, 0}},
            {"components", {{{"type", "Stats"}, {"hp", hp}}, {{"type", "AudioSource"}}}},
            {"children", {body, limb(name, "HEAD", 0, 1), limb(name, "HAND", 0.6, 0)}}};
}

// Two fighters ("HERO" and "Enemy") with bars, hinged limbs and a match controller; the heal
// number "restoreHp" and the revive effect and offer; a shaking camera. One physics step a frame.
struct StatsWorld {
    static constexpr float kStep = 0.02f;

    test::TestWorld tw;
    std::unique_ptr<PrefStore> prefs = PrefStore::inMemory();
    // A fixed seed makes each run repeatable; the revival test reseeds it for its own rows.
    Random random{3};

    explicit StatsWorld(const StatsOptions& o = {}) {
        // The type registry is shared by the whole process while many StatsWorld objects are
        // built, so the type is added only the first time.
        if (!TypeRegistry::global().find("ScriptCatcher"))
            TypeRegistry::global().add<ScriptCatcher>("ScriptCatcher");
        // The bar and the heal number come from the shipped templates, so the checks on their
        // scale, text and fading run against the real content.
        for (const char* t : {"HpBar", "HealText"})
            tw.write(std::string("templates/hud/") + t + ".json",
                     shipped(std::string("templates/hud/") + t + ".json"));
        tw.write("templates/Lose.json", R"({"template": "Lose", "object": {"name": "Lose"}})");
        tw.write("templates/Win.json", R"({"template": "Win", "object": {"name": "Win"}})");
        json objects = json::array();
        objects.push_back({{"name", "Main Camera"},
                           {"position", {0, 0, -10}},
                           {"components", {{{"type", "Camera"}}, {{"type", "CameraShake"}}}}});
        objects.push_back(
            {{"name", "Settings"}, {"components", {{{"type", "Physics2DSettings"}, {"gravity", {0, 0}}}}}});
        objects.push_back(fighter("HERO", -3, 100, false));
        objects.push_back(fighter("Enemy", 3, o.enemyHp, true));
        // Five deaths are needed for a win, so killing the single enemy raises deathNum without
        // ending the match. The death test relies on this when it expects gameEnd to stay false
        // for Enemy.
        objects.push_back({{"name", "_MainConfig"},
                           {"components",
                            {{{"type", "MainConfig"},
                              {"StoryMode", o.story},
                              {"players", {"HERO/_BodyMain", "Enemy/_BodyMain"}},
                              {"deathForWin", 5},
                              {"victoryMainPrefab", {{"template", "Win"}}},
                              {"defeatMainPrefab", "Lose"}}}}});
        // The original number is parked at y = 50, far from the fighters, so a clone's position
        // above a body can't be mistaken for it.
        objects.push_back({{"name", "restoreHp"}, {"template", "hud/HealText"}, {"position", {0, 50}}});
        objects.push_back({{"name", "effectRevive"}, {"components", {{{"type", "ScriptCatcher"}}}}});
        if (o.reviveOffer)
            objects.push_back({{"name", "reviveHero"}, {"components", {{{"type", "ScriptCatcher"}}}}});
        if (o.enemyWeapon)
            objects.push_back({{"name", "Weapon"},
                               {"position", {3, 2}},
                               {"components",
                                {{{"type", "Rigidbody2D"}, {"mass", 1}},
                                 {{"type", "DistanceJoint2D"}, {"connectedBody", "Enemy/_BodyMain"}}}}});
        tw.write("scenes/S.json", json{{"scene", "S"}, {"objects", objects}}.dump());
        World& w = tw.start();
        // The streamed message is evaluated only when the check fails, so front() isn't called on
        // an empty list.
        EXPECT_TRUE(tw.problems.empty()) << tw.problems.front().toString();
        // Services and the time scale are set before the scene loads, so components find them from
        // their first frame on.
        w.services().prefs = prefs.get();
        w.services().random = &random;
        w.time().timeScale = 1;
        EXPECT_TRUE(w.LoadSceneNow("S"));
        frames(1);  // every Start has run: bars handed over, the maximum health taken
        // The rope in the scene only ties the two bodies together; this call makes the fighter's
        // controller hold the weapon. It comes after the first frame so that the controller has
        // started.
        if (o.enemyWeapon) control("Enemy").SetWeapon(find("Weapon"));
    }

    World& world() { return *tw.world; }
    void frames(int n) { tw.frames(n, kStep); }
    // Frames until `seconds` of game time have passed since the scene loaded.
    void until(double seconds) {
        while (world().time().time < seconds - 1e-6) frames(1);
    }
    Object* find(const std::string& path) { return world().FindAny(path); }
    // Gives null both when the root is gone and when only its Stats is, so it can be asked about a
    // dead fighter. control below dereferences unchecked and may be used only while the body
    // exists.
    Stats* stats(const std::string& root) { return find(root) ? find(root)->GetComponent<Stats>() : nullptr; }
    Controll& control(const std::string& root) {
        return *find(root + "/_BodyMain")->GetComponent<Controll>();
    }
    MainConfig& match() { return *find("_MainConfig")->GetComponent<MainConfig>(); }
    CameraShake& shake() { return *find("Main Camera")->GetComponent<CameraShake>(); }
    // Counts only direct children of the camera, by the name "defeatMainPrefab". That is the name
    // of the MainConfig field, not "Lose", the name inside the template.
    int defeatScreens() {
        Object* cam = find("Main Camera");
        int n = 0;
        for (int i = 0; i < cam->childCount(); ++i) n += cam->child(i)->name() == "defeatMainPrefab";
        return n;
    }
    // Searches the whole scene at any depth for an exact name, so originals and their "(Clone)"
    // copies are counted apart.
    std::vector<Object*> named(const std::string& name) {
        std::vector<Object*> out;
        for (Object* o : world().sceneOrder())
            if (o->name() == name) out.push_back(o);
        return out;
    }
    // The fighter's health is gone, its body too, and its limbs hang loose (or are gone as well).
    bool dead(const std::string& root) { return !stats(root) && !find(root + "/_BodyMain"); }
};

// Each row fits min(d / 10, 2) x stunCoef x (1 + stunResist), with the resist first raised to at
// least -0.8. A hit for 90 at half coefficient gives 9, capped to 2, then 1; capping last would
// give 2.
TEST(StatsStun, IsSetNotAddedAndFollowsTheFloorAndTheCap) {
    struct Case {
        float d, stunCoef, stunResist;
        float stun;         // the body's stun after the hit
        float resistAfter;  // the floor is written back
    } cases[] = {
        {10, 1, 0, 1, 0},
        {4, 1, 0, 0.4f, 0},   // replaces the running 1.5 s: set, not added
        {50, 1, 0, 2, 0},     // 5 s of base stun is capped at 2
        {90, 0.5f, 0, 1, 0},  // the cap applies before the coefficient
        {10, 1, 0.5f, 1.5f, 0.5f},
        {10, 1, -1.2f, 0.2f, -0.8f},  // raised to the floor: at least a fifth of the base
        {10, 1, -0.8f, 0.2f, -0.8f},
        {10, 1, -0.5f, 0.5f, -0.5f},
        {30, 0, 0, 0, 0},  // a burn tick ends a running stun
    };
    for (const Case& c : cases) {
        for (const char* root : {"HERO", "Enemy"}) {
            StatsWorld w;
            Stats& s = *w.stats(root);
            s.stunResist = c.stunResist;
            // A stun already running tells setting from adding: the hit for 4 must leave 0.4,
            // where adding would leave 1.9.
            w.control(root).stun = 1.5f;
            s.DoDamage(c.d, c.stunCoef);
            SCOPED_TRACE(std::string(root) + " hit for " + std::to_string(c.d) + " x " +
                         std::to_string(c.stunCoef) + " resist " + std::to_string(c.stunResist));
            EXPECT_NEAR(w.control(root).stun, c.stun, 1e-5);
            EXPECT_FLOAT_EQ(s.stunResist, c.resistAfter);
            EXPECT_FLOAT_EQ(s.hp, 100 - c.d);
        }
    }
}

// The shake grows with the damage but has a ceiling: 4 gives 0.2, or 0.05 a point, while 20 gives
// 0.55 and not 1.
TEST(StatsDamage, ShakesTheCameraOnlyWhenThePlayerIsHitAndRedrawsTheBar) {
    struct Case {
        const char* root;
        float d;
        std::optional<float> shake;
    } cases[] = {{"HERO", 4, 0.2f}, {"HERO", 20, 0.55f}, {"Enemy", 10, std::nullopt}};
    for (const Case& c : cases) {
        StatsWorld w;
        // Taken before the blow, because a hit on the enemy must leave whatever value the camera
        // started with.
        float still = w.shake().shakeStrange;
        w.stats(c.root)->DoDamage(c.d, 1);
        EXPECT_FLOAT_EQ(w.shake().shakeStrange, c.shake.value_or(still)) << c.root << " hit for " << c.d;
        Object* fill = w.stats(c.root)->hpBar.get();
        ASSERT_NE(fill, nullptr) << "the bar handed its fill over before the first frame";
        EXPECT_FLOAT_EQ(fill->localScale().x, (100 - c.d) / 100) << c.root;
    }
}

// All the hits of a row land in one frame. In the last row 60 and 40 bring the health to exactly
// 0, which still lives, and the blow of 1 then kills.
TEST(StatsDeath, OnlyBelowZeroExactlyZeroStillLives) {
    struct Case {
        std::vector<float> hits;  // on a fighter at 100
        bool dies;
    } cases[] = {
        {{100}, false},         // exactly 0 lives
        {{100, 0}, false},      // a hit of nothing at 0 takes nothing below 0
        {{100, 0.01f}, true},   // the next hit of any size kills
        {{100.5f}, true},       // below 0 at once
        {{60, 39.99f}, false},  // a sliver left
        {{60, 40, 1}, true},
    };
    for (const Case& c : cases) {
        for (const char* root : {"HERO", "Enemy"}) {
            StatsWorld w;
            for (float d : c.hits) w.stats(root)->DoDamage(d, 1);
            // Death takes the component and the body away with the frame, so dead would still say
            // false before this step.
            w.frames(1);
            ASSERT_EQ(w.dead(root), c.dies) << root << " after " << c.hits.size() << " hits";
            if (!c.dies) EXPECT_GE(w.stats(root)->hp, 0) << root;
        }
    }
}

TEST(StatsDeath, EnemiesAreCountedThePlayerLosesTheBattleOnce) {
    struct Case {
        const char* root;
        int deathNum;
        int defeats;
    } cases[] = {{"Enemy", 1, 0}, {"HERO", 0, 1}};
    for (const Case& c : cases) {
        StatsWorld w;
        // The reference stays usable after the killing blow only until the next frame removes the
        // component. Nothing may touch s after the frames call below.
        Stats& s = *w.stats(c.root);
        s.DoDamage(150, 1);
        // More blows in the same frame, before the engine removes the component: no second death.
        s.DoDamage(5, 1);
        // Starting the death directly must also be harmless the second time, or deathNum would
        // reach 2 or a second defeat screen would appear.
        s.StartDeath();
        w.frames(1);
        EXPECT_EQ(w.match().deathNum, c.deathNum) << c.root;
        EXPECT_EQ(w.defeatScreens(), c.defeats) << c.root;
        EXPECT_EQ(w.match().gameEnd, c.defeats == 1) << c.root;
        EXPECT_TRUE(w.dead(c.root)) << c.root;
    }
}

TEST(StatsDeath, TheFighterFallsApartAndItsLimbsGoAfterFifteenSeconds) {
    StatsWorld w({.enemyWeapon = true});
    Object* weapon = w.find("Weapon");
    ASSERT_EQ(w.named("HpBar").size(), 2u) << "both bars left their bodies";

    // Twice the full health makes the death certain in one call, and the checks up to the next
    // frame see what that call does by itself.
    w.stats("Enemy")->DoDamage(200, 1);
    double diedAt = w.world().time().time;
    // Loose at once: the limbs no longer hang on their hinges nor follow their anchors.
    for (const char* limb : {"Enemy/HEAD", "Enemy/HAND"}) {
        // Before the frame the joint and the follower still exist but are switched off; after it
        // they are gone altogether. Both stages are checked, because a limb must not be pulled
        // back even within the frame of the death.
        EXPECT_FALSE(w.find(limb)->GetComponent<HingeJoint2D>()->enabled()) << limb;
        EXPECT_FALSE(w.find(limb)->GetComponent<bodyPointFix>()->enabled()) << limb;
    }
    EXPECT_FALSE(w.control("Enemy").weapon) << "the body let go of its weapon";
    EXPECT_FALSE(weapon->GetComponent<DistanceJoint2D>()->enabled()) << "the rope is cut";
    w.frames(1);

    EXPECT_FALSE(w.find("Enemy/_BodyMain"));
    EXPECT_FALSE(w.stats("Enemy"));
    EXPECT_EQ(w.named("HpBar").size(), 1u) << "the whole floating bar went with the fighter";
    EXPECT_TRUE(w.find("Weapon")) << "the weapon stays in the arena";
    ASSERT_TRUE(w.find("Enemy"));
    for (const char* limb : {"Enemy/HEAD", "Enemy/HAND"}) {
        Object* o = w.find(limb);
        ASSERT_TRUE(o) << limb;
        EXPECT_FALSE(o->GetComponent<HingeJoint2D>()) << limb;
        EXPECT_FALSE(o->GetComponent<bodyPointFix>()) << limb;
        EXPECT_TRUE(o->findChild("picture")) << limb << " is still drawn";
    }
    // The 0.1 s on either side is five frames of 0.02 s, enough slack for the timer to fall on a
    // frame boundary without hiding a wrong delay.
    w.until(diedAt + Stats::kLimbSeconds - 0.1);
    EXPECT_TRUE(w.find("Enemy/HEAD") && w.find("Enemy/HAND"));
    w.until(diedAt + Stats::kLimbSeconds + 0.1);
    EXPECT_FALSE(w.find("Enemy/HEAD"));
    EXPECT_FALSE(w.find("Enemy/HAND"));
    EXPECT_TRUE(w.find("Enemy")) << "the root stays, empty";
    EXPECT_TRUE(w.stats("HERO")) << "the other fighter is untouched";
}

TEST(StatsRevival, ChanceZeroNeverRevivesAHundredAlwaysDoes) {
    for (float chance : {0.f, 100.f}) {
        // A dozen seeds give different rolls, so a chance of 0 or 100 that depended on the roll
        // would be likely to show.
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            StatsWorld w;
            w.random.seed(seed);
            Stats& s = *w.stats("Enemy");
            s.chanceRevive = chance;
            // Starting at 40 makes the blow end at -20 and tells apart the two possible results of
            // a revival: the health must return to the maximum of 100, not to the 40 held before.
            s.hp = 40;
            s.DoDamage(60, 1);
            bool revived = chance > 0;
            SCOPED_TRACE("chance " + std::to_string(chance) + " seed " + std::to_string(seed));
            // The clone must be there before any frame runs, so the revival is settled inside
            // DoDamage.
            std::vector<Object*> effects = w.named("effectRevive(Clone)");
            ASSERT_EQ(effects.size(), revived ? 1u : 0u);
            if (revived) {
                EXPECT_FLOAT_EQ(s.hp, s.maxHp);
                EXPECT_FLOAT_EQ(s.maxHp, 100);
                EXPECT_EQ(effects[0]->position(), w.find("Enemy/_BodyMain")->position());
                auto& sent = effects[0]->GetComponent<ScriptCatcher>()->received;
                ASSERT_EQ(sent.size(), 1u);
                EXPECT_EQ(valueToObject(sent[0]).get(), w.find("Enemy/_BodyMain"))
                    << "the effect follows the body";
                EXPECT_TRUE(w.find("effectRevive")->GetComponent<ScriptCatcher>()->received.empty())
                    << "the scene's own effect is only the original";
            }
            // A revived fighter has to survive the next frame too, which shows that no removal was
            // queued before the revival.
            w.frames(1);
            EXPECT_EQ(w.dead("Enemy"), !revived);
        }
    }
}

// The offer depends on the enemy's health being strictly below level x 2 + 15. Level 10 gives 35,
// so 34.5 gets the offer and 35 does not. In 32 bits the bound of the last row would wrap to 13,
// and an enemy at 1e6 would wrongly get none.
TEST(StatsRevival, ThePlayerGetsOneStoryOfferWhenTheFirstEnemyIsNearlyBeaten) {
    struct Case {
        bool story;
        const char* level;
        float enemyHp;
        bool reviveOffer;  // the scene holds the offer
        bool offered;      // the player waits at 0 health instead of dying
    } cases[] = {
        {true, "10", 30, true, true},     // 30 < 10 × 2 + 15
        {true, "10", 34.5f, true, true},  // still below
        {true, "10", 35, true, false},    // not below: the player dies at once
        {true, "10", 40, true, false},    // far from it
        {true, "1", 16, true, true},      // 16 < 1 × 2 + 15
        {false, "10", 1, true, false},    // outside story levels nobody offers a revive
        {true, "10", 30, false, true},    // the offer is missing: the player still waits at 0
        {true, "2147483647", 1e6f, true, true},  // the level's bound is 4294967309, never wrapped
    };
    for (const Case& c : cases) {
        StatsOptions o;
        o.story = c.story;
        o.enemyHp = c.enemyHp;
        o.reviveOffer = c.reviveOffer;
        StatsWorld w(o);
        // The level is stored as text and set after the scene has started, so it has to be read at
        // the time of the blow and not kept from the start.
        w.prefs->setString("StoryLevel", c.level);
        Stats& hero = *w.stats("HERO");
        SCOPED_TRACE(std::string(c.story ? "story " : "arena ") + c.level + ", enemy at " +
                     std::to_string(c.enemyHp));
        hero.DoDamage(500, 1);
        w.frames(1);
        ASSERT_EQ(w.dead("HERO"), !c.offered);
        EXPECT_EQ(w.defeatScreens(), c.offered ? 0 : 1);
        if (c.reviveOffer)
            EXPECT_EQ(w.find("reviveHero")->GetComponent<ScriptCatcher>()->received.size(),
                      c.offered ? 1u : 0u);
        if (!c.offered) continue;
        // The blow of 500 would leave -400; a waiting player is put at exactly 0, which by the
        // death rule still lives.
        EXPECT_FLOAT_EQ(hero.hp, 0);
        EXPECT_EQ(hero.chanceRev, 1);

        // The refusal deals 1 more: the second death of the battle gets no offer.
        hero.DoDamage(1, 1);
        // After this frame hero refers to a removed component, so the remaining checks go through
        // the scene by name.
        w.frames(1);
        EXPECT_TRUE(w.dead("HERO"));
        EXPECT_EQ(w.defeatScreens(), 1);
        if (c.reviveOffer)
            EXPECT_EQ(w.find("reviveHero")->GetComponent<ScriptCatcher>()->received.size(), 1u);
    }
}

TEST(StatsHealing, RestoreHpCapsAtTheMaximumAndShowsPlusNOnlyAboveFour) {
    struct Case {
        float hp, rest;
        float after;
        std::optional<std::string> number;
    } cases[] = {
        {50, 3, 53, std::nullopt},
        {50, 4, 54, std::nullopt},
        {50, 4.5f, 54.5f, "+4"},
        {50, 12.9f, 62.9f, "+12"},
        {90, 30, 100, "+30"},
        {100, 10, 100, std::nullopt},  // at full health nothing else happens, not even the bar
        {120, 10, 100, std::nullopt},  // above the maximum: set back to it
    };
    for (const Case& c : cases) {
        StatsWorld w;
        Stats& s = *w.stats("Enemy");
        Object* fill = s.hpBar.get();
        s.hp = c.hp;
        // A scale of 0.42 matches no row's health, so finding it unchanged proves that the bar was
        // not redrawn, while a redraw after 4.5 gives 0.545.
        fill->setLocalScale({0.42f, 1, 1});
        s.RestoreHp(c.rest);
        SCOPED_TRACE("heal " + std::to_string(c.rest) + " from " + std::to_string(c.hp));
        EXPECT_FLOAT_EQ(s.hp, c.after);
        // Decided from the health before the heal: the row that goes from 90 to 100 ends full but
        // still redraws the bar and shows its number.
        bool full = c.hp >= 100;
        EXPECT_FLOAT_EQ(fill->localScale().x, full ? 0.42f : c.after / 100);
        std::vector<Object*> numbers = w.named("restoreHp(Clone)");
        ASSERT_EQ(numbers.size(), c.number ? 1u : 0u);
        if (!c.number) continue;
        EXPECT_EQ(numbers[0]->GetComponent<TextMesh>()->text, *c.number);
        EXPECT_TRUE(numbers[0]->GetComponent<dmgTextEffect>()->enabled());
        EXPECT_EQ(numbers[0]->position(), w.find("Enemy/_BodyMain")->position() + glm::vec3(0, 3.5f, 0));
        EXPECT_EQ(w.find("restoreHp")->GetComponent<TextMesh>()->text, "") << "the original stays blank";
        EXPECT_FALSE(w.find("restoreHp")->GetComponent<dmgTextEffect>()->enabled());
    }
}

// until counts from the loading of the scene, so the ticks fall near 5 and 10 s of that clock,
// whenever regenHp was set. A regeneration of 3 heals but shows no number, since it isn't above 4.
TEST(StatsHealing, RegenerationTicksEveryFiveSeconds) {
    struct Case {
        float regenHp, hp;
        float afterFirst, afterSecond;
        bool firstNumber, secondNumber;  // a "+N" above the body after each tick
    } cases[] = {
        {7, 50, 57, 64, true, true},
        {3, 50, 53, 56, false, false},
        {30, 80, 100, 100, true, false},  // the second tick finds the fighter at full health
        {0, 50, 50, 50, false, false},
    };
    for (const Case& c : cases) {
        StatsWorld w;
        Stats& s = *w.stats("HERO");
        s.regenHp = c.regenHp;
        s.hp = c.hp;
        SCOPED_TRACE("regen " + std::to_string(c.regenHp));
        w.until(4.9);
        EXPECT_FLOAT_EQ(s.hp, c.hp);
        w.until(5.1);
        EXPECT_FLOAT_EQ(s.hp, c.afterFirst);
        EXPECT_EQ(w.named("restoreHp(Clone)").size(), c.firstNumber ? 1u : 0u);
        w.until(9.9);
        EXPECT_FLOAT_EQ(s.hp, c.afterFirst);
        // The first number must be gone by now, or it would be counted together with the one from
        // the second tick.
        EXPECT_EQ(w.named("restoreHp(Clone)").size(), 0u) << "the first number has faded";
        w.until(10.2);
        EXPECT_FLOAT_EQ(s.hp, c.afterSecond);
        EXPECT_EQ(w.named("restoreHp(Clone)").size(), c.secondNumber ? 1u : 0u);
    }
}

// The blows are 20, 10, 5 and 2.5, which take 100 down to 62.5. The burn goes at ten seconds
// without a fifth blow, which would have dealt 1.25.
TEST(StatsBurn, DealsHalfAsMuchEveryTwoSecondsWithoutStunAndGoesAtTen) {
    struct Tick {
        double at;  // seconds after the burn was lit
        float hp;   // the victim's health then
        bool burning;
    } ticks[] = {
        {1.9, 100, true},   {2.2, 80, true},    {3.9, 80, true},      {4.3, 70, true},    {6.4, 65, true},
        {8.5, 62.5f, true}, {9.9, 62.5f, true}, {10.1, 62.5f, false}, {14, 62.5f, false},
    };
    StatsWorld w;
    Object& victim = *w.find("Enemy");
    double lit = w.world().time().time;
    // The damage is set right after the component is added and before any frame runs, so the first
    // tick already finds 20.
    victim.AddComponent<fireDamage>()->dmg = 20;
    for (const Tick& t : ticks) {
        // The stun is put back to 1 for each window, so a 0 at its end can come only from a tick
        // inside it. This also needs the stun not to run down by itself over a window, which can
        // last 3.9 s.
        w.control("Enemy").stun = 1;
        float before = w.stats("Enemy")->hp;
        w.until(lit + t.at);
        SCOPED_TRACE("at " + std::to_string(t.at) + " s");
        EXPECT_FLOAT_EQ(w.stats("Enemy")->hp, t.hp);
        EXPECT_EQ(victim.GetComponent<fireDamage>() != nullptr, t.burning)
            << "while it burns, a weapon finds the burn and lights no second one";
        bool ticked = w.stats("Enemy")->hp != before;
        EXPECT_FLOAT_EQ(w.control("Enemy").stun, ticked ? 0.f : 1.f) << "a tick sets the stun to 0";
    }
}

// The burn sits on the root, which stays after the death, so it goes on ticking with no Stats to
// hit. One tick is due by 3 s; had it counted, dmg would now be 10.
TEST(StatsBurn, ABurnOnAFighterThatDiedTicksWithoutEffect) {
    StatsWorld w;
    Object& victim = *w.find("Enemy");
    victim.AddComponent<fireDamage>()->dmg = 20;
    w.stats("Enemy")->DoDamage(200, 1);
    w.until(3);
    EXPECT_TRUE(victim.GetComponent<fireDamage>());
    EXPECT_FLOAT_EQ(victim.GetComponent<fireDamage>()->dmg, 20) << "nothing to burn, nothing halved";
    EXPECT_EQ(w.match().deathNum, 1);
    w.until(10.2);
    EXPECT_FALSE(victim.GetComponent<fireDamage>());
}

TEST(StatsKnockBack, HalfOnTheBodyFourTenthsOnTheWeaponHeldAndDisarmLetsGo) {
    for (bool held : {false, true}) {
        StatsWorld w({.enemyWeapon = true});
        SCOPED_TRACE(held ? "holding" : "empty-handed");
        if (!held) w.stats("Enemy")->DisarmCharacter();
        EXPECT_EQ(static_cast<bool>(w.control("Enemy").weapon), held);
        EXPECT_EQ(w.find("Weapon")->GetComponent<DistanceJoint2D>()->enabled(), held);
        Rigidbody2D& body = *w.find("Enemy/_BodyMain")->GetComponent<Rigidbody2D>();
        Rigidbody2D& weapon = *w.find("Weapon")->GetComponent<Rigidbody2D>();
        // The first frame may have set the bodies moving through the rope and hinges, so both
        // start again from rest. The speeds are read with no frame in between, before the joints
        // can pass motion from one body to the other.
        body.setVelocity({0, 0});
        weapon.setVelocity({0, 0});
        w.stats("Enemy")->AddVelocity(10, -4);
        // Impulses over mass: the body weighs 0.5, the weapon 1.
        EXPECT_NEAR(body.velocity().x, 10, 1e-4);
        EXPECT_NEAR(body.velocity().y, -4, 1e-4);
        EXPECT_NEAR(weapon.velocity().x, held ? 4 : 0, 1e-4);
        EXPECT_NEAR(weapon.velocity().y, held ? -1.6f : 0, 1e-4);
    }
}

// All three make the present health the maximum, but only SetHpMax and SetHpBar also renew coefHp,
// here to 1/80. After SetMaxHp the factor is still 1/100, so a full bar would be drawn at 0.8.
TEST(StatsMaximum, SetHpMaxSetHpBarAndSetMaxHpTakeTheHealthNow) {
    struct Case {
        const char* op;
        float maxHp, coefHp;
    } cases[] = {
        {"SetHpMax", 80, 1.f / 80},
        {"SetMaxHp", 80, 1.f / 100},  // the bar's scale factor stays
        {"SetHpBar", 80, 1.f / 80},   // and the first bar is kept
    };
    for (const Case& c : cases) {
        StatsWorld w;
        Stats& s = *w.stats("Enemy");
        ObjRef first = s.hpBar;
        s.hp = 80;
        Object& other = w.world().CreateObject("otherFill");
        // SetHpBar needs the bar as an argument and goes out as a message to the root; the other
        // two take none and can be invoked by name.
        if (std::string(c.op) == "SetHpBar")
            w.find("Enemy")->SendMessage("SetHpBar", ObjRef(&other));
        else
            s.invoke(c.op);
        EXPECT_FLOAT_EQ(s.maxHp, c.maxHp) << c.op;
        EXPECT_FLOAT_EQ(s.coefHp, c.coefHp) << c.op;
        EXPECT_EQ(s.hpBar, first) << c.op;
    }
}

// The shipped training room, driven as a tester would: hit the dummy through the protocol, heal
// it, revive it, kill it.
TEST(StatsInTheTrainingRoom, TheDummyIsHitHealedRevivedAndFallsApart) {
    test::ProtocolSession session;
    Runtime& rt = *session.rt;
    ASSERT_TRUE(rt.contentProblems().empty()) << rt.contentProblems().front().toString();
    // A refused command is recorded as a failure with both texts, but the test goes on with the
    // reply it got.
    auto send = [&](const json& cmd) {
        json reply = session.send(cmd.dump());
        EXPECT_TRUE(reply["ok"]) << cmd.dump() << " -> " << reply.dump();
        return reply;
    };
    // args is a JSON array in the order of the method's parameters, so DoDamage takes the damage
    // and then the stun coefficient.
    auto call = [&](const char* object, const char* method, json args) {
        send({{"cmd", "call"},
              {"object", object},
              {"component", "Stats"},
              {"method", method},
              {"args", args}});
    };
    auto get = [&](const char* object, const char* component, const char* field) {
        return send(
            {{"cmd", "get"}, {"object", object}, {"component", component}, {"field", field}})["value"];
    };
    auto exists = [&](const char* object) { return send({{"cmd", "find"}, {"object", object}})["exists"]; };
    auto step = [&](int frames) { send({{"cmd", "step"}, {"frames", frames}}); };
    send({{"cmd", "load"}, {"scene", "TrainingRoom"}});
    step(1);
    World& w = rt.world();
    // These references point into the running world while the commands go through the protocol.
    // dummy is good only until the frame after its death, so the checks after that ask by name.
    Stats& dummy = *w.Find("Dummy")->GetComponent<Stats>();
    Stats& hero = *w.Find("HERO")->GetComponent<Stats>();
    ASSERT_TRUE(dummy.hpBar && hero.hpBar) << "both fighters carry a bar";
    float full = dummy.hp;
    EXPECT_FLOAT_EQ(dummy.maxHp, full);

    // The blow is a quarter of the health the scene gives, so the bar check holds for any maximum.
    // The stun check below doesn't: the cap of 2 is reached only if that quarter is at least 20.
    call("Dummy", "DoDamage", {full / 4, 1});
    EXPECT_FLOAT_EQ(dummy.hpBar->localScale().x, 0.75f);
    EXPECT_FLOAT_EQ(get("Dummy/_BodyMain", "Controll", "stun").get<float>(), 2);
    call("Dummy", "RestoreHp", {20});
    step(1);
    ASSERT_TRUE(w.Find("restoreHp(Clone)"));
    EXPECT_EQ(w.Find("restoreHp(Clone)")->GetComponent<TextMesh>()->text, "+20");

    call("HERO", "DoDamage", {6, 1});
    EXPECT_NEAR(get("Main Camera", "CameraShake", "shakeStrange").get<float>(), 0.3f, 1e-5);

    send({{"cmd", "set"},
          {"object", "Dummy"},
          {"component", "Stats"},
          {"field", "chanceRevive"},
          {"value", 100}});
    // Twice the full health kills whatever the earlier hit and heal have left, so only the revival
    // chance decides the outcome.
    call("Dummy", "DoDamage", {full * 2, 1});
    EXPECT_FLOAT_EQ(dummy.hp, full) << "revived";
    EXPECT_TRUE(exists("effectRevive(Clone)"));

    send({{"cmd", "set"},
          {"object", "Dummy"},
          {"component", "Stats"},
          {"field", "chanceRevive"},
          {"value", 0}});
    call("Dummy", "DoDamage", {full * 2, 1});
    step(1);
    EXPECT_FALSE(exists("Dummy/_BodyMain"));
    EXPECT_EQ(get("_MainConfig", "MainConfig", "deathNum"), 1);
    // Here one death is enough to end the match, unlike in StatsWorld, where five are asked for.
    EXPECT_TRUE(get("_MainConfig", "MainConfig", "gameEnd")) << "the only enemy is down";
    int limbs = 0;
    // Only direct children of the root are counted. The body has gone by now, so what is left
    // under Dummy is the limbs.
    for (Object* o : w.sceneOrder())
        if (o->parent() && o->parent()->name() == "Dummy") {
            ++limbs;
            EXPECT_FALSE(o->GetComponent<HingeJoint2D>()) << o->name() << " hangs loose";
        }
    EXPECT_EQ(limbs, 5) << "head, both arms and both legs";
    // Converts the delay to frames at 60 a second and adds five to pass the boundary; a delay of
    // 15 s makes 905 frames.
    step(static_cast<int>(Stats::kLimbSeconds * 60) + 5);
    EXPECT_FALSE(exists("Dummy/HEAD"));
    EXPECT_TRUE(exists("HERO/_BodyMain"));
}

}  // namespace
