#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tb {

// A local wall-clock reading. Fields compare in the order written, so <=> sorts chronologically.
struct DateTime {
    int year = 2000;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
    int millisecond = 0;
    auto operator<=>(const DateTime&) const = default;
};

// The device's local clock. Daily rewards and timestamps read it through here so that tests can stop it
// and the --clock option can move it without touching the system clock.
class Clock {
public:
    DateTime now() const;
    int dayOfMonth() const { return now().day; }

    // Time stands still at this value (tests); shiftHours() still moves it.
    void setFixed(const DateTime& at);
    // The clock reads `at` now and runs on in real time from there.
    void setNow(const DateTime& at);
    // Adds to the current offset (or moves a fixed time); negative goes back.
    void shiftHours(double hours);
    void useSystem();
    // The --clock option: an ISO time ("2026-12-22T10:00") for setNow, or "+N" / "-N" hours for shiftHours.
    // Returns false, leaving the clock alone, on anything else.
    bool applyOption(std::string_view value);

    // Pattern tokens: yyyy, yy, MM, dd, HH, mm, ss; every other character is literal. A token may repeat
    // (the game's timestamps use "yyMMddHHmmssmm", minutes twice): format writes it each time, parse insists
    // that every occurrence agrees. parse reads exactly two digits per token (four for yyyy), takes yy as
    // 2000 + yy, rejects impossible dates and leftover text; fields the pattern lacks read 2000-01-01
    // 00:00:00.
    static std::string format(const DateTime& at, std::string_view pattern);
    static std::optional<DateTime> parse(std::string_view text, std::string_view pattern);
    // "2026-12-22T10:00:00"; a space may stand for the T and the seconds may be left out.
    static std::optional<DateTime> parseIso(std::string_view text);
    // Calendar arithmetic on a valid date: months, years and leap days roll over; milliseconds are kept.
    static DateTime addHours(const DateTime& at, double hours);
    // How long from `from` to `to` on the calendar, in milliseconds; negative when `to` is earlier.
    static int64_t millisecondsBetween(const DateTime& from, const DateTime& to);
    static int compare(const DateTime& a, const DateTime& b);  // -1, 0 or 1
    static bool isValid(const DateTime& at);

private:
    enum class Mode { System, Fixed, Offset };
    static DateTime systemNow();

    Mode mode_ = Mode::System;
    DateTime fixed_;
    int64_t offsetMs_ = 0;
};

}  // namespace tb
