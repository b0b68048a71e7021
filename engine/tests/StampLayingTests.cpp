// Stamp positions, sizes, angles and alphas of the lays, as tables; no GL.

#include "StrokeTestSupport.h"

#include "base/UnseededRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace stroketest;

// This dereferences stampPoints, so it may only be called after a lay has filled the list.
std::vector<double> xs(const WDPath& path) {
    std::vector<double> out;
    for (const auto& p : *path.stampPoints())
        out.push_back(p->x);
    return out;
}

// Each case gives the brush weight and spacing, the remainder before the run and the run length,
// followed by the expected stamp x values and the remainder after the run.
struct RunCase {
    const char* label;
    float weight, spacing, remainder, length;
    std::vector<double> expectedX;
    float expectedRemainder;
};

// The step is weight × spacing, with at least 1 px. The remainder after a run is the distance from
// its end to the next stamp. For example, stamps at 0, 4 and 8 over 10 px leave 12 − 10 = 2.
// Starting with remainder 5 over 3 px lays nothing and leaves 5 − 3 = 2.
TEST(StampLaying, RunsAreWalkedAtTheBrushSpacingAndCarryTheRemainder) {
    const std::vector<RunCase> cases = {
        {"spacing 0.02 at size 40 steps 1 px", 40, 0.02f, 0, 3, {0, 1, 2, 3}, 1},
        {"step 4 over 10 px", 40, 0.1f, 0, 10, {0, 4, 8}, 2},
        {"the next run starts 2 px in", 40, 0.1f, 2, 10, {2, 6, 10}, 4},
        {"shorter than the remainder", 40, 0.1f, 5, 3, {}, 2},
        {"length 0 from remainder 0", 40, 0.1f, 0, 0, {0}, 4},
        {"length 0 from a remainder", 40, 0.1f, 1, 0, {}, 1},
    };
    for (const auto& c : cases) {
        auto path = makePath({{0, 0, 1}, {c.length, 0, 1}},
                             makeBrush({.weight = c.weight, .spacing = c.spacing}));
        // The remainder set here is where the first stamp lands along this run.
        path->setRemainder(c.remainder);
        WDRandom random(1);
        path->paintFromPoint(WD3DPoint(0, 0, 1), WD3DPoint(c.length, 0, 1), random);
        EXPECT_EQ(xs(*path), c.expectedX) << c.label;
        EXPECT_FLOAT_EQ(path->remainder(), c.expectedRemainder) << c.label;
    }
}

// Each case gives a brush, the pressure for both nodes, and the size and alpha expected on the
// single stamp.
struct DynamicsCase {
    const char* label;
    BrushSetup brush;
    float pressure;
    float size, alpha;
};

TEST(StampLaying, SizeAndAlphaFollowTheDynamics) {
    // The expected values follow the brush settings. With no weight dynamics, 40 ignores the 0.25
    // limit. A weight of 0.5 is raised to 1, and intensity 0 becomes alpha 0.01. Full pressure
    // with negative dynamics gives 40 × 0.25 = 10, and half pressure with positive dynamics gives
    // 20. Both intensity cases land on 0.6, three quarters of 0.8.
    const std::vector<DynamicsCase> cases = {
        {"no weight dynamics", {.weight = 40, .limitPaintWeight = 0.25f}, 0.3f, 40, 1},
        {"tiny weight stays 1", {.weight = 0.5f}, 0.3f, 1, 1},
        {"negative dynamics at full pressure",
         {.weight = 40, .weightDynamics = -1, .limitPaintWeight = 0.25f},
         1,
         10,
         1},
        {"positive dynamics at half pressure", {.weight = 40, .weightDynamics = 1}, 0.5f, 20, 1},
        {"intensity 0", {.intensity = 0}, 0.5f, 40, 0.01f},
        {"intensity dynamics", {.intensity = 0.8f, .intensityDynamics = 0.5f}, 0.5f, 40, 0.6f},
        {"negative intensity dynamics",
         {.intensity = 0.8f, .intensityDynamics = -1},
         0.25f,
         40,
         0.6f},
    };
    for (const auto& c : cases) {
        // A zero-length piece lays exactly one stamp, which the ASSERT below checks, so front() is
        // that stamp.
        auto path = makePath({{0, 0, c.pressure}, {0, 0, c.pressure}}, makeBrush(c.brush));
        WDRandom random(1);
        path->paintFromPoint(WD3DPoint(0, 0, c.pressure), WD3DPoint(0, 0, c.pressure), random);
        ASSERT_EQ(path->stampSizes()->size(), 1u) << c.label;
        EXPECT_FLOAT_EQ(path->stampSizes()->front(), c.size) << c.label;
        EXPECT_FLOAT_EQ(path->stampAlphas()->front(), c.alpha) << c.label;
    }
}

