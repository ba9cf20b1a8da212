/*
 * Keeps an adjustable clock by turning DateTime fields into milliseconds since 1970 and back. toMs
 * and fromMs are the bridge: offsets, shifts and differences are worked out on that count, so
 * month ends and leap days need no cases of their own. now() reads the device, a stopped value or
 * the device plus offsetMs_, as mode_ says. format and parse walk a pattern with the same token
 * table, so what one writes in a four-digit year the other can read. The count carries no time
 * zone; it is local time laid on a plain calendar.
 */
#include "engine/platform/Clock.h"

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iterator>

namespace tb {

namespace {

constexpr int64_t kMsPerDay = 86'400'000;
// Ten thousand years: any longer shift leaves the years a date can be written in.
constexpr double kMaxShiftHours = 10'000.0 * 366 * 24;

// Days since 1970-01-01 in the proleptic Gregorian calendar (Howard Hinnant's civil-date algorithms).
int64_t daysFromCivil(int64_t y, int m, int d) {
    // Years run from March here, which puts the leap day last and keeps it from shifting the other
    // months. January and February therefore belong to the year before.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are moved down first: -1 gives era -1 and
    // yoe 399, never a negative yoe.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // March counts as month 0 and February as 11; (153 * month + 2) / 5 is the number of days
    // before that month.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01.
    // For 2000-03-01 the era is 5 and doe is 0, giving 730485 - 719468 = 11017.
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil. It writes year, month and day and leaves the time fields of out
// alone.
void civilFromDays(int64_t z, DateTime& out) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. Day 1460 is the leap day ending the era's
    // fourth year: (1460 - 1) / 365 gives 3, where a plain division would give 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year that daysFromCivil took them from. The
    // month must be set before this line.
    out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2));
}

// Reads the fields as they stand, with no zone or daylight saving rule. The 60LL makes the time of
// day 64-bit arithmetic.
int64_t toMs(const DateTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * kMsPerDay +
           ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + t.millisecond;
}

DateTime fromMs(int64_t ms) {
    int64_t days = ms / kMsPerDay;
    int64_t rest = ms % kMsPerDay;
    // A moment before 1970 leaves a negative remainder, so a day is borrowed. -1 ms becomes day -1
    // with 86'399'999 ms left: 1969-12-31 23:59:59.999.
    if (rest < 0) {
        rest += kMsPerDay;
        --days;
    }
    DateTime out;
    civilFromDays(days, out);
    out.hour = static_cast<int>(rest / 3'600'000);
    out.minute = static_cast<int>(rest / 60'000 % 60);
    out.second = static_cast<int>(rest / 1000 % 60);
    out.millisecond = static_cast<int>(rest % 1000);
    return out;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1..12, since it indexes the table directly.
int daysInMonth(int y, int m) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Count must stay last: parse sizes its array of seen values by it.
enum class Field { FullYear, ShortYear, Month, Day, Hour, Minute, Second, Count };

struct Token {
    std::string_view text;
    Field field;
};

// Longer tokens first, so "yyyy" is not read as two "yy".
constexpr std::array<Token, 7> kTokens{{{"yyyy", Field::FullYear},
                                        {"yy", Field::ShortYear},
                                        {"MM", Field::Month},
                                        {"dd", Field::Day},
                                        {"HH", Field::Hour},
                                        {"mm", Field::Minute},
                                        {"ss", Field::Second}}};

// pos must not exceed the pattern's length, or substr throws. Near the end substr comes out
// shorter and simply fails to match. The pointer is into the constant table, so it stays valid.
const Token* tokenAt(std::string_view pattern, size_t pos) {
    for (const Token& token : kTokens)
        if (pattern.substr(pos, token.text.size()) == token.text) return &token;
    return nullptr;
}

int fieldOf(const DateTime& t, Field field) {
    switch (field) {
        case Field::FullYear: return t.year;
        // The second modulo keeps a negative year in 0..99: -1 reads as 99.
        case Field::ShortYear: return ((t.year % 100) + 100) % 100;
        case Field::Month: return t.month;
        case Field::Day: return t.day;
        case Field::Hour: return t.hour;
        case Field::Minute: return t.minute;
        case Field::Second: return t.second;
        case Field::Count: break;
    }
    return 0;
}

}  // namespace

DateTime Clock::systemNow() {
    const auto now = std::chrono::system_clock::now();
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // Rounds down rather than toward zero, to agree with the milliseconds below: -1 ms is second
    // -1 plus 999 ms.
    std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0));
    std::tm local{};
    localtime_r(&seconds, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
            // A leap second reads as :59 so the value stays a valid DateTime.
            local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(((ms % 1000) + 1000) % 1000)};
}

DateTime Clock::now() const {
    switch (mode_) {
        case Mode::System: return systemNow();
        case Mode::Fixed: return fixed_;
        case Mode::Offset: return fromMs(toMs(systemNow()) + offsetMs_);
    }
    return systemNow();
}

// offsetMs_ is zero in every mode but Offset, so a later shift never starts from an old offset.
void Clock::setFixed(const DateTime& at) {
    mode_ = Mode::Fixed;
    fixed_ = at;
    offsetMs_ = 0;
}

void Clock::setNow(const DateTime& at) {
    // The offset is taken between local readings, so it survives as "this many ms ahead of the device".
    mode_ = Mode::Offset;
    offsetMs_ = toMs(at) - toMs(systemNow());
}

