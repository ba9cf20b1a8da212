#pragma once

#include "engine/platform/Clock.h"
#include "profile/ProfileKeys.h"

#include <string_view>

namespace tb {

class World;

// The calendar rule of the once-a-day rewards (the daily payout, the reward calendar, the free
// daily offers): a day is the day of the month of the local clock, and today is a new day for a
// reward when the day stored under its key differs. Only the day of the month counts, so the 5th
// of one month and the 5th of the next are the same day.
//
// Two guards keep a reward from being paid twice:
// - a stored day outside 1 to 31 (0 is "never") is no day the game wrote; it is taken as today and
//   written back as today, with one warning, so the reward comes again tomorrow;
// - the profile keeps the time of the latest of these rewards ("lastRewardTime"); while the clock
//   reads an earlier date, no day is new. A guard more than kLongestSetBack ahead of the clock is
//   taken as damaged and ignored (with a warning), so a broken value never withholds the rewards
//   for good.
class RewardDay {
public:
    explicit RewardDay(World& world);

    static constexpr double kLongestSetBackHours = 31 * 24;

    const DateTime& now() const { return now_; }
    int today() const { return now_.day; }

    // Whether today is a new day for the reward whose day is stored under `storedDay`. `what`
    // names the reward in the warning about a damaged day.
    bool isNew(IntKey storedDay, std::string_view what) const;
    // A reward given: `day` under `storedDay`, and the guard moved on to now (never back).
    void record(IntKey storedDay, int day) const;

private:
    World& world_;
    DateTime now_;
};

}  // namespace tb
