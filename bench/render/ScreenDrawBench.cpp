// Whole frames at 1280 by 720 through SDL's software rasteriser (the offscreen device, the same
// renderer as a window with --software), one core: every screen of the main menu, switches
// between screens, and the heaviest battle we have, a five-fighter arena in full swing. Each
// three ways: through the software device as the game draws (only what changed drawn again, over
// the last frame or an earlier screen's picture, its unchanged leading layers kept in a texture),
// through the same device drawing every frame in full (the anchor), and to the null device: the
// cost of the frame without its pixels.
//
// Figures (one core of a machine shared with other builds, processor time per frame, medians):
//   menu screens, software: story (the day's reward over a pulsing button) 6.2-9.6 ms; the others
//     0.15-0.45 ms. Drawn in full: 22-83 ms; null device: 0.15-0.26 ms. The first frame on a
//     screen the menu has not drawn ahead yet is drawn in full (22-87 ms).
//   BM_MenuFirstVisit (the other screens drawn ahead while the menu stood): the first frame on
//     each 5.5-9.0 ms (4.4-12 over several runs; it was 22-140 ms), drawn in full 33-61 ms;
//     BM_MenuSwitch: switch frames 5.8 ms median, at most 9.3 (it was 8.6, at most 79 for a first
//     visit); still frames at most 6.5 ms: no more 30-85 ms frames when a screen's layers settle
//     (the layer cache is drawn a little at a time). Steady screens cost ~4 ms while pictures are
//     drawn ahead in the frame's spare time (0.4 ms on main).
//   battle (5multiplayer5, a still camera), software: 2.7-4.2 ms, as before; in full 5.1 ms.
//   BM_ResultScreen (story level 3 ended; every frame of 10 s from the screen's first): victory
//     median 19.5 ms, 21.6 once the panel stands (it was 42-45: the panel's fade ran on past
//     opaque and counted as changed, and the fallen fighters' moves made one box of the screen);
//     defeat 4.6 ms, 7.1 standing (was 29-38). Drawn in full 34-43 ms. Still over 8 ms: the rays
//     turning under the title, whose outline is drawn nine times, and the panel fading in.
// Pictures: every screen (English and Russian) and four battles are the same to the pixel as before
// (tools/pngdiff.py).
//
// A fourth way, "SDL's pixels", is the software device as the game draws with every pixel left to
// SDL (setOwnPixels(false)); the others fill the triangles and copies SoftwareBlit knows themselves.
// Figures of one run beside it (core 9, the machine shared): victory standing 3.3 ms median against
// 21.6 with SDL's pixels; defeat standing 1.4 against 6.1; battle 1.07 against 2.31; story with the
// day's reward 4.1 against 7.6; each menu screen drawn in full 3.4-8.2 ms (SDL's, in main's binary
// the same hour: 26-71); first frames 30 frames after launch 4.2-11.3 against 8.3-47. The pictures
// of both ways and of main's binary: 0 pixels differ.
// First frames 30 frames after launch (BM_MenuScreen first_ms) once the frame leaving a screen no
// longer reads it back into new memory nor draws ahead after it: 4.1-9.8 ms against 4.1-13.0 for
// the binary before, in the same runs; what is left is drawing the new screen in full (3.8-8.2 ms).
// The victory screen's worst frames were sprites painted at first use, not drawing: the frame of
// the win painted the panel's backdrop (1025x440, 20-28 ms) and the frame showing the panel its
// edge and 16 more (25 ms). With those painted ahead in short frames (SpriteLibrary::prefetch) and
// painting twice as fast: BM_ResultScreen victory max 9.4-11.8 ms against 28.9-35.0 for the
// binary before in the same runs, defeat max 8.8-11.1 against 28.9-43.8; what is left over 8 ms
// are frames drawn in full (the camera moving, a panel's first frame with its new labels).
//
// TB_SCREEN_SHOTS=dir also saves each screen's last frame there (drawn both ways), to look at and compare;
// TB_LANG=Russian draws the menu in that language;
// TB_BATTLE_SCENE=name draws another battle scene instead of the five-fighter arena.

