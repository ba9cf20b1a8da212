// The engine against bare Box2D on the same world, and the cost of copying templates.

#include "bench/support/CopyWorld.h"
#include "engine/content/ContentDb.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/runtime/Runtime.h"
#include "game/GameComponents.h"
#include "engine/core/TypeRegistry.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>

using namespace tb;

namespace {

std::unique_ptr<Runtime> makeRuntime() {
    registerGameComponents(TypeRegistry::global());
    RuntimeOptions o;
    o.contentDir = TB_SOURCE_CONTENT_DIR;
    return std::make_unique<Runtime>(o);
}

// Gives every body of the scene the same push, so both worlds have the same work to do.
void stir(World& w) {
    int i = 0;
    for (Object* o : w.sceneOrder())
        if (auto* rb = o->GetComponent<Rigidbody2D>()) {
            ++i;
            rb->setVelocity({static_cast<float>((i * 37) % 11) - 5.f, static_cast<float>((i * 53) % 9) - 4.f});
        }
    w.physics().b2().SetAllowSleeping(false);
}

// One fixed step of the whole engine: callbacks, physics, contact delivery, destruction pass.
void BM_EngineStep_FiveRagdolls(benchmark::State& state) {
    auto rt = makeRuntime();
    World& w = rt->world();
    w.LoadSceneNow("EngineBench");
    w.setDrawing(false);   // drawing is not part of a physics step
    stir(w);
    for (auto _ : state) w.RunFrame(w.time().fixedDeltaTime);
    state.counters["bodies"] = w.physics().b2().GetBodyCount();
}
BENCHMARK(BM_EngineStep_FiveRagdolls)->Unit(benchmark::kMicrosecond);

void BM_RawBox2D_FiveRagdolls(benchmark::State& state) {
    auto rt = makeRuntime();
    World& w = rt->world();
    w.LoadSceneNow("EngineBench");
    stir(w);
    bench::stepBareCopy(state, w);
}
BENCHMARK(BM_RawBox2D_FiveRagdolls)->Unit(benchmark::kMicrosecond);

// Making and destroying a copy of a ten-object template.
void BM_TemplateCreateDestroy(benchmark::State& state) {
    auto rt = makeRuntime();
    World& w = rt->world();
    w.LoadSceneNow("EngineBench");
    const TemplateAsset* t = rt->content().findTemplate("engine/TenObjects");
    TemplateRef ref{"engine/TenObjects", t};
    w.setDrawing(false);
    for (auto _ : state) {
        Object& o = w.Instantiate(ref, {0, 0, 0}, glm::quat(1, 0, 0, 0));
        w.Destroy(&o);
        w.RunFrame(0);
    }
}
BENCHMARK(BM_TemplateCreateDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace
