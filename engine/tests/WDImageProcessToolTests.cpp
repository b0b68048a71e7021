/*
 * Tests the flood fill of WDImageProcessTool on small RGBA images. It covers the threshold rules,
 * the fixed tolerance, the eraser's refusal of an almost clear seed, seed clamping,
 * 8-connectivity, the four-byte mask, and the refusal of unusable input. A randomized round
 * compares the fill with a breadth-first reference. The file ends with the dirty-rectangle scan
 * and the frag region scan. Image builds tightly packed buffers, and fillWithThreshold wraps the
 * long-named entry point with a one-byte mask by default.
 */
#include "engine/WDImageProcessTool.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <vector>

namespace {

using RGBA = std::array<uint8_t, 4>;
using Mask = std::unique_ptr<uint8_t[]>;

// Row-major RGBA with row 0 first and 4 bytes per pixel, with no padding between rows.
struct Image {
    int width;
    int height;
    std::vector<uint8_t> bytes;

    Image(int w, int h, RGBA fill = {0, 0, 0, 0}) : width(w), height(h), bytes(size_t(w) * h * 4) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                set(x, y, fill);
    }
    void set(int x, int y, RGBA c) {
        // The pixel's first byte is at (y × width + x) × 4.
        std::copy(c.begin(), c.end(), bytes.begin() + (size_t(y) * width + x) * 4);
    }
    [[nodiscard]] gfx::Size size() const { return {double(width), double(height)}; }
};

// With oneByte set the mask has one byte per pixel. Without it, the mask has four bytes per pixel,
// as the four-byte output test shows.
gfx::Rect fillWithThreshold(const Image& image, gfx::Point seed, float thresh, Mask* out,
                            bool oneByte = true, bool eraser = false) {
    return WDImageProcessTool::
        fillAreaColorForPixelsSizeAtPointColorOutputPixelsOutputAlphaThreshEraser(
            image.bytes, image.size(), seed, nullptr, out, oneByte, thresh, eraser);
}

size_t countSet(const Mask& mask, size_t count) {
    // Mask bytes are expected to be 255 inside the region, so counting 255s counts member pixels.
    size_t n = 0;
    for (size_t i = 0; i < count; ++i)
        n += mask[i] == 255;
    return n;
}

constexpr RGBA kRed{255, 0, 0, 255};

