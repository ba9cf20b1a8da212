#pragma once

// The whole game over the shipped content, headless, driven through the automation protocol as
// the app drives it.

#include "engine/control/ControlProtocol.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeHost.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace tb::test {

// A headless game over content/ with an in-memory profile.
std::unique_ptr<Runtime> makeGameRuntime(uint64_t seed = 1);
// The same with other options (a screen size, an offscreen device); content/ when they name none.
std::unique_ptr<Runtime> makeGameRuntime(RuntimeOptions options);

// A game, its host and the protocol: send a line, get the parsed reply.
struct ProtocolSession {
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<RuntimeHost> host;
    std::unique_ptr<ControlProtocol> protocol;

    explicit ProtocolSession(uint64_t seed = 1);
    explicit ProtocolSession(const RuntimeOptions& options);
    nlohmann::json send(const std::string& line);
    // Sends a command that must succeed; a failure fails the test, naming the command and the reply.
    void ok(const nlohmann::json& command);
    // A tap on the object, then two frames.
    void tap(const std::string& object);
};

}  // namespace tb::test
