#pragma once

#include "engine/platform/Clock.h"
#include "profile/ProfileKeys.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tb {

class PrefStore;
class World;

// The profile as the game reads and writes it: the engine's PrefStore (one SQLite table "prefs",
// see engine/prefs/PrefStore.h) under the typed keys of profile/ProfileKeys.h, plus the rules that
// more than one reader shares. It holds nothing itself; make one where needed:
//
//     Profile profile = Profile::of(world());
//     profile.add(key::gold, 3000);                       // saturates, never wraps
//     int level = profile.storyLevel("paying as level 0").value_or(0);
//
// A missing key reads 0 or "" as in the store. Readers that need a rule of their own for a value
// that is no level or no mode keep their own fallback: they say what it is in `consequence`, which
// the warning of a damaged profile quotes after naming the key and the value it found.
class Profile {
public:
    explicit Profile(PrefStore& store) : store_(store) {}
    static Profile of(World& world);

    int get(IntKey key) const;                  // 0 when missing or holding a text
    const std::string& get(TextKey key) const;  // "" when missing or holding an integer
    void set(IntKey key, int value);
    void set(TextKey key, std::string_view value);
    // Adds a signed amount and returns the stored sum, which saturates at the 32-bit limits
    // instead of wrapping: gold 2147483000 plus 3000 stays 2147483647. Every change of a counter
    // by an amount goes through here.
    int add(IntKey key, int64_t amount);

    // ---- the story level ("StoryLevel")
    // The text rule of a level, in the profile and in the names of level scenes: a decimal 32-bit
    // integer ("-" and digits, nothing else), or nullopt.
    static std::optional<int> levelNumber(std::string_view text);
    // The game stores it as a decimal text ("18"); a hand-edited profile or a tool may leave an
    // integer, which is read as the number it is. Anything else (empty, "abc", "1.5", beyond 32
    // bits) gives nullopt and a warning naming the key, the value and `consequence`.
    std::optional<int> storyLevel(std::string_view consequence) const;
    // As a text, for labels and rules that compare texts ("20" is a scroll level, "020" is not):
    // the stored text, or the stored integer in decimal.
    std::string storyLevelText() const;
    // A story victory: the level read as a number, plus 1 (saturating), stored as a text. A level
    // that is no number stays as it is, with a warning; returns whether it advanced.
    bool advanceStoryLevel();

    // ---- the arena mode ("MultiplayerMode"); arena scenes are a number 1 to 5 and the mode
    static constexpr std::string_view kArena1v1 = "multiplayer1v1";
    static constexpr std::string_view kArena5 = "multiplayer5";
    static constexpr std::string_view kArena5NoWeapons = "multiplayer5nw";
    // The stored mode when it is one of the three; otherwise (empty, hand-edited) kArena1v1, with
    // a warning saying `consequence` unless the key is simply empty (a fresh profile).
    std::string_view arenaMode(std::string_view consequence) const;

    // ---- times ("spine", "lastRewardTime"): a local time as the text "yyMMddHHmmssmm", two digits
    // each for year, month, day, hour, minute, second, then the minute once more (14 digits).
    static constexpr std::string_view kTimeFormat = "yyMMddHHmmssmm";
    // nullopt when the key is empty; nullopt and a warning naming the key, the value and
    // `consequence` when it holds anything but such a time.
    std::optional<DateTime> time(TextKey key, std::string_view consequence) const;
    void setTime(TextKey key, const DateTime& at);

    // ---- developer mode: the one switch of every tester-only feature
    // On when the profile's "DevMode" is 1 (a settings panel toggles it) or when this run was
    // started with --dev. A player never meets it by accident.
    bool developerMode() const;
    // For this run only, never stored: the app sets it from --dev; tests set it and reset it.
    static void setDeveloperModeForThisRun(bool on);

    PrefStore& store() const { return store_; }

private:
    PrefStore& store_;
};

// An integer result kept within the 32-bit range: the limit it passed, or the value itself.
int saturateToInt(int64_t value);

}  // namespace tb
