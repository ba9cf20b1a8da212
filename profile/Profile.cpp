/*
 * Wraps the preference store with typed access and the shared rules for reading levels, arena
 * modes, times and developer mode. Readers check what is stored, and where it doesn't fit they log
 * a warning and return a fallback or nullopt, leaving the store untouched. Counter changes are
 * computed in 64 bits and narrowed by saturateToInt before they are written.
 */
#include "profile/Profile.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"

#include <spdlog/spdlog.h>

#include <charconv>
#include <climits>
#include <cstdint>
#include <initializer_list>

namespace tb {

namespace {

// One flag for the whole process, shared by every Profile object.
bool developerRun = false;

}  // namespace

int saturateToInt(int64_t value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

Profile Profile::of(World& world) { return Profile(world.prefs()); }

int Profile::get(IntKey key) const { return store_.getInt(key.name); }
const std::string& Profile::get(TextKey key) const { return store_.getString(key.name); }
void Profile::set(IntKey key, int value) { store_.setInt(key.name, value); }
void Profile::set(TextKey key, std::string_view value) { store_.setString(key.name, value); }

int Profile::add(IntKey key, int64_t amount) {
    int64_t wide = 0;
    // The stored value is only 32 bits wide, so an overflow always goes in the direction of the
    // amount's sign. 5 plus INT64_MAX becomes INT64_MAX here, and INT_MAX after the narrowing.
    if (__builtin_add_overflow(static_cast<int64_t>(get(key)), amount, &wide)) wide = amount < 0 ? INT64_MIN : INT64_MAX;
    int sum = saturateToInt(wide);
    set(key, sum);
    return sum;
}

std::optional<int> Profile::levelNumber(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that doesn't fit, so "12a" yields 12 with text left
    // over; the end check refuses it. "020" passes as 20.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> Profile::storyLevel(std::string_view consequence) const {
    // An integer has to be caught first, since the text getter would return "" for it.
    if (store_.typeOf(key::StoryLevel.name) == PrefStore::Type::Int) return store_.getInt(key::StoryLevel.name);
    const std::string& text = get(key::StoryLevel);
    if (std::optional<int> n = levelNumber(text)) return n;
    spdlog::warn("profile: \"{}\" holds \"{}\", not a level number; {}", key::StoryLevel.name, text, consequence);
    return std::nullopt;
}

std::string Profile::storyLevelText() const {
    if (store_.typeOf(key::StoryLevel.name) == PrefStore::Type::Int)
        return std::to_string(store_.getInt(key::StoryLevel.name));
    return get(key::StoryLevel);
}

bool Profile::advanceStoryLevel() {
    std::optional<int> level = storyLevel("the victory leaves it as it is");
    // Widened before the 1 is added, so INT_MAX stays put instead of overflowing. A stored integer
    // 18 comes back as the text "19".
    if (!level) return false;
    set(key::StoryLevel, std::to_string(saturateToInt(static_cast<int64_t>(*level) + 1)));
    return true;
}

std::string_view Profile::arenaMode(std::string_view consequence) const {
    const std::string& mode = get(key::MultiplayerMode);
    // Returns the matching constant rather than the stored string, so the view stays valid when
    // the store changes.
    for (std::string_view known : {kArena1v1, kArena5, kArena5NoWeapons})
        if (mode == known) return known;
    if (!mode.empty())
        spdlog::warn("profile: \"{}\" holds \"{}\", which is no arena mode; {}", key::MultiplayerMode.name, mode,
                     consequence);
    return kArena1v1;
}

std::optional<DateTime> Profile::time(TextKey key, std::string_view consequence) const {
    const std::string& text = get(key);
    if (text.empty()) return std::nullopt;
    if (std::optional<DateTime> at = Clock::parse(text, kTimeFormat)) return at;
    spdlog::warn("profile: \"{}\" holds \"{}\", not a time written as {}; {}", key.name, text, kTimeFormat, consequence);
    return std::nullopt;
}

void Profile::setTime(TextKey key, const DateTime& at) { set(key, Clock::format(at, kTimeFormat)); }

// Turning the run flag off doesn't override a stored 1.
bool Profile::developerMode() const { return developerRun || get(key::DevMode) == 1; }

void Profile::setDeveloperModeForThisRun(bool on) { developerRun = on; }

}  // namespace tb