TEST(WDImageProcessTool, ThresholdTable) {
    struct Case {
        const char* name;
        float thresh;
        RGBA seedColour;
        RGBA neighbour; // the rest of a 6 × 4 image
        gfx::Rect expected;
    };
    const RGBA grey{100, 100, 100, 200};
    // By the reference below, a pixel joins when its squared RGBA distance is below int(thresh ×
    // 12288). At 1 the limit is 12288: 110² + 13² + 3² + 3² = 12287 joins, but 3 × 64² = 12288
    // does not. At 0.01 the limit is int(122.88) = 122, so 11² = 121 joins and 121 + 1 = 122 stays
    // out. A seed with alpha below 8 instead takes any pixel with alpha below 8, whatever its
    // colour.
    const std::vector<Case> cases{
        {"uniform image, 0.01", 0.01f, kRed, kRed, {0, 0, 6, 4}},
        {"threshold 0 keeps only the seed", 0.0f, kRed, kRed, {2, 1, 1, 1}},
        {"distance 12287 joins at 1", 1.0f, grey, {210, 113, 103, 203}, {0, 0, 6, 4}},
        {"distance 12288 stays out at 1", 1.0f, grey, {164, 164, 164, 200}, {2, 1, 1, 1}},
        {"distance 121 joins at 0.01", 0.01f, grey, {111, 100, 100, 200}, {0, 0, 6, 4}},
        {"distance 122 stays out at 0.01", 0.01f, grey, {111, 100, 100, 201}, {2, 1, 1, 1}},
        {"NaN admits only the seed", std::nanf(""), kRed, kRed, {2, 1, 1, 1}},
        {"negative admits only the seed", -0.5f, kRed, kRed, {2, 1, 1, 1}},
        {"huge saturates and admits all", 1e30f, {0, 0, 0, 255}, {255, 255, 255, 8}, {0, 0, 6, 4}},
        {"transparent seed joins any alpha below 8",
         0.0f,
         {9, 9, 9, 7},
         {200, 0, 50, 0},
         {0, 0, 6, 4}},
        {"transparent seed refuses alpha 8", 1.0f, {0, 0, 0, 0}, {0, 0, 0, 8}, {2, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image(6, 4, c.neighbour);
        image.set(2, 1, c.seedColour);
        Mask mask;
        // The seed (2.7, 1.9) truncates to pixel (2, 1), the pixel set to seedColour.
        auto rect = fillWithThreshold(image, {2.7, 1.9}, c.thresh, &mask);
        EXPECT_EQ(rect, c.expected);
        ASSERT_NE(mask, nullptr);
        // Each case fills either the whole image or the seed alone, so the count of set bytes
        // equals the area of the rectangle.
        EXPECT_EQ(countSet(mask, 24), size_t(c.expected.width() * c.expected.height()));
        // Index 1 × 6 + 2 is the seed pixel, which is in the region in every case, even at
        // threshold 0, NaN or a negative value.
        EXPECT_EQ(mask[1 * 6 + 2], 255);
    }
}

TEST(WDImageProcessTool, FixedToleranceAdmitsSquaredDistanceUpTo63) {
    const RGBA seed{50, 60, 70, 255};
    struct Case {
        RGBA neighbour;
        bool joins;
    };
    // Against the seed, the distances are 7² + 3² + 2² + 1² = 63, which joins, and 8² = 64, which
    // stays out.
    for (auto [neighbour, joins] : {Case{{57, 63, 72, 254}, true}, Case{{58, 60, 70, 255}, false},
                                    Case{{50, 60, 70, 255}, true}}) {
        Image image(3, 3, neighbour);
        image.set(1, 1, seed);
        Mask mask;
        auto rect = WDImageProcessTool::fillAreaColorForPixels(image.bytes, image.size(), {1, 1},
                                                               nullptr, &mask, true);
        EXPECT_EQ(rect, joins ? gfx::Rect(0, 0, 3, 3) : gfx::Rect(1, 1, 1, 1));
    }
    // No eraser test: a seed of alpha 2 fills the transparent pixels.
    Image clear(4, 2, {0, 0, 0, 3});
    // Seed alpha 2 and neighbour alpha 3 are both below 8, so the whole 4×2 image joins.
    clear.set(0, 0, {0, 0, 0, 2});
    Mask mask;
    EXPECT_EQ(WDImageProcessTool::fillAreaColorForPixels(clear.bytes, clear.size(), {0, 0}, nullptr,
                                                         &mask, true),
              gfx::Rect(0, 0, 4, 2));
}

TEST(WDImageProcessTool, EraserRefusesAnAlmostClearSeedWithoutTouchingTheMask) {
    Image image(5, 3, {10, 20, 30, 5});
    image.set(1, 1, {0, 0, 0, 2});
    image.set(4, 0, {0, 0, 0, 8}); // opaque enough: outside the region
    Mask previous(new uint8_t[1]{42});
    uint8_t* before = previous.get();
    // With the eraser flag, seed alpha 2 gives a zero rectangle, and the caller's mask pointer and
    // its contents stay as they were.
    EXPECT_TRUE(fillWithThreshold(image, {1, 1}, 0.5f, &previous, true, true).isZero());
    EXPECT_EQ(previous.get(), before);
    EXPECT_EQ(previous[0], 42);

    Mask mask;
    // Without the eraser, pixel (4, 0) with alpha 8 is the only one left out, so 14 of the 15
    // pixels join. The other pixels still span the full rectangle.
    EXPECT_EQ(fillWithThreshold(image, {1, 1}, 0.5f, &mask, true, false), gfx::Rect(0, 0, 5, 3));
    EXPECT_EQ(countSet(mask, 15), 14u);
    EXPECT_EQ(mask[4], 0);

    // Alpha 4 passes the eraser test and fills like any transparent seed.
    image.set(1, 1, {0, 0, 0, 4});
    Mask erased;
    EXPECT_EQ(fillWithThreshold(image, {1, 1}, 0.5f, &erased, true, true), gfx::Rect(0, 0, 5, 3));
}

TEST(WDImageProcessTool, SeedIsClampedThenTruncated) {
    // Only (0, 4) is blue and only (3, 0) is green, so at 0.01 each of these corners fills alone.
    Image image(4, 5, kRed);
    image.set(0, 4, {0, 0, 255, 255});
    image.set(3, 0, {0, 255, 0, 255});
    struct Case {
        gfx::Point seed;
        gfx::Rect expected;
    };
    for (auto [seed, expected] : {
             // Coordinates are clamped into 0..3 and 0..4 before truncation. Per the cases, a NaN
             // coordinate lands on 0, so (100, NaN) gives (3, 0) and (NaN, ∞) gives (0, 4).
             Case{{-5, 5 + 3}, {0, 4, 1, 1}},
             Case{{0.99, 4.99}, {0, 4, 1, 1}},
             Case{{3.5, -0.5}, {3, 0, 1, 1}},
             Case{{100, std::nan("")}, {3, 0, 1, 1}},
             Case{{std::nan(""), std::numeric_limits<double>::infinity()}, {0, 4, 1, 1}},
         }) {
        Mask mask;
        EXPECT_EQ(fillWithThreshold(image, seed, 0.01f, &mask), expected)
            << seed.x << ", " << seed.y;
    }
}

TEST(WDImageProcessTool, RegionsTouchingAtACornerAreOne) {
    // Two red blocks meeting only at the corner between (2, 2) and (3, 3).
    Image image(6, 6, {255, 255, 255, 255});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            image.set(x, y, kRed);
            image.set(x + 3, y + 3, kRed);
        }
    Mask mask;
    // Pixel (2, 2) and pixel (3, 3) touch only diagonally, and the fill still crosses between
    // them. The two blocks of 9 give 18 set bytes.
    EXPECT_EQ(fillWithThreshold(image, {0, 0}, 0.01f, &mask), gfx::Rect(0, 0, 6, 6));
    EXPECT_EQ(countSet(mask, 36), 18u);
    // Indices 5 and 30 are the white corners (5, 0) and (0, 5), which lie inside the rectangle but
    // outside the region.
    EXPECT_EQ(mask[0 * 6 + 5], 0);
    EXPECT_EQ(mask[5 * 6 + 0], 0);
}

TEST(WDImageProcessTool, FourByteOutputIsOpaqueWhiteInsideAndClearOutside) {
    Image image(4, 3, {0, 0, 0, 255});
    image.set(0, 0, kRed);
    image.set(1, 0, kRed);
    image.set(0, 1, kRed);
    Mask mask;
    // The three red pixels form an L shape whose bounding box is 2×2.
    EXPECT_EQ(fillWithThreshold(image, {0, 0}, 0.01f, &mask, false), gfx::Rect(0, 0, 2, 2));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool inside = (y == 0 && x < 2) || (y == 1 && x == 0);
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(mask[(y * 4 + x) * 4 + c], inside ? 255 : 0) << x << ", " << y;
        }
}

