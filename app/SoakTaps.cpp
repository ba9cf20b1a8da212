/*
 * Taps through the game at random for a set number of frames and reports what was hit and how
 * memory grew. Each frame first releases or presses the finger, then advances the game, then
 * checks which scene is current. Staying away from the start scene too long forces a reload of it.
 * One generator seeded from the options drives the tap timing, the choice of button and the free
 * positions, so the order of draws is part of what a seed reproduces.
 */
#include "app/SoakTaps.h"

#include "app/ResidentMemory.h"

#include "engine/content/ContentDb.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiButton.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <map>
#include <random>
#include <vector>

namespace tb {

namespace {

constexpr float kFrame = 1.f / 60;
// Counted from the frame after the release, so presses are 4 to 9 frames apart: with 3, a press on
// frame 10 is released on 11 and the next comes on 14.
constexpr int kFewestFramesBetweenTaps = 3, kMostFramesBetweenTaps = 8;
constexpr double kChanceOfTapAnywhere = 0.25;  // when there is a button to tap at all

struct Target {
    std::string name;
    glm::vec2 screen;
};

// The far edges are outside: on a screen 1280 wide, x = 1279.5 counts and x = 1280 does not.
bool onScreen(glm::vec2 p, glm::vec2 screen) { return p.x >= 0 && p.y >= 0 && p.x < screen.x && p.y < screen.y; }

// The buttons a finger could hit now: where each one is, on the screen.
std::vector<Target> buttonsOnScreen(World& w) {
    std::vector<Target> out;
    const glm::vec2 screen = screenSize();
    Camera* cam = Camera::main();
    for (Object* o : w.sceneOrder()) {
        if (!o->activeInHierarchy()) continue;
        if (auto* ui = o->GetComponent<UiButton>()) {
            glm::vec2 p = ui->screenRect().center();
            if (ui->enabled() && ui->interactable && onScreen(p, screen)) out.push_back({o->name(), p});
            // An object with a UiButton is judged by that alone; a disabled one is not tried again
            // through its tag and collider.
            continue;
        }
        if (o->tag != "Button" || !cam) continue;
        if (auto* col = o->GetComponent<Collider2D>()) {
            // Colliders live in world space, so without a main camera these buttons have no screen
            // position and are left out.
            glm::vec2 p = cam->worldToScreen(glm::vec3(col->worldCenter(), 0));
            if (onScreen(p, screen)) out.push_back({o->name(), p});
        }
    }
    return out;
}

}  // namespace

int runSoakTaps(const SoakTapsOptions& o) {
    RuntimeOptions ro;
    ro.contentDir = o.contentDir;
    ro.seed = o.seed;
    Runtime rt(ro);
    World& w = rt.world();
    std::map<std::string, int> loads;
    // Set before the first load, so the start scene's own loading is counted as well.
    w.onSceneLoaded = [&loads](const std::string& name) { ++loads[name]; };
    if (!rt.content().hasScene(o.scene) || !w.LoadSceneNow(o.scene)) {
        std::cerr << "soak-taps: no scene \"" << o.scene << "\" in " << o.contentDir << "\n";
        return 2;
    }

    std::mt19937_64 rng(o.seed);
    auto chance = [&rng](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    auto framesToNextTap = [&rng] {
        return std::uniform_int_distribution<int>(kFewestFramesBetweenTaps, kMostFramesBetweenTaps)(rng);
    };
    std::map<std::string, int> buttonTaps;
    int taps = 0, anywhereTaps = 0, returns = 0, awayFrames = 0, untilTap = framesToNextTap();
    bool fingerDown = false;
    glm::vec2 finger{0};
    // A tenth of the run serves as warm-up: 600 frames give frame 60, and fewer than 10 give frame
    // 1.
    const int baselineFrame = std::max(1, o.frames / 10);
    int64_t baselineKb = 0;

    for (int frame = 1; frame <= o.frames; ++frame) {
        // A press is held across one rt.frame() call and released at the same point on the next
        // pass; the countdown rests meanwhile.
        if (fingerDown) {
            w.input().pointerUp(finger);
            fingerDown = false;
        } else if (--untilTap <= 0) {
            untilTap = framesToNextTap();
            // Gathered anew for each tap, because the previous one may have changed the scene or
            // hidden buttons.
            std::vector<Target> buttons = buttonsOnScreen(w);
            if (buttons.empty() || chance(kChanceOfTapAnywhere)) {
                glm::vec2 screen = screenSize();
                finger = {std::uniform_real_distribution<float>(0, screen.x)(rng),
                          std::uniform_real_distribution<float>(0, screen.y)(rng)};
                ++anywhereTaps;
            } else {
                const Target& t = buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(rng)];
                finger = t.screen;
                // Buttons sharing a name share one count.
                ++buttonTaps[t.name];
            }
            w.input().pointerDown(finger);
            fingerDown = true;
            ++taps;
        }
        rt.frame(kFrame);
        if (frame == baselineFrame) baselineKb = residentKb();
        if (w.sceneName() == o.scene) {
            // Only consecutive frames away add up; a single frame back in the start scene clears
            // the count.
            awayFrames = 0;
        } else if (++awayFrames >= o.battleFrames) {
            // The time scale survives scene loads; a battle left frozen under an offer must not
            // freeze the start scene too.
            w.time().timeScale = 1;
            w.LoadSceneNow(o.scene);
            awayFrames = 0;
            ++returns;
        }
    }

    const int64_t endKb = residentKb();
    nlohmann::json out = {
        {"scene", o.scene},
        {"frames", o.frames},
        {"seed", o.seed},
        {"taps", taps},
        {"taps_anywhere", anywhereTaps},
        {"buttons", buttonTaps},
        {"scenes", loads},
        {"returns", returns},
        {"final_scene", w.sceneName()},
        {"memory",
         {{"baseline_frame", baselineFrame},
          {"rss_kb_baseline", baselineKb},
          {"rss_kb_end", endKb},
          {"rss_kb_peak", peakResidentKb()},
          {"growth_percent", baselineKb ? 100.0 * static_cast<double>(endKb - baselineKb) / static_cast<double>(baselineKb) : 0}}},
    };
    std::cout << out.dump() << std::endl;
    return 0;
}

}  // namespace tb
