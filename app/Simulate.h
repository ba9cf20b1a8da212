#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tb {

class World;

// The bot logic in the player's place: on every scene with a player's body ("HERO/_BodyMain") a
// BOT of this difficulty goes on that body, so a whole battle plays itself. The player's own
// Controll still moves the body. A scene whose fight has not started 6 s after loading (no
// countdown, or one waiting on a tap) is started by hand.
void enableAutoplay(World& world, int difficulty);

struct SimulateOptions {
    std::string contentDir;
    std::string scene;
    int battles = 1;
    uint64_t seed = 1;                     // battle i plays with seed + i
    std::vector<std::string> profileKeys;  // "KEY=VALUE": an int when VALUE reads as one, else a text
    double maxSeconds = 240;               // game seconds before a battle counts as unfinished
    int difficulty = 8;                    // of the player's autoplay
};

// Plays the battles headless at a fixed 1/60 s frame, a progress line per battle on stderr, and
// prints one JSON object with the outcome on stdout. Returns the exit status: 2 for an unknown
// scene or a malformed key.
int runSimulate(const SimulateOptions& options);

}  // namespace tb
