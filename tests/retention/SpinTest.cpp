// The prize wheel of the shipped menu: the free spin once an hour, the spin itself and its prizes.

#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/TextMesh.h"
#include "retention/Spin.h"
#include "tests/retention/MenuVisits.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestContent.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

using namespace tb;

namespace {

// Where "spinCostPlane" rests on the wheel page, covering the free-spin button.
constexpr glm::vec3 kRest{404.6f, -0.4f, -0.5f};

std::string stamp(const DateTime& at) { return Clock::format(at, "yyMMddHHmmssmm"); }

struct WheelPage {
    test::MenuVisits menu;
    WheelPage() { menu.firstVisit({2026, 12, 22, 10}); }
    World& world() { return menu.world(); }
    Spin& spin() { return *world().FindAny("400.Ruletka")->GetComponent<Spin>(); }
    glm::vec3 plane() { return world().FindAny("spinCostPlane")->position(); }
    bool freeOffered() { return std::abs(plane().x - (kRest.x + Spin::kAsideForFree)) < 0.01f; }
    bool atRest() { return glm::length(plane() - kRest) < 0.01f; }
    std::string countdown() { return world().FindAny("t_spinTime")->GetComponent<TextMesh>()->text; }
};

// What "spine" holds decides the free spin when the page is made: a time that is no time counts as
// no spin yet, and one more than an hour ahead (a clock set back, an edit) waits an hour; either is
// mended once, with one warning. The countdown never shows less than nothing or more than an hour.
TEST(Spin, TheFreeSpinIsThereFromTheStoredTimeOn) {
    const DateTime now{2026, 12, 22, 18, 30, 0};
    const struct {
        const char* what;
        std::string spine;
        bool free;
        std::string spineAfter;
        const char* countdown;  // when not free
        const char* warning;
    } cases[] = {
        {"never spun", "", true, stamp(now), "", ""},
        {"a second ago", stamp(Clock::addHours(now, -1 / 3600.0)), true, "same", "", ""},
        {"this very second", stamp(now), true, "same", "", ""},
        {"in half an hour", stamp(Clock::addHours(now, 0.5)), false, "same", "FREE SPIN IN 30:00", ""},
        {"in an hour", stamp(Clock::addHours(now, 1)), false, "same", "FREE SPIN IN 60:00", ""},
        {"no time at all", "soon", true, stamp(now), "", "holds \"soon\""},
        {"a thirteenth month", "26132210000000", true, stamp(now), "", "holds \"26132210000000\""},
        {"the minute written twice differently", "26122218303031", true, stamp(now), "", "holds"},
        {"five hours ahead: the clock went back", stamp(Clock::addHours(now, 5)), false,
         stamp(Clock::addHours(now, 1)), "FREE SPIN IN 60:00", "more than an hour ahead"},
        {"far in the future", "99123123595959", false, stamp(Clock::addHours(now, 1)), "FREE SPIN IN 60:00",
         "more than an hour ahead"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WheelPage page;
        page.menu.prefs().setString("spine", c.spine);
        test::LogCapture log;
        page.menu.visit(now);
        page.menu.frames(2);
        EXPECT_EQ(page.freeOffered(), c.free);
        EXPECT_EQ(page.atRest(), !c.free);
        EXPECT_EQ(page.menu.exists("redMarkerSpin"), c.free) << "the wheel button's marker";
        EXPECT_EQ(page.menu.prefs().getString("spine"), c.spineAfter == "same" ? c.spine : c.spineAfter);
        if (!c.free) EXPECT_EQ(page.countdown(), c.countdown);
        if (*c.warning) EXPECT_EQ(log.lines(c.warning), 1) << log.text();
        else EXPECT_EQ(log.lines("spine"), 0) << log.text();
    }
}

// A player's free spin: the wheel turns 2.5 s with the plane and the free button out of the way,
// stops on one prize paid once, and 2.5 s later the plane covers the free button again for an hour.
TEST(Spin, AFreeSpinTurnsPaysOnceAndLocksTheFreeSpinForAnHour) {
    WheelPage page;
    page.menu.tap("b_spinMenu");
    ASSERT_TRUE(page.freeOffered());
    const DateTime pressed = page.world().clock().now();
    auto wealth = [&] {
        PrefStore& p = page.menu.prefs();
        return std::array<int, 8>{p.getInt("scrollUpgrade"), p.getInt("wood"), p.getInt("iron"), p.getInt("lava"),
                                  p.getInt("rock"),          p.getInt("diamond"), p.getInt("powder"), p.getInt("gold")};
    };
    const std::array<int, 8> before = wealth();
    page.menu.tap("b_freeSpin");
    const std::string spine = page.menu.prefs().getString("spine");
    ASSERT_EQ(spine.size(), 14u);
    EXPECT_EQ(spine.substr(8, 2), spine.substr(12, 2)) << "the minute twice";
    const auto from = Clock::parse(spine, "yyMMddHHmmssmm");
    ASSERT_TRUE(from);
    EXPECT_NEAR(static_cast<double>(Clock::millisecondsBetween(pressed, *from)), 3'600'000.0, 2000.0);
    EXPECT_FALSE(page.menu.exists("b_freeSpin") && page.world().FindAny("b_freeSpin")->activeInHierarchy());
    EXPECT_GT(page.plane().x, kRest.x + 900) << "out of view for the spin";

    page.menu.frames(140);  // still turning: nothing paid
    EXPECT_EQ(wealth(), before);
    page.menu.frames(12);
    const std::array<int, 8> after = wealth();
    int sectorsPaid = 0;
    for (size_t k = 0; k < 8; ++k) {
        if (after[k] == before[k]) continue;
        ++sectorsPaid;
        EXPECT_EQ(after[k] - before[k], Spin::prizes()[k].amount) << "sector " << k;
        float angle = page.world().FindAny("spinCircle")->angleZ();
        if (angle < 0) angle += 360;
        EXPECT_GE(std::lround(angle), Spin::prizes()[k].fromDegrees);
        EXPECT_LE(std::lround(angle), Spin::prizes()[k].toDegrees);
    }
    EXPECT_EQ(sectorsPaid, 1);
    page.menu.frames(160);
    EXPECT_EQ(wealth(), after) << "paid once";
    EXPECT_TRUE(page.atRest());
    EXPECT_TRUE(page.world().FindAny("b_freeSpin")->activeInHierarchy());

    // A video spin (none is ready in tests, so it spins at once) keeps the free spin's time.
    page.menu.tap("b_spin");
    EXPECT_EQ(page.menu.prefs().getString("spine"), spine);
    page.menu.frames(320);
    EXPECT_TRUE(page.atRest());

    // Within the hour the page offers no free spin; an hour on, it does, also to a player who
    // stayed on the page.
    page.menu.visit(Clock::addHours(pressed, 0.5));
    EXPECT_TRUE(page.atRest());
    EXPECT_FALSE(page.menu.exists("redMarkerSpin"));
    page.menu.ok({{"cmd", "clock"}, {"set", test::isoTime(Clock::addHours(pressed, 1.01))}});
    page.menu.frames(1);
    EXPECT_TRUE(page.freeOffered());
}

// Wherever the wheel stops, the prize paid is the one of the sector under the pointer, and gold
// shows at once in the menu's money.
TEST(Spin, EveryStopPaysTheSectorUnderThePointer) {
    WheelPage page;
    PrefStore& p = page.menu.prefs();
    const char* counters[] = {"scrollUpgrade", "wood", "iron", "lava", "rock", "diamond", "powder", "gold"};
    std::array<bool, 8> met{};
    for (int spin = 0; spin < 400; ++spin) {
        std::array<int, 8> before{};
        for (size_t k = 0; k < 8; ++k) before[k] = p.getInt(counters[k]);
        page.spin().SelectPrize();
        float angle = page.world().FindAny("spinCircle")->angleZ();
        if (angle < 0) angle += 360;
        int paid = -1;
        for (size_t k = 0; k < 8; ++k)
            if (p.getInt(counters[k]) != before[k]) {
                ASSERT_EQ(paid, -1) << "two prizes at once";
                paid = static_cast<int>(k);
            }
        ASSERT_NE(paid, -1);
        const Spin::Prize& prize = Spin::prizes()[static_cast<size_t>(paid)];
        EXPECT_EQ(p.getInt(counters[paid]) - before[static_cast<size_t>(paid)], prize.amount);
        EXPECT_GE(std::lround(angle), prize.fromDegrees) << counters[paid];
        EXPECT_LE(std::lround(angle), prize.toDegrees) << counters[paid];
        met[static_cast<size_t>(paid)] = true;
    }
    EXPECT_EQ(page.world().FindAny("t_gold")->GetComponent<TextMesh>()->text, std::to_string(p.getInt("gold")));
    for (size_t k = 1; k < 8; ++k) EXPECT_TRUE(met[k]) << counters[k];
}

// The draw behind the prize: 0 to 7 evenly, except the scroll (0), which needs three zeros in a
// row: over 192 spins about 1 scroll, 28 wood, 28 iron and 27 of each other prize.
TEST(Spin, ThePrizeDrawMakesTheScrollRare) {
    test::TestWorld tw;
    tw.write("scenes/S.json", R"({"scene": "S", "objects": [{"name": "wheel", "components": [{"type": "Spin"}]}]})");
    auto prefs = PrefStore::inMemory();
    Random random(7);
    World& w = tw.startScene("S", prefs.get(), &random);
    Spin& spin = *w.FindAny("wheel")->GetComponent<Spin>();
    constexpr int kSpins = 192 * 100;
    std::array<int, 8> drawn{};
    for (int i = 0; i < kSpins; ++i) ++drawn[static_cast<size_t>(spin.drawPrize())];
    const std::array<int, 8> expected = {100, 2800, 2800, 2700, 2700, 2700, 2700, 2700};
    for (size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        // Some five standard deviations of a binomial draw.
        const double sd = std::sqrt(expected[k] * (1 - expected[k] / static_cast<double>(kSpins)));
        EXPECT_NEAR(drawn[k], expected[k], 5 * sd);
    }
}

}  // namespace