TEST(WDImageProcessTool, RefusesUnusableInputBeforeAllocating) {
    Image image(4, 4, kRed);
    struct Case {
        const char* name;
        size_t bytes;
        gfx::Size size;
    };
    for (auto [name, bytes, size] : {
             // A 4×4 image needs 64 bytes, so 63 is one byte short. A side of 32768 is expected to
             // be refused.
             Case{"short buffer", 4 * 4 * 4 - 1, {4, 4}},
             Case{"zero width", 64, {0, 4}},
             Case{"negative height", 64, {4, -1}},
             Case{"below one pixel", 64, {0.5, 4}},
             Case{"NaN side", 64, {std::nan(""), 4}},
             Case{"side past the stack", 64, {32768, 1}},
         }) {
        SCOPED_TRACE(name);
        Mask mask(new uint8_t[1]{7});
        uint8_t* before = mask.get();
        // first(bytes) narrows the buffer without copying it, so the size check sees the shortened
        // length.
        auto pixels = std::span<const uint8_t>(image.bytes).first(bytes);
        auto rect = WDImageProcessTool::
            fillAreaColorForPixelsSizeAtPointColorOutputPixelsOutputAlphaThreshEraser(
                pixels, size, {0, 0}, nullptr, &mask, true, 0.5f, false);
        EXPECT_TRUE(rect.isZero());
        // On refusal neither function replaces the caller's mask.
        EXPECT_EQ(mask.get(), before);
        EXPECT_TRUE(
            WDImageProcessTool::fillAreaColorForPixels(pixels, size, {0, 0}, nullptr, &mask, false)
                .isZero());
        EXPECT_EQ(mask.get(), before);
    }
    // A longer buffer is fine: only the first width × height pixels count.
    image.bytes.resize(image.bytes.size() + 9, 0);
    Mask mask;
    EXPECT_EQ(fillWithThreshold(image, {1, 1}, 0.01f, &mask), gfx::Rect(0, 0, 4, 4));
    // No out pointer: the rectangle is still answered.
    EXPECT_EQ(fillWithThreshold(image, {1, 1}, 0.01f, nullptr), gfx::Rect(0, 0, 4, 4));
}

