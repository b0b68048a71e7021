// The oil, clay and smudge arithmetic: cutting an oil stroke into stretches,
// tapering and spanning exemplars, walking an exemplar by arc length, colour
// pick-up and the smudge buffer's sizes.

#include "engine/OilMedia.h"
#include "engine/PXOilSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using OilMedia::Stretch;

// A straight stroke along x: a smooth stamp every pixel, a key every ten,
// key i turned by angles[i].
std::shared_ptr<WDPath> stroke(const std::vector<float>& angles) {
    auto path = WDPath::create();
    auto smooth = std::make_shared<WDStrokePoints>();
    auto keys = std::make_shared<WDStrokePoints>();
    const int smoothCount = int(angles.size() - 1) * 10 + 1;
    for (int i = 0; i < smoothCount; ++i)
        smooth->push_back(std::make_shared<gfx::Point>(double(i), 0.0));
    for (size_t k = 0; k < angles.size(); ++k)
        keys->push_back((*smooth)[k * 10]);
    auto numbers = [](size_t n, float value) {
        return std::make_shared<WDStrokeNumbers>(n, value);
    };
    path->setSmoothPoints(smooth);
    path->setSmoothSizes(numbers(smooth->size(), 10));
    path->setSmoothAngles(numbers(smooth->size(), 0));
    path->setSmoothAlphas(numbers(smooth->size(), 1));
    path->setSmoothPressures(numbers(smooth->size(), 1));
    path->setKpoints(keys);
    path->setKsizes(numbers(keys->size(), 10));
    path->setKangles(std::make_shared<WDStrokeNumbers>(angles));
    path->setKalphas(numbers(keys->size(), 1));
    return path;
}

struct Cut {
    std::vector<Stretch> stretches;
    int updates = 0;
};

Cut cutStroke(PXOilSegment& segment, bool fullChunk) {
    Cut result;
    OilMedia::cut(
        segment, fullChunk,
        [&](const Stretch& s) {
            result.stretches.push_back(s);
            return gfx::Rect{};
        },
        [&] { ++result.updates; });
    return result;
}

TEST(OilMediaCut, TurnsReduceToHalfACircle) {
    EXPECT_DOUBLE_EQ(OilMedia::turn(0, 2.0), 2.0);
    EXPECT_NEAR(OilMedia::turn(3.1, -3.1), 2 * std::numbers::pi - 6.2, 1e-12);
    EXPECT_NEAR(OilMedia::turn(0, 2 * std::numbers::pi + 0.5), 0.5, 1e-12);
    EXPECT_NEAR(OilMedia::turn(1, 1 - std::numbers::pi), std::numbers::pi, 1e-12);
}

TEST(OilMediaCut, FindsCornersTwoKeysApart) {
    struct Case {
        std::vector<float> angles;
        std::vector<int64_t> corners;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0, 0, 2.0f, 2.0f, 2.0f}, {3}},        // a turn of exactly 2.0
        {{0, 0, 0, 0, 1.99f, 1.99f}, {}},             // just below
        {{3.1f, 3.1f, 3.1f, 3.1f, -3.1f, -3.1f}, {}}, // 3.1 then −3.1 is a small turn
        {{0, 0, 0, 0, 2.5f, 0, 0, 0}, {3}},           // two corners one key apart are one
        {{0, 0, 0, 0, 2.5f, 2.5f, 0, 0}, {3, 5}},     // two keys apart are two
        {{0, 2.5f, 0, 0, 0}, {}},                     // too near the start
        {{0, 0, 2.5f, 2.5f}, {}},                     // at key 1, still too near
        {{0, 0, 0, 2.5f}, {2}},                       // the first allowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.angles));
        EXPECT_EQ(OilMedia::corners(c.angles), c.corners);
    }
}