TEST(StampLaying, PressLimitShapesOnlyTheAlpha) {
    auto brush =
        makeBrush({.weight = 40, .intensity = 1, .weightDynamics = 1, .intensityDynamics = 1});
    // The limits 0.2 and 0.6 bound the alpha: pressure 0 gives 0.2 and pressure 1 gives 0.6. The
    // size follows the raw pressure, from 1 up to the full 40.
    brush->generator()->pressLimit()->setMinimumValue(0.2f);
    brush->generator()->pressLimit()->setMaximumValue(0.6f);
    for (float p : {0.0f, 1.0f}) {
        auto path = makePath({{0, 0, p}, {0, 0, p}}, brush);
        WDRandom random(1);
        path->paintFromPoint(WD3DPoint(0, 0, p), WD3DPoint(0, 0, p), random);
        EXPECT_FLOAT_EQ(path->stampAlphas()->front(), p == 0 ? 0.2f : 0.6f);
        EXPECT_FLOAT_EQ(path->stampSizes()->front(), p == 0 ? 1.0f : 40.0f);
    }
}

TEST(StampLaying, ThreeDrawsPerStampPlaceScatterToTheRight) {
    const BrushSetup setup{.weight = 20,
                           .angle = 90,
                           .spacing = 1,
                           .rotationalScatter = 0.5f,
                           .positionalScatter = 1,
                           .sizeScatter = 0.5f,
                           .angleDynamics = 1};
    auto path = makePath({{0, 0, 1}, {0, 0, 1}}, makeBrush(setup));
    WDRandom random(99);
    // The run from (0, 0) to (0, 40) heads along +y.
    path->paintFromPoint(WD3DPoint(0, 0, 1), WD3DPoint(0, 40, 1), random);
    // Replaying the same seed reproduces the three draws each stamp takes. Their order matters: r1
    // for rotation, then r2 for position, then r3 for size.
    WDRandom expected(99);
    ASSERT_EQ(path->stampPoints()->size(), 2u);
    double y = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        const float r1 = expected.nextFloat();
        const float r2 = expected.nextFloatMin(-1, 1);
        const float r3 = expected.nextFloatMin(-1, 1);
        // Along +y the right-hand side is +x.
        EXPECT_NEAR((*path->stampPoints())[i]->x, 10.0 * r2, 1e-4) << i;
        EXPECT_NEAR((*path->stampPoints())[i]->y, y, 1e-4) << i;
        const float size = 20 * (1 + r3 * 0.5f);
        EXPECT_FLOAT_EQ((*path->stampSizes())[i], size) << i;
        // This adds r1 over a full turn scaled by the rotational scatter 0.5, plus two quarter
        // turns.
        const double angle =
            std::numbers::pi / 2 + 2 * std::numbers::pi * r1 * 0.5 + std::numbers::pi / 2;
        EXPECT_NEAR((*path->stampAngles())[i], angle, 1e-5) << i;
        // With spacing 1, the next stamp sits one scattered size further along y.
        y += size;
    }
}

TEST(StampLaying, EqualSeedsScatterIdentically) {
    const BrushSetup setup{.rotationalScatter = 1, .positionalScatter = 1, .sizeScatter = 1};
    auto a = makePath({{0, 0, 0.5f}, {100, 30, 1}}, makeBrush(setup));
    auto b = makePath({{0, 0, 0.5f}, {100, 30, 1}}, makeBrush(setup));
    // Each path draws from its own randomizer. Identical stamp lists show that both randomizers
    // yield the same sequence.
    auto ra = a->newRandomizer();
    auto rb = b->newRandomizer();
    a->paintFromPoint(WD3DPoint(0, 0, 0.5f), WD3DPoint(100, 30, 1), *ra);
    b->paintFromPoint(WD3DPoint(0, 0, 0.5f), WD3DPoint(100, 30, 1), *rb);
    EXPECT_EQ(xs(*a), xs(*b));
    EXPECT_EQ(*a->stampSizes(), *b->stampSizes());
    EXPECT_EQ(*a->stampAngles(), *b->stampAngles());
    // More than three stamps make sure the comparisons above are not trivially equal.
    EXPECT_GT(a->stampPoints()->size(), 3u);
}

