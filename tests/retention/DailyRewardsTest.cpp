// The daily payout and the ten-day calendar of the shipped menu, as a player meets them day by day.

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "menu/ChestAnimOpen.h"
#include "results/GetResources.h"
#include "retention/weeklyReward.h"
#include "tests/retention/MenuVisits.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunGame.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <string>

using namespace tb;

namespace {

// What the plates of the calendar show: "y" yellow (passed), "g" green (today), "-" the scene's colour.
std::string plates(World& w) {
    std::string out;
    for (int n = 1; n <= weeklyReward::kSteps; ++n) {
        Object* plate = w.FindAny("WeekReward/d" + std::to_string(n));
        if (!plate) return "no plate d" + std::to_string(n);
        const Color c = plate->GetComponent<SpriteRenderer>()->color;
        out += c == Color{1, 1, 0, 1} ? 'y' : c == Color{0, 1, 0, 1} ? 'g' : '-';
    }
    return out;
}

// One player, one visit after another: the payout and the calendar each come once per new day of
// the month, missed days neither reset nor skip the calendar, and a clock set back pays nothing.
TEST(DailyRewards, ThePayoutAndTheCalendarComeOncePerNewDayOfTheMonth) {
    test::MenuVisits menu;
    const struct {
        const char* what;
        DateTime at;
        bool payout;
        int step;  // the calendar's step shown, 0: no calendar
    } visits[] = {
        {"the first visit: the payout, no calendar yet", {2026, 12, 22, 10}, true, 0},
        {"the same evening", {2026, 12, 22, 21}, false, 0},
        {"the next morning", {2026, 12, 23, 9}, true, 1},
        {"back from a battle", {2026, 12, 23, 9, 5}, false, 0},
        {"the clock set back a day", {2026, 12, 22, 12}, false, 0},
        {"the same day of the next month", {2027, 1, 23, 10}, false, 0},
        {"the day after", {2027, 1, 24, 10}, true, 2},
        {"ten days missed", {2027, 2, 3, 10}, true, 3},
        {"a minute after midnight", {2027, 2, 4, 0, 1}, true, 4},
    };
    for (const auto& v : visits) {
        SCOPED_TRACE(v.what);
        const int gold = menu.prefs().getInt("gold"), gem = menu.prefs().getInt("gem");
        menu.visit(v.at);
        World& w = menu.world();
        ASSERT_EQ(menu.exists("DailyReward"), v.payout);
        int paidGold = 0, paidGem = 0;
        if (v.payout) {
            auto* panel = w.FindAny("DailyReward")->GetComponent<GetResources>();
            paidGold = panel->goldGet;
            paidGem = panel->gemGet;
            EXPECT_GE(paidGold, 4000);
            EXPECT_LE(paidGold, 8000);
            EXPECT_EQ(paidGem, 25);
            EXPECT_EQ(w.FindAny("DailyReward")->position(), glm::vec3(0));
            EXPECT_EQ(menu.prefs().getInt("dailyRew5"), v.at.day);
        }
        const int firstStart = gold == 0 ? 2000 : 0, firstGems = gold == 0 ? 15 : 0;
        EXPECT_EQ(menu.prefs().getInt("gold"), gold + firstStart + paidGold);
        EXPECT_EQ(menu.prefs().getInt("gem"), gem + firstGems + paidGem);
        ASSERT_EQ(menu.exists("WeekReward"), v.step != 0);
        if (v.step == 0) continue;
        EXPECT_EQ(menu.prefs().getInt("dayNum2"), v.step);
        EXPECT_EQ(plates(w), std::string(v.step - 1, 'y') + "g" + std::string(10 - v.step, '-'));
        EXPECT_EQ(w.FindAny("WeekReward/daySelecter")->position(),
                  w.FindAny("WeekReward/d" + std::to_string(v.step))->position());
    }
}

// A returning player's calendar on a new day: the stored step moves on and is claimed for a
// rewarded video (none is ready in tests, so it pays at once): weapon chests on steps 5 and 10,
// the daily bundle on the others.
TEST(DailyRewards, EachStepOfTheCalendarPaysItsReward) {
    const struct {
        int stored;  // "dayNum2" before the visit
        int step;
        const char* plates;
        int chestType;  // 0: the daily bundle
        const char* warning;
    } cases[] = {
        {0, 1, "g---------", 0, ""},
        {1, 2, "yg--------", 0, ""},
        {4, 5, "yyyyg-----", -105, ""},
        {8, 9, "yyyyyyyyg-", 0, ""},
        {9, 10, "yyyyyyyyyg", -110, ""},
        {10, 1, "g---------", 0, ""},
        {40, 1, "g---------", 0, "holds 40"},
        {-3, 1, "g---------", 0, "holds -3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        test::MenuVisits menu;
        menu.firstVisit({2026, 12, 1, 10});
        menu.prefs().setInt("dayNum2", c.stored);
        test::LogCapture log;
        menu.visit({2026, 12, 2, 10});
        if (*c.warning) EXPECT_EQ(log.lines(c.warning), 1) << log.text();
        World& w = menu.world();
        ASSERT_TRUE(menu.exists("WeekReward"));
        EXPECT_EQ(menu.prefs().getInt("dayNum2"), c.step);
        EXPECT_EQ(plates(w), c.plates);

        menu.tap("DailyReward/b_destroyParent2");  // the day's payout is on top; closed first
        ASSERT_FALSE(menu.exists("DailyReward"));
        const int gold = menu.prefs().getInt("gold");
        menu.tap("b_getRewards");
        EXPECT_FALSE(menu.exists("WeekReward"));
        if (c.chestType != 0) {
            Object* chest = w.FindAny("ChestOpenMenu(Clone)");
            ASSERT_TRUE(chest);
            EXPECT_EQ(chest->GetComponent<ChestAnimOpen>()->chestType, c.chestType);
            EXPECT_FALSE(menu.exists("DailyReward(Clone)"));
            EXPECT_EQ(menu.prefs().getInt("gold"), gold);
        } else {
            Object* bundle = w.FindAny("DailyReward(Clone)");
            ASSERT_TRUE(bundle);
            EXPECT_EQ(bundle->position(), glm::vec3(0));
            EXPECT_EQ(menu.prefs().getInt("gold"), gold + bundle->GetComponent<GetResources>()->goldGet);
            EXPECT_FALSE(menu.exists("ChestOpenMenu(Clone)"));
        }
        // The same day once more: neither the calendar nor its reward again.
        menu.visit({2026, 12, 2, 20});
        EXPECT_FALSE(menu.exists("WeekReward"));
        EXPECT_EQ(menu.prefs().getInt("dayNum2"), c.step);
    }
}

// Days edited by hand (a day of the month the game never writes, a text) pay nothing on the day
// they are found, are mended to it, and pay once on the next day; nothing crashes.
TEST(DailyRewards, AHandEditedDayPaysNothingTwice) {
    const struct {
        const char* key;
        int value;
        const char* text;  // stored instead of the value when set
    } cases[] = {{"dailyRew5", 99, nullptr}, {"dailyRew5", -1, nullptr}, {"dailyRew5", 0, "abc"},
                 {"weekDay4", 40, nullptr},  {"weekDay4", -7, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + (c.text ? c.text : std::to_string(c.value)));
        const bool payout = std::string(c.key) == "dailyRew5";
        test::MenuVisits menu;
        menu.firstVisit({2026, 12, 1, 10});
        menu.visit({2026, 12, 2, 10});  // both panels of the day given
        menu.closeDayPanels();
        if (c.text) menu.prefs().setString(c.key, c.text);
        else menu.prefs().setInt(c.key, c.value);
        const int gold = menu.prefs().getInt("gold");
        test::LogCapture log;
        menu.visit({2026, 12, 2, 18});
        EXPECT_FALSE(menu.exists(payout ? "DailyReward" : "WeekReward"));
        EXPECT_EQ(menu.prefs().getInt("gold"), gold);
        EXPECT_EQ(menu.prefs().getInt(c.key), 2);
        EXPECT_EQ(log.lines("no day of the month"), 1) << log.text();
        menu.visit({2026, 12, 3, 10});
        EXPECT_TRUE(menu.exists(payout ? "DailyReward" : "WeekReward"));
        EXPECT_EQ(menu.prefs().getInt("dayNum2"), 2) << "the calendar moved on once a day";
    }
}

// The payout's own "×2" button pays its bundle once more and closes it; so does the copy the
// calendar made. Each pays the amounts it shows, nothing else.
TEST(DailyRewards, TheDoubleUpPaysThePanelItsButtonIsOn) {
    for (bool calendarCopy : {false, true}) {
        SCOPED_TRACE(calendarCopy ? "the calendar's copy" : "the day's payout");
        test::MenuVisits menu;
        menu.firstVisit({2026, 12, 1, 10});
        menu.prefs().setInt("dayNum2", 1);
        menu.visit({2026, 12, 2, 10});
        std::string panel = "DailyReward";
        if (calendarCopy) {
            menu.tap("DailyReward/b_destroyParent2");
            menu.tap("b_getRewards");
            panel = "DailyReward(Clone)";
        }
        ASSERT_TRUE(menu.exists(panel));
        auto* paid = menu.world().FindAny(panel)->GetComponent<GetResources>();
        const int gold = menu.prefs().getInt("gold"), gem = menu.prefs().getInt("gem"),
                  wood = menu.prefs().getInt("wood");
        const int goldGet = paid->goldGet, gemGet = paid->gemGet, woodGet = paid->woodGet;
        menu.tap(panel + "/b_receive2dailyRew");
        EXPECT_FALSE(menu.exists(panel));
        EXPECT_EQ(menu.prefs().getInt("gold"), gold + goldGet);
        EXPECT_EQ(menu.prefs().getInt("gem"), gem + gemGet);
        EXPECT_EQ(menu.prefs().getInt("wood"), wood + woodGet);
        EXPECT_EQ(menu.world().FindAny("t_gold")->GetComponent<TextMesh>()->text, std::to_string(gold + goldGet));
    }
}

// The same rules with the game started as a player's shell starts it, its clock set by --clock,
// the profile in a file between the runs.
TEST(DailyRewards, TheClockOptionSetsTheDayOfEachRun) {
    test::TempDir dir;
    const std::string profile = dir.file("profile.db");
    const struct {
        const char* clock;
        bool paid;
        int dailyRew5, dayNum2;
    } runs[] = {
        {"2026-12-22T10:00:00", true, 22, 0},  {"2026-12-22T23:00:00", false, 22, 0},
        {"2026-12-23T08:00:00", true, 23, 1},  {"2026-12-21T08:00:00", false, 23, 1},
        {"2027-01-23T08:00:00", false, 23, 1}, {"2027-01-24T08:00:00", true, 24, 2},
    };
    int gold = 2000;
    for (const auto& r : runs) {
        SCOPED_TRACE(r.clock);
        test::RunResult run = test::runGame(std::string("--headless --scene MainMenu --frames 3 --profile ") + profile +
                                            " --clock " + r.clock);
        ASSERT_EQ(run.status, 0) << run.out;
        auto prefs = PrefStore::open(profile);
        ASSERT_TRUE(prefs);
        EXPECT_EQ(prefs->getInt("gold") > gold, r.paid);
        EXPECT_EQ(prefs->getInt("dailyRew5"), r.dailyRew5);
        EXPECT_EQ(prefs->getInt("dayNum2"), r.dayNum2);
        gold = prefs->getInt("gold");
    }
}

}  // namespace
