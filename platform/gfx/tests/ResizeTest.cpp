/*
 * Checks resizeBitmap on Grey8 and premultiplied RGBA8 bitmaps: flat colour stays flat, a
 * checkerboard and fine stripes average to even grey, an enlarged hard edge keeps each colour at
 * or below its alpha, and each colour channel resizes exactly as that channel alone would. Exact
 * output for noise is pinned by a hash, and resizeBitmapInBands must give the same bytes for any
 * number of bands. The helpers flat and checkerboard build inputs whose ideal result is known.
 */
#include "platform/gfx/Resize.h"

#include <gtest/gtest.h>

#include <random>

namespace gfx {
namespace {

// Every pixel gets the same bytes, as many as value holds.
Bitmap flat(int width, int height, PixelFormat format, std::vector<uint8_t> value) {
    Bitmap bitmap(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::copy(value.begin(), value.end(), bitmap.pixel(x, y));
    return bitmap;
}

// 0 and 255 alternate by the parity of x + y, so any 2 × 2 block averages exactly 127.5.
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
    // The source size itself, reductions down to 1 × 1, an enlargement and one side up with the
    // other down; EXPECT_EQ compares whole bitmaps.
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
            // Inside, within 0.5 of 127.5 means 127 or 128; the edge ring may stray by up to 6.
            EXPECT_NEAR(*half.pixel(x, y), 127.5, ring ? 6.0 : 0.5) << x << ", " << y;
            total += *half.pixel(x, y);
        }
    // The mean over all 1,024 pixels must stay within 0.5 of 127.5 despite the ring.
    EXPECT_NEAR(total / 1024.0, 127.5, 0.5);
}

TEST(Resize, FineDetailDoesNotAliasAtOddFactors) {
    // One-pixel stripes reduced by 3.3: a point sampler would show coarse
    // bands, a proper reduction an even grey.
    Bitmap stripes(99, 4, PixelFormat::Grey8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 99; ++x)
            *stripes.pixel(x, y) = x % 2 ? 255 : 0;
    // 99 columns to 30 is a factor of 3.3; columns 0 and 29 are left out as edge columns, and the
    // rest must be within 10 of 128.
    const Bitmap reduced = resizeBitmap(stripes, 30, 4);
    for (int x = 1; x < 29; ++x)
        EXPECT_NEAR(*reduced.pixel(x, 0), 128, 10) << x;
}

TEST(Resize, EnlargingAHardEdgeKeepsPremultipliedDataValid) {
    Bitmap edge(8, 1, PixelFormat::RGBA8);
    // Left half transparent black, right half opaque red: x from 4 to 7 get red 255 and alpha 255.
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
    // Five times wider, the far left stays fully transparent and the far right fully opaque.
    EXPECT_EQ(large.pixel(0, 1)[3], 0);
    EXPECT_EQ(large.pixel(39, 1)[3], 255);
}

// Each channel of a colour picture resizes exactly as that channel alone
// would (the colour channels with opaque alpha, so that the clamp to alpha
// stays out of it; the alpha channel under black).
TEST(Resize, ColourChannelsResizeAsEachAloneWould) {
    // Coefficients vary with c, so no two channels carry the same values.
    const auto pattern = [](int x, int y, int c) {
        return uint8_t((x * (37 + 11 * c) + y * (53 - 7 * c) + x * y * (c + 1)) % 256);
    };
    const int sizes[][2] = {{512, 384}, {61, 17}, {150, 90}, {7, 200}};
    // First pass: colour channels vary under alpha 255; second: alpha varies under colour 0.
    for (bool alphaChannel : {false, true}) {
        Bitmap colour(173, 129, PixelFormat::RGBA8);
        for (int y = 0; y < colour.height(); ++y)
            for (int x = 0; x < colour.width(); ++x)
                for (int c = 0; c < 4; ++c)
                    colour.pixel(x, y)[c] = alphaChannel ? (c == 3 ? pattern(x, y, c) : 0)
                                                         : (c == 3 ? 255 : pattern(x, y, c));
        for (const auto& size : sizes) {
            const Bitmap resized = resizeBitmap(colour, size[0], size[1]);
            // Channels 0 to 2 are checked in the first pass, only channel 3 in the second.
            for (int c = alphaChannel ? 3 : 0; c < (alphaChannel ? 4 : 3); ++c) {
                SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]) +
                             " channel " + std::to_string(c));
                Bitmap alone(colour.width(), colour.height(), PixelFormat::Grey8);
                for (int y = 0; y < colour.height(); ++y)
                    for (int x = 0; x < colour.width(); ++x)
                        *alone.pixel(x, y) = colour.pixel(x, y)[c];
                const Bitmap expected = resizeBitmap(alone, size[0], size[1]);
                int differing = 0;
                for (int y = 0; y < size[1]; ++y)
                    for (int x = 0; x < size[0]; ++x)
                        differing += resized.pixel(x, y)[c] != *expected.pixel(x, y);
                EXPECT_EQ(differing, 0);
            }
        }
    }
}

