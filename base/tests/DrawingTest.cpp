/*
 * Draws into small RGBA bitmaps and reads back single pixels to check the transparency
 * checkerboard, the colour swatch and the path transform about a box centre. Flushing inside the
 * inner scope makes sure the pixels are written before they are read.
 */
#include "base/GeometryUtilities.h"
#include "base/TransparencyDrawing.h"
#include "base/WDColor.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Context.h"

#include <gtest/gtest.h>

namespace {

// The red byte of the pixel at (x, y) of a y-up bitmap context.
int redAt(const gfx::Bitmap& bitmap, int x, int y) {
    // The bitmap stores rows top-down while the context's y runs upwards, so the row is flipped.
    return bitmap.pixel(x, bitmap.height() - 1 - y)[0];
}

TEST(TransparencyDrawing, CheckerboardGreySquaresWhereRowPlusColumnIsOdd) {
    gfx::Bitmap bitmap(30, 20, gfx::PixelFormat::RGBA8);
    {
        auto context = gfx::Context::bitmapContext(bitmap);
        drawTransparencyCheckerboard(*context, 10, {0, 0, 25, 15});
        context->flush();
    }
    struct Case {
        int x, y;
        int red;
    } cases[] = {{5, 5, 230},   {15, 5, 199}, {5, 12, 199}, {15, 12, 230},
                 {22, 12, 199}, {22, 5, 230}, {27, 5, 0},   {5, 17, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(redAt(bitmap, c.x, c.y), c.red, 1) << c.x << "," << c.y;
}

TEST(TransparencyDrawing, SwatchShowsTheTriangleThroughATranslucentColour) {
    gfx::Bitmap bitmap(20, 20, gfx::PixelFormat::RGBA8);
    {
        auto context = gfx::Context::bitmapContext(bitmap);
        WDColor::colorWithWhite(0.5f, 0.5)->drawSwatchInRect(*context, {0, 0, 20, 20});
        context->flush();
    }
    // Half-white at alpha 0.5 over black gives about 0.5 × 127.5 ≈ 64, and over white about 128 +
    // 64 = 191.
    EXPECT_NEAR(redAt(bitmap, 2, 2), 64, 2);    // black corner at the origin
    EXPECT_NEAR(redAt(bitmap, 17, 17), 191, 2); // white half
}

TEST(GeometryUtilities, TransformPathAboutCenterMovesTheBoxCentre) {
    gfx::Path path;
    path.moveTo({0, 0});
    path.lineTo({10, 0});
    path.lineTo({10, 4});
    // A 10 × 4 box centred at (5, 2) is recentred on (100, 50), giving an origin of (95, 48).
    const gfx::Path moved = transformPathAboutCenter(path, 1, 0, 100, 50);
    EXPECT_EQ(moved.boundingBox(), gfx::Rect(95, 48, 10, 4));
    // Scale 2 makes the box 20 × 8. Centred on (5, 2), it starts at (−5, −2).
    const gfx::Path scaled = transformPathAboutCenter(path, 2, 0, 5, 2);
    EXPECT_EQ(scaled.boundingBox(), gfx::Rect(-5, -2, 20, 8));
}

} // namespace
