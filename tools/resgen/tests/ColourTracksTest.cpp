// The colour tracks the hue controls draw under their markers, read where
// the controls read them.

#include "base/BundleImage.h"
#include "base/ColorConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// The largest channel difference, in 0..255, between a pixel and the hue
// at full saturation and brightness.
double offHue(const gfx::Bitmap& b, int x, int y, double hue) {
    float r = 0, g = 0, bl = 0;
    hsvToRGB(r, g, bl, float(hue), 1, 1);
    const uint8_t* p = b.pixel(x, y);
    EXPECT_EQ(p[3], 255);
    return std::max(
        {std::abs(p[0] - r * 255.0), std::abs(p[1] - g * 255.0), std::abs(p[2] - bl * 255.0)});
}

// A ring of D points draws the picture over its bounds and puts the marker
// of hue h on the middle of its 35-point track, at the angle −2πh on screen
// (y down): hue 0 to the right of the centre, growing counter-clockwise.
TEST(ColourTracks, TheWheelShowsEachHueWhereTheRingPutsItsMarker) {
    const auto image = bundleImageNamed("color_wheel.png");
    ASSERT_NE(image, nullptr);
    const gfx::Bitmap& b = image->bitmap();
    ASSERT_EQ(b.width(), 480);
    ASSERT_EQ(b.height(), 480);
    for (const double side : {150.0, 240.0}) {
        const double pixelsPerPoint = b.width() / side;
        const double track = (side / 2 - (35.0 / 2 + 1)) * pixelsPerPoint;
        for (int i = 0; i < 36; ++i) {
            const double hue = i / 36.0;
            const double x = b.width() / 2.0 + std::cos(-2 * kPi * hue) * track;
            const double y = b.height() / 2.0 + std::sin(-2 * kPi * hue) * track;
            EXPECT_LE(offHue(b, int(x), int(y), hue), 3) << side << " points, hue " << hue;
        }
    }
    // Outside the ring's outer circle nothing is drawn.
    EXPECT_EQ(b.pixel(0, 0)[3], 0);
    EXPECT_EQ(b.pixel(479, 479)[3], 0);
}

// The strip runs from hue 0 at its left to hue 1 at its right, the same hue
// down each column.
TEST(ColourTracks, TheStripRunsThroughTheHuesLeftToRight) {
    const auto image = bundleImageNamed("color_wheel_horiz.png");
    ASSERT_NE(image, nullptr);
    const gfx::Bitmap& b = image->bitmap();
    ASSERT_GT(b.width(), 4 * b.height());
    for (int i = 0; i <= 36; ++i) {
        const int x = std::min(b.width() - 1, i * b.width() / 36);
        const double hue = (x + 0.5) / b.width();
        for (const int y : {0, b.height() / 2, b.height() - 1})
            EXPECT_LE(offHue(b, x, y, hue), 3) << x << "," << y;
    }
}

// The slider frame is stretched by repeating the one column after its
// 16-pixel left cap, the right cap as wide: that column and its neighbours
// are alike, so a stretched frame shows no step, and the caps are its ends.
TEST(ColourTracks, TheSliderFrameStretchesByTheColumnAfterItsLeftCap) {
    const auto image = bundleImageNamed("slider_border.png");
    ASSERT_NE(image, nullptr);
    const gfx::Bitmap& b = image->bitmap();
    ASSERT_EQ(b.width(), 33);
    for (int y = 0; y < b.height(); ++y)
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(b.pixel(15, y)[k], b.pixel(16, y)[k], 2) << y;
            EXPECT_NEAR(b.pixel(17, y)[k], b.pixel(16, y)[k], 2) << y;
        }
    // A frame: drawn along the edges, clear in the middle of the track, and
    // rounded at the corners.
    EXPECT_GT(b.pixel(16, 0)[3], 128);
    EXPECT_GT(b.pixel(0, b.height() / 2)[3], 128);
    EXPECT_EQ(b.pixel(16, b.height() / 2)[3], 0);
    EXPECT_EQ(b.pixel(0, 0)[3], 0);
}

} // namespace
