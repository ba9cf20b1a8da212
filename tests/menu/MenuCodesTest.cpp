/*
 * Checks what the texts typed into the menu's codes field do to the stored profile. A case starts
 * a menu over a profile in memory, puts texts into the field with a frame after each, then reads
 * the field and the profile back. This runs with the default codes, with edited ones, and with
 * settings files that must be refused, where the texts have to stay ordinary input. The last test
 * starts no menu and reads the project's own content folder.
 */
#include "menu/Menu.h"

#include "engine/content/ContentDb.h"
#include "engine/runtime/ContentCheck.h"
#include "engine/ui/UiInputField.h"
#include "tests/menu/MenuFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tb;
using tb::test::MenuOptions;
using tb::test::MenuWorld;

namespace {

// These keys start at 7 in the first test, so a gift that adds can be told from a code that sets.
const char* kCraft[] = {"wood", "iron", "rock", "powder", "lava", "diamond"};
const char* kRunes[] = {"fireRune", "starRune", "sunRune", "lightningRune", "waterRune", "scrollUpgrade"};

UiInputField& codeField(MenuWorld& m) { return *m.find("InputField2").GetComponent<UiInputField>(); }

// Types each text into the codes field, one frame apiece, and leaves the field as it ends up.
void type(MenuWorld& m, const std::vector<std::string>& texts) {
    for (const std::string& t : texts) {
        codeField(m).text = t;
        // The menu reacts to the field while a frame runs; two texts set without a frame between
        // them would leave only the second to be seen.
        m.frames(1);
    }
}

TEST(MenuCodes, EachCodeActsAsWrittenAndTheGiftsOnlyOnce) {
    struct Case {
        const char* what;
        std::vector<std::string> typed;
        // Compared only while the menu is still loaded, so the video case, which ends in another
        // scene, does not use it.
        const char* fieldAfter;
        std::function<void(MenuWorld&)> check;
    } cases[] = {
        {"rank jump", {"rankjump7"}, "CORRECT! RESTART GAME!",
         [](MenuWorld& m) {
             EXPECT_EQ(m.prefs().getString("StoryLevel"), "20");
             EXPECT_EQ(m.prefs().getInt("winCoef"), 10);
         }},
        {"weapon gift twice in one visit", {"gildbonusgo42", "", "gildbonusgo42"}, "CORRECT!",
         [](MenuWorld& m) {
             EXPECT_EQ(m.prefs().getString("items"), "1;2");
             EXPECT_EQ(m.prefs().getString("2"), "17;0;0;0;0;0;0;0;0");
             EXPECT_EQ(m.prefs().getInt("gildbonusgo42"), 1);
         }},
        {"resource gift twice", {"warmcap61", "x", "warmcap61"}, "CORRECT!",
         [](MenuWorld& m) {
             // The gift adds to what is there, and only once: 100 + 70000 gold, 1 + 350 gems, 7 +
             // 500 of each craft material. A second payment would give 140100 gold.
             EXPECT_EQ(m.prefs().getInt("gold"), 70100);
             EXPECT_EQ(m.prefs().getInt("gem"), 351);
             for (const char* k : kCraft) EXPECT_EQ(m.prefs().getInt(k), 507) << k;
             EXPECT_EQ(m.prefs().getInt("warmcap61"), 1);
         }},
        {"fixed amounts, every time", {"31842693", "", "31842693"}, "CORRECT!",
         [](MenuWorld& m) {
             // These amounts replace the old ones; adding would give 5000100 gold after the first
             // entry and more after the second.
             EXPECT_EQ(m.prefs().getInt("gold"), 5000000);
             EXPECT_EQ(m.prefs().getInt("gem"), 20000);
             for (const char* k : kCraft) EXPECT_EQ(m.prefs().getInt(k), 50000) << k;
             for (const char* k : kRunes) EXPECT_EQ(m.prefs().getInt(k), 800) << k;
         }},
        {"video recording", {"camtrailmod"}, "camtrailmod",
         [](MenuWorld& m) { EXPECT_EQ(m.world().sceneName(), "ShowFight"); }},
        {"case and spaces matter", {"RANKJUMP7", "rankjump7 ", " warmcap61"}, " warmcap61",
         [](MenuWorld& m) {
             // Still the starting level and gold, since upper case, a trailing space or a leading
             // space makes a different text.
             EXPECT_EQ(m.prefs().getString("StoryLevel"), "5");
             EXPECT_EQ(m.prefs().getInt("gold"), 100);
         }},
    };
    for (const Case& c : cases) {
        MenuWorld m;
        m.returning({"5", "1", 1, "1", 100, 1});
        PrefStore& p = m.prefs();
        for (const char* k : kCraft) p.setInt(k, 7);
        m.start();
        m.frames(1);
        type(m, c.typed);
        if (m.world().sceneName() == "Menu") EXPECT_EQ(codeField(m).text, c.fieldAfter) << c.what;
        c.check(m);
    }
}

TEST(MenuCodes, TheGiftFlagsKeepTheirNamesWhenTheCodesAreEdited) {
    // A profile that took the weapon under the old code cannot take it again under a new one.
    MenuOptions o;
    o.codes = R"({"codes": {"rankJump": "a1", "weaponGift": "newweapon", "resourceGift": "newgold",
                  "maxResources": "d4", "videoRecording": "e5"}, "videoScene": "ShowFight"})";
    MenuWorld m;
    // Marks the first start as done, so the fresh profile's 2000 gold and first item are not
    // written and the checks below begin from nothing.
    m.prefs().setInt("firstStart", 1);
    m.prefs().setInt("gildbonusgo42", 1);
    m.start(o);
    m.frames(1);
    type(m, {"gildbonusgo42", "newweapon", "newgold"});
    EXPECT_EQ(m.prefs().getString("items"), "") << "the weapon was taken before";
    EXPECT_EQ(m.prefs().getInt("warmcap61"), 1);
    EXPECT_EQ(m.prefs().getInt("gold"), 70000);
    EXPECT_EQ(m.prefs().getInt("newgold"), 0) << "never a flag under the edited text";
}

