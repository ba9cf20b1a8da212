#pragma once

#include <cstdint>
#include <string>

namespace tb {

struct SoakTapsOptions {
    std::string contentDir;
    std::string scene;       // where the run starts and where it returns after another scene played
    int frames = 10000;
    uint64_t seed = 1;       // of the game's random generator and of the taps
    int battleFrames = 300;  // frames another scene, reached by a tap, plays before `scene` is loaded again
};

// A restless player, headless at a fixed 1/60 s frame: every few frames a tap (press on one frame,
// release on the next, as a finger would) on a random button on screen — an active object tagged
// "Button" or an active UI button — or, now and then, anywhere on the screen. When a tap has taken
// the game to another scene (a battle), that scene plays on under the same taps for battleFrames
// frames, then the start scene is loaded again. Prints one JSON object (frames, taps, the buttons
// tapped, the scenes loaded, memory after the first tenth of the frames, at the end and at its peak)
// on stdout. Returns the exit status: 2 when the content has no such scene.
int runSoakTaps(const SoakTapsOptions& options);

}  // namespace tb
