/*
 * Tables of inputs and expected results pin down Clock's calendar arithmetic, its text patterns
 * and its modes of telling time. The static functions are checked against each other as well as
 * against the tables: accepted text is formatted back, and a measured difference is added back as
 * hours. A running clock cannot be expected to give an exact reading, so those checks go through
 * within(), which itself relies on addHours.
 */
#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace tb {
namespace {

// The pattern takes exactly fourteen digits: 26122210053005 splits into year 26, month 12, day 22,
// hour 10, minute 05, second 30 and minute 05 again.
constexpr const char* kStamp = "yyMMddHHmmssmm";  // the game's timestamp: minutes written twice

struct ParseCase {
    const char* pattern;
    const char* text;
    std::optional<DateTime> expected;  // nullopt: must be rejected
};

// Fields the pattern does not mention fall back to 1 January 2000 at midnight, so HH:mm on 07:45
// gives 2000-01-01 07:45. A field written twice must carry the same value both times. The minute
// 60 row has 60 in both minute fields, so the range check and not a disagreement has to refuse it.
const std::vector<ParseCase> kParseCases = {
    {kStamp, "26122210053005", DateTime{2026, 12, 22, 10, 5, 30}},
    {kStamp, "24022923595959", DateTime{2024, 2, 29, 23, 59, 59}},  // leap day
    {kStamp, "00010100000000", DateTime{2000, 1, 1, 0, 0, 0}},
    {kStamp, "26122210053006", std::nullopt},   // the two minute fields disagree
    {kStamp, "2612221005300", std::nullopt},    // one digit short
    {kStamp, "261222100530055", std::nullopt},  // one digit too many
    {kStamp, "26x22210053005", std::nullopt},   // not a digit
    {kStamp, "26132210053005", std::nullopt},   // month 13
    {kStamp, "26002210053005", std::nullopt},   // month 0
    {kStamp, "26023010053005", std::nullopt},   // 30 February
    {kStamp, "25022910053005", std::nullopt},   // 29 February outside a leap year
    {kStamp, "26043110053005", std::nullopt},   // 31 April
    {kStamp, "26122224053005", std::nullopt},   // hour 24
    {kStamp, "26122210603060", std::nullopt},   // minute 60
    {kStamp, "26122210056005", std::nullopt},   // second 60
    {kStamp, "", std::nullopt},
    {"yyyy-MM-dd HH:mm:ss", "1999-07-04 08:09:10", DateTime{1999, 7, 4, 8, 9, 10}},
    {"yyyy-MM-dd HH:mm:ss", "1999-07-04T08:09:10", std::nullopt},  // literals must match
    {"dd.MM.yyyy", "01.03.2100", DateTime{2100, 3, 1}},
    {"dd.MM.yyyy", "29.02.2100", std::nullopt},  // 2100 is not a leap year
    {"dd.MM.yyyy", "29.02.2000", DateTime{2000, 2, 29}},
    {"yyyy yy", "2031 31", DateTime{2031, 1, 1}},
    {"yyyy yy", "2031 30", std::nullopt},  // the two year fields disagree
    {"HH:mm", "07:45", DateTime{2000, 1, 1, 7, 45}},
};

TEST(Clock, ParseAcceptsOnlyConsistentRealDatesAndRoundTrips) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(std::string(c.pattern) + " <- '" + c.text + "'");
        const auto parsed = Clock::parse(c.text, c.pattern);
        EXPECT_EQ(parsed, c.expected);
        // Formatting with the same pattern must restore the text exactly, leading zeros included.
        // Rejected rows hold no date and skip this step.
        if (parsed) EXPECT_EQ(Clock::format(*parsed, c.pattern), c.text);
    }
}

