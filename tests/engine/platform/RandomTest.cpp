/*
 * Tests a seeded generator from three sides: the bounds of its draws, their distribution, and the
 * exact repeatability of its sequence. Seeds are fixed, so the statistical checks repeat the same
 * draws on each run. The checks differ in what they allow: the range and chi-square tests would
 * accept another sound algorithm, while the golden hashes tie down the drawn values, their order
 * and the state left behind.
 */
#include "engine/platform/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tb {
namespace {

// b itself is excluded, and a range with b at or below a gives a. The span from INT_MIN to INT_MAX
// does not fit in an int, so the mapping has to cope with a difference beyond that type.
TEST(Random, IntRangeIsHalfOpenAndGivesAWhenEmpty) {
    const struct {
        int a, b;
    } cases[] = {
        {5, 5},  {5, 2}, {-3, -7},  {INT_MAX, INT_MIN}, {0, 1},
        {-1, 0}, {0, 3}, {-10, 10}, {INT_MIN, INT_MAX}, {INT_MAX - 2, INT_MAX},
    };
    Random random(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ".." + std::to_string(c.b));
        // Starting inverted makes the first draw replace both values.
        int lowest = INT_MAX;
        int highest = INT_MIN;
        for (int i = 0; i < 2000; ++i) {
            const int n = random.range(c.a, c.b);
            if (c.b <= c.a) {
                ASSERT_EQ(n, c.a);
                continue;
            }
            ASSERT_GE(n, c.a);
            ASSERT_LT(n, c.b);
            lowest = std::min(lowest, n);
            highest = std::max(highest, n);
        }
        // Small spans are covered end to end.
        if (c.b > c.a && int64_t{c.b} - c.a <= 20) {
            // 2000 draws over at most 20 values miss a given value with a chance of about
            // 0.95^2000, practically zero. The span is taken in 64 bits because INT_MAX - INT_MIN
            // overflows int.
            EXPECT_EQ(lowest, c.a);
            EXPECT_EQ(highest, c.b - 1);
        }
    }
}

TEST(Random, RealRangeIsInclusiveInEitherOrder) {
    const struct {
        float a, b;
    } cases[] = {{0.f, 1.f},    {5.f, 2.f},   {2.f, 5.f},     {-1.f, -1.f},
                 {-3.5f, 3.5f}, {1e-6f, 0.f}, {100.f, 100.5f}};
    Random random(11);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ".." + std::to_string(c.b));
        const float lo = std::min(c.a, c.b);
        const float hi = std::max(c.a, c.b);
        float lowest = hi;
        float highest = lo;
        for (int i = 0; i < 20000; ++i) {
            const float x = random.range(c.a, c.b);
            ASSERT_GE(x, lo);
            ASSERT_LE(x, hi);
            lowest = std::min(lowest, x);
            highest = std::max(highest, x);
        }
        // The lowest and highest draws must come within a thousandth of the span of the two ends;
        // 20000 even draws miss such a strip with a chance of about e^-20. For -1..-1 the
        // tolerance is zero, so the draws must equal -1 exactly.
        EXPECT_LE(lowest - lo, (hi - lo) * 1e-3f);
        EXPECT_LE(hi - highest, (hi - lo) * 1e-3f);
    }
}

TEST(Random, ValueReachesBothEnds) {
    // 2^24 + 1 outcomes, so each end shows up about once in 16.8 million draws; allow eight times that.
    Random random(3);
    bool sawZero = false;
    bool sawOne = false;
    // The loop stops as soon as both ends have been seen, so the full 2^27 draws, about 134
    // million, are spent when one of them is missing.
    for (int64_t i = 0; i < (int64_t{1} << 27) && !(sawZero && sawOne); ++i) {
        const float x = random.value();
        ASSERT_GE(x, 0.f);
        ASSERT_LE(x, 1.f);
        sawZero |= x == 0.f;
        sawOne |= x == 1.f;
    }
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawOne);
}

// Pearson's statistic over equal-width buckets.
template <typename Draw>
double chiSquare(int buckets, int draws, Draw draw) {
    std::vector<int> counts(buckets);
    for (int i = 0; i < draws; ++i) ++counts[draw()];
    // The conversion comes first, since 100000 / 7 in integers would drop the fraction.
    const double expected = double(draws) / buckets;
    double sum = 0;
    for (int n : counts) sum += (n - expected) * (n - expected) / expected;
    return sum;
}