// The pixels of reductions and enlargements of noise, pinned: the filter's
// arithmetic (the order of every sum) is part of what saved thumbnails hold.
TEST(Resize, NoiseResizesToPinnedPixels) {
    const auto noise = [](int width, int height, PixelFormat format) {
        // Seeded from the size, so each source shape gets its own noise; std::mt19937's sequence
        // is fixed by the standard, so the bytes match on every platform.
        std::mt19937 random(uint32_t(width * 1000 + height));
        Bitmap bitmap(width, height, format);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width * bitmap.bytesPerPixel(); ++x)
                bitmap.row(y)[x] = uint8_t(random());
        return bitmap;
    };
    // Folds every pixel byte of each row into a 64-bit value by XOR then multiply, so any changed
    // byte or order changes the result.
    const auto hashOf = [](const Bitmap& bitmap) {
        uint64_t hash = 1469598103934665603ull;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width() * bitmap.bytesPerPixel(); ++x) {
                hash ^= bitmap.row(y)[x];
                hash *= 1099511628211ull;
            }
        return hash;
    };
    struct Case {
        PixelFormat format;
        int from[2], to[2];
        uint64_t hash;
    };
    // Five shapes for each format: plain reduction, narrower but taller, enlargement, reduction
    // from odd sides, and 10 × 300 to 3 × 900.
    const Case cases[] = {
        {PixelFormat::RGBA8, {300, 200}, {75, 50}, 0xd92e59e9e43c3a40ull},
        {PixelFormat::RGBA8, {97, 13}, {31, 40}, 0x9a781776d4cd9d91ull},
        {PixelFormat::RGBA8, {40, 30}, {123, 77}, 0xe29a14d3175d20c4ull},
        {PixelFormat::RGBA8, {513, 257}, {128, 64}, 0xac6c73a547bebb2cull},
        {PixelFormat::RGBA8, {10, 300}, {3, 900}, 0x8cf82a72a21ef632ull},
        {PixelFormat::Grey8, {300, 200}, {75, 50}, 0xa7c45182e41bfdd6ull},
        {PixelFormat::Grey8, {97, 13}, {31, 40}, 0xa88697447a6a353full},
        {PixelFormat::Grey8, {40, 30}, {123, 77}, 0xdece9a63430d99e5ull},
        {PixelFormat::Grey8, {513, 257}, {128, 64}, 0x499b75644671fbe0ull},
        {PixelFormat::Grey8, {10, 300}, {3, 900}, 0x6b418dc4db2aab12ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from[0]) + " x " + std::to_string(c.from[1]) + " to " +
                     std::to_string(c.to[0]) + " x " + std::to_string(c.to[1]));
        const Bitmap source = noise(c.from[0], c.from[1], c.format);
        EXPECT_EQ(hashOf(resizeBitmap(source, c.to[0], c.to[1])), c.hash);
        // Resized in bands of rows at once, to the same pixels (more bands
        // than rows included).
        for (const int bands : {2, 3, 7, 1000}) {
            SCOPED_TRACE(std::to_string(bands) + " bands");
            // 1000 bands is more than any source or target height here, up to 900.
            EXPECT_EQ(hashOf(resizeBitmapInBands(source, c.to[0], c.to[1], bands)), c.hash);
        }
    }
}

// A canvas-sized picture, large enough to be resized in bands on its own,
// gives what one band gives.
TEST(Resize, LargePictureResizesAsOneBandWould) {
    Bitmap source(1280, 1024, PixelFormat::RGBA8);
    std::mt19937 random(7);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            uint8_t* p = source.pixel(x, y);
            // Colour is taken modulo alpha + 1, keeping every colour at or below its alpha, so the
            // noise is valid premultiplied data.
            p[3] = uint8_t(random());
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(random() % (p[3] + 1));
        }
    // Both a reduction and an enlargement of this size must match the single-band result byte for
    // byte.
    EXPECT_EQ(resizeBitmap(source, 512, 409), resizeBitmapInBands(source, 512, 409, 1));
    EXPECT_EQ(resizeBitmap(source, 1500, 1100), resizeBitmapInBands(source, 1500, 1100, 1));
}

TEST(Resize, DegenerateSizes) {
    // A zero or negative target side gives an empty bitmap.
    EXPECT_TRUE(resizeBitmap(checkerboard(4, 4), 0, 5).isEmpty());
    EXPECT_TRUE(resizeBitmap(checkerboard(4, 4), 5, -1).isEmpty());
    // Resizing an empty source gives the same as a newly built 3 × 2 grey bitmap.
    const Bitmap fromNothing = resizeBitmap(Bitmap(0, 0, PixelFormat::Grey8), 3, 2);
    EXPECT_EQ(fromNothing, Bitmap(3, 2, PixelFormat::Grey8));
}

} // namespace
} // namespace gfx