TEST(StampLaying, TheStandardLayNarrowsAlongXUnderIsuAngle) {
    auto brush = makeBrush({.weight = 40, .spacing = 0.5f, .weightDynamics = 0.5f});
    brush->setIsuAngle(true);
    struct Case {
        float bx, by;
        float size;
        double secondAt;
    };
    // Along x N = 1: size max(40 − 20 − 20, 1), step max(0.35 × 0.5 × 1, 1).
    // Along y N = 0: size 20, step 10.
    for (const auto& c : {Case{30, 0, 1, 1}, Case{0, 30, 20, 10}}) {
        auto path = makePath({{0, 0, 0}, {c.bx, c.by, 0}}, brush);
        WDRandom random(1);
        path->noisePaintFromPoint(WD3DPoint(0, 0, 0), WD3DPoint(c.bx, c.by, 0), random);
        EXPECT_NEAR(path->stampSizes()->front(), c.size, 1e-4);
        const auto& second = *(*path->stampPoints())[1];
        // The second stamp's coordinate along the run is the step between stamps.
        EXPECT_NEAR(c.bx != 0 ? second.x : second.y, c.secondAt, 1e-4);
    }
    // With isuAngle off, the same x run keeps size 20, so the narrowing along x comes from the
    // flag.
    brush->setIsuAngle(false);
    auto plain = makePath({{0, 0, 0}, {30, 0, 0}}, brush);
    WDRandom random(1);
    plain->noisePaintFromPoint(WD3DPoint(0, 0, 0), WD3DPoint(30, 0, 0), random);
    EXPECT_FLOAT_EQ(plain->stampSizes()->front(), 20);
}

TEST(StampLaying, TheWetLayReversesTheWeightAndKeepsItsOwnRemainder) {
    auto brush = makeBrush({.weight = 40, .spacing = 0.1f, .weightDynamics = 0.5f});
    auto path = makePath({{0, 0, 1}, {10, 0, 1}}, brush);
    path->setRemainder(3);
    WDRandom random(1);
    path->wetPaintFromPoint(WD3DPoint(0, 0, 1), WD3DPoint(10, 0, 1), random);
    // The stamps start at 0 even though the remainder is 3, so the wet lay does not read the dry
    // remainder. The step of 2 equals the size 20 × spacing 0.1.
    EXPECT_EQ(xs(*path), (std::vector<double>{0, 2, 4, 6, 8, 10}));
    EXPECT_FLOAT_EQ(path->stampSizes()->front(), 20);
    EXPECT_FLOAT_EQ(path->remainder(), 3) << "the dry remainder is untouched";
}

TEST(StampLaying, TapStamps) {
    auto brush =
        makeBrush({.weight = 30, .intensity = 0.005f, .angle = 180, .rotationalScatter = 0.5f});
    auto path = makePath({{5, 6, 1}}, brush);
    WDRandom random(3);
    path->paintStamp(random);
    WDRandom expected(3);
    ASSERT_EQ(path->stampPoints()->size(), 1u);
    EXPECT_EQ(*path->stampPoints()->front(), gfx::Point(5, 6));
    EXPECT_FLOAT_EQ(path->stampSizes()->front(), 30);
    // Intensity 0.005 is raised to the same 0.01 floor as intensity 0 in the dynamics cases.
    EXPECT_FLOAT_EQ(path->stampAlphas()->front(), 0.01f);
    // This is the brush angle of 180°, which is π, plus one seeded draw scaled by the rotational
    // scatter 0.5.
    EXPECT_NEAR(path->stampAngles()->front(),
                2 * std::numbers::pi * expected.nextFloat() * 0.5 + std::numbers::pi, 1e-5);

    // Types 70 and 11 scatter ten stamps with the unseeded source.
    std::vector<uint32_t> sequence = {3, 1500, 250};
    std::size_t next = 0;
    // The index is clamped, so 250 repeats once the list runs out.
    setUnseededRandomSource([&] { return sequence[std::min(next++, sequence.size() - 1)]; });
    brush->setBrushType(70);
    brush->intensity()->setValue(0.5f);
    path->paintStamp(random);
    // The default source is restored before the ASSERT can return early.
    setUnseededRandomSource({});
    ASSERT_EQ(path->stampPoints()->size(), 11u);
    // φ = 0.5 rad, t = 18; k1 = 1500 → 0.5 − 0.5 = 0; k2 = 250 → −0.25.
    const auto& second = *(*path->stampPoints())[1];
    EXPECT_NEAR(second.x, 5, 1e-4);
    EXPECT_NEAR(second.y, 6 + 18 * std::sin(0.5) * -0.25, 1e-4);
    // The size 18 equals 30 × 0.6, and the alpha is the new intensity 0.5.
    EXPECT_FLOAT_EQ((*path->stampSizes())[1], 18);
    EXPECT_FLOAT_EQ((*path->stampAlphas())[1], 0.5f);
}