// The region by definition: pixels passing the test, 8-connected to the seed.
std::vector<uint8_t> referenceRegion(const Image& image, int sx, int sy, int limit) {
    // Builds the reference region breadth-first over all 8 neighbours. The membership test mirrors
    // the threshold rules: below alpha 8 the seed accepts any alpha below 8; otherwise the squared
    // RGBA distance must be below limit.
    const int w = image.width, h = image.height;
    auto px = [&](int x, int y) { return image.bytes.data() + (size_t(y) * w + x) * 4; };
    const uint8_t* seed = px(sx, sy);
    auto member = [&](int x, int y) {
        const uint8_t* p = px(x, y);
        if (seed[3] < 8) return p[3] < 8;
        int d = 0;
        for (int c = 0; c < 4; ++c)
            d += (int(p[c]) - seed[c]) * (int(p[c]) - seed[c]);
        return d < limit;
    };
    std::vector<uint8_t> region(size_t(w) * h, 0);
    std::deque<std::pair<int, int>> queue{{sx, sy}};
    // The seed is marked before any test is made, so it is always in the region, even with limit
    // 0.
    region[size_t(sy) * w + sx] = 255;
    while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                // Pixels are marked when they are queued, so each one enters the queue at most
                // once.
                if (region[size_t(ny) * w + nx] || !member(nx, ny)) continue;
                region[size_t(ny) * w + nx] = 255;
                queue.push_back({nx, ny});
            }
    }
    return region;
}

TEST(WDImageProcessTool, MatchesTheRegionOnRandomImages) {
    // A fixed seed makes every round repeatable.
    std::mt19937 random(1234);
    // The two reds are 5² + 4² + 3² = 50 apart: joined at 0.01 (limit 122) but not at 0. The two
    // clear entries have alpha 0 and 5, so they join each other under the transparent rule.
    const std::array<RGBA, 4> palette{
        {{255, 0, 0, 255}, {250, 4, 3, 255}, {0, 0, 0, 0}, {0, 9, 0, 5}}};
    for (int round = 0; round < 40; ++round) {
        // Sizes run from 1×1 to 40×30, which includes single rows and single columns.
        const int w = 1 + int(random() % 40), h = 1 + int(random() % 30);
        Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.set(x, y, palette[random() % palette.size()]);
        const int sx = int(random() % w), sy = int(random() % h);
        for (float thresh : {0.0f, 0.01f, 1.0f}) {
            Mask mask;
            // Adding 0.5 puts the seed in the middle of the pixel, which truncates back to (sx,
            // sy).
            auto rect = fillWithThreshold(image, {sx + 0.5, sy + 0.5}, thresh, &mask);
            // The limits are 0, int(122.88) = 122 and 12288, the same rule the threshold table
            // checks.
            auto expected = referenceRegion(image, sx, sy, int(thresh * 64.0f * 64.0f * 3.0f));
            ASSERT_TRUE(std::equal(expected.begin(), expected.end(), mask.get()))
                << "round " << round << " thresh " << thresh;
            // The expected rectangle is the bounding box of the reference region. The region
            // always holds the seed, so the box is never empty.
            int minX = w, minY = h, maxX = -1, maxY = -1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (expected[size_t(y) * w + x]) {
                        minX = std::min(minX, x), maxX = std::max(maxX, x);
                        minY = std::min(minY, y), maxY = std::max(maxY, y);
                    }
            EXPECT_EQ(rect, gfx::Rect(minX, minY, maxX - minX + 1, maxY - minY + 1));
        }
    }
}

