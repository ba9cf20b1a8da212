/*
 * Drives whole battles through BattleWorld and checks how the match controller starts, pauses,
 * ends and leaves them, and what it writes to the preferences. A typical test seeds the
 * preferences, starts a battle, runs a frame so the controller can set itself up, then acts by a
 * direct call, by damage or by tapping a button. The results are read back from the scene objects,
 * the time scale and the stored keys. Seeding has to come before the start, because some keys are
 * already read or changed while the battle begins.
 */
#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/ContentCheck.h"
#include "engine/ui/UiButton.h"
#include "tests/battle/BattleFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace tb;
using tb::test::BattleOptions;
using tb::test::BattleWorld;

namespace {

// Counts direct children only, adding each name comparison as 0 or 1. A lookup by path yields a
// single object and could not tell one result screen from two, which is what the callers need to
// know.
int childrenNamed(Object& parent, const std::string& name) {
    int n = 0;
    for (int i = 0; i < parent.childCount(); ++i) n += parent.child(i)->name() == name;
    return n;
}

// Looks the main camera up on each call instead of keeping a reference, so it stays right after a
// scene change. It dereferences the result, so a scene with a main camera must be running.
Object& cameraObject() { return Camera::main()->gameObject(); }

TEST(MainConfigStart, HidesTheControlsCountsTheBattleAndArmsThemAtTheStart) {
    BattleWorld b;
    b.start();
    EXPECT_FALSE(b.find("Joystick").activeSelf());
    UiButton& release = *b.find("ButtonReleaseWeap").GetComponent<UiButton>();
    EXPECT_FALSE(release.enabled());
    // No frame has been run by hand yet, so the battle is counted during the start itself.
    EXPECT_EQ(b.prefs().getInt("numLvlPlayer"), 1);

    b.frames(5);
    // Idle frames alone must not start anything; the fight waits for the request that startFight()
    // makes below.
    EXPECT_FALSE(b.control().startFight);
    b.startFight();
    // The match's flag is a request that is cleared when it is served, while the flag on each
    // fighter's control stays set for as long as the fight runs.
    EXPECT_FALSE(b.match().startFight) << "consumed once";
    EXPECT_TRUE(b.find("Joystick").activeSelf());
    EXPECT_TRUE(release.enabled());
    EXPECT_TRUE(b.control("HERO").startFight);
    EXPECT_TRUE(b.control("Enemy1").startFight);

    b.world().ReloadScene();
    b.frames(1);
    EXPECT_EQ(b.prefs().getInt("numLvlPlayer"), 2) << "one more per battle scene";

    // Adding one to the largest int would overflow, so the count is placed right at the edge
    // before the scene is loaded once more.
    b.prefs().setInt("numLvlPlayer", INT32_MAX);
    b.world().ReloadScene();
    b.frames(1);
    EXPECT_EQ(b.prefs().getInt("numLvlPlayer"), INT32_MAX) << "the count stops at its limit, never wraps";
}

// The flag goes to 0 in two situations: a story battle at exactly level 3, and a survival battle
// at level 2 or below. Story level 2 and survival level 3 are the near misses that keep it at 1.
// The lowest int is a valid number, so in survival it counts as an early level, whereas the empty
// text is no number and leaves the flag alone.
TEST(MainConfigStart, NoAdsRulesForTheEarlyLevels) {
    struct Case {
        bool story, survival;
        const char* level;
        int noads;
    } cases[] = {
        {true, false, "3", 0},  {true, false, "4", 1}, {true, false, "2", 1},
        {false, true, "2", 0},  {false, true, "1", 0}, {false, true, "3", 1},
        {false, false, "3", 1}, {false, true, "", 1},  // a level that is no number changes nothing
        {false, true, "-2147483648", 0},
    };
    for (const Case& c : cases) {
        BattleWorld b;
        // Seeded with 1 so that clearing is visible; an absent key would also read as 0 in the
        // other tests' style of check.
        b.prefs().setInt("noads", 1);
        b.prefs().setString("StoryLevel", c.level);
        BattleOptions o;
        o.story = c.story;
        o.survival = c.survival;
        b.start(o);
        b.frames(1);
        EXPECT_EQ(b.prefs().getInt("noads"), c.noads)
            << "story " << c.story << " survival " << c.survival << " level \"" << c.level << "\"";
    }
}

TEST(MainConfigVictory, ZeroTargetMeansEveryOtherFighterAndTheBattleIsWonOnce) {
    BattleWorld b;
    BattleOptions o;
    o.enemies = 2;
    b.start(o);
    b.frames(1);
    MainConfig& m = b.match();
    // With two enemies there are three fighters, and everyone but the player makes 2. The target
    // is worked out by the end of the first frame, so it must not be read before that.
    EXPECT_EQ(m.deathForWin, 2);
    // The kill count is written directly and no enemy is hurt, which leaves the comparison with
    // the target as the sole cause of the win.
    m.deathNum = 1;
    b.frames(3);
    EXPECT_FALSE(m.gameEnd);
    m.deathNum = 2;
    b.frames(1);
    EXPECT_TRUE(m.gameEnd);
    EXPECT_FALSE(b.find("Canvas").activeSelf());
    Object& screen = b.find("Main Camera/victoryMainPrefab");
    EXPECT_EQ(screen.localPosition(), glm::vec3(0));
    EXPECT_TRUE(screen.activeInHierarchy());
    // The count is above the target again on each of these frames; gameEnd is what keeps the
    // per-frame check from adding a second screen.
    m.deathNum = 3;
    b.frames(5);
    EXPECT_EQ(childrenNamed(cameraObject(), "victoryMainPrefab"), 1) << "later kills win nothing more";
    // A direct call does not look at gameEnd, so it puts up another screen even in a battle that
    // is already won. Code that calls it must decide for itself whether that is wanted.
    m.Victory();  // a finishing dialog still may
    EXPECT_EQ(childrenNamed(cameraObject(), "victoryMainPrefab"), 2);
}

// A win moves winCoef up by one and a loss moves it down by one, held between 0 and 15. So 14
// becomes 15 on a win and 15 stays, while 5 becomes 4 on a loss and 0 stays. The rows at both ends
// show the clamp, the others the plain step.
TEST(MainConfigResults, ArenaWinsLossesRankAndAStrengthStepKeptWithin0To15) {
    struct Case {
        bool win;
        int winCoef, winCoefAfter;
    } cases[] = {{true, 14, 15}, {true, 15, 15}, {true, 0, 1}, {false, 0, 0}, {false, 5, 4}, {false, 15, 14}};
    for (const Case& c : cases) {
        BattleWorld b;
        b.prefs().setInt("winCoef", c.winCoef);
        // A start away from zero lets the loss rows show an untouched rank and the win rows show
        // the gain by itself.
        b.prefs().setInt("rank", 100);
        BattleOptions o;
        o.arena = true;
        b.start(o);
        b.frames(1);
        if (c.win) b.match().Victory();
        else b.match().Defeat();
        PrefStore& p = b.prefs();
        EXPECT_EQ(p.getInt("winCoef"), c.winCoefAfter) << (c.win ? "win" : "loss") << " at " << c.winCoef;
        EXPECT_EQ(p.getInt("wins"), c.win ? 1 : 0);
        EXPECT_EQ(p.getInt("lose"), c.win ? 0 : 1);
        if (c.win) {
            // The gain is accepted anywhere from 9 to 21, so from 100 the rank must land between
            // 109 and 121.
            EXPECT_GE(p.getInt("rank"), 109);
            EXPECT_LE(p.getInt("rank"), 121);
        } else {
            EXPECT_EQ(p.getInt("rank"), 100) << "a loss never lowers the rank";
        }
        EXPECT_TRUE(
            b.world().FindAny(c.win ? "Main Camera/victoryMainPrefab" : "Main Camera/defeatMainPrefab"));
    }
}

// Each row seeds the store, ends one battle and inspects the store again. The mode flags decide
// which keys are written: StoryLevel for story, wins, lose and rank for the arena, SurvDeath for
// survival. With no mode set, the battle counter must be the one key left behind, which is why
// those rows compare the complete key list.
TEST(MainConfigResults, StoryAndSurvivalAndScenesOfNoMode) {
    struct Case {
        const char* what;
        BattleOptions options;
        std::function<void(PrefStore&)> before;
        bool win;
        int deathNum;
        std::function<void(PrefStore&)> check;
    } cases[] = {
        {"story win raises the level",
         {.story = true},
         [](PrefStore& p) { p.setString("StoryLevel", "7"); },
         true,
         0,
         [](PrefStore& p) { EXPECT_EQ(p.getString("StoryLevel"), "8"); }},
        {"story loss keeps the level",
         {.story = true},
         [](PrefStore& p) { p.setString("StoryLevel", "7"); },
         false,
         0,
         [](PrefStore& p) { EXPECT_EQ(p.getString("StoryLevel"), "7"); }},
        {"a level that is no number stays",
         {.story = true},
         [](PrefStore& p) { p.setString("StoryLevel", "x"); },
         true,
         0,
         [](PrefStore& p) { EXPECT_EQ(p.getString("StoryLevel"), "x"); }},
        {"the highest level stays the highest, never wraps",
         {.story = true},
         [](PrefStore& p) { p.setString("StoryLevel", "2147483647"); },
         true,
         0,
         [](PrefStore& p) { EXPECT_EQ(p.getString("StoryLevel"), "2147483647"); }},
        {"a level stored as an integer is read as the number it is, and stored as a text again",
         {.story = true},
         [](PrefStore& p) { p.setInt("StoryLevel", 7); },
         true,
         0,
         [](PrefStore& p) { EXPECT_EQ(p.getString("StoryLevel"), "8"); }},
        {"arena counters at their limit stay there",
         {.arena = true},
         [](PrefStore& p) {
             p.setInt("wins", INT32_MAX);
             // Five below the limit is closer than the smallest accepted gain of 9, so any win
             // would pass the limit and has to stop on it.
             p.setInt("rank", INT32_MAX - 5);
         },
         true,
         0,
         [](PrefStore& p) {
             EXPECT_EQ(p.getInt("wins"), INT32_MAX);
             EXPECT_EQ(p.getInt("rank"), INT32_MAX);
         }},
        {"the arena's losses at their limit stay there",
         {.arena = true},
         [](PrefStore& p) { p.setInt("lose", INT32_MAX); },
         false,
         0,
         [](PrefStore& p) { EXPECT_EQ(p.getInt("lose"), INT32_MAX); }},
        {"a short survival run keeps the best",
         {.survival = true},
         [](PrefStore& p) { p.setInt("SurvDeath", 5); },
         false,
         3,
         [](PrefStore& p) { EXPECT_EQ(p.getInt("SurvDeath"), 5); }},
        {"a longer survival run is the new best",
         {.survival = true},
         [](PrefStore& p) { p.setInt("SurvDeath", 2); },
         false,
         4,
         [](PrefStore& p) { EXPECT_EQ(p.getInt("SurvDeath"), 4); }},
        {"no mode: a win writes nothing",
         {},
         [](PrefStore&) {},
         true,
         0,
         [](PrefStore& p) { EXPECT_EQ(p.keys(), std::vector<std::string>{"numLvlPlayer"}); }},
        {"no mode: a loss writes nothing",
         {},
         [](PrefStore&) {},
         false,
         0,
         [](PrefStore& p) { EXPECT_EQ(p.keys(), std::vector<std::string>{"numLvlPlayer"}); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        BattleWorld b;
        // Must run before the start, since the battle begins with whatever the store holds then.
        c.before(b.prefs());
        BattleOptions o = c.options;
        // A target of 99 keeps the kill counts in the rows, 4 at most, from winning the battle, so
        // the outcome comes from the call below.
        o.deathForWin = 99;
        b.start(o);
        b.frames(1);
        b.match().deathNum = c.deathNum;
        if (c.win) b.match().Victory();
        else b.match().Defeat();
        EXPECT_TRUE(b.match().gameEnd);
        EXPECT_FALSE(b.find("Canvas").activeSelf());
        // No frame is run after the result, so the stored values have to be written within
        // Victory() or Defeat() itself.
        c.check(b.prefs());
    }
}

TEST(MainConfigResults, SurvivalShowsTheKillCount) {
    BattleWorld b;
    // The high target keeps three kills from ending the run before the label is read.
    b.start({.survival = true, .deathForWin = 99});
    b.frames(1);
    b.match().deathNum = 3;
    // The label gets one frame to pick up the new count.
    b.frames(1);
    EXPECT_EQ(b.find("t_death").GetComponent<TextMesh>()->text, "3");
}

// Defeat follows from the damage call itself, with no frame in between. The player starts with 100
// health: 100 damage leaves exactly 0 and the battle goes on, and the next single point takes it
// below and ends it.
TEST(MainConfigResults, ThePlayerFallingBelowZeroLosesTheBattleOnce) {
    BattleWorld b;
    b.start();
    b.frames(1);
    Stats& hero = b.stats();
    hero.DoDamage(100, 1);
    EXPECT_FLOAT_EQ(hero.hp, 0);
    EXPECT_FALSE(b.match().gameEnd) << "exactly 0 is still alive";
    hero.DoDamage(1, 1);
    EXPECT_TRUE(b.match().gameEnd);
    // Hits on a player who has already fallen must not add a second screen.
    hero.DoDamage(5, 1);
    EXPECT_EQ(childrenNamed(cameraObject(), "defeatMainPrefab"), 1);
    b.stats("Enemy1").DoDamage(500, 1);
    EXPECT_EQ(childrenNamed(cameraObject(), "defeatMainPrefab"), 1) << "only the player's fall is a defeat";
}

// Entry 0 is the player's body and entries 1 and 2 are the enemies' bodies, in that order. An
// entry whose body is gone is pointed at the player's body, so code that walks the list still
// meets a live object while the player is there.
TEST(MainConfigSlots, AKilledEnemysEntryTurnsIntoThePlayersBodyWhileThePlayerLives) {
    BattleWorld b;
    BattleOptions o;
    o.enemies = 2;
    b.start(o);
    b.frames(1);
    MainConfig& m = b.match();
    Object& heroBody = b.find("HERO/_BodyMain");
    b.world().Destroy(&b.find("Enemy1/_BodyMain"));
    // Destruction takes effect at the end of the frame, so the controller can first notice the
    // empty entry on the frame after this one.
    b.frames(1);  // gone at the end of this frame
    b.frames(1);
    EXPECT_EQ(m.players[1].get(), &heroBody);
    EXPECT_TRUE(m.players[2]);

    // The player's body goes first and gets its own frame to disappear. When the second enemy then
    // falls, there is nothing left to fill its entry with, and it has to stay empty.
    b.world().Destroy(&heroBody);
    b.frames(1);
    b.world().Destroy(&b.find("Enemy2/_BodyMain"));
    b.frames(3);
    EXPECT_FALSE(m.players[0]);
    EXPECT_FALSE(m.players[2]) << "no refill once the player's body is gone";
}

TEST(MainConfigButtons, PauseFreezesUnderTheMenuAndPlayResumes) {
    BattleWorld b;
    b.start();
    b.frames(1);
    b.startFight();
    // The menu is moved under the camera at offset zero, which puts it in view wherever the camera
    // is. Resuming parks it at a height of 999, out of view, so its position tells whether it is
    // open.
    b.match().PauseStart();
    Object& menu = b.find("pauseMenu");
    EXPECT_EQ(b.world().time().timeScale, 0);
    EXPECT_FALSE(b.find("Canvas").activeSelf());
    EXPECT_EQ(menu.parent(), &cameraObject());
    EXPECT_EQ(menu.localPosition(), glm::vec3(0));

    // A press on a button that is switched off (untagged) does nothing.
    b.find("pauseMenu/b_play").tag = "Untagged";
    // The tap lands on the same button as the later one and differs only in the tag, so the tag is
    // what decides whether a press counts.
    b.tap(b.find("pauseMenu/b_play"));
    EXPECT_EQ(b.world().time().timeScale, 0);
    b.find("pauseMenu/b_play").tag = "Button";

    b.tap(b.find("pauseMenu/b_play"));
    EXPECT_EQ(b.world().time().timeScale, 1);
    EXPECT_EQ(menu.localPosition(), glm::vec3(0, 999, 0));
    EXPECT_TRUE(b.find("Canvas").activeSelf());
}

// pauseWhenAway() reports whether it paused. It acts only while time runs and the battle has not
// ended: a scale of 0 means that something else already holds the battle, and opening the menu
// over it would let the menu's play button release that hold.
TEST(MainConfigButtons, AWindowInTheBackgroundPausesOnlyARunningBattle) {
    struct Case {
        const char* name;
        std::function<void(BattleWorld&)> before;
        bool pauses;
    } cases[] = {
        {"the countdown", [](BattleWorld&) {}, true},
        {"the fight", [](BattleWorld& b) { b.startFight(); }, true},
        {"already paused", [](BattleWorld& b) { b.match().PauseStart(); }, false},
        {"frozen by an offer", [](BattleWorld& b) { b.world().time().timeScale = 0; }, false},
        {"won",
         [](BattleWorld& b) {
             b.stats("Enemy1").DoDamage(500, 1);
             // A win is noticed by the controller's next frame, so this row needs one; the defeat
             // below is in force as soon as the damage is dealt.
             b.frames(1);
         },
         false},
        {"lost", [](BattleWorld& b) { b.stats().DoDamage(500, 1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleWorld b;
        b.start();
        b.frames(1);
        c.before(b);
        // Scale and menu position are taken after the row's setup, because a refused pause must
        // leave them as they were, including a scale of 0 in the rows that are already frozen.
        float scale = b.world().time().timeScale;
        glm::vec3 menuAt = b.find("pauseMenu").localPosition();
        EXPECT_EQ(b.match().pauseWhenAway(), c.pauses);
        if (c.pauses) {
            EXPECT_EQ(b.world().time().timeScale, 0);
            EXPECT_EQ(b.find("pauseMenu").parent(), &cameraObject());
            EXPECT_EQ(b.find("pauseMenu").localPosition(), glm::vec3(0));
            EXPECT_FALSE(b.find("Canvas").activeSelf());
            b.tap(b.find("pauseMenu/b_play"));
            EXPECT_EQ(b.world().time().timeScale, 1) << "the menu's play goes on with the fight";
        } else {
            EXPECT_EQ(b.world().time().timeScale, scale);
            EXPECT_EQ(b.find("pauseMenu").localPosition(), menuAt);
        }
    }
}

// Levels below 18 lead to the scene of the same number, as 17 does. From 18 on the next scene is
// one of 18 to 22, so 18 and 30 share a set and the test accepts any member of it.
TEST(MainConfigButtons, LeavingTheBattle) {
    struct Case {
        const char* button;
        const char* level;
        std::set<std::string> scenes;  // where the battle may go; empty: it stays
    } cases[] = {
        {"pauseMenu/b_exit", "", {}},  // the menu scene does not exist yet: the battle goes on
        {"pauseMenu/b_restart", "", {"Fight"}},
        {"b_nextLevel", "17", {"17"}},
        {"b_nextLevel", "18", {"18", "19", "20", "21", "22"}},
        {"b_nextLevel", "30", {"18", "19", "20", "21", "22"}},
        {"b_nextLevel", "", {}},  // no level number: refused, the battle goes on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " at level \"" + c.level + "\"");
        BattleWorld b;
        b.prefs().setString("StoryLevel", c.level);
        b.start();
        b.frames(1);
        // Pausing first makes the next check meaningful: each of these buttons, even one whose
        // exit is refused, must bring the time scale back from 0 to 1.
        b.match().PauseStart();
        b.tap(b.find(c.button));
        EXPECT_EQ(b.world().time().timeScale, 1);
        b.frames(2);
        if (c.scenes.empty()) {
            EXPECT_EQ(b.world().sceneName(), "Fight");
            // A restart also ends in the scene "Fight", so the name cannot tell staying from
            // reloading. The battle counter can: a reload would have raised it to 2.
            EXPECT_EQ(b.prefs().getInt("numLvlPlayer"), 1) << "not reloaded";
            EXPECT_NE(b.world().Find("HERO"), nullptr);
        } else {
            EXPECT_TRUE(c.scenes.count(b.world().sceneName())) << b.world().sceneName();
        }
    }
}

// Each row taps one button in a fresh battle, so no button's effect can hide another's. Equipping
// and dismissing a chest both bring back the held screen, but only equipping stores a weapon.
TEST(MainConfigButtons, OffersChestsAndRewardButtons) {
    struct Case {
        const char* button;
        std::function<void(BattleWorld&)> check;
    } cases[] = {
        {"offerA/frame/b_notNeed", [](BattleWorld& b) { EXPECT_FALSE(b.world().FindAny("offerA")); }},
        {"offerB/frame/b_receiveWeapon", [](BattleWorld& b) { EXPECT_FALSE(b.world().FindAny("offerB")); }},
        {"offerC/frame/b_notNeedRevive",
         [](BattleWorld& b) {
             EXPECT_FALSE(b.world().FindAny("offerC"));
             EXPECT_FLOAT_EQ(b.stats().hp, 99);
         }},
        {"ChestOpenInGame(Clone)/b_equip",
         [](BattleWorld& b) {
             // The number seeded as lastItem comes back as text, so the integer 7 is stored as
             // "7".
             EXPECT_EQ(b.prefs().getString("weapon"), "7");
             EXPECT_FALSE(b.world().FindAny("ChestOpenInGame(Clone)"));
             EXPECT_TRUE(b.find("heldScreen").activeSelf());
         }},
        {"ChestOpenInGame(Clone)/b_destroyParent",
         [](BattleWorld& b) {
             EXPECT_EQ(b.prefs().getString("weapon"), "");
             EXPECT_FALSE(b.world().FindAny("ChestOpenInGame(Clone)"));
             EXPECT_TRUE(b.find("heldScreen").activeSelf());
         }},
        {"ChestOpenScrollInGame(Clone)/b_destroyParent2",
         [](BattleWorld& b) {
             EXPECT_FALSE(b.world().FindAny("ChestOpenScrollInGame(Clone)"));
             EXPECT_TRUE(b.find("heldScreen").activeSelf());
         }},
        {"b_receive2",
         [](BattleWorld& b) {
             EXPECT_EQ(b.prefs().getInt("ADSint"), 1);
             // No video is ever ready here, so the offer pays at once and takes its button away.
             EXPECT_FALSE(b.world().FindAny("b_receive2"));
         }},
        {"b_receiveRevive",
         [](BattleWorld& b) {
             EXPECT_FALSE(b.world().FindAny("b_receiveRevive"));
             EXPECT_EQ(b.world().time().timeScale, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        BattleWorld b;
        b.prefs().setInt("lastItem", 7);
        b.start();
        b.frames(1);
        b.world().time().timeScale = 0;  // offers freeze the battle; their buttons let it go
        b.tap(b.find(c.button));
        // Objects removed by the tap are still there until the frame ends, so the lookups in check
        // need this frame first.
        b.frames(1);
        // Position 0 means the path begins with "offer", which picks the three offer rows; the
        // pressed button is the one thing that can have released the frozen time.
        if (std::string(c.button).find("offer") == 0) EXPECT_EQ(b.world().time().timeScale, 1);
        c.check(b);
    }
}

// Both bounds move together, nine apart. The rows fit a low bound of level minus 5 held between 6
// and 14: level 12 gives 7, level 15 gives 10, level 1 is lifted to 6 and level 30 is cut to 14.
TEST(MainConfigRewards, WeaponRewardRangeFollowsTheLevel) {
    struct Case {
        int level, low, high;
    } cases[] = {{1, 6, 15}, {3, 6, 15}, {11, 6, 15}, {12, 7, 16}, {15, 10, 19}, {19, 14, 23}, {30, 14, 23}};
    for (const Case& c : cases) {
        auto [low, high] = MainConfig::weaponRewardRange(c.level);
        EXPECT_EQ(low, c.low) << "level " << c.level;
        EXPECT_EQ(high, c.high) << "level " << c.level;
    }
}

TEST(MainConfigRewards, RevivalAndDoubleRewardPayOuts) {
    BattleWorld b;
    b.start();
    b.frames(1);
    Stats& hero = b.stats();
    // With health at 0 and time stopped, the checks below can tell the payout from a battle that
    // was simply left alone.
    hero.hp = 0;
    b.world().time().timeScale = 0;
    b.tap(b.find("b_receiveRevive"));
    // Called by hand on top of the tap. Health must end at maxHp exactly, so the payout fills it
    // up and does not add to what is there.
    b.match().OnReviveReward();
    b.frames(1);
    EXPECT_FLOAT_EQ(hero.hp, hero.maxHp);
    EXPECT_EQ(b.world().time().timeScale, 1);
    EXPECT_FALSE(b.world().FindAny("b_receiveRevive")) << "the pressed button goes";
    EXPECT_FALSE(b.world().FindAny("reviveHero")) << "and the offer with it";

    // Pays out without any tap before it, so the button has to be found and removed by the payout
    // itself.
    b.match().OnDoubleReward();
    b.frames(1);
    EXPECT_FALSE(b.world().FindAny("b_receive2"));
    // Nothing is asserted afterwards: the call only has to return in a scene whose name gives no
    // level to work out a reward from.
    b.match().OnWeaponReward();  // "Fight" is not a level: nothing to give, nothing breaks
}

// A target of 0 means one kill for each fighter besides the player. A list with just the player
// makes that 0 kills, a battle won at once, and is reported at deathForWin; the same list with an
// explicit 3 passes. An empty list is reported for the players as well.
TEST(MainConfigContent, TheCheckNamesMisplacedControllersAndBattlesWonBeforeTheyStart) {
    struct Case {
        const char* holder;
        const char* players;
        int deathForWin;
        std::vector<std::string> problemsAt;  // JSON pointers of the problems, in order
    } cases[] = {
        {"_MainConfig", R"(["HERO/_BodyMain", "Enemy/_BodyMain"])", 0, {}},
        {"_MainConfig", R"(["HERO/_BodyMain"])", 3, {}},
        {"Referee", R"(["HERO/_BodyMain", "Enemy/_BodyMain"])", 0, {"/objects/2/components/0"}},
        {"_MainConfig", R"(["HERO/_BodyMain"])", 0, {"/objects/2/components/0/deathForWin"}},
        {"_MainConfig",
         R"([])",
         0,
         {"/objects/2/components/0/players", "/objects/2/components/0/deathForWin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.holder) + " " + c.players + " " + std::to_string(c.deathForWin));
        // It is never started and no scene is loaded into it; constructing it before the check is
        // what counts.
        test::TestWorld registers;  // the game's table and its content rules
        test::TempDir dir;
        // The controller's object is the third in the list, hence index 2 in the expected
        // pointers. The row's players text is pasted in as raw JSON and must be a valid array.
        dir.write("scenes/S.json", std::string(R"({"scene": "S", "objects": [
            {"name": "HERO", "children": [{"name": "_BodyMain"}]},
            {"name": "Enemy", "children": [{"name": "_BodyMain"}]},
            {"name": ")") + c.holder + R"(", "components": [{"type": "MainConfig", "players": )" +
                                       c.players + R"(, "deathForWin": )" + std::to_string(c.deathForWin) +
                                       "}]}]}");
        std::vector<std::string> at;
        for (const ContentProblem& p : checkContent(dir.path().string())) at.push_back(p.pointer);
        // Comparing whole lists checks the number and order of the problems too, so an extra
        // report fails a row just as a missing one does.
        EXPECT_EQ(at, c.problemsAt);
    }
}

}  // namespace
