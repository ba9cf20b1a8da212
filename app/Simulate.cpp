#include "app/Simulate.h"

#include "app/ResidentMemory.h"

#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "engine/content/ContentDb.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PrefStore.h"
#include "engine/runtime/Runtime.h"
#include "opponents/BOT.h"
#include "profile/Profile.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

namespace tb {

namespace {

constexpr const char* kPivotTemplate = "opponents/BotPivot";
constexpr float kFrame = 1.f / 60;
constexpr float kStartByHandAfter = 6;  // seconds; the countdown takes 3.3

MainConfig* matchOf(World& w) {
    Object* o = w.Find("_MainConfig");
    return o ? o->GetComponent<MainConfig>() : nullptr;
}

// Offers (a revive, a free weapon) stop the battle until one of their buttons answers. The
// autoplaying player turns them down with a tap, so a simulated battle is decided by the fight.
void declineOffers(World& w) {
    if (w.time().timeScale != 0) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    for (const char* name : {"b_notNeedRevive", "b_notNeed"}) {
        Object* button = w.Find(name);
        auto* collider = button ? button->GetComponent<Collider2D>() : nullptr;
        if (!collider) continue;
        w.physics().syncTransforms();
        glm::vec2 p = cam->worldToScreen(glm::vec3(collider->worldCenter(), 0));
        w.input().pointerDown(p);
        w.input().pointerUp(p);
        return;
    }
}

void keepDecliningOffers(World* w, Component* owner) {
    w->Invoke(owner, 0.5f, true, [w, ref = Ref<Component>(owner)] {
        if (Component* self = ref.get()) {
            declineOffers(*w);
            keepDecliningOffers(w, self);
        }
    });
}

void attachAutoplay(World& w, int difficulty) {
    Object* body = w.Find("HERO/_BodyMain");
    if (!body || body->GetComponent<BOT>()) return;
    auto* bot = body->AddComponent<BOT>();
    bot->Difficult = difficulty;
    const TemplateAsset* pivot = w.content() ? w.content()->findTemplate(kPivotTemplate) : nullptr;
    if (!pivot) spdlog::warn("autoplay: no template \"{}\"; the player's bot cannot attack", kPivotTemplate);
    bot->movePivot.templ = TemplateRef{kPivotTemplate, pivot};
    World* world = &w;
    keepDecliningOffers(world, bot);
    w.Invoke(bot, kStartByHandAfter, true, [world] {
        Object* hero = world->Find("HERO/_BodyMain");
        auto* control = hero ? hero->GetComponent<Controll>() : nullptr;
        MainConfig* match = matchOf(*world);
        if (!control || control->startFight || !match) return;
        spdlog::info("autoplay: the fight had not started; starting it");
        match->startFight = true;
    });
}

std::optional<int> asInt(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A battle is loaded by a name the menu builds: a number, then nothing (story), "Survival" or
// "multiplayer" and the arena mode.
bool isBattleSceneName(std::string_view name) {
    size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    if (digits == 0) return false;
    std::string_view rest = name.substr(digits);
    constexpr std::string_view arena = "multiplayer";
    return rest.empty() || rest == "Survival" || (rest.size() > arena.size() && rest.substr(0, arena.size()) == arena);
}

enum class Outcome { Victory, Defeat, Unfinished };

const char* outcomeName(Outcome o) {
    switch (o) {
        case Outcome::Victory: return "victory";
        case Outcome::Defeat: return "defeat";
        default: return "unfinished";
    }
}

}  // namespace

std::vector<std::string> battleScenes(const ContentDb& content) {
    std::vector<std::string> out;
    for (std::string& name : content.sceneNames())
        if (isBattleSceneName(name)) out.push_back(std::move(name));
    return out;
}

void enableAutoplay(World& world, int difficulty) {
    auto previous = world.onSceneLoaded;
    World* w = &world;
    world.onSceneLoaded = [w, difficulty, previous](const std::string& name) {
        if (previous) previous(name);
        attachAutoplay(*w, difficulty);
    };
}

void writeProfileValue(PrefStore& prefs, const std::string& key, const std::string& value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        prefs.setString(key, value.substr(1, value.size() - 2));
    else if (auto n = asInt(value)) prefs.setInt(key, *n);
    else prefs.setString(key, value);
}

int runSimulate(const SimulateOptions& o) {
    // Every key is checked before any battle is played.
    std::vector<std::pair<std::string, std::string>> keys;
    for (const std::string& kv : o.profileKeys) {
        auto eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::cerr << "simulate: --profile-key expects KEY=VALUE, got \"" << kv << "\"\n";
            return 2;
        }
        keys.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
    }

