#include "platform/gfx/AreaReducer.h"

#include <gtest/gtest.h>

#include <vector>

namespace gfx {
namespace {

Bitmap bitmapOf(int width, int height, const std::vector<uint8_t>& pixels) {
    return Bitmap::adopting(width, height, PixelFormat::RGBA8, std::vector<uint8_t>(pixels));
}

std::vector<uint8_t> pixelsOf(const Bitmap& bitmap) {
    return {bitmap.data(), bitmap.data() + bitmap.byteCount()};
}

TEST(AreaReducer, FittedSizeKeepsTheShapeAndAPixelASide) {
    struct Case {
        PixelSize size, bounds, expected;
    };
    const Case cases[] = {
        {{512, 512}, {126, 126}, {126, 126}}, {{600, 1200}, {100, 100}, {50, 100}},
        {{40, 30}, {40, 30}, {40, 30}},       {{10, 10}, {400, 300}, {10, 10}},
        {{1000, 1}, {10, 10}, {10, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fittedPixelSize(c.size, c.bounds), c.expected)
            << c.size.width << "x" << c.size.height;
}

TEST(AreaReducer, EachPixelIsTheAverageOfTheAreaItCovers) {
    // 4 × 2 to 2 × 1: each target pixel averages a 2 × 2 block.
    const Bitmap blocks =
        bitmapOf(4, 2, {0,   0, 0, 255, 100, 0, 0, 255, 0, 0, 200, 200, 0, 0, 0, 0,
                        200, 0, 0, 255, 100, 0, 0, 255, 0, 0, 0,   0,   0, 0, 0, 0});
    EXPECT_EQ(pixelsOf(reduceByArea(blocks, {2, 1})),
              (std::vector<uint8_t>{100, 0, 0, 255, 0, 0, 50, 50}));

    // 3 to 2: the middle pixel is shared, a third of a target pixel each way.
    const Bitmap row = bitmapOf(3, 1, {0, 0, 0, 255, 255, 255, 255, 255, 90, 90, 90, 255});
    EXPECT_EQ(pixelsOf(reduceByArea(row, {2, 1})),
              (std::vector<uint8_t>{85, 85, 85, 255, 145, 145, 145, 255}));

    // Another format is not reduced.
    EXPECT_TRUE(reduceByArea(Bitmap(4, 4, PixelFormat::Grey8), {2, 2}).isEmpty());
}

TEST(AreaReducer, StraightRowsArePremultipliedAndTheResultStaysValid) {
    AreaReducer reducer({2, 2}, {1, 1});
    const std::vector<uint8_t> translucent = {200, 100, 50, 128, 200, 100, 50, 128};
    const std::vector<uint8_t> clear = {255, 255, 255, 0, 255, 255, 255, 0};
    reducer.addRow(translucent.data(), true);
    reducer.addRow(clear.data(), true);
    // Half covered by 128-alpha colour: alpha 64, colour premultiplied.
    EXPECT_EQ(pixelsOf(reducer.finish()), (std::vector<uint8_t>{50, 25, 13, 64}));

    // Premultiplied input whose colour exceeds alpha after rounding never
    // gives a colour above the alpha.
    const Bitmap odd = bitmapOf(2, 1, {3, 0, 0, 3, 0, 0, 0, 0});
    const Bitmap reduced = reduceByArea(odd, {1, 1});
    EXPECT_LE(reduced.data()[0], reduced.data()[3]);
}

} // namespace
} // namespace gfx
