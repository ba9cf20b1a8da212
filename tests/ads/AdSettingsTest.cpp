// The ads' settings file and creatives: what a mistake in them reports (the file and the JSON
// pointer), and that the game then simply has no ads where the mistake is.

#include "ads/AdSettings.h"
#include "engine/content/ContentDb.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tb {
namespace {

// A settings file without a mistake, and the base the bad cases are made from by text replacement,
// so its exact spacing matters to them. The rewarded identifier stands in it twice, as a placement
// and as a key under "network"; a case that changes just the placement therefore searches with the
// key name in front. The empty "topBanner" is accepted: an empty placement is no mistake.
const char* kGood = R"({
  "placements": {"banner": "b5c1e07a93d2f4", "interstitial": "a6f1c2e9b04d17", "rewarded": "b8e3d5a0c61f29",
                 "native": "c2d9f4a1e8b306", "topBanner": ""},
  "scenarios": {"exitDialog": "e4a7c1f09b2d35"},
  "promotedGame": {"package": "com.example.tower_2", "store": "https://store.example"},
  "bannerStrips": {"bottom": 56, "top": 50},
  "network": {"b8e3d5a0c61f29": {"latency": 1, "fill": 0.5, "failure": 0}}
})";

// Its picture and icon both name the sprite that readFolder writes, so it reads without a problem.
// "rewarded" is at index 1 of the formats, which is why the unknown format is reported at
// /formats/1.
const char* kCreative = R"({"creative": "card", "formats": ["banner", "rewarded"], "title": "T", "titleRus": "Т",
  "text": "x", "textRus": "х", "action": "GO", "actionRus": "ВПЕРЁД", "picture": "pic", "icon": "pic"})";

const char* kSprite = R"({"size": [4, 4], "pixelsPerUnit": 4, "shapes": [{"type": "rect", "x": 0, "y": 0, "w": 4, "h": 4, "fill": "#ffffff"}]})";

// The settings as read, with the problems of both the content load and the settings reading in one
// list.
struct Read {
    AdSettings settings;
    std::vector<ContentProblem> problems;
};

// Writes a content folder, loads it and reads the ad settings from it; a null text leaves that
// file out. Afterwards each problem's path loses the folder and the slash behind it, hence the +
// 1. The path has to lie inside the folder: substr throws on one shorter than the part cut off.
Read readFolder(const char* settingsText, const char* creativeText) {
    test::TempDir dir;
    dir.write("sprites/pic.json", kSprite);
    if (settingsText) dir.write("settings/ads.json", settingsText);
    if (creativeText) dir.write("ads/card.json", creativeText);
    ContentDb db(dir.path().string());
    Read r;
    db.load(r.problems);
    // Runs after the load, because the creatives' pictures are looked up among the sprites in db.
    r.settings = AdSettings::read(db, r.problems);
    // Only the file's name and what follows matter here: the folder is a temporary one.
    for (ContentProblem& p : r.problems) p.file = p.file.substr(dir.path().string().size() + 1);
    return r;
}

// Changes the first occurrence in a copy of the text. If the fragment is not there, find gives
// npos and replace throws std::out_of_range, so a case whose search text no longer fits fails
// loudly instead of testing an unchanged file.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(AdSettings, GoodSettingsReadWhole) {
    Read r = readFolder(kGood, kCreative);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(r.problems.empty()) << r.problems.front().toString();
    EXPECT_EQ(r.settings.placements.rewarded, "b8e3d5a0c61f29");
    EXPECT_EQ(r.settings.stripBottom, 56);
    ASSERT_EQ(r.settings.creatives.size(), 1u);
    EXPECT_TRUE(r.settings.creatives[0].serves("rewarded"));
    EXPECT_FALSE(r.settings.creatives[0].serves("native"));
    std::string why;
    EXPECT_EQ(r.settings.storePage(why), "https://store.example/store/apps/details?id=com.example.tower_2");
}

