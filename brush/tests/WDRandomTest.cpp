/*
 * Checks that WDRandom yields the same integer sequence as std::mt19937 for the same seed, and
 * that each float, sign or ranged draw takes exactly one integer from that sequence, which keeps
 * seeded results reproducible.
 */
#include "brush/WDRandom.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(WDRandomTest, FirstDrawForTheReferenceSeed) {
    // 5489 is std::mt19937's default seed, so this is the standard engine's first output.
    WDRandom random(5489);
    EXPECT_EQ(random.nextInt(), 3499211612u);
}

TEST(WDRandomTest, IntegersEqualTheStandardTwisterAcrossRegenerations) {
    for (uint32_t seed : {0u, 1u, 5489u, 123456789u, 0xffffffffu}) {
        WDRandom random(seed);
        std::mt19937 reference(seed);
        // 2000 draws regenerate the state four times.
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(random.nextInt(), reference()) << "seed " << seed << " draw " << i;
    }
}

TEST(WDRandomTest, EveryDrawKindConsumesExactlyOneInteger) {
    WDRandom random(42);
    std::mt19937 reference(42);
    for (int i = 0; i < 700; ++i) {
        switch (i % 3) {
        case 0:
            // nextFloat is the draw modulo 100000 divided by 99999, so both 0 and 1 are reachable;
            // nextSign gives +1 on an even draw and -1 on an odd one.
            ASSERT_EQ(random.nextFloat(), static_cast<float>(reference() % 100000u) / 99999.0f);
            break;
        case 1:
            ASSERT_EQ(random.nextSign(), reference() % 2 == 0 ? 1.0f : -1.0f);
            break;
        default: {
            const float f = static_cast<float>(reference() % 100000u) / 99999.0f;
            // nextFloatMin(a, b) scales a unit float by b − a and adds a; for 2 and 6 that is f ×
            // 4 + 2, computed with fmaf so the results match bit for bit.
            ASSERT_EQ(random.nextFloatMin(2, 6), std::fmaf(f, 4, 2));
        }
        }
    }
}

TEST(WDRandomTest, FloatsStayInTheUnitIntervalAndBoundsAreKept) {
    WDRandom random(7);
    for (int i = 0; i < 5000; ++i) {
        const float f = random.nextFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        ASSERT_EQ(random.nextFloatMin(3.5f, 3.5f), 3.5f);
        // With min 10 and max 2 the span is negative, yet the result still lands between 2 and 10.
        const float reversed = random.nextFloatMin(10, 2);
        ASSERT_GE(reversed, 2.0f);
        ASSERT_LE(reversed, 10.0f);
    }
}

} // namespace
