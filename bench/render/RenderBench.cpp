#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Draw2D.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/ShapeSprite.h"
#include "engine/render/TextCache.h"

namespace tb {
namespace {

const std::string kContent = TB_SOURCE_CONTENT_DIR;

SpriteDef loadDef(const std::string& name) {
    std::ifstream in(kContent + "/sprites/" + name + ".json");
    std::vector<ContentProblem> problems;
    return parseSpriteDef(nlohmann::json::parse(in), problems, name).value_or(SpriteDef{});
}

// The first-use cost of a shape sprite.
void BM_RasterizeSprite(benchmark::State& state, const char* name) {
    const SpriteDef def = loadDef(name);
    for (auto _ : state) benchmark::DoNotOptimize(rasterize(def));
    state.counters["pixels"] = def.width * def.height;
}
BENCHMARK_CAPTURE(BM_RasterizeSprite, crate_64, "engine/crate")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RasterizeSprite, button_256x96, "ui/button_green")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RasterizeSprite, panel_256, "ui/panel")->Unit(benchmark::kMicrosecond);
// The reward panel's backdrop and edge: the two largest sprites the victory screen shows first.
BENCHMARK_CAPTURE(BM_RasterizeSprite, backdrop_1025x440, "results/backdrop")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RasterizeSprite, frame_1025x440, "results/frame")->Unit(benchmark::kMicrosecond);

// A rope as the battle draws it each frame: building the mesh, no pixels.
void BM_RopePolyline(benchmark::State& state) {
    NullRenderDevice device(1920, 1080);
    std::vector<glm::vec2> rope;
    for (int i = 0; i < state.range(0); ++i)
        rope.push_back({100.f + i * 12.f, 500.f + 40.f * std::sin(i * 0.3f)});
    const auto join = static_cast<LineJoin>(state.range(1));
    for (auto _ : state) drawPolyline(device, rope, 4, kWhite, join);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RopePolyline)->Args({32, 0})->Args({128, 0})->Args({32, 1});

// Discs through SDL's software renderer: what headless screenshots pay per shape.
void BM_OffscreenCircles(benchmark::State& state) {
    auto device = makeOffscreenRenderDevice(512, 512);
    for (auto _ : state) {
        device->beginFrame(kBlack);
        for (int i = 0; i < 100; ++i)
            fillCircle(*device, {float(20 + (i % 10) * 48), float(20 + (i / 10) * 48)}, 20, kWhite);
        device->endFrame();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_OffscreenCircles)->Unit(benchmark::kMillisecond);

// A text that is already cached, and a countdown whose text changes every call.
void BM_TextCacheHit(benchmark::State& state) {
    NullRenderDevice device(1920, 1080);
    TextCache cache(device, kContent + "/fonts");
    cache.get("Round 1", 32, true, 2);
    for (auto _ : state) benchmark::DoNotOptimize(cache.get("Round 1", 32, true, 2));
}
BENCHMARK(BM_TextCacheHit);

void BM_TextCacheChangingText(benchmark::State& state) {
    NullRenderDevice device(1920, 1080);
    TextCache cache(device, kContent + "/fonts", 64);
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(cache.get(std::to_string(n++ % 10000), 48, true, 2));
}
BENCHMARK(BM_TextCacheChangingText)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tb
