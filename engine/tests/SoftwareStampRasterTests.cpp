// The processor's stamp drawing worked out once per stamp (an unturned
// stamp's rectangle and taps) against the same stamp drawn from its quad,
// triangle by triangle: the bytes must be the same to the bit, whatever the
// stamp's size, position, alpha and the band of rows drawn. A rectangle's
// rows and an axis's taps against each pixel worked out alone. Both eight
// pixels at a time and one at a time.

#include "engine/SoftwareStampRaster.h"
#include "engine/SoftwareStampRows.h"
#include "engine/StampVertices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 300, kHeight = 200;

// A soft, grainy 64-texel tip and its halvings, as a mipmapped stamp holds them.
StampMipLevels grainyTip(std::mt19937& random) {
    StampMipLevels mips;
    for (int side = 64; side >= 1; side /= 2) {
        StampMipLevels::Level level;
        level.width = level.height = side;
        level.alpha.assign(size_t(side) * size_t(side) + StampMipLevels::kPadding, 0);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const double r =
                    std::hypot(x + 0.5 - side / 2.0, y + 0.5 - side / 2.0) / (side / 2.0);
                const double soft = std::clamp((1 - r) * 2.5, 0.0, 1.0);
                level.alpha[size_t(y) * size_t(side) + size_t(x)] =
                    uint8_t(soft * double(160 + random() % 96));
            }
        mips.levels.push_back(std::move(level));
    }
    return mips;
}

// The renderer's usual 8-bit blend.
StampBlendTables arithmeticBlend() {
    StampBlendTables blend;
    for (int d = 0; d < 256; ++d)
        for (int s = 0; s < 256; ++s) {
            const int rest = multiply8(d, 255 - s);
            blend.colour[size_t(d) * 256 + size_t(s)] = uint8_t(rest);
            blend.alpha[size_t(d) * 256 + size_t(s)] = uint8_t(std::min(255, s + rest));
        }
    blend.recognise();
    return blend;
}

SoftwareStampRaster::Quad quadOf(double x, double y, float size, float angle, float alpha) {
    WDStrokePoints points{std::make_shared<gfx::Point>(x, y)};
    WDStrokeNumbers sizes{size}, angles{angle}, alphas{alpha};
    SoftwareStampRaster::Quad quad;
    writeStampQuads(points, sizes, angles, alphas, 0, 1, false, quad.data());
    return quad;
}

// A position the way strokes leave them: anywhere, on a pixel's corner, or
// on its centre (where the fill rule decides).
double positionOf(std::mt19937& random, double from, double to) {
    std::uniform_real_distribution<double> unit(0, 1);
    const double p = from + unit(random) * (to - from);
    switch (random() % 3) {
    case 0:
        return p;
    case 1:
        return std::floor(p);
    default:
        return std::floor(p) + 0.5;
    }
}

// Each test runs with rows and taps taken eight pixels at a time (where the
// processor can) and one at a time.
class SoftwareStampRowsTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { setWideStampRowsForTesting(GetParam()); }
    void TearDown() override { setWideStampRowsForTesting(true); }
};

std::string widthName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "EightAtATime" : "OneAtATime";
}

