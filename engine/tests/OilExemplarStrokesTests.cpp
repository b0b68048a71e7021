// The exemplar stroke tables of the oil and clay brushes: their sizes, their
// first records and the geometry every record must have to fit the atlas.

#include "engine/OilExemplarStrokes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// Side of the exemplar atlas in pixels; the tables store coordinates as fractions of it, so every
// record read below is scaled by this to work in pixels.
constexpr double kAtlas = kOilExemplarAtlasSize;

// Six coordinates of one record, read in order from its floats 0 to 5 and scaled to pixels; the
// seventh float is not copied.
struct Record {
    double lx, ly, sx, sy, rx, ry;
};

// Takes a record index, not a float index, and steps kOilExemplarRecordFloats floats per record;
// index must be below records.size() / kOilExemplarRecordFloats.
Record recordAt(const OilExemplarTable& table, size_t index) {
    const float* r = table.records.data() + index * kOilExemplarRecordFloats;
    return {r[0] * kAtlas, r[1] * kAtlas, r[2] * kAtlas,
            r[3] * kAtlas, r[4] * kAtlas, r[5] * kAtlas};
}

// Sums the point counts of every stroke before stroke, e.g. oil stroke 2 starts at record 53 + 43
// = 96; stroke may be at most pointCounts.size().
size_t firstRecordOf(const OilExemplarTable& table, size_t stroke) {
    return std::accumulate(table.pointCounts.begin(), table.pointCounts.begin() + stroke,
                           size_t(0));
}

// The counts must add up to the record array: oil's 18 counts sum to 654 and clay's 24 to 1656.
TEST(OilExemplarTables, HaveTheBrushesStrokeCountsAndFirstRecords) {
    const auto& oil = oilExemplarTable(OilExemplarKind::Oil);
    EXPECT_EQ(oil.pointCounts, (std::vector<int32_t>{53, 43, 30, 32, 19, 33, 32, 36, 38, 58, 55, 57,
                                                     55, 24, 22, 22, 21, 24}));
    EXPECT_EQ(oil.records.size(), 654u * kOilExemplarRecordFloats);
    // The first seven floats are exactly one record; oil's starts with its three points equal, a
    // record of zero width.
    const std::vector<float> oilFirst(oil.records.begin(), oil.records.begin() + 7);
    EXPECT_EQ(oilFirst, (std::vector<float>{0.637032f, 0.702164f, 0.637032f, 0.702164f, 0.637032f,
                                            0.702164f, 0}));

    const auto& clay = oilExemplarTable(OilExemplarKind::Clay);
    EXPECT_EQ(clay.pointCounts,
              (std::vector<int32_t>{98, 84, 155, 60, 67, 57, 91, 49, 90, 65, 75, 74,
                                    75, 97, 84,  50, 80, 41, 31, 30, 56, 59, 44, 44}));
    EXPECT_EQ(clay.records.size(), 1656u * kOilExemplarRecordFloats);
    const std::vector<float> clayFirst(clay.records.begin(), clay.records.begin() + 7);
    EXPECT_EQ(clayFirst, (std::vector<float>{0.382635f, 0.944317f, 0.382694f, 0.944753f, 0.382796f,
                                             0.944991f, 0}));
    EXPECT_EQ(clayEndStrokeIDs(),
              (std::vector<int>{19, 10, 12, 2, 17, 20, 9, 11, 15, 22, 5, 16, 3, 23, 18}));

    // Every record's float 6 must be zero; the message divides by 7, the record size these tables
    // use.
    for (const auto* table : {&oil, &clay})
        for (size_t i = 0; i < table->records.size(); i += kOilExemplarRecordFloats)
            ASSERT_EQ(table->records[i + 6], 0.0f) << "record " << i / 7;
}

// Parameterised on the table kind, so each geometry test runs once for the oil atlas and once for
// the clay one.
class OilExemplarGeometry : public ::testing::TestWithParam<OilExemplarKind> {};

