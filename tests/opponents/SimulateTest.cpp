// The autoplay and the simulate subcommand as a user runs them: the real executable over a small
// content folder of fighters without pictures, and over the shipped training room.

#include "tests/support/RunGame.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

using tb::test::RunResult;

RunResult run(const std::string& args) { return tb::test::runGame(args, false); }

// Runs the game headless over `content` with the automation protocol fed `commands` (then quit),
// and returns its replies in order.
std::vector<json> session(const std::string& flags, const std::string& content, const std::string& scene,
                          const std::vector<std::string>& commands) {
    std::string script;
    for (const std::string& c : commands) script += c + "\n";
    RunResult r = run(flags + " --headless --memory-profile " + content + " --scene " + scene +
                      " --control <<'EOF'\n" + script + "{\"cmd\":\"quit\"}\nEOF");
    EXPECT_EQ(r.status, 0) << flags << "\n" << r.out;
    std::vector<json> replies;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) replies.push_back(json::parse(line, nullptr, false));
    if (replies.size() < commands.size()) ADD_FAILURE() << flags << ": " << replies.size() << " replies\n" << r.out;
    replies.resize(std::max(replies.size(), commands.size()));
    return replies;
}

json fighter(const std::string& name, float x, bool bot) {
    json body = {{"name", "_BodyMain"},
                 {"tag", "Hero"},
                 {"components",
                  {{{"type", "Rigidbody2D"}, {"mass", 0.5}, {"linearDrag", 1.2}},
                   {{"type", "BoxCollider2D"}, {"size", {0.74, 1.24}}},
                   {{"type", "Controll"}, {"limitVelocity", 14}, {"speed", 40}, {"bot", bot}}}}};
    return {{"name", name},
            {"position", {x, 0}},
            {"components", {{{"type", "Stats"}, {"hp", 100}}}},
            {"children", {body}}};
}

// "Duel": the player, one enemy and a free weapon above the player. "QuickWin": the player alone,
// so the match controller declares the battle won on its first frame.
struct SimContent {
    tb::test::TempDir dir;

    SimContent() {
        std::ifstream pivot(std::string(TB_SOURCE_CONTENT_DIR) + "/templates/opponents/BotPivot.json");
        std::stringstream text;
        text << pivot.rdbuf();
        dir.write("templates/opponents/BotPivot.json", text.str());
        json common = json::array(
            {{{"name", "Main Camera"}, {"position", {0, 0, -10}}, {"components", {{{"type", "Camera"}}}}},
             {{"name", "Settings"}, {"components", {{{"type", "Physics2DSettings"}, {"gravity", {0, 0}}}}}}});
        json duel = common;
        duel.push_back(fighter("HERO", -4, false));
        duel.push_back(fighter("Enemy", 4, true));
        duel.push_back({{"name", "FreeSword"}, {"tag", "WeaponFree"}, {"position", {-4, 4}}});
        duel.push_back(
            {{"name", "_MainConfig"},
             {"components", {{{"type", "MainConfig"}, {"players", {"HERO/_BodyMain", "Enemy/_BodyMain"}}}}}});
        dir.write("scenes/Duel.json", json{{"scene", "Duel"}, {"objects", duel}}.dump());
        json quick = common;
        quick.push_back(fighter("HERO", 0, false));
        quick.push_back({{"name", "_MainConfig"},
                         {"components", {{{"type", "MainConfig"}, {"players", {"HERO/_BodyMain"}}}}}});
        dir.write("scenes/QuickWin.json", json{{"scene", "QuickWin"}, {"objects", quick}}.dump());
        json storyWin = quick;
        storyWin.back()["components"][0]["StoryMode"] = true;
        dir.write("scenes/StoryWin.json", json{{"scene", "StoryWin"}, {"objects", storyWin}}.dump());
        // "Offer": a story duel whose weapon offer stops the battle at its start.
        json offer = duel;
        offer.back()["components"][0]["StoryMode"] = true;
        json button = {{"name", "b_notNeed"}, {"tag", "Button"}, {"layer", "UI"}, {"position", {3, -2}}};
        button["components"] = json::array({{{"type", "BoxCollider2D"}, {"size", {4, 1.5}}}});
        json frame = {{"name", "frame"}, {"children", json::array({button})}};
        json weaponOffer = {{"name", "weaponOffer"}, {"children", json::array({frame})}};
        weaponOffer["components"] = json::array({{{"type", "rewardWeaponInGame"}}});
        offer.push_back(weaponOffer);
        dir.write("scenes/Offer.json", json{{"scene", "Offer"}, {"objects", offer}}.dump());
    }
    std::string content() const { return "--content " + dir.path().string(); }
};