    // The profile in use outlives the runtime, whose world may still write to it on the way out.
    std::unique_ptr<PrefStore> profile;
    RuntimeOptions ro;
    ro.contentDir = o.contentDir;
    ro.seed = o.seed;
    ro.draw = false;
    Runtime rt(ro);
    std::vector<std::string> scenes = o.allBattleScenes ? battleScenes(rt.content()) : o.scenes;
    if (scenes.empty()) {
        std::cerr << "simulate: no battle scene in " << o.contentDir << "\n";
        return 2;
    }
    for (const std::string& scene : scenes) {
        if (rt.content().hasScene(scene)) continue;
        std::cerr << "simulate: no scene \"" << scene << "\" in " << o.contentDir << "\n";
        return 2;
    }
    // Read once the first battles have filled the caches and pools a long run keeps using; the
    // figure at the end is compared with this one.
    const int baselineBattle = std::min(o.memoryBaseline, o.battles);
    int64_t baselineKb = 0;
    World& w = rt.world();
    enableAutoplay(w, o.difficulty);

    int wins = 0, defeats = 0, unfinished = 0, kills = 0;
    double sum = 0, sumSquares = 0, gameSeconds = 0;
    auto wallStart = std::chrono::steady_clock::now();
    for (int i = 0; i < o.battles; ++i) {
        auto fresh = PrefStore::inMemory();
        // The autoplaying player knows the lessons already: a bot neither walks to a lesson's spot
        // nor lets go of its weapon when asked, so a first battle's lesson would never end.
        Profile(*fresh).set(key::lessonMove, 1);
        Profile(*fresh).set(key::lessonWeapon, 1);
        for (auto& [key, value] : keys) writeProfileValue(*fresh, key, value);
        w.services().prefs = fresh.get();
        profile = std::move(fresh);
        rt.random().seed(o.seed + static_cast<uint64_t>(i));
        w.time().timeScale = 1;
        const std::string& scene = scenes[static_cast<size_t>(i) % scenes.size()];
        w.LoadSceneNow(scene);

        double start = w.time().time, startUnscaled = w.time().unscaledTime;
        Outcome outcome = Outcome::Unfinished;
        int deaths = 0;
        // A battle frozen under an offer (time scale 0) is cut off by frame time too.
        Ref<MainConfig> found;   // looked up by name again only while there is none to read
        while (w.time().time - start < o.maxSeconds &&
               w.time().unscaledTime - startUnscaled < 2 * o.maxSeconds) {
            rt.frame(kFrame);
            if (!found || !found->gameObject().activeInHierarchy()) found = matchOf(w);
            MainConfig* match = found.get();
            if (!match) continue;
            deaths = match->deathNum;
            if (match->gameEnd) {
                // The controller names its result screen after the field it came from.
                outcome = w.Find("defeatMainPrefab") ? Outcome::Defeat : Outcome::Victory;
                break;
            }
        }
        double seconds = w.time().time - start;
        gameSeconds += seconds;
        kills += deaths;
        if (outcome == Outcome::Victory) ++wins;
        if (outcome == Outcome::Defeat) ++defeats;
        if (outcome == Outcome::Unfinished) {
            ++unfinished;
        } else {
            sum += seconds;
            sumSquares += seconds * seconds;
        }
        if (i + 1 == baselineBattle) baselineKb = residentKb();
        std::cerr << "battle " << i + 1 << "/" << o.battles << " " << scene << " (seed " << o.seed + static_cast<uint64_t>(i)
                  << "): " << outcomeName(outcome) << " after " << std::round(seconds * 10) / 10 << " s, "
                  << deaths << " kill(s)\n";
    }
    double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();

    int finished = wins + defeats;
    double mean = finished ? sum / finished : 0;
    double variance = finished > 1 ? (sumSquares - finished * mean * mean) / (finished - 1) : 0;
    const int64_t endKb = residentKb();
    nlohmann::json out = {
        {"scenes", scenes},
        {"battles", o.battles},
        {"seed", o.seed},
        {"difficulty", o.difficulty},
        {"wins", wins},
        {"defeats", defeats},
        {"unfinished", unfinished},
        {"max_seconds", o.maxSeconds},
        {"mean_seconds", mean},
        {"sd_seconds", std::sqrt(std::max(0.0, variance))},
        {"kills", kills},
        {"wall_ms_per_battle", o.battles ? wallMs / o.battles : 0},
        {"game_seconds_per_wall_second", wallMs > 0 ? gameSeconds * 1000 / wallMs : 0},
        {"memory",
         {{"baseline_battle", baselineBattle},
          {"rss_kb_baseline", baselineKb},
          {"rss_kb_end", endKb},
          {"rss_kb_peak", peakResidentKb()},
          {"growth_percent", baselineKb ? 100.0 * static_cast<double>(endKb - baselineKb) / static_cast<double>(baselineKb) : 0}}},
    };
    if (scenes.size() == 1) out["scene"] = scenes.front();
    std::cout << out.dump() << std::endl;
    return 0;
}

}  // namespace tb
