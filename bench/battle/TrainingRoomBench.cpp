// A whole TrainingRoom frame (every component, one fixed physics step, drawing to the null
// device) next to bare Box2D stepping the same bodies and joints, once as a single copy and once
// as fresh copies of the room as it plays on. Items per second are frames per second.

#include "bench/support/CopyWorld.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"
#include "game/GameComponents.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>

using namespace tb;

namespace {

constexpr int kPastTheCountdown = 200;

// The room after its countdown, with sleeping off so both worlds keep every body awake.
std::unique_ptr<Runtime> fightingRoom() {
    registerGameComponents(TypeRegistry::global());
    RuntimeOptions o;
    o.contentDir = TB_SOURCE_CONTENT_DIR;
    auto rt = std::make_unique<Runtime>(o);
    World& w = rt->world();
    w.LoadSceneNow("TrainingRoom");
    for (int i = 0; i < kPastTheCountdown; ++i) rt->frame(w.time().fixedDeltaTime);
    w.physics().b2().SetAllowSleeping(false);
    return rt;
}

// The player circles the room with the joystick held, so the controls, the mass switch and the
// speed cap all do their work every step.
void steer(Input& in, int frame) {
    float a = static_cast<float>(frame) * 0.05f;
    in.setAxesOverride({std::cos(a), std::sin(a)});
}

void BM_TrainingRoomFrame(benchmark::State& state) {
    auto rt = fightingRoom();
    World& w = rt->world();
    int frame = 0;
    for (auto _ : state) {
        steer(rt->input(), frame++);
        rt->frame(w.time().fixedDeltaTime);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bodies"] = w.physics().b2().GetBodyCount();
    state.counters["objects"] = static_cast<double>(w.objectCount());
}
BENCHMARK(BM_TrainingRoomFrame)->Unit(benchmark::kMicrosecond);

// The same frame without drawing: what the components and the physics step cost on their own.
void BM_TrainingRoomFrameWithoutDrawing(benchmark::State& state) {
    auto rt = fightingRoom();
    World& w = rt->world();
    w.setDrawing(false);
    int frame = 0;
    for (auto _ : state) {
        steer(rt->input(), frame++);
        rt->frame(w.time().fixedDeltaTime);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrainingRoomFrameWithoutDrawing)->Unit(benchmark::kMicrosecond);

void BM_TrainingRoomRawBox2D(benchmark::State& state) {
    auto rt = fightingRoom();
    World& w = rt->world();
    bench::stepBareCopy(state, w);
}
BENCHMARK(BM_TrainingRoomRawBox2D)->Unit(benchmark::kMicrosecond);

// Fresh copies of the room while the player keeps circling, stepped bare.
void BM_TrainingRoomRawBox2DSameFight(benchmark::State& state) {
    auto rt = fightingRoom();
    World& w = rt->world();
    w.setDrawing(false);
    int frame = 0;
    bench::stepBareCopiesAlong(state, w, [&] {
        steer(rt->input(), frame++);
        rt->frame(w.time().fixedDeltaTime);
    });
}
BENCHMARK(BM_TrainingRoomRawBox2DSameFight)->Unit(benchmark::kMicrosecond);

}  // namespace