TEST_P(SoftwareStampRowsTest, APlannedStampDrawsWhatItsQuadDraws) {
    std::mt19937 random(7);
    const StampMipLevels mips = grainyTip(random);
    const StampBlendTables blend = arithmeticBlend();
    ASSERT_TRUE(blend.arithmetic);
    const SoftwareStampRaster raster(kWidth, kHeight, mips, blend);
    std::uniform_real_distribution<float> unit(0, 1);

    // Over random bytes, as a piece over earlier paint reads them.
    std::vector<uint8_t> start(size_t(kWidth) * kHeight * 4);
    for (auto& byte : start)
        byte = uint8_t(random());
    std::vector<uint8_t> planned = start, fromQuad = start;
    const StampPixels plannedTarget{planned.data(), 0, 0, kWidth, kHeight};
    const StampPixels quadTarget{fromQuad.data(), 0, 0, kWidth, kHeight};

    std::vector<uint32_t> taps;
    int plannedStamps = 0, drawnPixels = 0;
    constexpr int kStamps = 3000;
    for (int i = 0; i < kStamps; ++i) {
        // Mostly small tips, some as large as the canvas allows.
        const float size = i % 10 == 0 ? 1 + 120 * unit(random) : 0.5f + 24 * unit(random);
        const double half = size / 2 + 1;
        const double x = positionOf(random, half, kWidth - half);
        const double y = positionOf(random, half, kHeight - half);
        const float alpha = i % 4 == 0 ? 1.0f : 0.01f + 0.99f * unit(random);
        // A half turn leaves a stamp upright, its texture reversed.
        const float angle = i % 7 == 3 ? 3.1415927f : 0.0f;
        const auto quad = quadOf(x, y, size, angle, alpha);
        ASSERT_FALSE(raster.needsClipping(quad));
        // Every band of rows, or a band cut through the stamp.
        int rowBegin = 0, rowEnd = kHeight;
        if (i % 3 == 1) {
            rowBegin = int(y) - int(random() % 8);
            rowEnd = rowBegin + 1 + int(random() % 16);
        }
        SoftwareStampRaster::Plan plan;
        taps.clear();
        if (!raster.plan(quad, plan, taps)) {
            raster.draw(quad, plannedTarget, rowBegin, rowEnd);
        } else {
            ++plannedStamps;
            if (!plan.empty())
                drawnPixels += (plan.right - plan.left + 1) * (plan.top - plan.bottom + 1);
            raster.drawPlan(plan, taps.data() + plan.taps, plannedTarget, rowBegin, rowEnd);
        }
        raster.draw(quad, quadTarget, rowBegin, rowEnd);
        if (planned != fromQuad) {
            ADD_FAILURE() << "stamp " << i << " at " << x << ", " << y << " size " << size
                          << " angle " << angle << " alpha " << alpha << " rows " << rowBegin
                          << ".." << rowEnd;
            break;
        }
    }
    EXPECT_NE(planned, start);
    // Nearly every unturned stamp is planned.
    EXPECT_GT(plannedStamps, kStamps * 9 / 10);
    EXPECT_GT(drawnPixels, 100000);
}

TEST(SoftwareStampRasterTest, OnlyUnturnedStampsArePlanned) {
    std::mt19937 random(3);
    const StampMipLevels mips = grainyTip(random);
    const StampBlendTables blend = arithmeticBlend();
    const SoftwareStampRaster raster(kWidth, kHeight, mips, blend);
    std::vector<uint32_t> taps;
    SoftwareStampRaster::Plan plan;
    EXPECT_TRUE(raster.plan(quadOf(100.3, 80.7, 12, 0, 1), plan, taps));
    EXPECT_FALSE(plan.empty());
    for (const float angle : {0.3f, 1.2f, 2.5f}) {
        taps.clear();
        EXPECT_FALSE(raster.plan(quadOf(100.3, 80.7, 12, angle, 1), plan, taps)) << angle;
        EXPECT_TRUE(taps.empty());
    }
    // A blend the renderer does not compute the usual way is looked up, stamp
    // by stamp.
    StampBlendTables lookedUp = blend;
    lookedUp.alpha[1] ^= 1;
    lookedUp.recognise();
    const SoftwareStampRaster tables(kWidth, kHeight, mips, lookedUp);
    EXPECT_FALSE(tables.plan(quadOf(100.3, 80.7, 12, 0, 1), plan, taps));
}

