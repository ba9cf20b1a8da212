/*
 * Answers whether a once-a-day reward is due and books it once given. The clock is read once, in
 * the constructor, so one RewardDay judges by the same moment throughout. isNew looks at the
 * reward's own stored day first and turns to the shared guard time only when the days differ;
 * record writes the day, then the guard.
 */
#include "retention/RewardDay.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "profile/Profile.h"

#include <spdlog/spdlog.h>

namespace tb {

namespace {

// The guard as far as it can be trusted: none when it is missing, no time, or too far ahead.
std::optional<DateTime> usableGuard(const Profile& profile, const DateTime& now, bool warn) {
    const std::string& text = profile.get(key::lastRewardTime);
    // The silent way suits record, which replaces an unusable guard anyway.
    std::optional<DateTime> latest = warn ? profile.time(key::lastRewardTime, "no reward time guards the day")
                                          : Clock::parse(text, Profile::kTimeFormat);
    if (!latest) return std::nullopt;
    // The limit is 744 hours, 2,678,400,000 ms, too much for a 32-bit int; a guard exactly that
    // far ahead still counts.
    if (Clock::millisecondsBetween(now, *latest) >
        static_cast<int64_t>(RewardDay::kLongestSetBackHours * 3'600'000)) {
        if (warn)
            spdlog::warn("profile: \"{}\" holds {}, more than {} days ahead of the clock; it is ignored",
                         key::lastRewardTime.name, text, static_cast<int>(RewardDay::kLongestSetBackHours / 24));
        return std::nullopt;
    }
    return latest;
}

DateTime startOfDay(const DateTime& at) { return {at.year, at.month, at.day}; }

}  // namespace

RewardDay::RewardDay(World& world) : world_(world), now_(world.clock().now()) {}

bool RewardDay::isNew(IntKey storedDay, std::string_view what) const {
    Profile profile = Profile::of(world_);
    const bool text = profile.store().typeOf(storedDay.name) == PrefStore::Type::Text;
    const int stored = profile.get(storedDay);
    if (text || stored < 0 || stored > 31) {
        spdlog::warn("profile: \"{}\" holds {}, which is no day of the month; {} counts as given today",
                     storedDay.name, text ? "\"" + profile.get(TextKey{storedDay.name}) + "\"" : std::to_string(stored),
                     what);
        // Written back, so the next call ends at the day comparison and doesn't warn again.
        profile.set(storedDay, today());
        return false;
    }
    if (stored == today()) return false;
    // A clock that reads an earlier date than a reward already given was set back.
    std::optional<DateTime> latest = usableGuard(profile, now_, true);
    // Dates are compared, not times: a guard of 20:00 today doesn't block another reward at 08:00
    // today.
    return !latest || !(startOfDay(now_) < startOfDay(*latest));
}

void RewardDay::record(IntKey storedDay, int day) const {
    Profile profile = Profile::of(world_);
    profile.set(storedDay, day);
    std::optional<DateTime> latest = usableGuard(profile, now_, false);
    if (!latest || *latest < now_) profile.setTime(key::lastRewardTime, now_);
}

}  // namespace tb
