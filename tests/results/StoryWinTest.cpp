// A whole story battle as a player gets it: the real executable and content, the autoplay winning
// level 3, the result screen's reveal, and the rewarded video's payment.

#include "engine/prefs/PrefStore.h"
#include "tests/support/RunGame.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

using json = nlohmann::json;

namespace {

std::vector<json> replies(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '{') lines.push_back(json::parse(line));
    return lines;
}

TEST(StoryWin, LevelThreeWonShowsTheResultScreenAndPaysTheNextLevelsReward) {
    tb::test::TempDir dir;
    const std::string profile = dir.file("profile.db");
    tb::PrefStore::open(profile)->setString("StoryLevel", "3");
    // The battle is polled for its end, up to 150 s of game time: how long a win takes is the
    // bots' balance, not this test's business.
    const int polls = 30;
    std::string script;
    for (int i = 0; i < polls; ++i)
        script +=
            "{\"cmd\":\"step\",\"frames\":300}\n"
            "{\"cmd\":\"get\",\"object\":\"_MainConfig\",\"component\":\"MainConfig\",\"field\":\"gameEnd\"}"
            "\n";
    script +=
        "{\"cmd\":\"step\",\"frames\":360}\n"
        "{\"cmd\":\"get\",\"object\":\"Main Camera/victoryMainPrefab\",\"component\":\"victoryMainPrefab\","
        "\"field\":\"step\"}\n"
        "{\"cmd\":\"prefs\"}\n"
        "{\"cmd\":\"tap\",\"object\":\"b_receive2\"}\n"
        "{\"cmd\":\"step\",\"frames\":2}\n"
        "{\"cmd\":\"prefs\"}\n"
        "{\"cmd\":\"find\",\"object\":\"b_receive2\"}\n"
        "{\"cmd\":\"quit\"}\n";
    tb::test::RunResult r =
        tb::test::runGame("--headless --seed 3 --profile " + profile +
                              " --autoplay --scene 3 --control <<'EOF'\n" + script + "EOF",
                          false);
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<json> all = replies(r.out);
    ASSERT_EQ(all.size(), static_cast<size_t>(2 * polls + 8)) << r.out;
    ASSERT_TRUE(all[2 * polls - 1]["value"].get<bool>()) << "the battle did not end in 150 s";
    std::vector<json> got(all.begin() + 2 * polls - 2, all.end());  // the last poll, then the checks
    EXPECT_EQ(got[3]["value"], 3) << "title, backdrop and amounts all shown";

    const json& paid = got[4]["prefs"];
    ASSERT_EQ(paid["StoryLevel"], "4") << "the autoplay lost level 3";
    struct Range {
        const char* key;
        int lo, hi;
    } ranges[] = {{"gold", 1200, 2400}, {"gem", 3, 7},     {"wood", 6, 12}, {"rock", 6, 12},
                  {"iron", 6, 12},      {"powder", 6, 12}, {"lava", 6, 12}, {"diamond", 6, 12}};
    for (const Range& k : ranges) {
        ASSERT_TRUE(paid.contains(k.key)) << k.key;
        EXPECT_GE(paid[k.key].get<int>(), k.lo) << k.key;
        EXPECT_LE(paid[k.key].get<int>(), k.hi) << k.key;
    }
    // With no ad network the video pays at once: the panel twice more, and its button goes.
    const json& tripled = got[7]["prefs"];
    for (const Range& k : ranges) EXPECT_EQ(tripled[k.key].get<int>(), 3 * paid[k.key].get<int>()) << k.key;
    EXPECT_FALSE(got[8]["exists"].get<bool>());
}

}  // namespace
