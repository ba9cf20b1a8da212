// The automation protocol's line parser on arbitrary lines: every line gets one JSON reply with
// "ok", and the game goes on.

#include "engine/control/ControlProtocol.h"
#include "engine/core/World.h"
#include "engine/runtime/RuntimeHost.h"
#include "fuzz/FuzzGame.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Runtime* rt = &fuzzedGame();
    // A fuzzed "step" may ask for a million frames; a few show the same faults. A new host for
    // every input, so one input's "quit" does not stop the next one's frames.
    RuntimeHost host(*rt, {.maxFramesPerStep = 3, .screenshots = false});
    ControlProtocol protocol(host);
    rt->world().time().timeScale = 1;
    rt->world().LoadSceneNow("EngineDemo");
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string reply = protocol.handle(text.substr(start, end - start));
        auto j = nlohmann::json::parse(reply, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("ok")) std::abort();
        start = end + 1;
    }
    return 0;
}