TEST(OilMediaCut, StraightStrokesGoInChunksOf14Keys) {
    for (bool fullChunk : {true, false}) {
        PXOilSegment segment;
        segment.addPath(stroke(std::vector<float>(19, 0)));
        segment.setInCorner(true);
        const Cut cut = cutStroke(segment, fullChunk);
        // Key 14 is smooth stamp 140; the phone family stops there, the
        // others one stamp later. Five keys stay for the open tail, which
        // starts at the old smooth stamp 140.
        const int64_t chunkEnd = fullChunk ? 141 : 140;
        ASSERT_EQ(cut.stretches.size(), 2u);
        EXPECT_EQ(cut.stretches[0], (Stretch{14, 0, chunkEnd, true, true, false, true, true}));
        EXPECT_EQ(cut.stretches[1], (Stretch{5, 0, 40, true, false, true, false, false}));
        EXPECT_EQ(cut.updates, 1);
        EXPECT_EQ(segment.path()->kpoints()->size(), 5u);
    }

    PXOilSegment eighteen;
    eighteen.addPath(stroke(std::vector<float>(18, 0)));
    eighteen.setIsEnd(true);
    const Cut tail = cutStroke(eighteen, true);
    ASSERT_EQ(tail.stretches.size(), 1u);
    EXPECT_EQ(tail.stretches[0], (Stretch{18, 0, 170, true, false, true, true, false}));

    PXOilSegment forty;
    forty.addPath(stroke(std::vector<float>(40, 0)));
    const Cut two = cutStroke(forty, false);
    ASSERT_EQ(two.stretches.size(), 3u);
    EXPECT_EQ(two.stretches[0].keycount, 14);
    EXPECT_EQ(two.stretches[1].keycount, 14);
    EXPECT_EQ(two.stretches[2].keycount, 12);
}

TEST(OilMediaCut, CornersCutBetweenTheirKeys) {
    PXOilSegment segment;
    segment.addPath(stroke({0, 0, 0, 0, 0, 2.2f, 2.2f, 2.2f, 2.2f, 2.2f}));
    const Cut cut = cutStroke(segment, true);
    ASSERT_EQ(cut.stretches.size(), 2u);
    // Corner at key 4: keys 0..5, smooth stamps up to midway between keys 4
    // and 5 (40 and 50).
    EXPECT_EQ(cut.stretches[0], (Stretch{6, 0, 45, true, false, true, true, true}));
    // The keys after the corner stay, from key 5 (smooth stamp 50) on.
    EXPECT_EQ(cut.stretches[1], (Stretch{5, 0, 40, true, true, true, false, false}));
    EXPECT_EQ(cut.updates, 2);
}

TEST(OilMediaCut, AKeyWithoutItsSmoothStampSkipsItsCorner) {
    auto path = stroke({0, 0, 0, 0, 0, 2.2f, 2.2f, 2.2f});
    (*path->kpoints())[5] = std::make_shared<gfx::Point>(50.5, 3.0);
    PXOilSegment segment;
    segment.addPath(path);
    const Cut cut = cutStroke(segment, true);
    ASSERT_EQ(cut.stretches.size(), 1u);
    EXPECT_EQ(cut.stretches[0], (Stretch{8, 0, 70, true, false, true, false, false}));
}

TEST(OilMediaStretch, SizesTaperRoundWithinOneSizeOfACorner) {
    auto path = stroke({0, 0, 0, 0});
    const auto both = OilMedia::taperedSizes(*path, 0, 30, true, true);
    ASSERT_EQ(both.size(), 31u);
    EXPECT_FLOAT_EQ(both[0], 0);
    EXPECT_FLOAT_EQ(both[5], float(10 * std::sqrt(0.5 * 1.5)));
    EXPECT_FLOAT_EQ(both[10], 10);
    EXPECT_FLOAT_EQ(both[15], 10);
    EXPECT_FLOAT_EQ(both[25], float(10 * std::sqrt(0.5 * 1.5)));
    EXPECT_FLOAT_EQ(both[30], 0);
    const auto neither = OilMedia::taperedSizes(*path, 0, 30, false, false);
    EXPECT_EQ(neither, WDStrokeNumbers(31, 10));
    // An end beyond the last stamp stops at the last.
    EXPECT_EQ(OilMedia::taperedSizes(*path, 20, 99, false, true).size(), 11u);
}

