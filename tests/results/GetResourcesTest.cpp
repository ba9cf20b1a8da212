/*
 * Checks the amounts a GetResources panel draws and pays. Each test builds a RewardWorld, sets up
 * its profile, starts the scene and takes a fresh panel, then pays through a direct call or a
 * message and reads the counters back from the preference store. The random payouts are repeated
 * many times through one helper, which records the least, the most and the number of non-zero
 * payouts per counter. The remaining tests preset the amounts, so that counters, texts and colours
 * can be compared exactly.
 */
#include "engine/render/TextMesh.h"
#include "results/GetResources.h"
#include "tests/results/RewardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace tb;
using tb::test::RewardWorld;

namespace {

// Keys that share one range within a payout, so that a case can give the range once for the whole
// group.
const std::vector<std::string> kRunes = {"fireRune", "starRune", "sunRune", "lightningRune", "waterRune"};
const std::vector<std::string> kCraft = {"wood", "rock", "iron", "powder", "lava", "diamond"};

struct Range {
    int lo, hi;  // both included
};

// What one payout added to each counter, over many fresh panels of one world.
struct Observed {
    std::map<std::string, int> min, max;
    // Number of draws in which the counter changed at all; divided by draws it gives the chance of
    // a payout.
    std::map<std::string, int> nonZero;
    int draws = 0;
};

// Pays `draws` times into the same store and measures each payout as a difference, because the
// counters keep growing. With 1500 gold before and 2700 after, the draw counts as 1200.
Observed observe(RewardWorld& w, const std::function<void(GetResources&)>& pay, int draws) {
    Observed seen;
    for (int i = 0; i < draws; ++i) {
        std::map<std::string, int> before;
        for (const GetResources::Row& row : GetResources::rows())
            before[std::string(row.key.name)] = w.prefs().getInt(row.key.name);
        // A new panel for each draw, so that amounts left in the fields of an earlier panel cannot
        // be paid a second time.
        pay(w.panel());
        for (auto& [key, was] : before) {
            int paid = w.prefs().getInt(key) - was;
            // The first draw sets the bounds. Starting from the map's default of 0 would hold the
            // least at 0 for a counter that always pays something.
            seen.min[key] = i == 0 ? paid : std::min(seen.min[key], paid);
            seen.max[key] = i == 0 ? paid : std::max(seen.max[key], paid);
            seen.nonZero[key] += paid != 0;
        }
    }
    seen.draws = draws;
    return seen;
}

// Gives every listed key the same range and returns the map. It works on its own copy, so calls
// can be nested: the inner one adds the craft goods, the outer one the runes. A key already
// present is overwritten.
std::map<std::string, Range> with(std::map<std::string, Range> m, const std::vector<std::string>& keys,
                                  Range r) {
    for (const std::string& k : keys) m[k] = r;
    return m;
}

TEST(GetResourcesPayouts, EveryAmountStaysInItsRangeAndSmallRangesReachBothEnds) {
    // Each row pairs a payout with its inclusive bounds. In the survival rows the least gold is
    // 250 plus 100 for each beaten enemy and the most is twice that: 0 beaten give 250 to 500, 5
    // give 750 to 1500, 12 give 1450 to 2900.
    struct Case {
        const char* what;
        const char* level;
        std::function<void(GetResources&)> pay;
        std::map<std::string, Range> expect;  // every key not listed must stay at 0
    } cases[] = {
        {"story level 1 won (pays at 2)", "2", [](GetResources& p) { p.StoryModeRes(); },
         with(with({{"gold", {1100, 2200}}, {"gem", {3, 6}}}, kCraft, {6, 12}), kRunes, {0, 2})},
        {"story level 5 lost", "5", [](GetResources& p) { p.StoryModeResDefeat(); },
         with({{"gold", {375, 750}}}, kCraft, {3, 6})},
        // A hand-edited level at the 32-bit limit: bounds far below 0 pay no gold and no gems.
        {"story won at level -2147483648", "-2147483648", [](GetResources& p) { p.StoryModeRes(); },
         with(with({}, kCraft, {6, 12}), kRunes, {0, 2})},
        {"story lost at level -2147483648", "-2147483648", [](GetResources& p) { p.StoryModeResDefeat(); },
         with({}, kCraft, {3, 6})},
        {"arena won", "", [](GetResources& p) { p.MultiplayerModeRes(1); },
         with(with({{"gold", {400, 800}}, {"gem", {0, 1}}}, kCraft, {4, 9}), kRunes, {0, 1})},
        {"arena lost: no gems, no runes", "", [](GetResources& p) { p.MultiplayerModeRes(2); },
         with({{"gold", {270, 540}}}, kCraft, {2, 5})},
        {"arena, any other argument: the presets", "", [](GetResources& p) { p.MultiplayerModeRes(3); }, {}},
        {"survival, none beaten", "", [](GetResources& p) { p.SurvivalModeRes(0); },
         with(with({{"gold", {250, 500}}}, kCraft, {5, 10}), kRunes, {0, 1})},
        {"survival, 12 beaten", "", [](GetResources& p) { p.SurvivalModeRes(12); },
         with(with({{"gold", {1450, 2900}}, {"gem", {3, 7}}}, kCraft, {12, 24}), kRunes, {0, 3})},
        {"survival, 5 beaten: 5 x 1.2 is exactly 6", "", [](GetResources& p) { p.SurvivalModeRes(5); },
         with(with({{"gold", {750, 1500}}, {"gem", {1, 3}}}, kCraft, {8, 16}), kRunes, {0, 2})},
        {"daily", "", [](GetResources& p) { p.DailyReward(); },
         with(with({{"gold", {4000, 8000}}, {"gem", {25, 25}}, {"scrollUpgrade", {0, 1}}}, kCraft, {25, 50}),
              kRunes, {2, 5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RewardWorld w(11);
        // The level is stored as text and must be in place before the payout reads it; the modes
        // that don't use it leave it empty.
        w.prefs().setString("StoryLevel", c.level);
        w.start();
        Observed seen = observe(w, c.pay, 400);
        for (const GetResources::Row& row : GetResources::rows()) {
            std::string key(row.key.name);
            // A key without an expected range gets 0 to 0, which the width check below turns into
            // an exact test: such a counter must never move.
            Range r = c.expect.count(key) ? c.expect.at(key) : Range{0, 0};
            EXPECT_GE(seen.min[key], r.lo) << key;
            EXPECT_LE(seen.max[key], r.hi) << key;
            // Only ranges up to 12 wide must show both ends, since 400 draws can be relied on to
            // hit them. Survival craft at 12 to 24 is just included; daily craft at 25 to 50 and
            // the gold ranges are only checked for staying inside.
            if (r.hi - r.lo <= 12) {
                EXPECT_EQ(seen.min[key], r.lo) << key << " never paid its least";
                EXPECT_EQ(seen.max[key], r.hi) << key << " never paid its most";
            }
        }
    }
}

// Amounts handed in by a caller (a survival count, a chest's amount) may be as large as an int
// holds: the bounds are worked out without overflowing and the payout saturates.
TEST(GetResourcesPayouts, TheLargestCountsPayWithoutOverflowing) {
    // The source calls only set an amount, so each of those rows follows with SetResource to pay
    // it. Their least is half the argument, 1073741823 for INT_MAX, while the survival payout has
    // to end at INT_MAX itself.
    struct Case {
        const char* what;
        std::function<void(GetResources&)> pay;
        const char* key;
        int least;  // the counter after paying is at least this, from a fresh profile
    } cases[] = {
        {"survival with every enemy beaten", [](GetResources& p) { p.SurvivalModeRes(INT_MAX); }, "gold", INT_MAX},
        {"gold source", [](GetResources& p) { p.RandomGoldSource(INT_MAX), p.SetResource(); }, "gold", INT_MAX / 2},
        {"gem source", [](GetResources& p) { p.RandomGemSource(INT_MAX), p.SetResource(); }, "gem", INT_MAX / 2},
        {"craft source", [](GetResources& p) { p.RandomCraftSource(INT_MAX), p.SetResource(); }, "wood", INT_MAX / 2},
        {"runes for sure", [](GetResources& p) { p.RandomRunes100p(INT_MAX), p.SetResource(); }, "fireRune", INT_MAX / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RewardWorld w(3);
        w.start();
        c.pay(w.panel());
        EXPECT_GE(w.prefs().getInt(c.key), c.least);
    }
}

// Counts how often each rune is paid, whatever the amount. For a chance of 1/5, about 240 of the
// 1200 draws should pay, and the tolerance of 0.05 accepts 180 to 300.
TEST(GetResourcesPayouts, EachRuneOfAStoryWinComesWithItsOwnChance) {
    RewardWorld w(5);
    w.prefs().setString("StoryLevel", "2");
    w.start();
    const int draws = 1200;
    Observed seen = observe(
        w, [](GetResources& p) { p.StoryModeRes(); }, draws);
    const std::pair<const char*, double> chances[] = {{"fireRune", 1 / 5.0},
                                                      {"starRune", 1 / 4.0},
                                                      {"sunRune", 1 / 3.0},
                                                      {"lightningRune", 1 / 2.0},
                                                      {"waterRune", 1 / 2.0}};
    for (auto [key, chance] : chances)
        EXPECT_NEAR(static_cast<double>(seen.nonZero[key]) / draws, chance, 0.05) << key;
}

TEST(GetResourcesPaying, EveryPaymentAddsAgainAndTheTextsShowOnlyTheLastOne) {
    // Repeated payments add the same preset again: 10 + 3 x 7 is 31, yet the text still says 7 and
    // not 21. Near the limit, INT_MAX - 3 plus 7 has to stop at INT_MAX instead of wrapping to a
    // negative number.
    struct Case {
        const char* what;
        int preset;
        int counterBefore;
        int payments;
        int counterAfter;
        const char* text;  // the gold text afterwards
        bool white;
    } cases[] = {
        {"one payment", 7, 10, 1, 17, "7", true},
        {"three payments (after the rewarded video)", 7, 10, 3, 31, "7", true},
        {"an amount of 0 keeps the template's text", 0, 10, 3, 10, "-", false},
        {"a negative amount never lowers the counter", -5, 10, 2, 10, "-", false},
        {"a full counter stays at the largest number", 7, INT_MAX - 3, 2, INT_MAX, "7", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RewardWorld w;
        w.prefs().setInt("gold", c.counterBefore);
        w.start();
        GetResources& panel = w.panel();
        // Writing the amounts directly leaves chance out, so the counters can be compared with
        // exact numbers.
        panel.goldGet = c.preset;
        panel.gemGet = 2;
        for (int i = 0; i < c.payments; ++i) panel.SetResource();
        EXPECT_EQ(w.prefs().getInt("gold"), c.counterAfter);
        EXPECT_EQ(w.prefs().getInt("gem"), 2 * c.payments) << "the other rows pay alongside";
        TextMesh& gold = *panel.gold->GetComponent<TextMesh>();
        EXPECT_EQ(gold.text, c.text);
        // The fixture's texts start grey with "-", so white shows that the payment wrote to this
        // row.
        EXPECT_EQ(gold.color == (Color{1, 1, 1, 1}), c.white);
        EXPECT_EQ(panel.gem->GetComponent<TextMesh>()->text, "2");
        EXPECT_EQ(panel.fire->GetComponent<TextMesh>()->text, "-") << "an unpaid row keeps its text";
    }
}

TEST(GetResourcesPaying, TheRandomSourcesOnlySetAmountsAndTheMessagesReachThem) {
    struct Case {
        // Sent by name with the amount as argument, so the test also covers the link from the
        // message text to the method.
        const char* message;
        int amount;
        std::function<void(GetResources&)> check;
    } cases[] = {
        {"RandomGem100p", 40, [](GetResources& p) { EXPECT_EQ(p.gemGet, 40); }},
        {"ScrollGet", 9, [](GetResources& p) { EXPECT_EQ(p.scrollGet, 1); }},
        {"RandomRunes100p", 5,
         [](GetResources& p) {
             // The least is half the amount, rounded down: 5 gives 2 to 5, and 85 in the craft
             // case below gives 42 to 85.
             for (int v : {p.fireGet, p.starGet, p.sunGet, p.lightningGet, p.waterGet}) {
                 EXPECT_GE(v, 2);
                 EXPECT_LE(v, 5);
             }
         }},
        {"RandomCraftSource", 85,
         [](GetResources& p) {
             for (int v : {p.woodGet, p.rockGet, p.ironGet, p.powderGet, p.lavaGet, p.diamondGet}) {
                 EXPECT_GE(v, 42);
                 EXPECT_LE(v, 85);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        RewardWorld w;
        w.start();
        GetResources& panel = w.panel();
        // The list of stored keys serves as the proof of payment: it must be unchanged after the
        // source message and longer once SetResource has written counters.
        const std::vector<std::string> keys = w.prefs().keys();
        panel.gameObject().SendMessage(c.message, c.amount);
        c.check(panel);
        EXPECT_EQ(w.prefs().keys(), keys) << "nothing is paid before \"SetResource\"";
        panel.gameObject().SendMessage("SetResource");
        EXPECT_GT(w.prefs().keys().size(), keys.size());
    }
}

TEST(GetResourcesButtons, ThePanelKeepsOnlyTheButtonItShows) {
    for (bool showReward : {true, false}) {
        SCOPED_TRACE(showReward ? "reward button" : "OK button");
        RewardWorld w;
        w.start();
        GetResources& panel = w.panel();
        // Set before the frame runs, because the template itself asks for the reward button. After
        // that frame the reference to the button not shown must be empty.
        panel.ShowReward = showReward;
        w.frames(1);
        EXPECT_EQ(static_cast<bool>(panel.buttonOk), !showReward);
        EXPECT_EQ(static_cast<bool>(panel.buttonReward), showReward);
    }
}

}  // namespace