// A rectangle's rows against each pixel worked out alone, for taps a texel
// or less apart, up to three apart (wider than a shuffle reaches), running
// backwards, edge-clamped, one or two levels, every short tail.
TEST_P(SoftwareStampRowsTest, ARectangleDrawsEachPixelAsItsTapsSay) {
    std::mt19937 random(11);
    // Levels of random bytes: every texel read shows.
    StampMipLevels mips = grainyTip(random);
    for (auto& level : mips.levels)
        std::generate_n(level.alpha.begin(), level.width * level.height,
                        [&] { return uint8_t(random()); });
    struct Case {
        const char* label;
        double step;
        int levels;
    };
    const std::vector<Case> cases = {{"magnified", 0.37, 1},
                                     {"minified", 1.6, 2},
                                     {"three apart", 3.1, 2},
                                     {"backwards", -1.3, 2},
                                     {"one level, far", 2.2, 1}};
    for (const auto& c : cases)
        for (int count = 1; count <= 21; ++count) {
            SCOPED_TRACE(std::string(c.label) + ", " + std::to_string(count) + " columns");
            const int rows = 1 + int(random() % 9);
            const int level = c.levels == 2 ? 1 : 0;
            std::vector<uint32_t> columns[2], rowTaps[2];
            for (int l = 0; l < c.levels; ++l) {
                const int side = mips.levels[size_t(level + l)].width;
                const double from = c.step < 0 ? side - 1.5 : 0.2;
                const auto tap = [&](double at) {
                    // Beyond the last pair: wholly its right texel.
                    const int whole = int(std::floor(at));
                    if (whole >= side - 1) return uint32_t(side - 2) | 256u << 16;
                    if (whole < 0) return uint32_t(0);
                    return uint32_t(whole) | uint32_t((at - whole) * 256) << 16;
                };
                for (int i = 0; i < count; ++i)
                    columns[l].push_back(tap(from + c.step * i / (l + 1)));
                for (int y = 0; y < rows; ++y)
                    rowTaps[l].push_back(tap(0.4 + 1.7 * y / (l + 1)));
            }
            constexpr int kStride = 24;
            std::vector<uint8_t> pixels(size_t(kStride) * 4 * size_t(rows));
            for (auto& byte : pixels)
                byte = uint8_t(random());
            std::vector<uint8_t> expected = pixels;
            StampRect rect;
            rect.pixels = pixels.data() + 4;
            rect.stride = kStride * 4;
            rect.rows = rows;
            rect.count = count;
            rect.levels = c.levels;
            rect.levelWeight = 90;
            rect.alpha = 0.83f;
            for (int l = 0; l < c.levels; ++l) {
                rect.columns[l] = columns[l].data();
                rect.rowTaps[l] = rowTaps[l].data();
                rect.texels[l] = mips.levels[size_t(level + l)].alpha.data();
                rect.width[l] = mips.levels[size_t(level + l)].width;
            }
            drawStampRect(rect);
            for (int y = 0; y < rows; ++y)
                for (int i = 0; i < count; ++i) {
                    int k = 0;
                    for (int l = 0; l < c.levels; ++l) {
                        const uint8_t* texels = rect.texels[l];
                        const int width = rect.width[l];
                        const uint32_t column = columns[l][size_t(i)], row = rowTaps[l][size_t(y)];
                        const uint8_t* a =
                            texels + (row & 0xffff) * size_t(width) + (column & 0xffff);
                        const int wx = int(column >> 16);
                        const int top = lerp8(a[0], a[1], wx),
                                  bottom = lerp8(a[width], a[width + 1], wx);
                        const int filtered = lerp8(top, bottom, int(row >> 16));
                        k = l == 0 ? filtered : lerp8(k, filtered, rect.levelWeight);
                    }
                    uint8_t* pixel = expected.data() + (size_t(y) * kStride + 1 + size_t(i)) * 4;
                    blendStampPixel(pixel, stampUnorm8(rect.alpha * stampTexel(k)));
                }
            ASSERT_EQ(pixels, expected);
        }
}

// Taps along an axis against each worked out alone: inside the level, off
// either end (clamped to the edge pair), and on a level one texel long.
TEST_P(SoftwareStampRowsTest, TapsFollowTheCoordinateOfEachPixel) {
    struct Case {
        float a0, step;
        int first, count, size;
    };
    const std::vector<Case> cases = {{0.013f, 0.0371f, 3, 29, 32}, {-0.21f, 0.045f, 0, 40, 16},
                                     {0.97f, -0.031f, 5, 17, 8},   {0.5f, 0.0f, 0, 9, 64},
                                     {0.2f, 0.13f, 100, 13, 1},    {-0.3f, 0.25f, 0, 7, 2},
                                     {0.31f, 0.0009f, 1800, 1, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a0) + " + " + std::to_string(c.step) + " x, size " +
                     std::to_string(c.size));
        // Written past the count: nothing may land there.
        std::vector<uint32_t> taps(size_t(c.count) + 8, 0xdeadbeef);
        stampTaps(c.a0, c.step, c.first, c.count, c.size, taps.data());
        for (int i = 0; i < c.count; ++i) {
            const float coordinate = std::fma(c.step, float(c.first + i), c.a0);
            const int fixed = roundEven(coordinate * float(c.size * 256)) - 128;
            const int whole = fixed >> 8;
            uint32_t expected = 0;
            if (whole >= 0 && whole <= c.size - 2)
                expected = uint32_t(whole) | uint32_t(fixed & 255) << 16;
            else if (whole >= 0 && c.size > 1)
                expected = uint32_t(c.size - 2) | 256u << 16;
            EXPECT_EQ(taps[size_t(i)], expected) << "pixel " << i;
        }
        for (size_t i = size_t(c.count); i < taps.size(); ++i)
            EXPECT_EQ(taps[i], 0xdeadbeef);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, SoftwareStampRowsTest, ::testing::Bool(), widthName);

} // namespace
