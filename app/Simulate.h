#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tb {

class ContentDb;
class World;

// The bot logic in the player's place: on every scene with a player's body ("HERO/_BodyMain") a
// BOT of this difficulty goes on that body, so a whole battle plays itself. The player's own
// Controll still moves the body. A scene whose fight has not started 6 s after loading (no
// countdown, or one waiting on a tap) is started by hand.
void enableAutoplay(World& world, int difficulty);

// Every battle scene of the content, in the index's order: the story levels ("7"), the survival
// scenes ("3Survival") and the arenas ("2multiplayer1v1", "4multiplayer5", "5multiplayer5nw").
// The training room has no end and is not one of them.
std::vector<std::string> battleScenes(const ContentDb& content);

class PrefStore;

// VALUE of a --profile-key: an integer when it reads as one, else a text; in double quotes it is
// always a text, for the keys the game stores as text ("StoryLevel" "18").
void writeProfileValue(PrefStore& prefs, const std::string& key, const std::string& value);

struct SimulateOptions {
    std::string contentDir;
    std::vector<std::string> scenes;       // battle i plays scenes[i % size]
    bool allBattleScenes = false;          // scenes: every battle scene of the content instead
    int battles = 1;
    uint64_t seed = 1;                     // battle i plays with seed + i
    std::vector<std::string> profileKeys;  // "KEY=VALUE": see writeProfileValue
    double maxSeconds = 240;               // game seconds before a battle counts as unfinished
    int difficulty = 8;                    // of the player's autoplay
    int memoryBaseline = 100;              // the battle after which the baseline memory figure is read
};

// Plays the battles headless at a fixed 1/60 s frame, a progress line per battle on stderr, and
// prints one JSON object with the outcome on stdout, with the process's memory after the baseline
// battle, at the end and at its peak. Returns the exit status: 2 for an unknown scene or a malformed key.
int runSimulate(const SimulateOptions& options);

}  // namespace tb