TEST(Random, DrawsAreRoughlyUniform) {
    // Bounds sit far above the 99.9% point of chi-square for the degrees of freedom (about df + 4.3
    // sqrt(df)), so only a broken mapping fails; the seed is fixed, so the test cannot flicker either.
    const struct {
        const char* name;
        double bound;
        // A plain function pointer is enough because the outer lambdas capture nothing; the
        // generator reaches them as the argument.
        double (*statistic)(Random&);
    } cases[] = {
        {"range(0, 2)", 15, [](Random& r) { return chiSquare(2, 100000, [&] { return r.range(0, 2); }); }},
        {"range(0, 7)", 30, [](Random& r) { return chiSquare(7, 100000, [&] { return r.range(0, 7); }); }},
        {"range(-50, 50)", 170,
         [](Random& r) { return chiSquare(100, 200000, [&] { return r.range(-50, 50) + 50; }); }},
        // A span just over 2^30 is where a modulo mapping would visibly favour the low third.
        {"thirds of range(0, 3 * 2^29)", 20,
         [](Random& r) { return chiSquare(3, 100000, [&] { return r.range(0, 3 << 29) >> 29; }); }},
        {"value() in 20 bins", 50,
         [](Random& r) {
             // value() can return exactly 1, which would fall into a bin 20 that does not exist,
             // so it is folded into bin 19.
             return chiSquare(20, 200000, [&] { return std::min(int(r.value() * 20.f), 19); });
         }},
        // chance(4) twice in a row, as a number 0..3 where 0 is "both won": expected 1:3:3:9.
        {"chance(4) pairs", 25,
         [](Random& r) {
             std::vector<int> counts(4);
             const int draws = 160000;
             // A win has a chance of 1 in 4, so index 0 is expected 1/16 of the time and index 3
             // 9/16. The order in which the two calls run is unspecified, but that can merely swap
             // indexes 1 and 2, which weigh the same.
             for (int i = 0; i < draws; ++i) ++counts[(r.chance(4) ? 0 : 2) + (r.chance(4) ? 0 : 1)];
             const double weights[] = {1, 3, 3, 9};
             double sum = 0;
             for (int k = 0; k < 4; ++k) {
                 // The weights add up to 16, giving expected counts of 10000, 30000, 30000 and
                 // 90000.
                 const double expected = draws * weights[k] / 16;
                 sum += (counts[k] - expected) * (counts[k] - expected) / expected;
             }
             return sum;
         }},
    };
    for (const auto& c : cases) {
        // A new generator per row keeps a row's result independent of the rows before it.
        Random random(12345);
        EXPECT_LT(c.statistic(random), c.bound) << c.name;
    }
}

TEST(Random, SameSeedSameSequence) {
    for (uint64_t seed : {uint64_t{0}, uint64_t{1}, uint64_t{42}, ~uint64_t{0}}) {
        Random a(seed);
        Random b(seed);
        // For the largest seed the sum wraps to 0, which is well defined for unsigned types.
        Random other(seed + 1);
        int differences = 0;
        for (int i = 0; i < 1000; ++i) {
            const int x = a.range(0, 1'000'000);
            ASSERT_EQ(x, b.range(0, 1'000'000));
            // Two unrelated sequences agree about once in a million draws here, so asking for more
            // than 990 differences in 1000 leaves wide slack.
            differences += x != other.range(0, 1'000'000);
            ASSERT_EQ(a.value(), b.value());
            ASSERT_EQ(a.state(), b.state());
        }
        EXPECT_GT(differences, 990);
        // Reseeding after a thousand rounds must leave no trace of them: state and next draw have
        // to match a new generator's.
        a.seed(seed);
        Random fresh(seed);
        EXPECT_EQ(a.state(), fresh.state());
        EXPECT_EQ(a.range(0, 1'000'000), fresh.range(0, 1'000'000));
    }
}