// Tokens are case-sensitive: YYYY, DD and hh pass through as plain text, as do brackets and
// slashes. A token may repeat, so mm mm mm at minute 4 gives 04 04 04, and an empty pattern gives
// an empty string.
TEST(Clock, FormatWritesEveryTokenEachTime) {
    const struct {
        DateTime at;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {{2026, 12, 22, 10, 5, 30}, kStamp, "26122210053005"},
        {{2009, 1, 2, 3, 4, 5}, "yyyy-MM-dd HH:mm:ss", "2009-01-02 03:04:05"},
        {{2009, 1, 2, 3, 4, 5}, "[dd/MM/yy] at HH", "[02/01/09] at 03"},
        {{2009, 1, 2, 3, 4, 5}, "mm mm mm", "04 04 04"},
        {{2009, 1, 2, 3, 4, 5}, "no tokens: YYYY DD hh", "no tokens: YYYY DD hh"},
        {{2009, 1, 2, 3, 4, 5}, "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Clock::format(c.at, c.pattern), c.expected) << c.pattern;
}

// Hours may be negative or fractional, and milliseconds survive the shift. Adding 24 hours to noon
// on 28 February lands on the 29th in 2024 but on 1 March in 2025; 2100 behaves like 2025, because
// a century year is a leap year only when 400 divides it.
TEST(Clock, AddHoursRollsOverTheCalendar) {
    const struct {
        DateTime from;
        double hours;
        DateTime expected;
    } cases[] = {
        {{2026, 1, 31, 23, 0, 0}, 1, {2026, 2, 1, 0, 0, 0}},
        {{2026, 12, 31, 23, 30, 0}, 1, {2027, 1, 1, 0, 30, 0}},
        {{2024, 2, 28, 12, 0, 0}, 24, {2024, 2, 29, 12, 0, 0}},
        {{2025, 2, 28, 12, 0, 0}, 24, {2025, 3, 1, 12, 0, 0}},
        {{2024, 3, 1, 0, 0, 0}, -1, {2024, 2, 29, 23, 0, 0}},
        {{2027, 1, 1, 0, 0, 0}, -0.5, {2026, 12, 31, 23, 30, 0}},
        {{2026, 6, 15, 10, 0, 0, 250}, 0.25, {2026, 6, 15, 10, 15, 0, 250}},
        {{2024, 1, 1, 0, 0, 0}, 24 * 366, {2025, 1, 1, 0, 0, 0}},
        {{2100, 2, 28, 0, 0, 0}, 24, {2100, 3, 1, 0, 0, 0}},
        {{2026, 5, 5, 5, 5, 5}, 0, {2026, 5, 5, 5, 5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Clock::format(c.from, "yyyy-MM-dd HH:mm:ss") + " + " + std::to_string(c.hours) + "h");
        EXPECT_EQ(Clock::addHours(c.from, c.hours), c.expected);
    }
}

// The result is signed, negative when `to` is the earlier one. The last row needs 64 bits: the
// years 2000 to 2099 hold 36525 days, or 3155760000 seconds, and the end point is one second short
// of that.
TEST(Clock, MillisecondsBetweenCountsAcrossTheCalendar) {
    const struct {
        DateTime from, to;
        int64_t expected;
    } cases[] = {
        {{2026, 12, 22, 10, 0, 0}, {2026, 12, 22, 11, 0, 0}, 3'600'000},
        {{2026, 12, 31, 23, 59, 59, 500}, {2027, 1, 1, 0, 0, 0}, 500},
        {{2024, 2, 28}, {2024, 3, 1}, 2 * 86'400'000LL},
        {{2025, 2, 28}, {2025, 3, 1}, 86'400'000LL},
        {{2026, 12, 22, 11, 0, 0}, {2026, 12, 22, 10, 0, 0}, -3'600'000},
        {{2000, 1, 1}, {2099, 12, 31, 23, 59, 59}, 3'155'759'999'000LL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Clock::millisecondsBetween(c.from, c.to), c.expected)
            << Clock::format(c.from, "yyyy-MM-dd HH:mm:ss") << " to " << Clock::format(c.to, "yyyy-MM-dd HH:mm:ss");
        // Going back through hours turns the count into a fraction, 500 ms becoming about 0.000139
        // h, so addHours has to arrive at the exact millisecond for the sum to equal `to`.
        EXPECT_EQ(Clock::addHours(c.from, static_cast<double>(c.expected) / 3'600'000.0), c.to);
    }
}

TEST(Clock, ParseIsoTakesATOrASpaceAndOptionalSeconds) {
    const struct {
        const char* text;
        std::optional<DateTime> expected;
    } cases[] = {
        {"2026-12-22T10:00:00", DateTime{2026, 12, 22, 10, 0, 0}},
        {"2026-12-22 10:00:07", DateTime{2026, 12, 22, 10, 0, 7}},
        {"2026-12-22T10:00", DateTime{2026, 12, 22, 10, 0, 0}},
        {"2026-12-22 23:59", DateTime{2026, 12, 22, 23, 59, 0}},
        {"2026-12-22", std::nullopt},
        {"2026-13-01T00:00", std::nullopt},
        {"2026-12-22T10:00:00Z", std::nullopt},
        {"26-12-22T10:00", std::nullopt},
        {"tomorrow", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Clock::parseIso(c.text), c.expected) << c.text;
}

TEST(Clock, CompareOrdersChronologically) {
    const struct {
        DateTime a, b;
        int expected;
    } cases[] = {
        {{2026, 1, 1}, {2026, 1, 1}, 0},
        {{2025, 12, 31, 23, 59, 59, 999}, {2026, 1, 1}, -1},
        {{2026, 2, 1}, {2026, 1, 31, 23}, 1},
        {{2026, 1, 1, 0, 0, 0, 1}, {2026, 1, 1}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Clock::compare(c.a, c.b), c.expected);
        // Swapping the arguments must flip the sign and leave zero as it is, so the table lists
        // one direction per pair.
        EXPECT_EQ(Clock::compare(c.b, c.a), -c.expected);
    }
}

DateTime localNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0. Milliseconds keep their default, so the result
    // is the start of the current second.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// True when `at` lies in [from, from + seconds].
bool within(const DateTime& at, const DateTime& from, double seconds) {
    // Seconds are divided by 3600 because addHours takes hours. The lower bound sits one second
    // early: C++ leaves the order of evaluating arguments open, so in within(clock.now(),
    // localNow(), 5) the clock may be read just before the reference moves on to the next second.
    return at >= Clock::addHours(from, -1 / 3600.0) && at <= Clock::addHours(from, seconds / 3600.0);
}

// The steps share one clock, and each change of mode has to replace what the previous one left
// behind. A fixed clock stands still and can be compared exactly; after setNow or useSystem time
// may move on, hence the five-second window.
TEST(Clock, FixedShiftedAndSystemModes) {
    Clock clock;
    EXPECT_TRUE(within(clock.now(), localNow(), 5));

    const DateTime christmasEve{2026, 12, 24, 18, 0, 0};
    clock.setFixed(christmasEve);
    EXPECT_EQ(clock.now(), christmasEve);
    EXPECT_EQ(clock.dayOfMonth(), 24);
    clock.shiftHours(7);
    // 18:00 plus 7 hours passes midnight, so dayOfMonth has to follow the shifted time. The extra
    // parentheses keep the commas inside the braces from being taken as macro arguments.
    EXPECT_EQ(clock.now(), (DateTime{2026, 12, 25, 1, 0, 0}));
    EXPECT_EQ(clock.dayOfMonth(), 25);

    clock.setNow(christmasEve);
    EXPECT_TRUE(within(clock.now(), christmasEve, 5));
    clock.shiftHours(-48);
    EXPECT_TRUE(within(clock.now(), DateTime{2026, 12, 22, 18, 0, 0}, 5));

    // Returning to system time must drop both the time that was set and the shift of -48 hours;
    // the next shift then counts from the system clock.
    clock.useSystem();
    EXPECT_TRUE(within(clock.now(), localNow(), 5));
    clock.shiftHours(2);
    EXPECT_TRUE(within(clock.now(), Clock::addHours(localNow(), 2), 5));
}

// A leading sign selects an hour shift and other text must parse as an ISO time, which is why a
// bare 5 is refused. The number has to be finite and use up the whole text, so +inf, +5h and +-5
// fail.
TEST(Clock, ApplyOptionTakesAnIsoTimeOrAnHourShift) {
    const DateTime start{2026, 3, 1, 12, 0, 0};
    const struct {
        const char* value;
        bool accepted;
        std::optional<DateTime> expected;  // reading right after, within a few seconds; nullopt: unchanged
    } cases[] = {
        {"+5", true, DateTime{2026, 3, 1, 17, 0, 0}},
        {"-12", true, DateTime{2026, 3, 1, 0, 0, 0}},
        {"+1.5", true, DateTime{2026, 3, 1, 13, 30, 0}},
        {"-36", true, DateTime{2026, 2, 28, 0, 0, 0}},
        {"2030-01-02T03:04:05", true, DateTime{2030, 1, 2, 3, 4, 5}},
        {"2030-01-02 03:04", true, DateTime{2030, 1, 2, 3, 4, 0}},
        {"", false, std::nullopt},
        {"+", false, std::nullopt},
        {"--5", false, std::nullopt},
        {"+-5", false, std::nullopt},
        {"+5h", false, std::nullopt},
        {"5", false, std::nullopt},
        {"+inf", false, std::nullopt},
        {"+nan", false, std::nullopt},
        {"2030-02-30T00:00", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Clock clock;
        clock.setFixed(start);
        EXPECT_EQ(clock.applyOption(c.value), c.accepted);
        // A refused option must leave the clock where it stood, so rows without an expected time
        // are compared with the start.
        EXPECT_TRUE(within(clock.now(), c.expected.value_or(start), 5));
    }
}

}  // namespace
}  // namespace tb
