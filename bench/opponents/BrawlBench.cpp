// The developers' brawl (scenes/dev/Brawl) with 5, 20, 50 and 100 bot fighters, each with a
// roped catalogue weapon and driven by the bot logic, headless, in the scene's 120 by 70 field.
// Per fixed step: the engine's frame of one step, beside bare Box2D stepping fresh copies of the
// same bodies and joints as the fight goes on (the same bullets as the engine's step chose, and
// none at all); and the longest frames of the 100-fighter scene drawn to the null device as a
// headless game runs it, at 1/60 s.
//
// Figures: see /bench/README.md.

#include "bench/support/CopyWorld.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"
#include "game/GameComponents.h"
#include "opponents/BrawlSpawner.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace tb;

namespace {

constexpr int kWarmUp = 360;  // past the countdown, the nearest fighters already mixing
// Every run covers the same minute of the fight: left to run as long as it likes, a benchmark
// would measure a field that its fallen fighters have emptied.
constexpr int kSteps = 3000;

// The scene's player and its weapon spawner go; n bots fight alone.
std::unique_ptr<Runtime> brawl(int n, bool draw) {
    registerGameComponents(TypeRegistry::global());
    spdlog::set_level(spdlog::level::warn);
    RuntimeOptions o;
    o.contentDir = TB_SOURCE_CONTENT_DIR;
    o.seed = 3;
    o.draw = draw;
    auto rt = std::make_unique<Runtime>(o);
    World& w = rt->world();
    w.LoadSceneNow("Brawl");
    w.Destroy(w.Find("HERO"));
    w.Destroy(w.Find("weaponSpawn"));
    w.Find("_MainConfig")->GetComponent<BrawlSpawner>()->fighters = n;
    for (int i = 0; i < kWarmUp; ++i) rt->frame(1.f / 60);
    return rt;
}

// One fixed step per frame, no drawing: the figure to set beside the bare steps.
void BM_Brawl(benchmark::State& state) {
    auto rt = brawl(static_cast<int>(state.range(0)), false);
    World& w = rt->world();
    const ContinuousCollision::Figures before = w.physics().continuousCollision().figures();
    bench::runFramesAgainstTheirStep(state, w, [&] { rt->frame(w.time().fixedDeltaTime); });
    const ContinuousCollision::Figures& after = w.physics().continuousCollision().figures();
    const double steps = std::max(1, after.steps - before.steps);
    state.counters["bullets_per_step"] = (after.bulletBodySteps - before.bulletBodySteps) / steps;
    state.counters["continuous_share"] = (after.continuousSteps - before.continuousSteps) / steps;
    state.counters["bodies"] = w.physics().b2().GetBodyCount();
}
BENCHMARK(BM_Brawl)->Arg(5)->Arg(20)->Arg(50)->Arg(100)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

// Bare Box2D over fresh copies of the same fight, bullets as the engine's step chose them.
void BM_BrawlBareBox2D(benchmark::State& state) {
    auto rt = brawl(static_cast<int>(state.range(0)), false);
    World& w = rt->world();
    bench::stepBareCopiesAlong(state, w, [&] { rt->frame(w.time().fixedDeltaTime); });
}
BENCHMARK(BM_BrawlBareBox2D)->Arg(5)->Arg(20)->Arg(50)->Arg(100)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

// The same without a single bullet: what the physics costs when nothing sweeps between bodies.
void BM_BrawlBareBox2DNoBullets(benchmark::State& state) {
    auto rt = brawl(static_cast<int>(state.range(0)), false);
    World& w = rt->world();
    bench::stepBareCopiesAlong(state, w, [&] { rt->frame(w.time().fixedDeltaTime); }, false);
}
BENCHMARK(BM_BrawlBareBox2DNoBullets)->Arg(5)->Arg(20)->Arg(50)->Arg(100)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

// Whole frames of 1/60 s drawn to the null device, as a headless game plays the scene: the
// longest and the 99th percentile.
void BM_BrawlFrames(benchmark::State& state) {
    auto rt = brawl(static_cast<int>(state.range(0)), true);
    std::vector<double> ms;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        rt->frame(1.f / 60);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["max_ms"] = ms.empty() ? 0 : ms.back();
    state.counters["p99_ms"] = ms.empty() ? 0 : ms[ms.size() * 99 / 100];
    state.counters["frames"] = static_cast<double>(ms.size());
}
BENCHMARK(BM_BrawlFrames)->Arg(100)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

}  // namespace