TEST(AdSettings, AMistakeNamesItsFileAndPlaceAndLeavesThatAdOut) {
    const std::string good = kGood;
    const struct {
        const char* what;
        // An empty text stands for no file at all.
        std::string settings;
        std::string creative;
        ContentProblem problem;   // the message is matched by its start
        std::string rewarded;     // the rewarded placement as read: empty means no ads there
        // 0 where the mistake is in the creative itself, which is then dropped whole; a mistake in
        // the settings leaves it in.
        size_t creatives;
    } cases[] = {
        {"no settings file", "", kCreative, {"settings/ads.json", "", "missing"}, "", 1},
        {"not JSON", "{\"placements\": ", kCreative, {"settings/ads.json", "", ""}, "", 1},
        {"an identifier one short", replaced(good, "\"rewarded\": \"b8e3d5a0c61f29\"", "\"rewarded\": \"b8e3d5a0c61f2\""), kCreative,
         {"settings/ads.json", "/placements/rewarded", "\"b8e3d5a0c61f2\" has 13 characters"}, "", 1},
        {"an identifier that is a number", replaced(good, "\"rewarded\": \"b8e3d5a0c61f29\"", "\"rewarded\": 7"), kCreative,
         {"settings/ads.json", "/placements/rewarded", "expected a text"}, "", 1},
        {"a package name with a slash", replaced(good, "com.example.tower_2", "com.example/../x"), kCreative,
         {"settings/ads.json", "/promotedGame/package", "\"com.example/../x\" is no package name"}, "b8e3d5a0c61f29", 1},
        {"a package name with a query", replaced(good, "com.example.tower_2", "a?id=b&c"), kCreative,
         {"settings/ads.json", "/promotedGame/package", "\"a?id=b&c\" is no package name"}, "b8e3d5a0c61f29", 1},
        {"a store address with a path", replaced(good, "https://store.example", "https://store.example/evil?x="), kCreative,
         {"settings/ads.json", "/promotedGame/store", "the store's address"}, "b8e3d5a0c61f29", 1},
        {"a fill beyond 1", replaced(good, "\"fill\": 0.5", "\"fill\": 5"), kCreative,
         {"settings/ads.json", "/network/b8e3d5a0c61f29/fill", "expected a number from 0 to 1"}, "b8e3d5a0c61f29", 1},
        {"a creative's picture missing", good, replaced(kCreative, "\"picture\": \"pic\"", "\"picture\": \"gone\""),
         {"ads/card.json", "/picture", "no sprite named \"gone\""}, "b8e3d5a0c61f29", 0},
        {"a creative without its Russian title", good, replaced(kCreative, "\"titleRus\": \"Т\",", ""),
         {"ads/card.json", "/titleRus", "missing"}, "b8e3d5a0c61f29", 0},
        {"a creative with an unknown format", good, replaced(kCreative, "\"rewarded\"", "\"popup\""),
         {"ads/card.json", "/formats/1", "expected \"banner\""}, "b8e3d5a0c61f29", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Turns the empty text into a null; passing c_str() would write an empty file, which is a
        // different mistake from a missing one.
        Read r = readFolder(c.settings.empty() ? nullptr : c.settings.c_str(), c.creative.c_str());
        ASSERT_FALSE(r.problems.empty());
        const ContentProblem& p = r.problems.front();
        EXPECT_EQ(p.file, c.problem.file);
        EXPECT_EQ(p.pointer, c.problem.pointer);
        // Compares just as many characters as the case gives. For the broken JSON that is none, so
        // the parser's wording is left open.
        EXPECT_EQ(p.message.substr(0, c.problem.message.size()), c.problem.message) << p.message;
        EXPECT_EQ(r.settings.placements.rewarded, c.rewarded);
        EXPECT_EQ(r.settings.creatives.size(), c.creatives);
    }
}

// Letters are ASCII letters here, so the Cyrillic name is refused. The name ends up in the query
// of the store page's address, where characters such as &, # or % would change the address's
// meaning.
TEST(AdSettings, APackageNameIsLettersDigitsUnderscoresAndDots) {
    const std::pair<const char*, bool> names[] = {
        {"com.example.game", true}, {"Game_2.b", true}, {"", false},         {"com/example", false},
        {"a?b", false},             {"a b", false},     {"a&id=x", false},   {"a#b", false},
        {"пакет", false},           {"a%2Fb", false},
    };
    for (auto [name, valid] : names) EXPECT_EQ(AdSettings::validPackageName(name), valid) << name;
}

}  // namespace
}  // namespace tb
