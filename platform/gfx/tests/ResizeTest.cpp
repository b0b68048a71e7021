#include "platform/gfx/Resize.h"

#include <gtest/gtest.h>

namespace gfx {
namespace {

Bitmap flat(int width, int height, PixelFormat format, std::vector<uint8_t> value) {
    Bitmap bitmap(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::copy(value.begin(), value.end(), bitmap.pixel(x, y));
    return bitmap;
}

Bitmap checkerboard(int width, int height) {
    Bitmap bitmap(width, height, PixelFormat::Grey8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *bitmap.pixel(x, y) = (x + y) % 2 ? 255 : 0;
    return bitmap;
}

TEST(Resize, FlatColourStaysFlatAtAnySize) {
    const std::vector<uint8_t> colour = {90, 40, 7, 200};
    const Bitmap rgba = flat(37, 23, PixelFormat::RGBA8, colour);
    const Bitmap grey = flat(37, 23, PixelFormat::Grey8, {173});
    const int sizes[][2] = {{37, 23}, {18, 11}, {5, 3}, {1, 1}, {100, 61}, {40, 9}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        EXPECT_EQ(resizeBitmap(rgba, size[0], size[1]),
                  flat(size[0], size[1], PixelFormat::RGBA8, colour));
        EXPECT_EQ(resizeBitmap(grey, size[0], size[1]),
                  flat(size[0], size[1], PixelFormat::Grey8, {173}));
    }
}

TEST(Resize, CheckerboardHalvedAveragesToGrey) {
    const Bitmap half = resizeBitmap(checkerboard(64, 64), 32, 32);
    ASSERT_EQ(half.width(), 32);
    ASSERT_EQ(half.height(), 32);
    // Inside, the filter is symmetric about each pair of input pixels, so the
    // result is the exact average; on the outermost ring the repeated edge
    // pixels tilt it slightly.
    long total = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool ring = x == 0 || y == 0 || x == 31 || y == 31;
            EXPECT_NEAR(*half.pixel(x, y), 127.5, ring ? 6.0 : 0.5) << x << ", " << y;
            total += *half.pixel(x, y);
        }
    EXPECT_NEAR(total / 1024.0, 127.5, 0.5);
}

TEST(Resize, FineDetailDoesNotAliasAtOddFactors) {
    // One-pixel stripes reduced by 3.3: a point sampler would show coarse
    // bands, a proper reduction an even grey.
    Bitmap stripes(99, 4, PixelFormat::Grey8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 99; ++x)
            *stripes.pixel(x, y) = x % 2 ? 255 : 0;
    const Bitmap reduced = resizeBitmap(stripes, 30, 4);
    for (int x = 1; x < 29; ++x)
        EXPECT_NEAR(*reduced.pixel(x, 0), 128, 10) << x;
}

TEST(Resize, EnlargingAHardEdgeKeepsPremultipliedDataValid) {
    Bitmap edge(8, 1, PixelFormat::RGBA8);
    for (int x = 4; x < 8; ++x) {
        uint8_t* p = edge.pixel(x, 0);
        p[0] = p[3] = 255;
    }
    const Bitmap large = resizeBitmap(edge, 40, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint8_t* p = large.pixel(x, y);
            EXPECT_LE(p[0], p[3]) << x;
        }
    EXPECT_EQ(large.pixel(0, 1)[3], 0);
    EXPECT_EQ(large.pixel(39, 1)[3], 255);
}

TEST(Resize, DegenerateSizes) {
    EXPECT_TRUE(resizeBitmap(checkerboard(4, 4), 0, 5).isEmpty());
    EXPECT_TRUE(resizeBitmap(checkerboard(4, 4), 5, -1).isEmpty());
    const Bitmap fromNothing = resizeBitmap(Bitmap(0, 0, PixelFormat::Grey8), 3, 2);
    EXPECT_EQ(fromNothing, Bitmap(3, 2, PixelFormat::Grey8));
}

} // namespace
} // namespace gfx
