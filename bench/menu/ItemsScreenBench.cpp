// The items screen of the shipped menu with a player's inventory of 1 or 200 weapon records: the
// frames of a tap that opens the screen, the frame of a tap on one of its tabs, rebuilding the grid
// (what equipping or deleting does) and arriving on the menu from a battle (the scene's load and
// first frame, which builds the grid). Each frame is a whole one, drawn to the null device. The
// figures with 1 record are the yardstick for those with 200; a frame at 60 Hz is 16 667 us.

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "game/GameComponents.h"
#include "menu/Menu.h"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string>

using namespace tb;

namespace {

constexpr float kFrame = 1.f / 60;

// A returning player with `records` weapons of every tier (record 1 the starter, equipped), on the
// menu's story screen after its first frames.
std::unique_ptr<Runtime> menuWith(int records) {
    spdlog::set_level(spdlog::level::warn);
    registerGameComponents(TypeRegistry::global());
    RuntimeOptions o;
    o.contentDir = TB_SOURCE_CONTENT_DIR;
    auto rt = std::make_unique<Runtime>(o);
    World& w = rt->world();
    w.LoadSceneNow("MainMenu");  // the first start writes the fresh profile
    rt->frame(kFrame);
    PrefStore& p = rt->prefs();
    std::string items = "1";
    for (int i = 2; i <= records; ++i) {
        std::string n = std::to_string(i);
        items += ";" + n;
        p.setString(n, std::to_string(i % 32) + (i % 7 == 0 ? ";crafted;4;2;3;40;1;0;2" : ";0;1;0;0;0;0;0;0"));
    }
    p.setString("items", items);
    p.setInt("lastItem", records);
    w.LoadSceneNow("MainMenu");
    for (int i = 0; i < 3; ++i) rt->frame(kFrame);
    return rt;
}

// Each iteration is the two frames of a tap.
void perFrame(benchmark::State& state) {
    state.counters["us_per_frame"] = benchmark::Counter(2.0 * static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                        benchmark::Counter::OneK::kIs1000);
}

// A finger on the object for one frame and off it the next: the two frames a tap takes.
void tap(Runtime& rt, const char* object) {
    Object* o = rt.world().FindAny(object);
    glm::vec2 at = Camera::main()->worldToScreen(o->position());
    rt.input().pointerDown(at);
    rt.frame(kFrame);
    rt.input().pointerUp(at);
    rt.frame(kFrame);
}

void BM_ItemsScreenOpen(benchmark::State& state) {
    auto rt = menuWith(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tap(*rt, "b_items");
        state.PauseTiming();
        tap(*rt, "b_story");
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(rt->world().objectCount());
    perFrame(state);
}
BENCHMARK(BM_ItemsScreenOpen)->Arg(1)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_ItemsScreenTabSwitch(benchmark::State& state) {
    auto rt = menuWith(static_cast<int>(state.range(0)));
    tap(*rt, "b_items");
    const char* tabs[] = {"b_character", "b_craft", "b_skin", "b_weapons"};
    int i = 0;
    for (auto _ : state) tap(*rt, tabs[i++ % 4]);
    perFrame(state);
}
BENCHMARK(BM_ItemsScreenTabSwitch)->Arg(1)->Arg(200)->Unit(benchmark::kMicrosecond);

// Equipping rebuilds the grid: every tile made again, and the old ones gone at the frame's end.
void BM_ItemsGridRebuild(benchmark::State& state) {
    auto rt = menuWith(static_cast<int>(state.range(0)));
    tap(*rt, "b_items");
    Menu* menu = rt->world().FindAny("Menu")->GetComponent<Menu>();
    for (auto _ : state) {
        menu->UpdateItemsView();
        rt->frame(kFrame);
    }
}
BENCHMARK(BM_ItemsGridRebuild)->Arg(1)->Arg(200)->Unit(benchmark::kMicrosecond);

// Back from a battle: the menu scene's load and its first frame, where the grid is built.
void BM_MenuArrival(benchmark::State& state) {
    auto rt = menuWith(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        rt->world().LoadSceneNow("MainMenu");
        rt->frame(kFrame);
    }
}
BENCHMARK(BM_MenuArrival)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