TEST(WDImageProcessTool, DirtyRectOfPaintedPixels) {
    Image image(12, 9);
    // A pixel counts as painted when its last byte is nonzero. An all-clear image gives a zero
    // rectangle.
    EXPECT_TRUE(WDImageProcessTool::getDirtyRectForPixels(image.bytes, 12, 9, 4).isZero());
    image.set(7, 3, {0, 0, 0, 1});
    EXPECT_EQ(WDImageProcessTool::getDirtyRectForPixels(image.bytes, 12, 9, 4),
              gfx::Rect(7, 3, 1, 1));
    // Colour without alpha is not paint.
    image.set(0, 0, {255, 255, 255, 0});
    image.set(2, 8, {0, 0, 0, 9});
    image.set(11, 5, {0, 0, 0, 200});
    image.set(9, 4, {0, 0, 0, 200});
    // Painted pixels run from x 2 to 11 and y 3 to 8, giving (2, 3, 10, 6). Pixel (0, 0) has alpha
    // 0 and is not counted.
    EXPECT_EQ(WDImageProcessTool::getDirtyRectForPixels(image.bytes, 12, 9, 4),
              gfx::Rect(2, 3, 10, 6));
    // Other depths read the last byte of each pixel.
    std::vector<uint8_t> grey(5 * 4, 0);
    grey[2 * 5 + 1] = 1;
    grey[3 * 5 + 4] = 1;
    // With one byte per pixel, set pixels (1, 2) and (4, 3) span x 1..4 and y 2..3.
    EXPECT_EQ(WDImageProcessTool::getDirtyRectForPixels(grey, 5, 4, 1), gfx::Rect(1, 2, 4, 2));
    std::vector<uint8_t> rgb(3 * 2 * 3, 0);
    rgb[(1 * 3 + 2) * 3 + 0] = 255; // red only: the last byte is still 0
    EXPECT_TRUE(WDImageProcessTool::getDirtyRectForPixels(rgb, 3, 2, 3).isZero());
    // Setting the third byte of pixel (2, 1) marks it as painted.
    rgb[(1 * 3 + 2) * 3 + 2] = 255;
    EXPECT_EQ(WDImageProcessTool::getDirtyRectForPixels(rgb, 3, 2, 3), gfx::Rect(2, 1, 1, 1));
    // A buffer shorter than its size says, or a size that is not positive.
    EXPECT_TRUE(WDImageProcessTool::getDirtyRectForPixels(
                    std::span<const uint8_t>(image.bytes).first(12 * 9 * 4 - 1), 12, 9, 4)
                    .isZero());
    EXPECT_TRUE(WDImageProcessTool::getDirtyRectForPixels(image.bytes, 0, 9, 4).isZero());
    EXPECT_TRUE(WDImageProcessTool::getDirtyRectForPixels(image.bytes, 12, 9, 0).isZero());
}

TEST(WDImageProcessTool, RegionScanAnswersAnEmptyList) {
    Image image(8, 8);
    image.set(1, 1, kRed);
    image.set(2, 2, kRed);
    image.set(6, 6, kRed);
    // The test expects an empty list for the whole image, for a rectangle reaching past the image
    // with the flag set, and for an empty buffer.
    EXPECT_TRUE(WDImageProcessTool::frag(image.bytes, 8, 8, 4, std::nullopt, false).empty());
    EXPECT_TRUE(
        WDImageProcessTool::frag(image.bytes, 8, 8, 4, gfx::Rect(-3, 1, 100, 2), true).empty());
    EXPECT_TRUE(WDImageProcessTool::frag({}, 8, 8, 4, std::nullopt, false).empty());
}

} // namespace
