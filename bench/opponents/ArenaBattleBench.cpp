// A five-fighter brawl headless: the training room's arena with the player's fighter and four bot
// fighters (opponents/BotFighter), every one armed with a roped catalogue weapon and driven by the
// bot logic (the player's through autoplay's arrangement, a BOT on its body). Measured as game
// seconds simulated per wall second at the simulation's 1/60 s frame, as the cost of a frame of
// exactly one physics step, each with and without drawing, and as bare Box2D stepping the same
// bodies and joints.
//
// Figures (15-core machine shared with other builds, load 8 to 10; one core by taskset, median of
// 5), before and after frames stopped drawing in simulations and the frame loop was slimmed:
//   BM_ArenaBattle                  196 us drawn, 85 game s per wall s  ->  65-70 us, 238-258 game s
//   BM_ArenaBattleStepFrame         204 us drawn                        ->  78-97 us (drawn: 154 us)
//   frame over its own Box2D step   1.22                                ->  1.12-1.13
//   BM_ArenaBattleRawBox2D          33 us: a lone copy calms down, as nobody steers its fighters
//   BM_ArenaBattleRawBox2DSameFight 60-71 us: the same fight, the fair yardstick
// The Box2D step of the brawl itself is 85 to 90 % of an undrawn frame, so it, not the engine,
// caps the game speed of this battle at roughly 300 game seconds per wall second here.
//
// TB_ARENA_SHOT=path.png also saves a picture of the brawl after its warm-up, to look at.

#include "bench/support/CopyWorld.h"
#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "engine/content/ContentDb.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/runtime/Runtime.h"
#include "game/GameComponents.h"
#include "opponents/BOT.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

using namespace tb;

namespace {

constexpr float kFrame = 1.f / 60;
constexpr int kWarmUp = 300;  // past the countdown, fighters already mixing

const TemplateRef templ(World& w, const std::string& name) { return {name, w.content()->findTemplate(name)}; }

void arm(World& w, Object& body, const std::string& weapon) {
    Object& copy =
        w.Instantiate(templ(w, weapon), body.position() + glm::vec3(0, -1.6f, 0), glm::quat(1, 0, 0, 0));
    if (auto* rope = copy.GetComponent<DistanceJoint2D>()) {
        rope->setConnectedBody(body.GetComponent<Rigidbody2D>());
        rope->setEnabled(true);
    }
    copy.tag = "Weapon";
    body.GetComponent<Controll>()->weapon = &copy;
}

// Built before the first frame, so every BOT and the match controller start with the full list.
std::unique_ptr<Runtime> arenaBattle() {
    registerGameComponents(TypeRegistry::global());
    spdlog::set_level(spdlog::level::warn);
    RuntimeOptions o;
    o.contentDir = TB_SOURCE_CONTENT_DIR;
    o.seed = 11;
    auto rt = std::make_unique<Runtime>(o);
    World& w = rt->world();
    w.LoadSceneNow("TrainingRoom");
    w.Destroy(w.Find("Dummy"));

    Object* heroBody = w.Find("HERO/_BodyMain");
    auto* heroBot = heroBody->AddComponent<BOT>();
    heroBot->Difficult = 8;
    heroBot->movePivot.templ = templ(w, "opponents/BotPivot");
    arm(w, *heroBody, "weapons/IronSword");

    auto* match = w.Find("_MainConfig")->GetComponent<MainConfig>();
    match->players = {heroBody};
    match->deathForWin = 4;
    const glm::vec3 spots[] = {{4.5f, 2.5f, 0}, {4.5f, -2.5f, 0}, {-1, 3, 0}, {0.5f, -3, 0}};
    const char* weapons[] = {"weapons/BattleAxe", "weapons/IronFlail", "weapons/SteelKatana",
                             "weapons/SunHammer"};
    for (int i = 0; i < 4; ++i) {
        Object& bot = w.Instantiate(templ(w, "opponents/BotFighter"), spots[i], glm::quat(1, 0, 0, 0));
        bot.setName("Bot" + std::to_string(i + 1));
        Object* body = bot.findChild("_BodyMain");
        body->GetComponent<BOT>()->SetBotDifficult(4 + 2 * i);
        arm(w, *body, weapons[i]);
        match->players.push_back(body);
    }
    for (int i = 0; i < kWarmUp; ++i) rt->frame(kFrame);
    w.physics().b2().SetAllowSleeping(false);
    if (const char* shot = std::getenv("TB_ARENA_SHOT")) {
        std::string error;
        if (!rt->screenshot(shot, error)) spdlog::warn("arena picture: {}", error);
    }
    return rt;
}

// Game speed as the simulate command plays it: no drawing.
void BM_ArenaBattle(benchmark::State& state) {
    auto rt = arenaBattle();
    rt->world().setDrawing(false);
    const ContinuousCollision::Figures before = rt->world().physics().continuousCollision().figures();
    for (auto _ : state) rt->frame(kFrame);
    const ContinuousCollision::Figures& after = rt->world().physics().continuousCollision().figures();
    const double steps = std::max(1, after.steps - before.steps);
    state.counters["continuous_share"] = (after.continuousSteps - before.continuousSteps) / steps;
    state.counters["bullets_per_step"] = (after.bulletBodySteps - before.bulletBodySteps) / steps;
    state.SetItemsProcessed(state.iterations());
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
    state.counters["bodies"] = rt->world().physics().b2().GetBodyCount();
    state.counters["objects"] = static_cast<double>(rt->world().objectCount());
}
BENCHMARK(BM_ArenaBattle)->Unit(benchmark::kMicrosecond);

// The same with every frame drawn to the null device, as a headless game with a screen would.
void BM_ArenaBattleDrawn(benchmark::State& state) {
    auto rt = arenaBattle();
    for (auto _ : state) rt->frame(kFrame);
    state.SetItemsProcessed(state.iterations());
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArenaBattleDrawn)->Unit(benchmark::kMicrosecond);

// One physics step per frame and no drawing, to set next to the bare Box2D steps below.
void BM_ArenaBattleStepFrame(benchmark::State& state) {
    auto rt = arenaBattle();
    World& w = rt->world();
    w.setDrawing(false);
    bench::runFramesAgainstTheirStep(state, w, [&] { rt->frame(w.time().fixedDeltaTime); });
}
BENCHMARK(BM_ArenaBattleStepFrame)->Unit(benchmark::kMicrosecond);

// The same frame drawn to the null device.
void BM_ArenaBattleStepFrameDrawn(benchmark::State& state) {
    auto rt = arenaBattle();
    World& w = rt->world();
    for (auto _ : state) rt->frame(w.time().fixedDeltaTime);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ArenaBattleStepFrameDrawn)->Unit(benchmark::kMicrosecond);

// One copy of the brawl stepped bare for as long as the benchmark runs: it calms down.
void BM_ArenaBattleRawBox2D(benchmark::State& state) {
    auto rt = arenaBattle();
    World& w = rt->world();
    bench::stepBareCopy(state, w);
}
BENCHMARK(BM_ArenaBattleRawBox2D)->Unit(benchmark::kMicrosecond);

// Fresh copies of the brawl as it goes on, stepped bare: the yardstick for the frame above.
void BM_ArenaBattleRawBox2DSameFight(benchmark::State& state) {
    auto rt = arenaBattle();
    World& w = rt->world();
    w.setDrawing(false);
    bench::stepBareCopiesAlong(state, w, [&] { rt->frame(w.time().fixedDeltaTime); });
}
BENCHMARK(BM_ArenaBattleRawBox2DSameFight)->Unit(benchmark::kMicrosecond);

}  // namespace
