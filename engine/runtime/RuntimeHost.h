#pragma once

#include "engine/control/ControlProtocol.h"

#include <string>

namespace tb {

class Runtime;

struct RuntimeHostOptions {
    // The most frames one "step" runs; a fuzzer keeps it small, since a few frames show the same
    // faults as a million.
    int maxFramesPerStep = 1000000;
    // false: "screenshot" is refused (a fuzzer must not write files where its input says).
    bool screenshots = true;
};

// The automation protocol's view of a running game: a stepped frame is 1/60 s, a screenshot is
// drawn offscreen. The app, the tests and the fuzzers all drive the game through this one host.
class RuntimeHost : public ControlHost {
public:
    static constexpr float kFrameTime = 1.f / 60;

    explicit RuntimeHost(Runtime& rt, RuntimeHostOptions options = {}) : rt_(rt), options_(options) {}
    World& world() override;
    // Stops early once "quit" has been asked for.
    void stepFrames(int n) override;
    bool screenshot(const std::string& path, std::string& error) override;
    void quit() override { quit_ = true; }
    // The protocol's "quit", or the game's own (World::Quit).
    bool quitRequested() const;

private:
    Runtime& rt_;
    RuntimeHostOptions options_;
    bool quit_ = false;
};

}  // namespace tb
