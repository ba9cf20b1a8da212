/*
 * Runs what the parsed options describe. runGame sets up the log, lets the commands on content,
 * profile and reminders return early, then registers the game's component types and starts a
 * simulation, a soak test, a headless run or the window. The headless and window paths build a
 * Runtime, apply the clock, volumes and language, switch autoplay on if asked, and load the start
 * scene, in that order. Headless frames have a fixed length. The window loop measures real time
 * and handles events, automation commands and frames on the main thread, while a second thread
 * reads stdin.
 */
#include "app/GameApp.h"

#include "ads/HouseAdNetwork.h"
#include "app/NotificationsCommand.h"
#include "app/ProfileCommand.h"
#include "app/Simulate.h"
#include "app/SoakTaps.h"
#include "battle/MainConfig.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentDb.h"
#include "engine/control/ControlProtocol.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Language.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/ContentCheck.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/RuntimeHost.h"
#include "game/GameComponents.h"
#include "profile/PlayerSettings.h"
#include "profile/Profile.h"

#include <SDL.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace tb {

namespace {

constexpr float kHeadlessFrame = RuntimeHost::kFrameTime;

// Call it once per process: spdlog throws when a second logger is registered under the same name.
void setUpLog(const AppOptions& o) {
    // The log goes to stderr so that stdout stays clean for the automation protocol.
    auto logger = spdlog::stderr_color_mt("tetherblade");
    spdlog::set_default_logger(logger);
    spdlog::set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    spdlog::set_level(spdlog::level::from_str(o.logLevel));
}

// A name from --scene is returned as it is, and the caller's LoadSceneNow fails if it cannot be
// loaded. Otherwise the first listed name that the content has wins, then the first scene of any
// name. An empty result means that the content has no scenes, and both callers test for it.
std::string startScene(const AppOptions& o, Runtime& rt) {
    if (!o.scene.empty()) return o.scene;
    for (const char* s : {"Launch", "MainMenu", "TrainingRoom", "EngineDemo"})
        if (rt.content().hasScene(s)) return s;
    auto names = rt.content().sceneNames();
    return names.empty() ? std::string() : names.front();
}

RuntimeOptions runtimeOptions(const AppOptions& o, const char* argv0) {
    RuntimeOptions ro;
    ro.contentDir = o.content.empty() ? Runtime::defaultContentDir(argv0) : o.content;
    // With --memory-profile the path keeps its default, even if --profile was given.
    if (!o.memoryProfile) ro.profilePath = o.profile.empty() ? PrefStore::defaultPath() : o.profile;
    // --seed wins. Without it headless and demo runs use 1 and so start alike each time, while a
    // window run takes the performance counter.
    ro.seed = o.seed.value_or(o.headless || o.demo ? 1 : static_cast<uint64_t>(SDL_GetPerformanceCounter()));
    ro.width = o.width;
    ro.height = o.height;
    ro.softwareRenderer = o.software;
    ro.showFrameTime = o.showFps;
    return ro;
}

void applyPlatformOptions(const AppOptions& o, Runtime& rt) {
    // The result is not tested here, because parseAppOptions has already turned away text that a
    // Clock does not accept.
    if (!o.clock.empty()) rt.clock().applyOption(o.clock);
    // The player's volumes and language; a --lang of this run stands above the stored language.
    PlayerSettings::read(Profile(rt.prefs())).apply(rt.world());
    if (!o.lang.empty()) setLanguageOverride(o.lang);
    if (!rt.profileMessage().empty()) spdlog::info("profile: {}", rt.profileMessage());
}

int checkContentCommand(const AppOptions& o, const char* argv0) {
    // runGame comes here before its own registration, so this path has to register the types
    // itself.
    registerGameComponents(TypeRegistry::global());
    std::string dir = o.content.empty() ? Runtime::defaultContentDir(argv0) : o.content;
    auto problems = checkContent(dir);
    for (auto& p : problems) std::cout << p.toString() << "\n";
    // A separate load that supplies the counts for the last line; its own list of problems is not
    // printed.
    ContentDb db(dir);
    std::vector<ContentProblem> ignored;
    db.load(ignored);
    if (!problems.empty()) {
        std::cout << problems.size() << " problem(s) in " << dir << "\n";
        return 1;
    }
    std::cout << "content OK: " << db.sceneNames().size() << " scenes, " << db.templates().size() << " templates, "
              << db.spriteNames().size() << " sprites, " << db.soundNames().size() << " sounds in " << dir << "\n";
    return 0;
}

// A window that loses the player's eye stops the battle being fought in it (headless runs have no
// window and never do).
void pauseBattle(World& world) {
    // A world without a MainConfig is left alone, and the line is logged only when pauseWhenAway
    // answers true.
    if (MainConfig* match = MainConfig::find(world); match && match->pauseWhenAway())
        spdlog::info("the window went to the background: the battle waits under its pause menu");
}

int runHeadless(const AppOptions& o, const char* argv0) {
    RuntimeOptions ro = runtimeOptions(o, argv0);
    Runtime rt(ro);
    applyPlatformOptions(o, rt);
    if (o.autoplay >= 0) enableAutoplay(rt.world(), o.autoplay);
    std::string scene = startScene(o, rt);
    if (scene.empty() || !rt.world().LoadSceneNow(scene)) {
        std::cerr << "cannot start: no scene \"" << scene << "\" in " << ro.contentDir << "\n";
        return 1;
    }
    if (o.control) {
        RuntimeHost host(rt);
        ControlProtocol protocol(host);
        std::string line;
        // quitRequested is tested first, so that after a quit command the loop ends without
        // another getline, which could block on an open stdin. This branch runs no frames of its
        // own.
        while (!host.quitRequested() && std::getline(std::cin, line)) {
            if (line.empty()) continue;
            // endl also flushes, so a program that waits for each reply before it sends the next
            // command does not hang on buffered output.
            std::cout << protocol.handle(line) << std::endl;
        }
    } else {
        // --frames 0 is honoured and runs nothing; only the default of -1 selects 240 frames for a
        // demo or 600 otherwise.
        int frames = o.frames >= 0 ? o.frames : (o.demo ? 240 : 600);
        for (int i = 0; i < frames && !rt.world().quitRequested(); ++i) rt.frame(kHeadlessFrame);
    }
    std::string shot = o.screenshot;
    if (o.demo && shot.empty()) shot = "tetherblade-demo.png";
    if (!shot.empty()) {
        std::string error;
        if (!rt.screenshot(shot, error)) {
            std::cerr << "screenshot failed: " << error << "\n";
            return 1;
        }
    }
    // Under --control stdout carries the protocol's replies, so the summary is left out unless a
    // demo was asked for.
    if (o.demo || !o.control) {
        std::cout << "ran scene \"" << rt.world().sceneName() << "\" headless for " << rt.world().frame() << " frames ("
                  << rt.world().time().time << " s of game time), " << rt.world().objectCount() << " objects";
        if (!shot.empty()) std::cout << "; screenshot: " << shot;
        std::cout << "\n";
    }
    return 0;
}

int runWindow(const AppOptions& o, const char* argv0) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");   // a touch is one pointer, never also a mouse click
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        std::cout << "No display could be opened (" << SDL_GetError() << "): running a short headless demo instead.\n";
        // Works on a copy, since the caller's options are const. As a demo the run falls back to
        // seed 1 and 240 frames and saves a screenshot even if none was named; options that were
        // given, --control among them, still apply.
        AppOptions demo = o;
        demo.demo = true;
        demo.headless = true;
        return runHeadless(demo, argv0);
    }
    SDL_Window* window = SDL_CreateWindow("Tetherblade", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::cerr << "cannot open a window: " << SDL_GetError() << "\n";
        SDL_Quit();
        return 1;
    }
    SDL_SetWindowMinimumSize(window, 480, 270);
    int rc = 0;
    {
        RuntimeOptions ro = runtimeOptions(o, argv0);
        ro.video = RuntimeOptions::Video::Window;
        ro.window = window;
        ro.realAudio = true;
        Runtime rt(ro);
        applyPlatformOptions(o, rt);
        if (o.autoplay >= 0) enableAutoplay(rt.world(), o.autoplay);
        std::string scene = startScene(o, rt);
        if (scene.empty() || !rt.world().LoadSceneNow(scene)) {
            std::cerr << "cannot start: no scene \"" << scene << "\"\n";
            rc = 1;
        } else {
            // Automation commands arrive on a reader thread and are handled between frames.
            std::mutex mu;
            std::deque<std::string> lines;
            std::atomic<bool> stdinDone{false};
            std::thread reader;
            // Made without --control too, because the main loop asks it for quitRequested.
            RuntimeHost host(rt);
            ControlProtocol protocol(host);
            if (o.control) {
                reader = std::thread([&] {
                    std::string line;
                    while (std::getline(std::cin, line)) {
                        // Held only for the push and not while getline blocks, so the main loop
                        // never waits for input to get at the queue.
                        std::lock_guard<std::mutex> lock(mu);
                        lines.push_back(line);
                    }
                    // Set after the last push, so once it reads true the thread has nothing left
                    // to do and join returns at once.
                    stdinDone = true;
                });
            }
            SDL_StartTextInput();
            SdlInput input(rt.input());
            bool running = true, paused = false, fullscreen = false;
            uint64_t last = SDL_GetPerformanceCounter();
            const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
            int frames = 0;
            while (running && !host.quitRequested()) {
                SDL_Event e;
                // While paused this blocks in SDL_WaitEvent, so neither frames nor automation
                // commands run until the window is back.
                while (paused ? SDL_WaitEvent(&e) : SDL_PollEvent(&e)) {
                    input.measure(window);
                    input.handle(e);
                    switch (e.type) {
                    case SDL_QUIT: running = false; break;
                    case SDL_WINDOWEVENT:
                        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                            // Like a phone app in the background: nothing advances, the profile is on disk,
                            // and a running battle waits under its pause menu for the player's return.
                            pauseBattle(rt.world());
                            paused = true;
                            rt.prefs().sync();
                            rt.audio().device().pauseAll(true);
                        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                                   e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                            // Exposure events also reach a window that was not paused; without
                            // this test they would reset last and take time away from the next
                            // frame.
                            if (paused) {
                                paused = false;
                                rt.audio().device().pauseAll(false);
                                last = SDL_GetPerformanceCounter();   // no jump in frame time on return
                            }
                        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                            // Losing the focus does not set paused: the battle stops, but frames
                            // go on, since the window may still be in view.
                            pauseBattle(rt.world());
                            rt.prefs().sync();
                        }
                        break;
                    case SDL_APP_WILLENTERBACKGROUND: rt.prefs().sync(); break;
                    case SDL_KEYDOWN:
                        // Repeats are skipped, or holding F11 down would flip the mode again and
                        // again.
                        if (!e.key.repeat && e.key.keysym.sym == SDLK_F11) {
                            fullscreen = !fullscreen;
                            SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                        }
                        break;
                    default: break;
                    }
                    if (!running || !paused) break;
                }
                if (!running) break;
                {
                    std::deque<std::string> batch;
                    {
                        std::lock_guard<std::mutex> lock(mu);
                        // The whole queue is taken under the lock and worked through outside it,
                        // so the reader can add lines while commands run.
                        batch.swap(lines);
                    }
                    for (auto& l : batch) {
                        if (host.quitRequested()) break;   // nothing after "quit" runs
                        if (!l.empty()) std::cout << protocol.handle(l) << std::endl;
                    }
                }
                uint64_t now = SDL_GetPerformanceCounter();
                double dt = static_cast<double>(now - last) / freq;
                // last is the start of this frame and not its end, so the time spent drawing and
                // waiting below is counted in the next dt.
                last = now;
                // A long stall (a debugger, a dragged window) must not fast-forward the battle.
                rt.frame(static_cast<float>(std::min(dt, 0.1)));
                ++frames;
                // Only a limit that was given ends the loop; at the default of -1 it runs until
                // the window closes or a quit is requested.
                if (o.frames >= 0 && frames >= o.frames) running = false;
                // The renderer's vsync paces us; the cap keeps a software renderer from spinning.
                double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
                double budget = 1.0 / o.fpsCap;
                // Some of the wait prepares sprites and texts ahead; a step may take ~3 ms, left out.
                constexpr double kLongestStep = 0.003;
                if (spent + kLongestStep < budget) {
                    // The argument is in milliseconds. With a cap of 60 the budget is about 16.7
                    // ms, so a frame that took 5 ms hands over 8.7 ms, with 3 ms held back for a
                    // step that overruns. The time spent is then measured again, as the work may
                    // have used less or more.
                    rt.spareTime((budget - spent - kLongestStep) * 1000);
                    spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
                }
                // The cast drops the fraction: with 2.9 ms left it asks for 2.
                if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
            }
            if (!o.screenshot.empty()) {
                std::string error;
                if (!rt.screenshot(o.screenshot, error)) std::cerr << "screenshot failed: " << error << "\n";
            }
            if (reader.joinable()) {
                if (stdinDone) reader.join();
                else reader.detach();   // still blocked on stdin; the process is ending
            }
        }
    }
    // The block above has closed, so the Runtime that was given this window is destroyed before
    // the window and SDL are.
    SDL_DestroyWindow(window);
    SDL_Quit();
    return rc;
}

}  // namespace

