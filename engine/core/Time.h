#pragma once

#include <cstdint>

namespace tb {

// Read by components during callbacks. Scaled values stop while timeScale is 0.
struct Time {
    float deltaTime = 0;            // scaled seconds of this frame
    float unscaledDeltaTime = 0;    // real seconds of this frame (fixed in headless runs)
    float fixedDeltaTime = 0.02f;   // length of one physics step, 50 Hz
    double time = 0;                // scaled seconds since start
    double unscaledTime = 0;        // frame-time seconds since start, unscaled
    double realtimeSinceStartup = 0;
    float timeScale = 1;            // global; survives scene loads
    // A full-screen layer above the game (an ad) stops it: while set, frames run as at time scale 0
    // and timeScale keeps whatever the game last wrote, so closing the layer changes nothing the
    // game decided meanwhile (an offer that froze the battle stays frozen).
    bool held = false;
    int maxStepsPerFrame = 8;       // physics catch-up cap, so a slow frame cannot spiral
    uint64_t frameCount = 0;
};

}  // namespace tb
