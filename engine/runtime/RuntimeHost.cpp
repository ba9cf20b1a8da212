/*
 * Steps a running game in frames of fixed length for the control protocol, and passes on or
 * refuses its screenshot requests.
 */
#include "engine/runtime/RuntimeHost.h"

#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

#include <algorithm>

namespace tb {

World& RuntimeHost::world() { return rt_.world(); }

bool RuntimeHost::quitRequested() const { return quit_ || rt_.world().quitRequested(); }

void RuntimeHost::stepFrames(int n) {
    // A larger request is cut without an error; zero or a negative number runs no frame.
    n = std::min(n, options_.maxFramesPerStep);
    for (int i = 0; i < n && !quitRequested(); ++i) rt_.frame(kFrameTime);
}

bool RuntimeHost::screenshot(const std::string& path, std::string& error) {
    if (!options_.screenshots) {
        error = "screenshots are switched off here";
        return false;
    }
    return rt_.screenshot(path, error);
}

}  // namespace tb
