#include "retention/RewardDay.h"

#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PrefStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tb;

namespace {

// An empty scene over an in-memory profile, with its clock standing at `now`.
struct DayWorld {
    test::TestWorld tw;
    std::unique_ptr<PrefStore> prefs = PrefStore::inMemory();
    Random random{1};
    Clock clock;

    explicit DayWorld(const DateTime& now) {
        tw.write("scenes/S.json", R"({"scene": "S", "objects": []})");
        tw.startScene("S", prefs.get(), &random);
        clock.setFixed(now);
        tw.world->services().clock = &clock;
    }
    World& world() { return *tw.world; }
};

constexpr IntKey kDay{"someRewardDay"};

// The day rule of every once-a-day reward, with the two guards against paying twice: a stored day
// the game never writes, and a clock that reads an earlier date than the latest reward.
TEST(RewardDay, ANewDayIsAnotherDayOfTheMonthUnlessTheClockWentBack) {
    const struct {
        const char* what;
        std::optional<int> storedDay;       // none: never given
        const char* storedText;             // a text where the day should be, when set
        const char* latest;                 // "lastRewardTime", empty: none
        DateTime now;
        bool isNew;
        int dayAfter;                       // what the key holds afterwards
        const char* warning;                // a part of the one warning, or empty
    } cases[] = {
        {"never given", std::nullopt, nullptr, "", {2026, 12, 22, 10}, true, 0, ""},
        {"the same day, later", 22, nullptr, "26122210000000", {2026, 12, 22, 23, 59, 59}, false, 22, ""},
        {"the next day", 22, nullptr, "26122210000000", {2026, 12, 23, 0, 0, 1}, true, 22, ""},
        {"the same day of the next month", 22, nullptr, "26122210000000", {2027, 1, 22, 10}, false, 22, ""},
        {"a month later, another day", 22, nullptr, "26122210000000", {2027, 1, 23, 10}, true, 22, ""},
        {"the clock set back a day", 23, nullptr, "26122310000000", {2026, 12, 22, 10}, false, 23, ""},
        {"set back within the day", 22, nullptr, "26122218000000", {2026, 12, 22, 8}, false, 22, ""},
        {"set back to the previous month", 5, nullptr, "27010510000000", {2026, 12, 28, 10}, false, 5, ""},
        {"no guard yet (an older profile)", 21, nullptr, "", {2026, 12, 22, 10}, true, 21, ""},
        {"a day of 99", 99, nullptr, "", {2026, 12, 22, 10}, false, 22, "holds 99"},
        {"a day of -1", -1, nullptr, "", {2026, 12, 22, 10}, false, 22, "holds -1"},
        {"a day of 40", 40, nullptr, "", {2026, 12, 22, 10}, false, 22, "holds 40"},
        {"a text for a day", std::nullopt, "abc", "", {2026, 12, 22, 10}, false, 22, "holds \"abc\""},
        {"a guard that is no time", 21, nullptr, "soon", {2026, 12, 22, 10}, true, 21, "holds \"soon\""},
        {"a guard far in the future", 21, nullptr, "99123123595959", {2026, 12, 22, 10}, true, 21, "ahead of the clock"},
        {"a guard ten days ahead", 21, nullptr, "27010110000000", {2026, 12, 22, 10}, false, 21, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DayWorld w(c.now);
        if (c.storedDay) w.prefs->setInt(kDay.name, *c.storedDay);
        if (c.storedText) w.prefs->setString(kDay.name, c.storedText);
        if (*c.latest) w.prefs->setString("lastRewardTime", c.latest);
        test::LogCapture log;
        EXPECT_EQ(RewardDay(w.world()).isNew(kDay, "the test reward"), c.isNew);
        EXPECT_EQ(w.prefs->getInt(kDay.name), c.dayAfter);
        if (*c.warning) EXPECT_EQ(log.lines(c.warning), 1) << log.text();
        else EXPECT_EQ(log.text(), "");
        // A damaged day was taken as today: asking again the same day gives nothing, quietly.
        if (c.dayAfter != c.storedDay.value_or(0)) {
            test::LogCapture again;
            EXPECT_FALSE(RewardDay(w.world()).isNew(kDay, "the test reward"));
            EXPECT_EQ(again.text(), "");
        }
    }
}

TEST(RewardDay, RecordingMovesTheGuardOnButNeverBack) {
    const struct {
        const char* latest;
        DateTime now;
        const char* latestAfter;
    } cases[] = {
        {"", {2026, 12, 22, 10, 30, 15, 640}, "26122210301530"},
        {"26122210000000", {2026, 12, 23, 9}, "26122309000000"},
        {"26122310000000", {2026, 12, 22, 9}, "26122310000000"},  // a priced claim on a clock set back
        {"garbage", {2026, 12, 22, 9}, "26122209000000"},
        {"99123123595959", {2026, 12, 22, 9}, "26122209000000"},  // too far ahead to be trusted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.latest);
        DayWorld w(c.now);
        if (*c.latest) w.prefs->setString("lastRewardTime", c.latest);
        RewardDay(w.world()).record(kDay, c.now.day);
        EXPECT_EQ(w.prefs->getInt(kDay.name), c.now.day);
        EXPECT_EQ(w.prefs->getString("lastRewardTime"), c.latestAfter);
    }
}

}  // namespace