void Clock::shiftHours(double hours) {
    if (mode_ == Mode::Fixed) {
        // A stopped clock is moved directly and stays stopped; switching to Offset would set it
        // running.
        fixed_ = addHours(fixed_, hours);
        return;
    }
    mode_ = Mode::Offset;
    // Shifts add up: +2 and then -0.5 leave 5'400'000 ms. From the system clock the sum starts at
    // zero.
    offsetMs_ += std::llround(hours * 3'600'000.0);
}

void Clock::useSystem() {
    mode_ = Mode::System;
    offsetMs_ = 0;
}

bool Clock::applyOption(std::string_view value) {
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
        // from_chars takes no leading '+', and "--5" must not pass as a shift of -(-5).
        std::string_view digits = value.substr(1);
        // Requiring a digit or a point also keeps out "inf" and "nan", which from_chars would
        // accept.
        if (digits.empty() ||
            !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
            return false;
        double hours = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), hours);
        // The number must use up the text, so "+5h" is refused. The limit also keeps the product
        // with 3'600'000 near 3.2e14 at most, well within int64_t, before it is rounded below.
        if (ec != std::errc() || end != digits.data() + digits.size() || !(hours <= kMaxShiftHours)) return false;
        if (value.front() == '-') hours = -hours;
        // A shift to before year 1 or past 9999 cannot be written as a date: surely a mistake.
        DateTime after = addHours(now(), hours);
        // Tried on a copy first, so a refused shift changes nothing.
        if (after.year < 1 || after.year > 9999) return false;
        shiftHours(hours);
        return true;
    }
    if (auto at = parseIso(value)) {
        setNow(*at);
        return true;
    }
    return false;
}

std::string Clock::format(const DateTime& at, std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size() + 4);
    for (size_t pos = 0; pos < pattern.size();) {
        if (const Token* token = tokenAt(pattern, pos)) {
            // The token's length is the minimum width: month 3 under "MM" gives "03", year 26
            // under "yyyy" gives "0026".
            fmt::format_to(std::back_inserter(out), "{:0{}d}", fieldOf(at, token->field), token->text.size());
            pos += token->text.size();
        } else {
            out += pattern[pos++];
        }
    }
    return out;
}

std::optional<DateTime> Clock::parse(std::string_view text, std::string_view pattern) {
    // A slot stays empty until its token is read, which tells a missing field from one that reads
    // 0.
    std::array<std::optional<int>, static_cast<size_t>(Field::Count)> seen;
    size_t at = 0;
    for (size_t pos = 0; pos < pattern.size();) {
        const Token* token = tokenAt(pattern, pos);
        if (!token) {
            if (at >= text.size() || text[at] != pattern[pos]) return std::nullopt;
            ++at;
            ++pos;
            continue;
        }
        const size_t width = token->text.size();
        // at never passes the end of text, so this subtraction cannot wrap.
        if (text.size() - at < width) return std::nullopt;
        int value = 0;
        for (size_t i = 0; i < width; ++i) {
            const char c = text[at + i];
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        auto& slot = seen[static_cast<size_t>(token->field)];
        if (slot && *slot != value) return std::nullopt;
        slot = value;
        at += width;
        pos += width;
    }
    if (at != text.size()) return std::nullopt;

    auto get = [&](Field f) { return seen[static_cast<size_t>(f)]; };
    DateTime out;
    if (auto full = get(Field::FullYear)) {
        // With both year tokens present the short one must match the last two digits: 2026 goes
        // with 26 only.
        if (auto two = get(Field::ShortYear); two && *full % 100 != *two) return std::nullopt;
        out.year = *full;
    } else if (auto two = get(Field::ShortYear)) {
        out.year = 2000 + *two;
    }
    out.month = get(Field::Month).value_or(1);
    out.day = get(Field::Day).value_or(1);
    out.hour = get(Field::Hour).value_or(0);
    out.minute = get(Field::Minute).value_or(0);
    out.second = get(Field::Second).value_or(0);
    // The digits alone allow month 13 or February 30; this turns them away.
    if (!isValid(out)) return std::nullopt;
    return out;
}

std::optional<DateTime> Clock::parseIso(std::string_view text) {
    // A form must match the whole text, so their order does not matter: "2026-12-22T10:00" runs
    // out at the first form's last colon and matches the third.
    static constexpr std::array<std::string_view, 4> kForms{"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss",
                                                            "yyyy-MM-ddTHH:mm", "yyyy-MM-dd HH:mm"};
    for (std::string_view form : kForms)
        if (auto at = parse(text, form)) return at;
    return std::nullopt;
}

DateTime Clock::addHours(const DateTime& at, double hours) {
    return fromMs(toMs(at) + std::llround(hours * 3'600'000.0));
}

int64_t Clock::millisecondsBetween(const DateTime& from, const DateTime& to) { return toMs(to) - toMs(from); }

int Clock::compare(const DateTime& a, const DateTime& b) {
    const auto order = a <=> b;
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool Clock::isValid(const DateTime& at) {
    // The month is tested first because daysInMonth indexes its table with it.
    return at.month >= 1 && at.month <= 12 && at.day >= 1 && at.day <= daysInMonth(at.year, at.month) &&
           at.hour >= 0 && at.hour <= 23 && at.minute >= 0 && at.minute <= 59 && at.second >= 0 &&
           at.second <= 59 && at.millisecond >= 0 && at.millisecond <= 999;
}

}  // namespace tb