// A settings file that is missing or does not say what it must switches the codes off: the field
// is a plain field, the menu runs on, and the content check names the file.
TEST(MenuCodes, ABrokenSettingsFileTurnsTheCodesOffAndIsAContentProblem) {
    // In order: no file, text that is not JSON, an array at the top, one code of the five, an
    // empty code, one text used for two codes, and a scene name that is a number.
    const char* files[] = {
        "",  // no file
        "{not json",
        R"(["rankjump7"])",
        R"({"codes": {"rankJump": "rankjump7"}, "videoScene": "ShowFight"})",
        R"({"codes": {"rankJump": "", "weaponGift": "b", "resourceGift": "c", "maxResources": "d",
            "videoRecording": "e"}, "videoScene": "ShowFight"})",
        R"({"codes": {"rankJump": "a", "weaponGift": "a", "resourceGift": "c", "maxResources": "d",
            "videoRecording": "e"}, "videoScene": "ShowFight"})",
        R"({"codes": {"rankJump": "a", "weaponGift": "b", "resourceGift": "c", "maxResources": "d",
            "videoRecording": "e"}, "videoScene": 7})",
    };
    for (const char* file : files) {
        MenuOptions o;
        o.codes = file;
        MenuWorld m;
        m.prefs().setInt("firstStart", 1);
        m.start(o);
        m.frames(1);
        // Texts that would act if a broken file were half used or replaced by defaults: "a" is the
        // rank jump in the last two files, and the others are default codes.
        type(m, {"rankjump7", "a", "31842693"});
        EXPECT_EQ(codeField(m).text, "31842693") << file;
        EXPECT_EQ(m.prefs().getString("StoryLevel"), "") << file;
        EXPECT_EQ(m.prefs().getInt("gold"), 0) << file;

        auto problems = checkContent(m.tw.dir.path().string());
        bool named = false;
        for (const ContentProblem& p : problems) named |= p.file.find("settings/codes.json") != std::string::npos;
        EXPECT_TRUE(named) << "no problem names the codes file for: " << file;
    }
}

TEST(MenuCodes, TheShippedSettingsFileHoldsTheFiveCodes) {
    ContentDb db(TB_SOURCE_CONTENT_DIR);
    std::vector<ContentProblem> problems;
    db.load(problems);
    std::string why;
    auto codes = HiddenCodes::read(db.settings(HiddenCodes::kSettingsName), why);
    // Stops the test on failure, because the lines below read through codes.
    ASSERT_TRUE(codes) << why;
    EXPECT_EQ(codes->rankJump, "rankjump7");
    EXPECT_EQ(codes->weaponGift, "gildbonusgo42");
    EXPECT_EQ(codes->resourceGift, "warmcap61");
    EXPECT_EQ(codes->maxResources, "31842693");
    EXPECT_EQ(codes->videoRecording, "camtrailmod");
    EXPECT_EQ(codes->videoScene, "ShowFight");
}

}  // namespace
