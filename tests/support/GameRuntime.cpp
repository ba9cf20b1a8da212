#include "tests/support/GameRuntime.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/GameComponents.h"

#include <gtest/gtest.h>

namespace tb::test {

std::unique_ptr<Runtime> makeGameRuntime(uint64_t seed) {
    registerGameComponents(TypeRegistry::global());
    RuntimeOptions o;
    o.contentDir = TB_SOURCE_CONTENT_DIR;
    o.seed = seed;
    return std::make_unique<Runtime>(o);
}

ProtocolSession::ProtocolSession(uint64_t seed)
    : rt(makeGameRuntime(seed)), host(std::make_unique<RuntimeHost>(*rt)), protocol(std::make_unique<ControlProtocol>(*host)) {}

nlohmann::json ProtocolSession::send(const std::string& line) { return nlohmann::json::parse(protocol->handle(line)); }

void ProtocolSession::ok(const nlohmann::json& command) {
    const nlohmann::json reply = send(command.dump());
    EXPECT_TRUE(reply.value("ok", false)) << command.dump() << " -> " << reply.dump();
}

void ProtocolSession::tap(const std::string& object) {
    ok({{"cmd", "tap"}, {"object", object}});
    ok({{"cmd", "step"}, {"frames", 2}});
}

}  // namespace tb::test