TEST(Autoplay, StartsTheFightItselfAndWalksThePlayerToTheFreeWeapon) {
    SimContent c;
    struct Case {
        const char* flag;
        bool moves;
    } cases[] = {{"--autoplay", true}, {"--autoplay=2", true}, {"", false}};
    for (const Case& k : cases) {
        // 7 s: the hand-started fight begins after 6 s without a countdown.
        std::vector<json> replies =
            session(k.flag, c.content(), "Duel",
                    {R"({"cmd":"step","frames":420})",
                     R"({"cmd":"get","object":"HERO/_BodyMain","component":"Transform","field":"position"})",
                     R"({"cmd":"get","object":"HERO/_BodyMain","component":"Controll","field":"startFight"})"});
        json p = replies[1]["value"];
        float x = p[0].get<float>(), y = p[1].get<float>();
        EXPECT_EQ(replies[2]["value"].get<bool>(), k.moves) << k.flag;
        // Which way it walks depends on its stuck checks while it waited for the fight (each one
        // turned it around), but once the fight is on it walks.
        float moved = std::hypot(x + 4, y);
        if (k.moves) EXPECT_GT(moved, 1) << k.flag << " at " << x << ", " << y;
        else EXPECT_NEAR(moved, 0, 0.01) << k.flag << " at " << x << ", " << y;
    }
}

TEST(Autoplay, TurnsDownAnOfferThatStopsTheBattle) {
    SimContent c;
    struct Case {
        const char* flag;
        float timeScale;
    } cases[] = {{"--autoplay", 1}, {"", 0}};
    for (const Case& k : cases) {
        // The fourth story battle brings the offer: the counter stands at 3 before this one.
        std::vector<json> replies = session(k.flag, c.content(), "QuickWin",
                                            {R"({"cmd":"pref","key":"DoWeapRew","int":3})",
                                             R"({"cmd":"load","scene":"Offer"})", R"({"cmd":"step","frames":90})",
                                             R"({"cmd":"state"})", R"({"cmd":"find","object":"weaponOffer"})"});
        EXPECT_EQ(replies[3]["timeScale"].get<float>(), k.timeScale) << k.flag;
        EXPECT_EQ(replies[4]["exists"].get<bool>(), k.timeScale == 0) << k.flag;
    }
}

TEST(Simulate, PrintsOneJsonSummaryOfTheBattles) {
    SimContent c;
    struct Case {
        std::string args;
        int wins, unfinished;
    } cases[] = {
        {c.content() + " --scene QuickWin --battles 2 --seed 5", 2, 0},
        {c.content() + " --scene Duel --battles 2 --seed 5 --max-seconds 2 --profile-key curSkin=1 "
                       "--profile-key Name=x",
         0, 2},
        {"--scene TrainingRoom --battles 2 --max-seconds 1", 0, 2},
    };
    for (const Case& k : cases) {
        RunResult r = run("simulate " + k.args);
        ASSERT_EQ(r.status, 0) << k.args << "\n" << r.out;
        json s = json::parse(r.out);
        for (const char* key : {"scene", "battles", "wins", "defeats", "unfinished", "mean_seconds",
                                "sd_seconds", "kills", "wall_ms_per_battle"})
            EXPECT_TRUE(s.contains(key)) << key << " in " << r.out;
        EXPECT_EQ(s["battles"], 2);
        EXPECT_EQ(s["wins"], k.wins) << r.out;
        EXPECT_EQ(s["defeats"], 0) << r.out;
        EXPECT_EQ(s["unfinished"], k.unfinished) << r.out;
        EXPECT_GE(s["mean_seconds"].get<double>(), 0);
        EXPECT_LT(s["mean_seconds"].get<double>(), 1) << r.out;
    }
}

TEST(Simulate, AQuotedProfileValueIsStoredAsText) {
    // A story victory reads "StoryLevel" as the text the game writes, quotes taken off (a text
    // "\"18\"" would be no level), and an integer left by a tool as the number it is.
    SimContent c;
    struct Case {
        const char* key;
        bool readAsLevel;
    } cases[] = {{R"('StoryLevel="18"')", true}, {"StoryLevel=18", true}, {"StoryLevel=abc", false}};
    for (const Case& k : cases) {
        RunResult r = tb::test::runGame("simulate " + c.content() +
                                        " --scene StoryWin --battles 1 --profile-key " + k.key);
        ASSERT_EQ(r.status, 0) << k.key << "\n" << r.out;
        EXPECT_NE(r.out.find("victory"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("not a level number") == std::string::npos, k.readAsLevel)
            << k.key << "\n" << r.out;
    }
}

TEST(Simulate, RefusesAnUnknownSceneAndAMalformedKey) {
    const char* cases[] = {"simulate --scene NoSuchArena --battles 1",
                           "simulate --scene TrainingRoom --profile-key novalue", "simulate --battles 2"};
    for (const char* args : cases) EXPECT_EQ(run(args).status, 2) << args;
}

}  // namespace