TEST(OilMediaStretch, RangesSpanTheExemplarsAndRepairEmptyOnes) {
    struct Case {
        int64_t inStart, keys, inCount, outStart, outCount;
        bool blending;
        OilMedia::Ranges expected;
    };
    const std::vector<Case> cases = {
        {3, 14, 53, 3, 43, true, {3, 7, 3, 17, false, false}},
        {3, 14, 53, 9, 43, false, {3, 17, 3, 17, false, false}},
        {50, 14, 53, 3, 43, true, {50, 51, 3, 17, false, false}},
        {51, 14, 53, 3, 43, true, {51, 52, 3, 17, true, false}},
        {13, 14, 19, 3, 43, false, {13, 14, 13, 14, true, false}},
        {3, 14, 53, 40, 43, true, {3, 7, 40, 41, false, true}},
    };
    for (const Case& c : cases) {
        const auto r =
            OilMedia::ranges(c.inStart, c.keys, c.inCount, c.outStart, c.outCount, c.blending);
        EXPECT_EQ(std::tie(r.inFrom, r.inTo, r.outFrom, r.outTo, r.inRepaired, r.outRepaired),
                  std::tie(c.expected.inFrom, c.expected.inTo, c.expected.outFrom, c.expected.outTo,
                           c.expected.inRepaired, c.expected.outRepaired))
            << "in " << c.inStart << " keys " << c.keys;
    }
    EXPECT_EQ(OilMedia::endRange(44, 2), (std::pair<int64_t, int64_t>{38, 41}));
    EXPECT_EQ(OilMedia::endRange(8, 2), (std::pair<int64_t, int64_t>{3, 5}));
}

TEST(OilMediaStretch, BlendWeightsHandOverFromTheInStroke) {
    const auto w = OilMedia::inWeights(9, true);
    const std::vector<float> expected = {1,        5 / 6.0f, 4 / 6.0f, 0.5f, 2 / 6.0f,
                                         1 / 6.0f, 0,        0,        0.5f};
    ASSERT_EQ(w.size(), expected.size());
    for (size_t i = 0; i < w.size(); ++i)
        EXPECT_NEAR(w[i], expected[i], 1e-6) << i;
    EXPECT_EQ(OilMedia::inWeights(4, false), WDStrokeNumbers(4, 1));
    EXPECT_EQ(OilMedia::inWeights(1, true), WDStrokeNumbers{0.5f});
}

// Three records a side: left, spine and right run the same L-shaped path
// at different heights.
std::vector<float> records(const std::vector<gfx::Point>& spine) {
    std::vector<float> r;
    for (const auto& p : spine)
        for (float v :
             {float(p.x), float(p.y + 1), float(p.x), float(p.y), float(p.x), float(p.y - 1), 0.0f})
            r.push_back(v);
    return r;
}

TEST(OilMediaExemplar, PointsFollowTheArcLength) {
    const auto r = records({{0, 0}, {3, 0}, {3, 4}});
    struct Case {
        int side;
        double p;
        gfx::Point expected;
    };
    for (const Case& c : {Case{1, 0, {0, 0}}, Case{1, 3 / 7.0, {3, 0}}, Case{1, 0.5, {3, 0.5}},
                          Case{1, 1, {3, 4}}, Case{0, 0.5, {3, 1.5}}, Case{2, 1, {3, 3}}}) {
        const gfx::Point p = OilMedia::strokePoint(r.data(), 0, 2, c.side, 0, 2, c.p);
        EXPECT_NEAR(p.x, c.expected.x, 1e-6) << c.side << " at " << c.p;
        EXPECT_NEAR(p.y, c.expected.y, 1e-6) << c.side << " at " << c.p;
    }
    // A range that is empty or reversed, and a single sample (whose fraction
    // is 0 ÷ 0), give the first record's left point on every side.
    const double single = std::numeric_limits<double>::quiet_NaN();
    for (int side : {0, 1, 2}) {
        EXPECT_EQ(OilMedia::strokePoint(r.data(), 0, 2, side, 1, 1, 0.5), (gfx::Point{3, 1}));
        EXPECT_EQ(OilMedia::strokePoint(r.data(), 0, 2, side, 2, 1, 0.5), (gfx::Point{3, 5}));
        EXPECT_EQ(OilMedia::strokePoint(r.data(), 0, 2, side, 0, 2, single), (gfx::Point{0, 1}));
    }
}

