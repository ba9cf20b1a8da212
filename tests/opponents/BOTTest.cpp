/*
 * Checks how a BOT sets its difficulty, draws actions, chooses targets and weapons, wanders,
 * attacks and throws. Most tests start a BotBattle, step it frame by frame and overwrite the bot's
 * state in between, which forces one branch while the rest of the battle runs. A timerAction below
 * 0 makes the next frame decide anew, while 100 holds the current action for the whole test. The
 * order counts: start the battle, arm the bot if it is to attack, call startFight where fighters
 * must move, then step. The last test plays one battle twice and compares where the fighters end.
 */
#include "opponents/BOT.h"

#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "opponents/BotMovePivot.h"
#include "tests/opponents/BotFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace tb;
using tb::test::BattleOptions;
using tb::test::BotBattle;

namespace {

TEST(BotDifficulty, EachRowSetsTheActionRangeAndDelaysAndOtherValuesKeepThem) {
    struct Case {
        int dif, min, max;
        float atk, move;
    } rows[] = {
        {0, -3, 5, 3.0f, 2.5f},
        {1, -3, 5, 2.0f, 2.5f},
        {2, -2, 5, 2.0f, 2.0f},
        {3, -1, 4, 1.0f, 2.0f},
        {4, -1, 3, 1.0f, 2.0f},
        {5, -1, 3, 1.5f, 1.8f},
        {6, -1, 2, 2.5f, 1.5f},
        {7, 0, 2, 3.0f, 1.5f},
        {8, 0, 2, 4.0f, 1.5f},
        {9, 0, 2, 5.0f, 1.7f},
        {10, 0, 1, 1.0f, 1.5f},
        // Outside 0..10: the row set before (difficulty 3) stays.
        {-1, -1, 4, 1.0f, 2.0f},
        {11, -1, 4, 1.0f, 2.0f},
    };
    for (const Case& c : rows) {
        BOT bot;
        // Difficulty 3 goes in first so that the rows outside 0..10 have known values to keep.
        // Difficult itself still takes the number given, so after 11 it reads 11 beside the range
        // and delays of row 3.
        bot.SetBotDifficult(3);
        bot.SetBotDifficult(c.dif);
        EXPECT_EQ(bot.Difficult, c.dif);
        EXPECT_EQ(bot.rndActionMin, c.min) << c.dif;
        EXPECT_EQ(bot.rndActionMax, c.max) << c.dif;
        EXPECT_FLOAT_EQ(bot.atkActionDelay, c.atk) << c.dif;
        EXPECT_FLOAT_EQ(bot.moveActionDelay, c.move) << c.dif;
    }
}

// A vector is divided by its larger absolute component when that exceeds 1: {-0.5, -4} is divided
// by 4 and gives {-0.125, -1}. Shorter vectors pass unchanged and are not stretched, so {0.4, 0.2}
// stays as it is.
TEST(BotWay, TheLargerComponentIsClampedToOneKeepingTheDirection) {
    struct Case {
        glm::vec2 in, out;
    } cases[] = {
        {{3, 1}, {1, 1.f / 3}},
        {{-0.5f, -4}, {-0.125f, -1}},
        {{0.4f, 0.2f}, {0.4f, 0.2f}},
        {{1, -1}, {1, -1}},
    };
    for (const Case& c : cases) {
        glm::vec2 v = BOT::clampWay(c.in);
        EXPECT_NEAR(v.x, c.out.x, 1e-6) << c.in.x << ", " << c.in.y;
        EXPECT_NEAR(v.y, c.out.y, 1e-6) << c.in.x << ", " << c.in.y;
    }
}

// An armed bot decides every frame (its timer forced below 0): the codes drawn are the row's.
TEST(BotDecisions, AnArmedBotDrawsOnlyTheActionsOfItsDifficulty) {
    // The codes show that rndActionMax is excluded from the draw: difficulty 10 has the range 0 to
    // 1 and yields just 0, and difficulty 6 has -1 to 2 and yields -1, 0 and 1.
    struct Case {
        int dif;
        std::set<int> codes;
    } cases[] = {
        {10, {0}},       {9, {0, 1}},        {7, {0, 1}},
        {6, {-1, 0, 1}}, {4, {-1, 0, 1, 2}}, {0, {-3, -2, -1, 0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        BotBattle t;
        t.start({}, "Enemy1", c.dif);
        t.arm("Enemy1");
        std::map<int, int> seen;
        // The set must match exactly, so there have to be enough draws for the widest row,
        // difficulty 0 with eight codes, to show each of them.
        for (int i = 0; i < 300; ++i) {
            t.b.frames(1);
            ++seen[t.bot().action];
            t.bot().timerAction = -1;
        }
        std::set<int> codes;
        for (auto& [code, n] : seen) codes.insert(code);
        EXPECT_EQ(codes, c.codes) << "difficulty " << c.dif;
        // Attack or not, the body weighs 1 unless the bot pauses.
        EXPECT_FLOAT_EQ(t.body("Enemy1").mass, t.bot().action < 0 ? 0.5f : 1.f);
    }
}

TEST(BotDecisions, DecisionTimersFollowTheActionAndTheDifficulty) {
    // Difficulty 5: attack 0.75..1.5 s, pause 0.6..1.8 s, wander or hold 0.2..0.9 s.
    BotBattle t;
    // The bounds come from row 5's delays: an attack lasts from half of atkActionDelay 1.5 up to
    // all of it, and a pause from a third of moveActionDelay 1.8 up to all of it.
    t.start({}, "Enemy1", 5);
    t.arm("Enemy1");
    for (int i = 0; i < 300; ++i) {
        t.b.frames(1);
        BOT& bot = t.bot();
        float timer = bot.timerAction;
        if (bot.action == 0) EXPECT_TRUE(timer >= 0.75f && timer <= 1.5f) << timer;
        if (bot.action < 0) EXPECT_TRUE(timer >= 0.6f && timer <= 1.8f) << timer;
        if (bot.action > 0) EXPECT_TRUE(timer >= 0.2f && timer <= 0.9f) << timer;
        // A throw needs a roll of 0, so a fixed 10 rules it out.
        if (bot.action == 0) EXPECT_EQ(bot.rndDropHit, 10);  // CanDropWeapon is off
        if (bot.action > 0) EXPECT_LE(std::max(std::abs(bot.wayPos.x), std::abs(bot.wayPos.y)), 1.f);
        bot.timerAction = -1;
    }
}

TEST(BotTarget, TheNearestOtherFighterWinsAndTiesKeepTheEarlierEntry) {
    // The first two rows swap the same distances, 3 and 2, so the result cannot come from list
    // order alone. In the last two both are 2 away, and an equally near later entry must not
    // replace the earlier one.
    struct Case {
        glm::vec2 a, b;  // Enemy2 and Enemy3, the bot Enemy1 at the origin, HERO far away
        const char* expected;
    } cases[] = {
        {{3, 0}, {0, 2}, "Enemy3"},
        {{0, 2}, {3, 0}, "Enemy2"},
        {{0, 2}, {2, 0}, "Enemy2"},  // a tie: Enemy2 comes first in the list
        {{0, -2}, {-2, 0}, "Enemy2"},
    };
    for (const Case& c : cases) {
        BotBattle t;
        BattleOptions o;
        o.enemies = 3;
        t.start(o);
        // The bodies are placed before the first frame, because the bot chooses its target during
        // that frame.
        t.b.find("Enemy1/_BodyMain").setPosition({0, 0, 0});
        t.b.find("HERO/_BodyMain").setPosition({-9, 4, 0});
        t.b.find("Enemy2/_BodyMain").setPosition({c.a, 0});
        t.b.find("Enemy3/_BodyMain").setPosition({c.b, 0});
        t.b.frames(1);
        ASSERT_TRUE(t.bot().targetPlayer);
        EXPECT_EQ(t.bot().targetPlayer->parent()->name(), c.expected);
        ASSERT_TRUE(t.pivot());
        // The pivot must aim at the same fighter the bot chose, since the attack direction is
        // taken from it.
        EXPECT_TRUE(t.pivot()->target == t.bot().targetPlayer);
    }
}

TEST(BotSetup, TakesTheFighterListMarksTheBotAndMakesItsPivot) {
    BotBattle t;
    t.start({});
    t.b.frames(1);
    BOT& bot = t.bot();
    EXPECT_EQ(bot.players.size(), t.b.match().players.size());
    EXPECT_TRUE(t.b.control("Enemy1").bot);
    ASSERT_TRUE(t.pivot());
    // The pivot follows the bot's own body, and the bot keeps the pivot's inner object as
    // pivotMove.
    EXPECT_TRUE(t.pivot()->parents == ObjRef(&t.b.find("Enemy1/_BodyMain")));
    EXPECT_TRUE(bot.pivotMove == t.pivot()->pivot);
    EXPECT_TRUE(bot.rb2D.get() == &t.body("Enemy1"));
    EXPECT_EQ(bot.targetPlayer->parent()->name(), "HERO");
}

TEST(BotWeaponSearch, AnUnarmedBotGoesForAFreeWeaponAndChoosesAgainWhenItIsGone) {
    BotBattle t;
    t.start({}, "Enemy1", 10);
    Object& near = t.freeWeapon("FreeA", 4, 3);
    t.b.frames(1);
    BOT& bot = t.bot();
    EXPECT_EQ(bot.action, BOT::kSeekWeapon);  // difficulty 10 would attack, but has nothing to attack with
    EXPECT_TRUE(bot.targetWeapon == ObjRef(&near));
    EXPECT_FLOAT_EQ(bot.timerWeapon, 10);
    EXPECT_FLOAT_EQ(t.body("Enemy1").mass, 0.5f);

    // The chosen weapon goes; at the next decision another is chosen at once.
    Object& other = t.freeWeapon("FreeB", -3, -3);
    // The first frame runs on the old decision with FreeA destroyed. The timer is then forced
    // below 0 so that the second frame decides, and timerWeapon back at 10 shows that the search
    // started afresh.
    t.b.world().Destroy(&near);
    t.b.frames(1);
    t.bot().timerAction = -1;
    t.b.frames(1);
    EXPECT_TRUE(t.bot().targetWeapon == ObjRef(&other));
    EXPECT_FLOAT_EQ(t.bot().timerWeapon, 10);
}

TEST(BotWeaponSearch, WithNoFreeWeaponTheBotIsNotDrivenAndDecidesAgainNextFrame) {
    BotBattle t;
    t.start({}, "Enemy1", 10);
    t.b.startFight();
    t.b.frames(3);
    BOT& bot = t.bot();
    // With nothing to seek, the decision timer is left below 0, so the bot tries again on each
    // frame. That is why the late weapon is taken up after one frame without the test touching the
    // timer.
    EXPECT_LT(bot.timerAction, 0);
    EXPECT_FALSE(bot.targetWeapon);
    EXPECT_NEAR(glm::length(t.body("Enemy1").velocity()), 0, 1e-4);
    t.freeWeapon("Late", 5, 3);
    t.b.frames(1);
    EXPECT_EQ(t.bot().action, BOT::kSeekWeapon);
    EXPECT_GT(t.bot().timerAction, 0);
    EXPECT_TRUE(t.bot().targetWeapon);
}

TEST(BotWander, ABotThatMovedLessThanOneUnitSinceItsDecisionTurnsBack) {
    struct Case {
        float speed;
        bool reversed;
    } cases[] = {{0, true}, {10, false}};
    for (const Case& c : cases) {
        BotBattle t;
        BattleOptions o;
        o.speed = c.speed;
        t.start(o);
        t.arm("Enemy1");
        t.b.startFight();
        BOT& bot = t.bot();
        bot.action = BOT::kWander;
        // The long timer keeps a new decision from replacing the forced wander before the position
        // check falls due.
        bot.timerAction = 100;
        bot.wayPos = {1, 0};
        bot.oldPos = t.b.find("Enemy1/_BodyMain").position();
        // At 0.02 s a frame the 0.7 s run out between frame 34 (0.68 s) and frame 36 (0.72 s). A
        // bot with speed 0 is still at oldPos by then and turns from 1 to -1, while speed 10
        // carries it more than one unit away.
        bot.oldPosTimer = 0.7f;
        t.b.frames(34);  // 0.68 s: not checked yet
        EXPECT_FLOAT_EQ(t.bot().wayPos.x, 1) << c.speed;
        t.b.frames(2);  // 0.72 s
        EXPECT_FLOAT_EQ(t.bot().wayPos.x, c.reversed ? -1 : 1) << c.speed;
    }
}

// Enemy1 attacks HERO with a weapon swinging at `weaponSpeed`; its measured distance is forced.
TEST(BotThrow, OnlyAnAttackRolledZeroThrowsAndOnlyFromTwentyTwoToTwentySevenUnits) {
    // Each row that must not throw breaks one condition or more: 21 and 28 lie outside the
    // distance band, 0.5 is too slow a swing at a good distance, and rolls of 10 and 3 are not 0.
    struct Case {
        int roll;
        float distance, weaponSpeed;
        bool thrown;
    } cases[] = {
        {0, 24, 5, true},     {0, 22.5f, 3, true}, {0, 21, 5, false}, {0, 28, 5, false},
        {0, 24, 0.5f, false}, {10, 24, 5, false},  {3, 14, 5, false},
    };
    for (const Case& c : cases) {
        BotBattle t;
        t.start({});
        Object& weapon = t.arm("Enemy1");
        t.b.frames(1);
        BOT& bot = t.bot();
        bot.action = 0;
        bot.timerAction = 100;
        // A long timerDist stops the bot from measuring again, which would overwrite the forced
        // distance.
        bot.timerDist = 100;
        bot.rndDropHit = c.roll;
        bot.distance = c.distance;
        weapon.GetComponent<Rigidbody2D>()->setVelocity({0, c.weaponSpeed});
        t.b.frames(1);
        std::string label = std::to_string(c.roll) + " at " + std::to_string(c.distance);
        // A throw has to do both: clear the weapon from Controll and switch off the joint that
        // ties it to the fighter.
        EXPECT_EQ(!t.b.control("Enemy1").weapon, c.thrown) << label;
        EXPECT_EQ(weapon.GetComponent<DistanceJoint2D>()->enabled(), !c.thrown) << label;
        if (!c.thrown) continue;
        // After throwing, the bot goes straight into a pause, with the light body that goes with
        // it.
        EXPECT_EQ(t.bot().action, -1) << label;
        EXPECT_FLOAT_EQ(t.body("Enemy1").mass, 0.5f);
        glm::vec3 to = t.b.find("HERO/_BodyMain").position() - t.b.find("Enemy1/_BodyMain").position();
        // clampWay limits the larger component and does not normalize, so an offset of {-10, 5}
        // gives {-20, 10}, and an exact diagonal flies at about 28.3 rather than 20.
        glm::vec2 expected = BOT::clampWay({to.x, to.y}) * 20.f;
        glm::vec2 v = weapon.GetComponent<Rigidbody2D>()->velocity();
        EXPECT_NEAR(v.x, expected.x, 1e-3) << label;
        EXPECT_NEAR(v.y, expected.y, 1e-3) << label;
    }
}

TEST(BotThrow, ABotThatMayNotDropNeverRollsAThrow) {
    struct Case {
        bool canDrop;
        bool sawZero;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        BotBattle t;
        // Difficulty 10 draws nothing but attacks, so every decision of the armed bot sets
        // rndDropHit.
        t.start({}, "Enemy1", 10);
        t.arm("Enemy1");
        t.bot().CanDropWeapon = c.canDrop;
        bool zero = false;
        for (int i = 0; i < 200; ++i) {
            t.b.frames(1);
            zero = zero || t.bot().rndDropHit == 0;
            t.bot().timerAction = -1;
            t.bot().distance = 5;  // within reach, never far enough to throw
        }
        EXPECT_EQ(zero, c.sawZero) << c.canDrop;
        EXPECT_TRUE(t.b.control("Enemy1").weapon);
    }
}

TEST(BotAttack, OutOfReachThePivotFacesTheTargetAndTheBotRunsAtIt) {
    BotBattle t;
    BattleOptions o;
    o.speed = 10;
    t.start(o, "Enemy1", 10);
    t.arm("Enemy1");
    t.b.startFight();
    t.b.frames(1);
    // 20 units is out of reach yet short of the 22 where throwing starts, so the bot has to run.
    t.bot().distance = 20;
    t.bot().timerDist = 100;
    t.bot().timerAction = 100;
    t.b.frames(2);
    // The pivot's timer was set to its full value and has run down by a single step when it is
    // read.
    EXPECT_NEAR(t.pivot()->timer, BotMovePivot::kFaceTarget - tb::test::BattleWorld::kStep, 1e-5);
    // HERO is to the left: the aim point is 1.5 units toward it (less the body's own step since
    // the pivot last moved onto it), and the body runs that way.
    glm::vec3 bot = t.b.find("Enemy1/_BodyMain").position();
    glm::vec3 hero = t.b.find("HERO/_BodyMain").position();
    glm::vec2 toHero = glm::normalize(glm::vec2(hero - bot));
    glm::vec2 way = t.bot().wayPos;
    EXPECT_NEAR(glm::length(way), 1.5f, 0.15f);
    // A dot product above 0.99 allows about 8 degrees off the line to HERO, and the 0.9 for the
    // velocity about 26.
    EXPECT_GT(glm::dot(glm::normalize(way), toHero), 0.99f);
    EXPECT_GT(glm::dot(glm::normalize(t.body("Enemy1").velocity()), toHero), 0.9f);
}

}  // namespace

namespace {

// Three bots, one armed and two walking to free weapons, from the same seed: the same battle.
std::vector<glm::vec3> brawl() {
    BotBattle t;
    BattleOptions o;
    o.enemies = 3;
    t.start(o, "Enemy1", 8);
    for (const char* root : {"Enemy2", "Enemy3"}) {
        // Enemy2 and Enemy3 get their BOT here and need Difficult and movePivot before the first
        // frame runs.
        auto* extra = t.b.find(std::string(root) + "/_BodyMain").AddComponent<BOT>();
        extra->Difficult = 3;
        extra->movePivot = t.bot().movePivot;
    }
    t.arm("Enemy1");
    t.freeWeapon("FreeA", 0, 3);
    t.freeWeapon("FreeB", -2, -3);
    t.b.startFight();
    t.b.frames(300);
    std::vector<glm::vec3> at;
    // The order fixes the indices the caller uses: entry 2 is Enemy2.
    for (const char* root : {"HERO", "Enemy1", "Enemy2", "Enemy3"})
        at.push_back(t.b.find(std::string(root) + "/_BodyMain").position());
    return at;
}

TEST(BotDeterminism, TheSameSeedPlaysTheSameBattle) {
    // Positions are compared exactly, without tolerance, so any draw or step that differs between
    // the runs and shifts a fighter shows up. Two battles in which nobody moved would match as
    // well, hence the last check on Enemy2.
    std::vector<glm::vec3> first = brawl(), second = brawl();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
    // And the bots did move.
    EXPECT_GT(glm::distance(first[2], glm::vec3(5, -2, 0)), 0.5f);
}

}  // namespace
