// The soak runs as tools/soak.sh drives them: simulate cycling through scenes with its memory
// figures, and soak-taps tapping its way through a scene and whatever scene a tap leads to.

#include "tests/support/RunGame.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;
using tb::test::RunResult;

RunResult run(const std::string& args) { return tb::test::runGame(args, false); }

// The battles the menu can load, written out from the game's ranges rather than from the names.
std::vector<std::string> everyBattleScene() {
    std::vector<std::string> out;
    for (int level = 1; level <= 24; ++level) out.push_back(std::to_string(level));
    for (int n = 1; n <= 5; ++n) {
        out.push_back(std::to_string(n) + "Survival");
        for (const char* mode : {"1v1", "5", "5nw"}) out.push_back(std::to_string(n) + "multiplayer" + mode);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void expectMemoryFigures(const json& s, int baseline, const std::string& what) {
    ASSERT_TRUE(s.contains("memory")) << what;
    const json& m = s["memory"];
    for (const char* key : {"rss_kb_baseline", "rss_kb_end", "rss_kb_peak"})
        EXPECT_GT(m.value(key, int64_t{0}), 0) << key << " in " << what;
    EXPECT_GE(m["rss_kb_peak"].get<int64_t>(), m["rss_kb_end"].get<int64_t>()) << what;
    EXPECT_GE(m["rss_kb_peak"].get<int64_t>(), m["rss_kb_baseline"].get<int64_t>()) << what;
    EXPECT_TRUE(m["growth_percent"].is_number()) << what;
    EXPECT_EQ(m.value("baseline_battle", m.value("baseline_frame", -1)), baseline) << what;
}

TEST(Soak, SimulateCyclesThroughTheScenesItWasGiven) {
    struct Case {
        std::string args;
        int battles;
        std::vector<std::string> scenes;  // the cycle the summary reports; sorted for "--scenes battle"
        bool sortedCompare;
        int baseline;
    } cases[] = {
        {"--scenes battle --memory-baseline 10", 44, everyBattleScene(), true, 10},
        {"--scene 2Survival --scene 1 --scene 3multiplayer5nw", 4, {"2Survival", "1", "3multiplayer5nw"}, false, 4},
    };
    for (const Case& k : cases) {
        // A tenth of a second per battle: enough to load every scene and play its first frames.
        std::string args = "simulate " + k.args + " --battles " + std::to_string(k.battles) + " --max-seconds 0.1";
        RunResult r = run(args);
        ASSERT_EQ(r.status, 0) << args << "\n" << r.out;
        json s = json::parse(r.out);
        auto scenes = s["scenes"].get<std::vector<std::string>>();
        if (k.sortedCompare) std::sort(scenes.begin(), scenes.end());
        EXPECT_EQ(scenes, k.scenes) << args;
        EXPECT_EQ(s["unfinished"], k.battles) << args;
        expectMemoryFigures(s, k.baseline, args);
    }
}

TEST(Soak, SimulateRefusesAnUnclearSceneChoice) {
    const char* cases[] = {"simulate --scenes all --battles 1", "simulate --scenes battle --scene 1 --battles 1",
                           "simulate --scene 1 --scene NoSuchArena --battles 1"};
    for (const char* args : cases) EXPECT_EQ(run(args).status, 2) << args;
}

// "Hub" stands for a menu: one world button that the match controller answers by loading
// "MainMenu", the scene every battle's exit leads to.
struct HubContent {
    tb::test::TempDir dir;

    HubContent() {
        json camera = {{"name", "Main Camera"}, {"position", {0, 0, -10}}, {"components", {{{"type", "Camera"}}}}};
        json exit = {{"name", "b_exit"},
                     {"tag", "Button"},
                     {"position", {2, -1}},
                     {"components", {{{"type", "BoxCollider2D"}, {"size", {3, 1.5}}}}}};
        json match = {{"name", "_MainConfig"}, {"components", {{{"type", "MainConfig"}, {"deathForWin", 1}}}}};
        dir.write("scenes/Hub.json", json{{"scene", "Hub"}, {"objects", {camera, exit, match}}}.dump());
        dir.write("scenes/MainMenu.json", json{{"scene", "MainMenu"}, {"objects", {camera}}}.dump());
    }
};

TEST(Soak, TapsReachTheButtonsAndComeBackFromWhereTheyLead) {
    HubContent hub;
    struct Case {
        std::string args;
        std::vector<std::string> scenesLoaded;
        std::vector<std::string> anyOfButtons;  // at least one of them tapped
        bool returned;                          // came back to the start scene after another one
    } cases[] = {
        // The pause menu's buttons are on screen only while the game is paused.
        {"--scene TrainingRoom --seed 1", {"TrainingRoom"}, {"b_play", "b_restart", "b_exit"}, false},
        {"--scene TrainingRoom --seed 9", {"TrainingRoom"}, {"b_play", "b_restart", "b_exit"}, false},
        {"--content " + hub.dir.path().string() + " --scene Hub --battle-frames 40", {"Hub", "MainMenu"}, {"b_exit"},
         true},
    };
    for (const Case& k : cases) {
        std::string args = "soak-taps --frames 600 " + k.args;
        RunResult r = run(args);
        ASSERT_EQ(r.status, 0) << args << "\n" << r.out;
        json s = json::parse(r.out);
        EXPECT_EQ(s["frames"], 600) << args;
        EXPECT_GT(s["taps"].get<int>(), 0) << args;
        for (const std::string& scene : k.scenesLoaded) EXPECT_TRUE(s["scenes"].contains(scene)) << scene << " in " << r.out;
        bool tapped = std::any_of(k.anyOfButtons.begin(), k.anyOfButtons.end(),
                                  [&](const std::string& b) { return s["buttons"].contains(b); });
        EXPECT_TRUE(tapped) << args << "\n" << r.out;
        if (k.returned) EXPECT_GT(s["returns"].get<int>(), 0) << r.out;
        expectMemoryFigures(s, 60, args);
    }
    EXPECT_EQ(run("soak-taps --scene NoSuchMenu --frames 10").status, 2);
}

}  // namespace