TEST(OilMediaExemplar, ZeroLengthStepsAndOutOfRangeRecordsAreSafe) {
    const auto r = records({{0, 0}, {0, 0}, {2, 0}, {9, 9}});
    EXPECT_EQ(OilMedia::strokePoint(r.data(), 0, 2, 1, 0, 2, 0.5), (gfx::Point{1, 0}));
    EXPECT_EQ(OilMedia::strokePoint(r.data(), 0, 2, 1, 0, 2, 1), (gfx::Point{2, 0}));
    // Record 3 belongs to the next exemplar: the walk stops at record 2.
    EXPECT_EQ(OilMedia::strokePoint(r.data(), 0, 2, 1, 0, 3, 1), (gfx::Point{2, 0}));
    EXPECT_EQ(OilMedia::strokePoint(r.data(), 1, 2, 1, -4, 2, 0), (gfx::Point{0, 0}));
}

TEST(OilMediaColour, OilProgramsTakeTheColourAsLab) {
    const auto red = OilMedia::labColor({1, 0, 0, 0.4f});
    EXPECT_NEAR(red[0], 53.237, 0.01);
    EXPECT_NEAR(red[1], 80.093, 0.01);
    EXPECT_NEAR(red[2], 67.201, 0.01);
    EXPECT_FLOAT_EQ(red[3], 0.4f);
    const auto white = OilMedia::labColor({1, 1, 1, 1});
    EXPECT_FLOAT_EQ(white[0], 100);
    EXPECT_NEAR(white[1], 0, 0.01);
    EXPECT_NEAR(white[2], 0, 0.01);
    EXPECT_EQ(OilMedia::labColor({0, 0, 0, 0.5f}), (OilMedia::RGBA{0, 0, 0, 0.5f}));
}

TEST(OilMediaColour, PickUpMixesFadesAndConverges) {
    // Equal alphas: one third oil colour, two thirds paint colour.
    const auto mixed = OilMedia::mixedBrushColor({1, 0, 0, 1}, OilMedia::RGBA{0, 0, 1, 1}, 0.5f);
    EXPECT_NEAR(mixed[0], 2 / 3.0, 1e-6);
    EXPECT_NEAR(mixed[2], 1 / 3.0, 1e-6);
    EXPECT_NEAR(mixed[3], 0.5, 1e-6);
    // No oil colour, or a transparent one: the paint colour as it is.
    EXPECT_EQ(OilMedia::mixedBrushColor({1, 0, 0, 1}, std::nullopt, 0.5f),
              (OilMedia::RGBA{1, 0, 0, 1}));
    EXPECT_EQ(OilMedia::mixedBrushColor({1, 0, 0, 1}, OilMedia::RGBA{0, 0, 1, 0}, 0.5f),
              (OilMedia::RGBA{1, 0, 0, 1}));

    // The first sample becomes the oil colour; a transparent one fades it.
    const OilMedia::RGBA sample = {0.2f, 0.4f, 0.6f, 1};
    EXPECT_EQ(OilMedia::pickUp(std::nullopt, sample), sample);
    EXPECT_EQ(OilMedia::pickUp(std::nullopt, {0, 0, 0, 0}), (OilMedia::RGBA{0, 0, 0, 0}));
    const auto faded = OilMedia::pickUp(OilMedia::RGBA{0.5f, 0.5f, 0.5f, 0.8f}, {0, 0, 0, 0});
    EXPECT_FLOAT_EQ((*faded)[3], 0.8f * 0.97f);
    EXPECT_FLOAT_EQ((*faded)[0], 0.5f);
    const auto once = OilMedia::pickUp(OilMedia::RGBA{1, 1, 1, 1}, sample);
    EXPECT_FLOAT_EQ((*once)[0], 0.95f * 1 + 0.05f * 0.2f);

    std::optional<OilMedia::RGBA> oil = OilMedia::RGBA{1, 1, 1, 1};
    for (int i = 0; i < 400; ++i)
        oil = OilMedia::pickUp(oil, sample);
    for (size_t c = 0; c < 4; ++c)
        EXPECT_NEAR((*oil)[c], sample[c], 1e-3);
}