// Recorded once; a change here means every recorded replay and seeded scene changes too.
TEST(Random, GoldenSequences) {
    const struct {
        uint64_t seed;
        uint64_t hash;
        uint64_t state;
    } cases[] = {
        {0, 17135257336350850951ull, 10717963968274802537ull},
        {42, 16289907012520347701ull, 3252010919742497963ull},
        {0xDEADBEEF, 13001347617985639280ull, 11085513958884974157ull},
    };
    for (const auto& c : cases) {
        Random random(c.seed);
        uint64_t hash = 1469598103934665603ull;  // FNV-1a over a mix of every kind of draw
        // The hash depends on the order of its inputs, so reordering the draws below changes the
        // golden values even if the generator stays the same.
        auto mix = [&](uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
        for (int i = 0; i < 200; ++i) {
            // The cast gives negative draws a defined unsigned value, -1000 becoming 4294966296.
            mix(uint32_t(random.range(-1000, 1000)));
            mix(uint32_t(std::lround(random.range(0.f, 1000.f) * 1000)));
            mix(random.chance(3));
            const Color color = random.colorHSV();
            mix(uint32_t(std::lround(color.r * 255)) | uint32_t(std::lround(color.g * 255)) << 8 |
                uint32_t(std::lround(color.b * 255)) << 16);
        }
        EXPECT_EQ(hash, c.hash) << "seed " << c.seed;
        // Compared apart from the hash, because equal values do not prove that the generator
        // advanced by the same number of steps.
        EXPECT_EQ(random.state(), c.state) << "seed " << c.seed;
    }
}

TEST(Random, HsvConvertsToRgb) {
    const struct {
        const char* name;
        float h, s, v, a;
        Color expected;
    } cases[] = {
        {"red", 0.f, 1.f, 1.f, 1.f, {1, 0, 0, 1}},
        {"red again at hue 1", 1.f, 1.f, 1.f, 1.f, {1, 0, 0, 1}},
        {"yellow", 1 / 6.f, 1.f, 1.f, 1.f, {1, 1, 0, 1}},
        {"green", 1 / 3.f, 1.f, 1.f, 1.f, {0, 1, 0, 1}},
        {"cyan", 0.5f, 1.f, 1.f, 1.f, {0, 1, 1, 1}},
        {"blue", 2 / 3.f, 1.f, 1.f, 1.f, {0, 0, 1, 1}},
        {"magenta", 5 / 6.f, 1.f, 1.f, 1.f, {1, 0, 1, 1}},
        {"white", 0.3f, 0.f, 1.f, 1.f, {1, 1, 1, 1}},
        {"black", 0.7f, 1.f, 0.f, 1.f, {0, 0, 0, 1}},
        {"half grey, half transparent", 0.f, 0.f, 0.5f, 0.5f, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"dark orange", 1 / 12.f, 1.f, 0.5f, 1.f, {0.5f, 0.25f, 0, 1}},
    };
    Random random(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Equal lower and upper bounds pin each component, which turns the random draw into a
        // plain conversion. For dark orange, hue 1/12 lies halfway from red to yellow, so green is
        // half of the value 0.5, or 0.25.
        const Color color = random.colorHSV(c.h, c.h, c.s, c.s, c.v, c.v, c.a, c.a);
        EXPECT_NEAR(color.r, c.expected.r, 1e-5f);
        EXPECT_NEAR(color.g, c.expected.g, 1e-5f);
        EXPECT_NEAR(color.b, c.expected.b, 1e-5f);
        EXPECT_NEAR(color.a, c.expected.a, 1e-5f);
    }
}

// Hue runs round the whole circle while saturation is pinned at 1, and alpha has a range of its
// own that must hold whatever the colour.
TEST(Random, HsvDrawsStayInsideTheirRanges) {
    Random random(99);
    for (int i = 0; i < 2000; ++i) {
        // Value 0.2..0.4 at full saturation: the brightest channel is the value, the dimmest is zero.
        const Color c = random.colorHSV(0.f, 1.f, 1.f, 1.f, 0.2f, 0.4f, 0.1f, 0.3f);
        const float brightest = std::max({c.r, c.g, c.b});
        ASSERT_GE(brightest, 0.2f);
        ASSERT_LE(brightest, 0.4f);
        ASSERT_NEAR(std::min({c.r, c.g, c.b}), 0.f, 1e-6f);
        ASSERT_GE(c.a, 0.1f);
        ASSERT_LE(c.a, 0.3f);
    }
}

}  // namespace
}  // namespace tb
