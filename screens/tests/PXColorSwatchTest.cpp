// The palette's swatch: its fill, its red outline and its marks.

#include "screens/PXColorSwatch.h"
#include "base/WDColor.h"
#include "platform/gfx/Path.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Draws any pending content first, then reads the four bytes at x,y of the content bitmap as red,
// green, blue and alpha.
std::array<int, 4> pixel(PXColorSwatch& swatch, int x, int y) {
    swatch.displayIfNeeded();
    const uint8_t* p = swatch.contentImage()->bitmap().pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

TEST(PXColorSwatchTest, NoColourDrawsWhiteAndATranslucentOneShowsWhatIsBehind) {
    PXColorSwatch swatch({0, 0, 40, 40});
    swatch.setRoundedCorners(gfx::AllCorners);
    swatch.setColor(nullptr);
    // A null colour is replaced by a real colour, which draws as opaque white.
    ASSERT_NE(swatch.color(), nullptr);
    EXPECT_EQ(pixel(swatch, 20, 20), (std::array<int, 4>{255, 255, 255, 255}));
    // With all corners rounded, the corner pixel is fully transparent.
    EXPECT_EQ(pixel(swatch, 0, 0)[3], 0); // a rounded corner

    // Half-transparent blue, premultiplied, over nothing: no checkerboard.
    swatch.setColor(WDColor::colorWithRed(0, 0, 1, 0.5));
    // Premultiplied, half-transparent blue stores 255 × 0.5 rounded to 128 in both blue and alpha.
    // The pixel at 5,5 matches the centre, so no pattern is drawn behind it.
    EXPECT_EQ(pixel(swatch, 20, 20), (std::array<int, 4>{0, 0, 128, 128}));
    EXPECT_EQ(pixel(swatch, 5, 5), (std::array<int, 4>{0, 0, 128, 128}));
    EXPECT_FALSE(swatch.isOpaque());
}

TEST(PXColorSwatchTest, MarksThePlusAndMinusAndOutlinesInRed) {
    PXColorSwatch swatch({0, 0, 40, 40});
    // Mode 1 draws a plus: dark at the centre and at y 11 on the upright, but white at y 5, beyond
    // 0.2 of the 40-point height, which is 8.
    swatch.setMode(1);
    const auto centre = pixel(swatch, 20, 20);
    EXPECT_LT(centre[0], 150);                // the grey mark over white
    EXPECT_LT(pixel(swatch, 20, 11)[0], 150); // the plus's upright
    EXPECT_EQ(pixel(swatch, 20, 5)[0], 255);  // which stops at 0.2 h
    // Mode 2 draws only a bar: dark at 12,20 but white at 20,11. Mode 0 draws no mark.
    swatch.setMode(2);
    EXPECT_LT(pixel(swatch, 12, 20)[0], 150);
    EXPECT_EQ(pixel(swatch, 20, 11)[0], 255);
    swatch.setMode(0);
    EXPECT_EQ(pixel(swatch, 20, 20)[0], 255);

    swatch.setColor(WDColor::colorWithRed(0, 1, 0, 1));
    swatch.setBorder(true);
    // With the border on, the top edge turns red over the green fill, while the centre stays pure
    // green.
    const auto edge = pixel(swatch, 20, 0);
    EXPECT_GT(edge[0], 100);
    EXPECT_LT(edge[1], 200);
    EXPECT_EQ(pixel(swatch, 20, 20), (std::array<int, 4>{0, 255, 0, 255}));
}

} // namespace