#include "bench/support/CopyWorld.h"
#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "engine/content/ContentDb.h"
#include "engine/core/TypeRegistry.h"
#include "engine/control/ControlProtocol.h"
#include "engine/core/World.h"
#include "engine/platform/Language.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeHost.h"
#include "game/GameComponents.h"
#include "opponents/BOT.h"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace tb;

namespace {

// kSdlPixels: as kSoftware, but every pixel drawn by SDL itself (no SoftwareBlit copies).
enum Way { kNull = 0, kSoftware = 1, kSoftwareInFull = 2, kSdlPixels = 3 };
const char* wayName(int way) {
    return way == kNull ? "null device" : way == kSoftware ? "software" : way == kSdlPixels ? "software, SDL's pixels" : "software, drawn in full";
}

std::unique_ptr<Runtime> game(int way, uint64_t seed = 4) {
    const bool pixels = way != kNull;
    registerGameComponents(TypeRegistry::global());
    spdlog::set_level(spdlog::level::warn);
    if (const char* language = std::getenv("TB_LANG")) setLanguageOverride(language);
    RuntimeOptions o;
    o.contentDir = TB_SOURCE_CONTENT_DIR;
    o.seed = seed;
    o.video = pixels ? RuntimeOptions::Video::Offscreen : RuntimeOptions::Video::Null;
    auto rt = std::make_unique<Runtime>(o);
    if (auto* device = dynamic_cast<SdlRenderDevice*>(&rt->render().device())) {
        if (way == kSoftwareInFull) device->setReuse(false);
        if (way == kSdlPixels) device->setOwnPixels(false);
    }
    return rt;
}

// The last frame the game drew, as it drew it, written where TB_SCREEN_SHOTS says.
void keepPicture(Runtime& rt, const std::string& name) {
    const char* dir = std::getenv("TB_SCREEN_SHOTS");
    if (!dir) return;
    Image picture;
    std::string error;
    if (!rt.render().device().readPixels(picture) || !writePng(picture, std::string(dir) + "/" + name + ".png", &error))
        spdlog::warn("{}: no picture {}", name, error);
}

double frameMs(Runtime& rt) {
    const double start = bench::threadCpuMs();
    rt.frame(1.f / 60);
    return bench::threadCpuMs() - start;
}

void report(benchmark::State& state, std::vector<double> ms, const std::string& prefix = "") {
    std::sort(ms.begin(), ms.end());
    state.counters[prefix + "max_ms"] = ms.empty() ? 0 : ms.back();
    state.counters[prefix + "median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters[prefix + "p95_ms"] = ms.empty() ? 0 : ms[ms.size() * 95 / 100];
}

void timeFrames(benchmark::State& state, Runtime& rt) {
    std::vector<double> ms;
    for (auto _ : state) ms.push_back(frameMs(rt));
    report(state, ms);
}

// The menu's screens stand side by side; the menu object's x says which one is in view.
struct MenuScreen {
    const char* name;
    float x;
};
const MenuScreen kScreens[] = {{"shop", -100}, {"story", 0}, {"arena", 100}, {"items", 200},
                               {"info", 300},  {"wheel", 400}, {"achievements", 500}};

void BM_MenuScreen(benchmark::State& state) {
    const MenuScreen& s = kScreens[state.range(0)];
    const int way = static_cast<int>(state.range(1));
    auto rt = game(way);
    World& w = rt->world();
    w.LoadSceneNow("MainMenu");
    for (int i = 0; i < 30; ++i) rt->frame(1.f / 60);
    // The screens to either side are in view for a frame or two while the menu moves there.
    if (Object* menu = w.Find("Menu")) menu->setPosition({s.x, 0, 0});
    state.counters["first_ms"] = frameMs(*rt);
    for (int i = 0; i < 30; ++i) rt->frame(1.f / 60);
    timeFrames(state, *rt);
    state.SetLabel(std::string(s.name) + ", " + wayName(way));
    if (way != kNull) keepPicture(*rt, std::string("menu-") + s.name + (way == kSoftware ? "" : way == kSdlPixels ? "-sdl" : "-in-full"));
}
BENCHMARK(BM_MenuScreen)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {kSoftware, kSdlPixels, kSoftwareInFull, kNull}})
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