int runGame(const AppOptions& o, const char* argv0) {
    setUpLog(o);
    if (o.checkContent) return checkContentCommand(o, argv0);
    if (!o.profileCommand.empty()) return runProfileCommand(o);
    if (o.notifications) return runNotificationsCommand(o, argv0);
    registerGameComponents(TypeRegistry::global());
    Profile::setDeveloperModeForThisRun(o.dev);
    // When parseFill gives no value for the text, the fill mode is left as it was.
    if (auto fill = HouseAdNetwork::parseFill(o.ads)) HouseAdNetwork::setFillMode(*fill);
    if (o.simulate) {
        SimulateOptions so;
        so.contentDir = o.content.empty() ? Runtime::defaultContentDir(argv0) : o.content;
        so.scenes = o.simScenes;
        so.allBattleScenes = o.sceneSet == "battle";
        so.battles = o.battles;
        // A fixed default, so two simulations without --seed start from the same seed.
        so.seed = o.seed.value_or(1);
        so.profileKeys = o.profileKeys;
        so.maxSeconds = o.maxSeconds;
        so.difficulty = o.difficulty;
        so.memoryBaseline = o.memoryBaseline;
        return runSimulate(so);
    }
    if (o.soakTaps) {
        SoakTapsOptions so;
        so.contentDir = o.content.empty() ? Runtime::defaultContentDir(argv0) : o.content;
        so.scene = o.scene;
        // A negative count means that --frames was not given, and the default inside
        // SoakTapsOptions stands.
        so.frames = o.frames >= 0 ? o.frames : so.frames;
        so.seed = o.seed.value_or(1);
        so.battleFrames = o.battleFrames;
        return runSoakTaps(so);
    }
    // --demo alone is enough to run without a window.
    if (o.headless || o.demo) return runHeadless(o, argv0);
    return runWindow(o, argv0);
}

}  // namespace tb
