/*
 * Builds a headless game from options and drives it by text: a command goes to the protocol as one
 * line and its reply comes back parsed.
 */
#include "tests/support/GameRuntime.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/GameComponents.h"

#include <gtest/gtest.h>

namespace tb::test {

std::unique_ptr<Runtime> makeGameRuntime(uint64_t seed) {
    RuntimeOptions o;
    o.seed = seed;
    return makeGameRuntime(o);
}

std::unique_ptr<Runtime> makeGameRuntime(RuntimeOptions options) {
    registerGameComponents(TypeRegistry::global());
    // Fills in the folder only when none is named, so a test can bring its own content.
    if (options.contentDir.empty()) options.contentDir = TB_SOURCE_CONTENT_DIR;
    return std::make_unique<Runtime>(options);
}

ProtocolSession::ProtocolSession(uint64_t seed) : ProtocolSession([seed] {
    RuntimeOptions o;
    o.seed = seed;
    return o;
}()) {}

// Members are built in declared order, and host and protocol each refer to the one before.
ProtocolSession::ProtocolSession(const RuntimeOptions& options)
    : rt(makeGameRuntime(options)), host(std::make_unique<RuntimeHost>(*rt)), protocol(std::make_unique<ControlProtocol>(*host)) {}

nlohmann::json ProtocolSession::send(const std::string& line) { return nlohmann::json::parse(protocol->handle(line)); }

void ProtocolSession::ok(const nlohmann::json& command) {
    const nlohmann::json reply = send(command.dump());
    // A reply without "ok" counts as a failure.
    EXPECT_TRUE(reply.value("ok", false)) << command.dump() << " -> " << reply.dump();
}

void ProtocolSession::tap(const std::string& object) {
    ok({{"cmd", "tap"}, {"object", object}});
    ok({{"cmd", "step"}, {"frames", 2}});
}

}  // namespace tb::test
