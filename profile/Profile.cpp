#include "profile/Profile.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"

#include <spdlog/spdlog.h>

#include <charconv>
#include <climits>
#include <initializer_list>
#include <utility>

namespace tb {

namespace {

bool developerRun = false;

// The story level's text rule: a decimal 32-bit integer, an optional "-" and digits, nothing else.
std::optional<int> decimal(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

BuiltKey<int> intKey(std::string_view prefix, std::string_view number) {
    std::string text(prefix);
    text.append(number);
    return BuiltKey<int>(std::move(text));
}

}  // namespace

namespace key {

BuiltKey<int> skinOwned(int index) { return intKey("s", std::to_string(index)); }
BuiltKey<std::string> record(std::string_view number) { return BuiltKey<std::string>(std::string(number)); }
BuiltKey<int> fireLevel(std::string_view number) { return intKey("f", number); }
BuiltKey<int> achievement(int number) { return intKey("ach", std::to_string(number)); }
BuiltKey<int> shopSlot(int slot) { return intKey("weaponShop", std::to_string(slot)); }

}  // namespace key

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
    int sum = saturateToInt(static_cast<int64_t>(get(key)) + amount);
    set(key, sum);
    return sum;
}

std::optional<int> Profile::storyLevel(std::string_view consequence) const {
    if (store_.typeOf(key::StoryLevel.name) == PrefStore::Type::Int) return store_.getInt(key::StoryLevel.name);
    const std::string& text = get(key::StoryLevel);
    if (std::optional<int> n = decimal(text)) return n;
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
    if (!level) return false;
    set(key::StoryLevel, std::to_string(saturateToInt(static_cast<int64_t>(*level) + 1)));
    return true;
}

std::string_view Profile::arenaMode(std::string_view consequence) const {
    const std::string& mode = get(key::MultiplayerMode);
    for (std::string_view known : {kArena1v1, kArena5, kArena5NoWeapons})
        if (mode == known) return known;
    if (!mode.empty())
        spdlog::warn("profile: \"{}\" holds \"{}\", which is no arena mode; {}", key::MultiplayerMode.name, mode,
                     consequence);
    return kArena1v1;
}

bool Profile::developerMode() const { return developerRun || get(key::DevMode) == 1; }

void Profile::setDeveloperModeForThisRun(bool on) { developerRun = on; }

}  // namespace tb