TEST(OilMediaPen, EndsTaperTowardTheWeightLimitedSize) {
    // Starting with more than seven keys: the first eight rise, eight are
    // held back for the end.
    WDStrokeNumbers z(10, 4);
    bool start = true, end = false;
    EXPECT_EQ(OilMedia::penTaper(z, 10, start, end), 2);
    EXPECT_FALSE(start);
    EXPECT_FLOAT_EQ(z[0], 6); // min(4 × 1.5, 13)
    EXPECT_FLOAT_EQ(z[4], 5);
    EXPECT_FLOAT_EQ(z[8], 4);

    // Ending a short stroke: the last min(g, 8) rise toward the limit.
    WDStrokeNumbers few(4, 20);
    start = false, end = true;
    EXPECT_EQ(OilMedia::penTaper(few, 10, start, end), 4);
    EXPECT_FALSE(end);
    EXPECT_FLOAT_EQ(few[0], 20);
    EXPECT_FLOAT_EQ(few[3], 20 + (13 - 20) * 0.75f);

    WDStrokeNumbers waiting(5, 4);
    start = true, end = false;
    EXPECT_EQ(OilMedia::penTaper(waiting, 10, start, end), 0);
    WDStrokeNumbers none;
    EXPECT_EQ(OilMedia::penTaper(none, 10, start, end), 0);
}

TEST(OilMediaSmudge, BufferSizesSquaresAndAmount) {
    for (auto [stored, read] : std::vector<std::pair<uint32_t, uint32_t>>{
             {0, 200}, {7, 20}, {19, 20}, {20, 20}, {21, 22}, {31, 32}, {64, 64}})
        EXPECT_EQ(OilMedia::smudgeSize(stored), read) << stored;

    EXPECT_EQ(OilMedia::smudgeSquare({100, 50}, 10, 0.5), (gfx::Rect{{92.5, 42.5}, {15, 15}}));

    EXPECT_EQ(OilMedia::smudgeAmount(0.3f, true), 1);
    EXPECT_FLOAT_EQ(OilMedia::smudgeAmount(0.95f, false), 0.95f - 0.9f - 0.004f);
    EXPECT_EQ(OilMedia::smudgeAmount(0.5f, false), 0);
    EXPECT_FLOAT_EQ(OilMedia::smudgeAmount(2, false), 2 - 0.9f);

    const auto square = OilMedia::turnedSquare({10, 20}, 4, 0);
    EXPECT_EQ(square[0], (gfx::Point{8, 18}));
    EXPECT_EQ(square[1], (gfx::Point{12, 18}));
    EXPECT_EQ(square[2], (gfx::Point{8, 22}));
    EXPECT_EQ(square[3], (gfx::Point{12, 22}));
    const auto turned = OilMedia::turnedSquare({10, 20}, 4, std::numbers::pi / 2);
    EXPECT_NEAR(turned[0].x, 12, 1e-12);
    EXPECT_NEAR(turned[0].y, 18, 1e-12);
    EXPECT_NEAR(turned[3].x, 8, 1e-12);
    EXPECT_NEAR(turned[3].y, 22, 1e-12);
}

} // namespace