TEST(StampLaying, RefusesPiecesNoLayCouldFinish) {
    auto brush = makeBrush();
    WDRandom random(1);
    // A NaN or infinite end, or a 2e6 px piece, leaves the output lists empty.
    for (float bad : {NAN, INFINITY}) {
        auto path = makePath({{0, 0, 1}, {bad, 0, 1}}, brush);
        std::vector<gfx::Point> points;
        WDStrokeNumbers sizes, alphas, angles;
        path->getPathInfo(random, points, sizes, alphas, angles);
        EXPECT_TRUE(points.empty());
    }
    auto huge = makePath({{0, 0, 1}, {2e6f, 0, 1}}, brush);
    std::vector<gfx::Point> points;
    WDStrokeNumbers sizes, alphas, angles;
    huge->getPathInfo(random, points, sizes, alphas, angles);
    EXPECT_TRUE(points.empty());
}

TEST(StampLaying, GetPathInfoCopiesTheDryLayOrTheOneAnchor) {
    auto brush = makeBrush({.weight = 40, .spacing = 0.1f});
    WDRandom random(1);
    std::vector<gfx::Point> points;
    WDStrokeNumbers sizes, alphas, angles;
    // A one-node path reports only its anchor, with no sizes, alphas or angles.
    makePath({{3, 4, 1}}, brush)->getPathInfo(random, points, sizes, alphas, angles);
    EXPECT_EQ(points, (std::vector<gfx::Point>{{3, 4}}));
    EXPECT_TRUE(sizes.empty() && alphas.empty() && angles.empty());
    // The same vectors are reused, and the call leaves three points, not four, so it replaces
    // their contents rather than appending. Step 4 over 10 px gives three stamps of size 40.
    makePath({{0, 0, 1}, {10, 0, 1}}, brush)->getPathInfo(random, points, sizes, alphas, angles);
    EXPECT_EQ(points.size(), 3u);
    EXPECT_EQ(sizes, (WDStrokeNumbers{40, 40, 40}));
}

TEST(StampLaying, TheTaperShrinksWithTheSquareRootAndFadesLinearly) {
    // Spacing 0 falls back to the 1 px minimum step, so 40 px gives 41 stamps.
    auto brush = makeBrush({.weight = 20, .intensity = 0.8f, .spacing = 0});
    auto path = makePath({{0, 0, 1}, {40, 0, 1}}, brush);
    WDRandom random(1);
    path->endPaintFromPoint(WD3DPoint(0, 0, 1), WD3DPoint(40, 0, 1), random, 40,
                            WD3DPoint(40, 0, 1));
    ASSERT_EQ(path->stampPoints()->size(), 41u);
    EXPECT_FLOAT_EQ(path->weight0(), 20);
    // A quarter of the taper from the end: half the size, a quarter of the
    // alpha the stamps have decayed to.
    EXPECT_NEAR((*path->stampSizes())[30], 10, 1e-4);
    EXPECT_NEAR((*path->stampAlphas())[30], 0.25 * 0.8 * std::pow(0.99, 30), 1e-5);
    // The stamp on the end point has nothing left.
    EXPECT_FLOAT_EQ(path->stampSizes()->back(), 0);
    EXPECT_FLOAT_EQ(path->stampAlphas()->back(), 0);

    // Outside the taper the plain dry values hold; a 0-length taper ends on
    // a stamp of size and alpha 0.
    auto other = makePath({{0, 0, 1}, {4, 0, 1}}, brush);
    // A 4 px run with a 0-length taper keeps the plain values on its first stamp and zeros on its
    // last.
    other->endPaintFromPoint(WD3DPoint(0, 0, 1), WD3DPoint(4, 0, 1), random, 0, WD3DPoint(4, 0, 1));
    EXPECT_FLOAT_EQ(other->stampSizes()->front(), 20);
    EXPECT_FLOAT_EQ(other->stampAlphas()->front(), 0.8f);
    EXPECT_FLOAT_EQ(other->stampSizes()->back(), 0);
    EXPECT_FLOAT_EQ(other->stampAlphas()->back(), 0);
}

} // namespace
