// The content loader on arbitrary scene files: every byte string must end in a built scene or in
// problems that name the file, never in a crash.

#include "engine/content/ContentDb.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/runtime/EngineWorld.h"
#include "game/GameComponents.h"

#include <spdlog/spdlog.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ContentDb* db = [] {
        spdlog::set_level(spdlog::level::off);
        registerGameComponents(TypeRegistry::global());
        auto* d = new ContentDb(TB_SOURCE_CONTENT_DIR);
        std::vector<ContentProblem> ignored;
        d->load(ignored);
        return d;
    }();
    std::vector<ContentProblem> problems;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const SceneAsset* scene = db->addSceneText("fuzz.json", text, problems, true);
    if (!scene) return 0;
    Services s;
    s.content = db;
    EngineWorld w(s);
    ObjectBuilder(w, &problems, false).buildScene(*scene);
    return 0;
}
