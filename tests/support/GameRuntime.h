#pragma once

// The whole game over the shipped content, headless, and a host that drives it through the
// automation protocol as the app does.

#include "engine/control/ControlProtocol.h"
#include "engine/runtime/Runtime.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace tb::test {

// A headless game over content/ with an in-memory profile.
std::unique_ptr<Runtime> makeGameRuntime(uint64_t seed = 1);

class RuntimeHost : public ControlHost {
public:
    explicit RuntimeHost(Runtime& rt) : rt_(rt) {}
    World& world() override;
    void stepFrames(int n) override;
    bool screenshot(const std::string& path, std::string& error) override;
    void quit() override { quit_ = true; }
    bool quitRequested() const { return quit_; }

private:
    Runtime& rt_;
    bool quit_ = false;
};

// A game, its host and the protocol: send a line, get the parsed reply.
struct ProtocolSession {
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<RuntimeHost> host;
    std::unique_ptr<ControlProtocol> protocol;

    explicit ProtocolSession(uint64_t seed = 1);
    nlohmann::json send(const std::string& line);
};

}  // namespace tb::test
