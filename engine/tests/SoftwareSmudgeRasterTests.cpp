// The smudge's copy pass taken eight pixels at a time against the same pass
// taken pixel by pixel: over random canvas and buffer bytes, for squares
// smaller and larger than the buffer, short and long walks, squares at the
// canvas edge, the first piece of a stroke and later ones, the buffers must
// come out the same to the bit.

#include "engine/SoftwareSmudgeRaster.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* label;
    int bufferSide;
    // The square's corner and side in canvas pixels.
    double x, y, side;
    float pad, radius;
};

class SoftwareSmudgeRasterTest : public ::testing::Test {
protected:
    void TearDown() override { SoftwareSmudgeRaster::setWideCopyForTesting(true); }
};

TEST_F(SoftwareSmudgeRasterTest, EightPixelsAtATimeCopyWhatOneAtATimeCopies) {
    constexpr int kWidth = 300, kHeight = 220;
    StampMipLevels mask;
    for (int side = 16; side >= 1; side /= 2) {
        StampMipLevels::Level level;
        level.width = level.height = side;
        level.alpha.assign(size_t(side) * size_t(side) + StampMipLevels::kPadding, 200);
        mask.levels.push_back(std::move(level));
    }
    const std::vector<Case> cases = {
        // The smudge brush's own: a 42 px square, stamps 40 px apart by
        // a twentieth, into a buffer of 200.
        {"smudge brush", 200, 120.3, 80.7, 42, 1.0f / 40, 0.05f},
        {"longer walks", 200, 60.6, 50.2, 84, 1.0f / 80, 0.35f},
        {"walks to the centre", 96, 100.5, 90.5, 60, 1.0f / 30, 1.0f},
        {"a square larger than the buffer", 40, 150.1, 60.9, 61, 1.0f / 50, 0.2f},
        {"a small buffer, odd quads", 23, 30.25, 40.75, 12, 1.0f / 10, 0.3f},
        {"over the canvas edge", 200, -8.4, 190.2, 45, 1.0f / 40, 0.1f},
    };
    std::mt19937 random(17);
    std::vector<uint8_t> canvas(size_t(kWidth) * kHeight * 4);
    for (auto& byte : canvas)
        byte = uint8_t(random());
    const StampPixels pixels{canvas.data(), 0, 0, kWidth, kHeight};
    for (const Case& c : cases)
        for (const bool firstTap : {true, false}) {
            SCOPED_TRACE(std::string(c.label) + (firstTap ? ", first piece" : ", later piece"));
            const SoftwareSmudgeRaster raster(c.bufferSide, kWidth, kHeight, mask);
            ASSERT_TRUE(raster.usable());
            SmudgeStamp stamp;
            stamp.square = gfx::Rect(c.x, c.y, c.side, c.side);
            stamp.origin[0] = float(c.x / kWidth);
            stamp.origin[1] = float(c.y / kHeight);
            stamp.size[0] = float(c.side / kWidth);
            stamp.size[1] = float(c.side / kHeight);
            stamp.firstTap = firstTap;
            stamp.pad = c.pad;
            stamp.radius = c.radius;
            std::vector<uint8_t> start(size_t(c.bufferSide) * size_t(c.bufferSide) * 4);
            for (auto& byte : start)
                byte = uint8_t(random());
            std::vector<uint8_t> one = start, eight = start;
            SoftwareSmudgeRaster::setWideCopyForTesting(false);
            raster.copy(pixels, one, stamp);
            SoftwareSmudgeRaster::setWideCopyForTesting(true);
            raster.copy(pixels, eight, stamp);
            EXPECT_NE(one, start);
            ASSERT_EQ(eight, one);
        }
}

} // namespace
