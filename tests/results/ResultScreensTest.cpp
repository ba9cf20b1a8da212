/*
 * Follows the result screens from the end of a battle to the payment. The first test steps a bare
 * screen through its timed reveal. The next two put a bonus dialog in front of the victory screen,
 * let its chest appear and open, and check what reaches the profile. The last ends a battle in
 * each mode and compares the gold paid with the panel's text and with the rewarded repeat. Time
 * passes only through the frames a test asks for, so the order of setup, start, first frame and
 * result matters.
 */
#include "battle/MainConfig.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "menu/ChestAnimOpen.h"
#include "results/victoryMainPrefab.h"
#include "tests/results/RewardFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace tb;
using tb::test::RewardOptions;
using tb::test::RewardWorld;

namespace {

// Quarter seconds add up exactly, so "after 1 s" and "at 1 s" are told apart.
constexpr float kQuarter = 0.25f;

TEST(ResultScreenReveal, TitleAfterOneSecondBackdropFromFourPointOneAmountsOnceNearlyOpaque) {
    // Frames count from the start of the screen, not from the previous row. The backdrop starts
    // after 4.1 s, so 4 s is still step 1 and 4.25 s is step 2; from there the alpha gains 0.25
    // per quarter second, giving 0.75 at 4.75 s and 1 at 5 s, when the contents appear.
    struct Step {
        int frames;  // quarter seconds since the screen appeared
        int step;
        bool title, panelInView, contents;
        float alpha;
    } steps[] = {
        {1, 0, false, false, false, 0},    {4, 0, false, false, false, 0},  // exactly 1 s: not yet
        {5, 1, true, false, false, 0},     {16, 1, true, false, false, 0},  // 4 s
        {17, 2, true, true, false, 0.25f}, {19, 2, true, true, false, 0.75f},
        {20, 3, true, true, true, 1.f},    {24, 3, true, true, true, 2.f},  // the alpha goes on rising
    };
    struct Screen {
        const char* templ;
        Color tint;
    } screens[] = {{"Win", {0, 0, 0.08f, 1}}, {"Lose", {0.078f, 0, 0.032f, 1}}};
    for (const Screen& s : screens) {
        RewardWorld w;
        w.start();
        Object& screen = w.instantiate(s.templ);
        auto& reveal = *screen.GetComponent<victoryMainPrefab>();
        int done = 0;
        for (const Step& e : steps) {
            SCOPED_TRACE(std::string(s.templ) + " after " + std::to_string(e.frames) + " quarter seconds");
            // Runs only the frames missing since the last row: going from 5 to 16 takes 11.
            w.frames(e.frames - done, kQuarter);
            done = e.frames;
            EXPECT_EQ(reveal.step, e.step);
            EXPECT_EQ(reveal.textVictory->activeSelf(), e.title);
            EXPECT_EQ(reveal.resurcesContain->activeSelf(), e.contents);
            // Until its turn the panel is parked far off at 999 on every axis; it enters the view
            // by moving to the screen's origin.
            if (e.panelInView) EXPECT_EQ(reveal.resurces->localPosition(), glm::vec3(0));
            else EXPECT_EQ(reveal.resurces->position(), glm::vec3(999));
            Color bg = reveal.resurcesBg->GetComponent<SpriteRenderer>()->color;
            // Comparing colours exactly works because multiples of 0.25 have no rounding error in
            // a float.
            if (e.step >= 2) EXPECT_EQ(bg, (Color{s.tint.r, s.tint.g, s.tint.b, e.alpha}));
            else EXPECT_EQ(bg.a, 0) << "the template's backdrop is untouched before 4.1 s";
        }
    }
}

TEST(ResultScreenScrollBonus, OnlyTheMilestoneLevelsTextsOpenTheScrollChestFirst) {
    struct Case {
        const char* level;
        bool chest;
    } cases[] = {{"20", true}, {"100", true}, {"21", false}, {"020", false}, {"20 ", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("level \"") + c.level + "\"");
        RewardWorld w;
        w.prefs().setString("StoryLevel", c.level);
        RewardOptions o;
        o.dialog = RewardOptions::Dialog::Scroll;
        w.start(o);
        // The dialog needs this frame to hide itself and, at a milestone level, to take the place
        // of the victory screen in the match.
        w.frames(1, kQuarter);
        Object& dialog = w.find("Dialog");
        EXPECT_FALSE(dialog.activeSelf()) << "it hides before the first frame at every level";
        // The scene names the template Win for victory, so reading "Dialog" here shows that the
        // dialog replaced it at run time.
        EXPECT_EQ(w.match().victoryMainPrefab.name(), c.chest ? "Dialog" : "Win");

        w.match().Victory();
        Object* cam = &Camera::main()->gameObject();
        Object* shown = w.world().FindAny("Main Camera/victoryMainPrefab");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->activeSelf(), !c.chest) << "held back behind the chest";
        // The match keeps hold of the real screen only while the chest is in front of it.
        EXPECT_EQ(w.match().tempWin.get(), c.chest ? shown : nullptr);
        EXPECT_EQ(dialog.activeSelf(), c.chest);
        EXPECT_GT(w.prefs().getInt("gold"), 0) << "the screen's panel is paid at once either way";

        w.frames(6, kQuarter);  // 1.5 s: not yet
        EXPECT_EQ(w.world().FindAny("ScrollChest(Clone)"), nullptr);
        // The seventh quarter brings the time since the victory to 1.75 s, the first frame beyond
        // 1.5 s.
        w.frames(1, kQuarter);
        Object* chest = w.world().FindAny("ScrollChest(Clone)");
        EXPECT_EQ(chest != nullptr, c.chest);
        if (chest) {
            EXPECT_EQ(chest->parent(), cam);
            EXPECT_EQ(chest->localPosition(), glm::vec3(0, 0, -3))
                << "3 units back along its own forward axis";
        }
        // Five more seconds, long enough for a second payment to show up if the chest gave its
        // scroll more than once.
        w.frames(20, kQuarter);
        EXPECT_EQ(w.prefs().getInt("scrollUpgrade"), c.chest ? 1 : 0) << "exactly one scroll, once";
    }
}