// The main menu with the day's reward and the week's calendar taken, then left standing until
// the software device has drawn the other screens ahead (at most 15 s of frames), and 2.5 s more;
// the frames that took are ready_frames. The same frames for every way, so the runs stay alike.
struct OpenMenu {
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<RuntimeHost> host;
    std::unique_ptr<ControlProtocol> protocol;
    Object* menu = nullptr;
    int readyFrames = 0;

    explicit OpenMenu(int way) : rt(game(way)) {
        host = std::make_unique<RuntimeHost>(*rt);
        protocol = std::make_unique<ControlProtocol>(*host);
        rt->world().LoadSceneNow("MainMenu");
        for (int i = 0; i < 30; ++i) rt->frame(1.f / 60);
        for (const char* close : {"DailyReward/b_destroyParent2", "WeekReward/b_destroyParent2"}) {
            tap(close);
            for (int i = 0; i < 30; ++i) rt->frame(1.f / 60);
        }
        menu = rt->world().Find("Menu");
        // The reference way (software) says how long; the others stand as long.
        static int framesToReady = 0;
        auto* device = dynamic_cast<SdlRenderDevice*>(&rt->render().device());
        if (way == kSoftware && device) {
            const int screens = static_cast<int>(std::size(kScreens)) - 1;
            while (device->viewsAhead() < screens && readyFrames < 900) {
                rt->frame(1.f / 60);
                ++readyFrames;
            }
            // And long enough for each view to be given again, whose unchanged layers are then
            // drawn ahead as well.
            for (int i = 0; i < 150; ++i, ++readyFrames) rt->frame(1.f / 60);
            framesToReady = readyFrames;
        } else {
            for (; readyFrames < framesToReady; ++readyFrames) rt->frame(1.f / 60);
        }
    }
    void tap(const char* object) {
        protocol->handle(std::string(R"({"cmd":"tap","object":")") + object + R"("})");
    }
};

// The first frame on each screen after the menu stood still long enough to draw them ahead,
// and the frames after it (after_); beside the same drawn in full.
void BM_MenuFirstVisit(benchmark::State& state) {
    const MenuScreen& s = kScreens[state.range(0)];
    const int way = static_cast<int>(state.range(1));
    OpenMenu open(way);
    if (open.menu) open.menu->setPosition({s.x, 0, 0});
    std::vector<double> first, after;
    for (auto _ : state) {
        (first.empty() ? first : after).push_back(frameMs(*open.rt));
        if (after.empty()) keepPicture(*open.rt, std::string("first-") + s.name + (way == kSoftware ? "" : way == kSdlPixels ? "-sdl" : "-in-full"));
    }
    state.counters["first_ms"] = first.empty() ? 0 : first[0];
    report(state, after, "after_");
    state.counters["ready_frames"] = open.readyFrames;
    state.SetLabel(std::string(s.name) + ", " + wayName(way));
}
BENCHMARK(BM_MenuFirstVisit)
    ->ArgsProduct({{0, 2, 3, 4, 5, 6}, {kSoftware, kSoftwareInFull}})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// The menu as a player moves through it: a bottom button pressed every 40 frames, round the four
// screens of the bar, twice. The menu jumps to the new screen in one frame, which differs from
// the last all over: drawn in full the first time, and over the picture kept from the last visit
// after that. switch_ counts those frames, still_ the others.
void BM_MenuSwitch(benchmark::State& state) {
    const int way = static_cast<int>(state.range(0));
    OpenMenu open(way);
    auto& rt = open.rt;
    const char* buttons[] = {"b_shop", "b_items", "b_online", "b_story"};
    constexpr int kFramesPerScreen = 40;
    Object* menu = open.menu;
    std::vector<double> switching, still, all;   // frames in which the menu moved, and the others
    int frame = 0;
    for (auto _ : state) {
        if (frame % kFramesPerScreen == 0)
            open.tap(buttons[(frame / kFramesPerScreen) % 4]);
        const float x = menu ? menu->position().x : 0;
        const double ms = frameMs(*rt);
        (menu && menu->position().x != x ? switching : still).push_back(ms);
        all.push_back(ms);
        ++frame;
    }
    report(state, switching, "switch_");
    report(state, still, "still_");
    state.counters["switch_frames"] = static_cast<double>(switching.size());
    state.counters["over_8ms_frames"] = static_cast<double>(std::count_if(all.begin(), all.end(), [](double ms) { return ms > 8; }));
    state.counters["ready_frames"] = open.readyFrames;
    state.SetLabel(wayName(way));
}
BENCHMARK(BM_MenuSwitch)->Arg(kSoftware)->Arg(kSoftwareInFull)->Arg(kNull)->Iterations(320)->Unit(benchmark::kMillisecond);

// A five-fighter arena after 8 s, the player's fighter on autoplay: weapons, ropes, health bars,
// damage numbers, sparks and flames.
void BM_BattleFrame(benchmark::State& state) {
    const int way = static_cast<int>(state.range(0));
    auto rt = game(way);
    World& w = rt->world();
    const char* scene = std::getenv("TB_BATTLE_SCENE");
    w.LoadSceneNow(scene ? scene : "5multiplayer5");
    Object* hero = w.Find("HERO/_BodyMain");
    auto* bot = hero->AddComponent<BOT>();
    bot->Difficult = 8;
    bot->movePivot.templ = TemplateRef{"opponents/BotPivot", w.content()->findTemplate("opponents/BotPivot")};
    for (int i = 0; i < 480; ++i) rt->frame(1.f / 60);
    timeFrames(state, *rt);
    state.SetLabel(wayName(way));
    if (way == kSoftware || way == kSdlPixels) keepPicture(*rt, way == kSoftware ? "battle" : "battle-sdl");
}
BENCHMARK(BM_BattleFrame)->Arg(kSoftware)->Arg(kSdlPixels)->Arg(kSoftwareInFull)->Arg(kNull)->Iterations(300)->Unit(benchmark::kMillisecond);

// A story battle played to its end by the bot logic in the player's place (level 3, seed 3), and
// then the screen that ends it: the victory screen (its title over turning rays, then the reward
// panel fading in, the fallen fighters still settling under the dim), or the defeat screen put up
// after 8 s of the fight (the others fight on behind it). Every frame from the one the screen
// comes up, for 10 s; after_ are the frames once its panel stands (from 6 s on).
void BM_ResultScreen(benchmark::State& state) {
    const bool victory = state.range(0) == 0;
    const int way = static_cast<int>(state.range(1));
    auto rt = game(way, 3);
    World& w = rt->world();
    RuntimeHost host(*rt);
    ControlProtocol protocol(host);
    w.LoadSceneNow("3");
    Object* hero = w.Find("HERO/_BodyMain");
    auto* bot = hero->AddComponent<BOT>();
    bot->Difficult = 10;
    bot->movePivot.templ = TemplateRef{"opponents/BotPivot", w.content()->findTemplate("opponents/BotPivot")};
    MainConfig* match = nullptr;
    if (Object* o = w.Find("_MainConfig")) match = o->GetComponent<MainConfig>();
    int frames = 0;
    for (; match && !match->gameEnd && frames < 150 * 60; ++frames) {
        if (frames == 6 * 60 && !match->startFight) match->startFight = true;
        if (!victory && frames == 8 * 60) match->Defeat();
        // Offers that stop the battle are turned down, as a player who wants the fight would.
        if (w.time().timeScale == 0)
            for (const char* no : {"b_notNeedRevive", "b_notNeed"})
                if (w.Find(no)) protocol.handle(std::string(R"({"cmd":"tap","object":")") + no + R"("})");
        rt->frame(1.f / 60);
    }
    if (match && !match->gameEnd) match->Victory();   // the fight did not end: put the screen up by hand
    std::vector<double> all, after;
    for (auto _ : state) {
        const double ms = frameMs(*rt);
        all.push_back(ms);
        if (all.size() > 6 * 60) after.push_back(ms);
    }
    report(state, all);
    report(state, after, "after_");
    state.counters["over_8ms_frames"] = static_cast<double>(std::count_if(all.begin(), all.end(), [](double ms) { return ms > 8; }));
    state.counters["fight_frames"] = frames;
    state.SetLabel(std::string(victory ? "victory, " : "defeat, ") + wayName(way));
    if (way != kNull) keepPicture(*rt, std::string(victory ? "victory" : "defeat") + (way == kSoftware ? "" : way == kSdlPixels ? "-sdl" : "-in-full"));
}
BENCHMARK(BM_ResultScreen)
    ->ArgsProduct({{0, 1}, {kSoftware, kSdlPixels, kSoftwareInFull}})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace
