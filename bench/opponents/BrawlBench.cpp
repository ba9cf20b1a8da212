// The developers' brawl (scenes/dev/Brawl) with 5, 20, 50 and 100 bot fighters, each with a
// roped catalogue weapon and driven by the bot logic, headless, in the scene's 120 by 70 field.
// Per fixed step: the engine's frame of one step, beside bare Box2D stepping fresh copies of the
// same bodies and joints as the fight goes on (the same bullets as the engine's step chose, and
// none at all); and the longest frames of the 100-fighter scene drawn to the null device as a
// headless game runs it, at 1/60 s.
//
// Figures (15-core machine shared with other builds, one core by taskset, median of 3 runs;
// processor time per step; bullets per step 0.9 / 3.9 / 10.7 / 29.9):
//   fighters   engine frame   bare, same bullets   bare, no bullets
//   5          52 us          33 us                29 us
//   20         242 us         145 us               137 us
//   50         747 us         420 us               389 us
//   100        2350 us        1263 us              1051 us     (1.5 to 1.9 times the same bullets)
// Processor times swing by a third between runs on a shared machine; instruction counts do not:
// at 100 fighters a frame costs 1.26 times its own Box2D step (it was 1.89 times while the main
// camera was looked up by building the whole scene order and the component lists were remade
// from the whole scene whenever effects came and went). The rest of the difference is the
// engine's own Box2D step, larger than the bare copies': they coast for their ten steps,
// unsteered, while the engine's fighters are driven into each other. Frames of the 100-fighter
// scene: longest 6.7 to 10 ms, 99th percentile 5.2 to 8.1 ms (three runs).

#include "bench/support/CopyWorld.h"
#include "battle/Stats.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"
#include "game/GameComponents.h"
#include "opponents/BrawlSpawner.h"
#include "profile/Profile.h"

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
// Every run covers the same minute of the fight, in which nobody falls: the fighters are made
// too tough to, so each figure is for its whole number of fighters.
constexpr int kSteps = 3000;

// The scene's player and its weapon spawner go; n bots fight alone.
std::unique_ptr<Runtime> brawl(int n, bool draw) {
    registerGameComponents(TypeRegistry::global());
    spdlog::set_level(spdlog::level::warn);
    RuntimeOptions o;
    o.contentDir = TB_SOURCE_CONTENT_DIR;
    o.seed = 3;
    o.draw = draw;
    Profile::setDeveloperModeForThisRun(true);   // the brawl is a developer-mode scene
    auto rt = std::make_unique<Runtime>(o);
    World& w = rt->world();
    w.LoadSceneNow("Brawl");
    w.Destroy(w.Find("HERO"));
    w.Destroy(w.Find("weaponSpawn"));
    w.Find("_MainConfig")->GetComponent<BrawlSpawner>()->fighters = n;
    rt->frame(1.f / 60);   // the spawner's start
    for (Object* o : w.sceneOrder())
        if (auto* health = o->GetComponent<Stats>()) {
            health->hp = 1e9f;
            health->SetHpMax();
        }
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
// longest and the 99th percentile, in processor time.
void BM_BrawlFrames(benchmark::State& state) {
    auto rt = brawl(static_cast<int>(state.range(0)), true);
    std::vector<double> ms;
    for (auto _ : state) {
        const double start = bench::threadCpuMs();
        rt->frame(1.f / 60);
        ms.push_back(bench::threadCpuMs() - start);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["max_ms"] = ms.empty() ? 0 : ms.back();
    state.counters["p99_ms"] = ms.empty() ? 0 : ms[ms.size() * 99 / 100];
    state.counters["frames"] = static_cast<double>(ms.size());
}
BENCHMARK(BM_BrawlFrames)->Arg(100)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

}  // namespace