TEST(ResultScreenWeaponBonus, TheDialogsChestGivesItsSetWeaponStraightIntoTheProfile) {
    struct Case {
        int chestType;
        // Both ends are included, so type -20 must give entry 3 each time, while -105 may give 15
        // to 20. Twelve seeds vary the draw within a range.
        int low, high;  // the catalogue entries it may give
    } cases[] = {{-20, 3, 3}, {-21, 6, 6}, {-105, 15, 20}, {-110, 18, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE("chest type " + std::to_string(c.chestType));
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            RewardWorld w(seed);
            w.prefs().setString("StoryLevel", "4");
            RewardOptions o;
            o.dialog = RewardOptions::Dialog::Weapon;
            o.chestType = c.chestType;
            w.start(o);
            w.frames(1, kQuarter);
            w.match().Victory();
            // The victory raises the stored level at once, before the chest appears.
            EXPECT_EQ(w.prefs().getString("StoryLevel"), "5");
            EXPECT_FALSE(w.match().tempWin->activeSelf());
            w.frames(7, kQuarter);
            Object& chest = w.find("WeaponChest(Clone)");
            auto& opening = *chest.GetComponent<ChestAnimOpen>();
            EXPECT_EQ(opening.chestType, c.chestType);
            EXPECT_EQ(w.prefs().getInt("HaveNewWeap"), 1);
            EXPECT_EQ(w.prefs().getString("items"), "") << "not before the chest opens";
            w.frames(7, kQuarter);
            // The first lookup gives a key and the second the record stored under it. This works
            // because the fresh profile holds a single weapon, so "items" consists of just that
            // key. The record's first field, up to the semicolon, is the catalogue entry.
            std::string record = w.prefs().getString(w.prefs().getString("items"));
            int given = std::stoi(record.substr(0, record.find(';')));
            EXPECT_GE(given, c.low);
            EXPECT_LE(given, c.high);
            // The fixture names each weapon's sprite after its index, so entry 15 must show
            // "t/w15" on the chest.
            EXPECT_EQ(opening.GetWeapon->GetComponent<SpriteRenderer>()->sprite.name,
                      "t/w" + std::to_string(given));
            EXPECT_EQ(w.prefs().getString("weapon"), "") << "the chest does not equip; its button does";
        }
    }
}

TEST(ResultScreenPayment, TheControllerPaysThePanelItsScreenNamesPerModeAndResult) {
    struct Case {
        const char* what;
        RewardOptions options;
        const char* level;
        bool win;
        int deathNum;
        const char* screen;  // the copy's name under the camera
        int goldLow, goldHigh;
    } cases[] = {
        {"story level 1 won", {.story = true}, "1", true, 0, "victoryMainPrefab", 1100, 2200},
        {"story level 5 lost", {.story = true}, "5", false, 0, "defeatMainPrefab", 375, 750},
        {"arena won", {.story = false, .arena = true}, "", true, 0, "victoryMainPrefab", 400, 800},
        {"arena lost", {.story = false, .arena = true}, "", false, 0, "defeatMainPrefab", 270, 540},
        {"survival run of 12",
         {.story = false, .survival = true},
         "",
         false,
         12,
         "defeatMainPrefab",
         1450,
         2900},
        {"no mode pays nothing", {.story = false}, "", true, 0, "victoryMainPrefab", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RewardWorld w;
        w.prefs().setString("StoryLevel", c.level);
        w.start(c.options);
        w.frames(1);
        // Set by hand after the first frame, in place of fighting the battle.
        w.match().deathNum = c.deathNum;
        if (c.win) w.match().Victory();
        else w.match().Defeat();
        Object* screen = w.world().FindAny(std::string("Main Camera/") + c.screen);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->localPosition(), glm::vec3(0));
        int gold = w.prefs().getInt("gold");
        EXPECT_GE(gold, c.goldLow);
        EXPECT_LE(gold, c.goldHigh);
        Object& panel = *screen->GetComponent<victoryMainPrefab>()->resurces;
        // The profile started without gold, so the counter equals this one payment and must match
        // the text; with nothing paid the template's "-" stays.
        EXPECT_EQ(panel.findChild("contain/t_gold")->GetComponent<TextMesh>()->text,
                  gold > 0 ? std::to_string(gold) : "-");

        // The rewarded video of the result screen pays the same panel twice more.
        w.match().OnDoubleReward();
        // The repeat uses the amounts already drawn. 1500 gold must become exactly 4500, which a
        // new draw would miss; without a mode it stays 0.
        EXPECT_EQ(w.prefs().getInt("gold"), 3 * gold);
    }
}

}  // namespace