// Left lies counter-clockwise of the direction of travel in (u, v) on every
// record, so the ribbon never twists; records follow each other about 0.2
// widths apart, and the body records span the stroke's full width.
TEST_P(OilExemplarGeometry, RecordsKeepOneHandednessAndTheKeySpacing) {
    const auto& table = oilExemplarTable(GetParam());
    // Indexes pointCounts with the same k, so strokes and pointCounts must have equal lengths.
    for (size_t k = 0; k < table.strokes.size(); ++k) {
        SCOPED_TRACE("stroke " + std::to_string(k));
        const size_t first = firstRecordOf(table, k), count = size_t(table.pointCounts[k]);
        const double width = table.strokes[k].width();
        for (size_t j = 0; j < count; ++j) {
            const Record r = recordAt(table, first + j);
            // Neighbours clamp at the ends: the first record uses itself as a and the last uses
            // itself as b, giving a one-sided direction there and a central difference elsewhere.
            const Record a = recordAt(table, first + (j == 0 ? 0 : j - 1));
            const Record b = recordAt(table, first + std::min(j + 1, count - 1));
            const double du = b.sx - a.sx, dv = b.sy - a.sy;
            // (−dv, du) is +90° from the direction in (u, v).
            const double left = (r.lx - r.sx) * -dv + (r.ly - r.sy) * du;
            // Projected on the same +90° normal, the right point must fall on the negative side.
            const double right = (r.rx - r.sx) * -dv + (r.ry - r.sy) * du;
            // Sides are checked only where left and right lie more than half a pixel apart; a
            // record whose points coincide, like oil's first, has no side.
            if (std::hypot(r.lx - r.rx, r.ly - r.ry) > 0.5) {
                EXPECT_GT(left, 0) << "record " << j;
                EXPECT_LT(right, 0) << "record " << j;
            }
            if (j > 0) {
                const Record p = recordAt(table, first + j - 1);
                // With a width of 40 px, consecutive spine points must lie 8 ± 0.4 px apart.
                EXPECT_NEAR(std::hypot(r.sx - p.sx, r.sy - p.sy), 0.2 * width, 0.01 * width);
            }
            // Written as j + lift-off < count so a stroke shorter than the lift-off records cannot
            // wrap the unsigned subtraction count − lift-off.
            const bool body =
                j >= size_t(kOilExemplarTouchDownRecords) && j + kOilExemplarLiftOffRecords < count;
            if (body) {
                EXPECT_NEAR(std::hypot(r.lx - r.rx, r.ly - r.ry), width, 0.05 * width);
            }
            // All six coordinates keep an 8 px margin from each atlas edge.
            for (double v : {r.lx, r.ly, r.sx, r.sy, r.rx, r.ry}) {
                EXPECT_GT(v, 8);
                EXPECT_LT(v, kAtlas - 8);
            }
        }
    }
}

// Mipmaps average neighbouring pixels: two exemplars closer than 32 pixels
// would bleed into each other a few levels down.
TEST_P(OilExemplarGeometry, StrokesLieAtLeast32PixelsApart) {
    const auto& table = oilExemplarTable(GetParam());
    // Each stroke's outline, densely: its left and right edges between records.
    std::vector<std::vector<std::pair<double, double>>> outlines;
    for (const auto& stroke : table.strokes) {
        std::vector<std::pair<double, double>> points;
        // Both edges are sampled every 2 px of spine length, so a gap found between samples can be
        // off by a pixel or so.
        for (double s = 0; s <= stroke.length(); s += 2) {
            const auto p = stroke.spineAt(s), n = stroke.leftNormalAt(s);
            const double h = stroke.halfWidthAt(s);
            points.push_back({p.x + n.x * h, p.y + n.y * h});
            points.push_back({p.x - n.x * h, p.y - n.y * h});
        }
        outlines.push_back(std::move(points));
    }
    // Every pair of strokes is compared once, each outline point against each of the other's.
    for (size_t a = 0; a < outlines.size(); ++a)
        for (size_t b = a + 1; b < outlines.size(); ++b) {
            double nearest = 1e9;
            for (const auto& [ax, ay] : outlines[a])
                for (const auto& [bx, by] : outlines[b]) {
                    // If either axis difference alone exceeds the nearest so far, the full
                    // distance cannot be smaller; this only prunes work and leaves the result
                    // unchanged.
                    if (std::abs(ax - bx) > nearest || std::abs(ay - by) > nearest) continue;
                    nearest = std::min(nearest, std::hypot(ax - bx, ay - by));
                }
            EXPECT_GE(nearest, 32) << "strokes " << a << " and " << b;
        }
}

INSTANTIATE_TEST_SUITE_P(BothAtlases, OilExemplarGeometry,
                         ::testing::Values(OilExemplarKind::Oil, OilExemplarKind::Clay));

} // namespace
