// The processor's stamp drawing worked out once per stamp (an unturned
// stamp's rectangle and taps) against the same stamp drawn from its quad,
// triangle by triangle: the bytes must be the same to the bit, whatever the
// stamp's size, position, alpha and the band of rows drawn.

#include "engine/SoftwareStampRaster.h"
#include "engine/SoftwareStampRows.h"
#include "engine/StampVertices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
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

TEST(SoftwareStampRasterTest, APlannedStampDrawsWhatItsQuadDraws) {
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

} // namespace
