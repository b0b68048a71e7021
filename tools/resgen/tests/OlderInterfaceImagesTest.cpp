// The older interface's pictures, read back as its screens read them: bar
// images that fit their bars, newer looks with lighter lines, stretchable
// frames that stretch without a step, a pattern tile and a mask.

#include "base/BundleImage.h"
#include "tools/resgen/ResourceSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

namespace {

gfx::ImagePtr load(const std::string& name) { return bundleImageNamed(name); }

// How much of the picture its lines cover, weighed by how light they are,
// so that a white mark on a dark disc counts its mark, and a dark glyph on
// a clear ground its lines.
double lineCover(const gfx::Image& image) {
    const gfx::Bitmap& b = image.bitmap();
    double sum = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const uint8_t* p = b.pixel(x, y);
            sum += std::min({p[0], p[1], p[2]}) / 255.0;
        }
    return sum;
}

// A bar is 44 points high (32 on a phone in landscape) and adds a 2-point
// shadow round each image: portrait and landscape looks fit their bars.
TEST(OlderInterfaceImages, BarImagesFitTheirBars) {
    const char* bars[] = {"action", "album",     "BlueTooth", "style",     "gear",
                          "undo",   "redo",      "merge",     "dismiss",   "refresh",
                          "add",    "duplicate", "trash",     "bar_minus", "bar_plus"};
    const std::set<std::string> landscape{"action", "BlueTooth", "style",   "gear",   "undo",
                                          "redo",   "merge",     "dismiss", "refresh"};
    for (const std::string name : bars) {
        SCOPED_TRACE(name);
        const auto portrait = load(name + ".png");
        ASSERT_NE(portrait, nullptr);
        EXPECT_LE(portrait->pixelHeight() + 4, 44);
        if (!landscape.count(name)) continue;
        const auto wide = load(name + "Landscape.png");
        ASSERT_NE(wide, nullptr);
        EXPECT_LE(wide->pixelHeight() + 4, 32);
        EXPECT_LT(wide->pixelHeight(), portrait->pixelHeight());
    }
}

// Every newer look is the same picture with lighter lines.
TEST(OlderInterfaceImages, NewerLooksDrawTheSamePictureLighter) {
    int pairs = 0;
    for (const auto& resource : resgen::allResources()) {
        const std::string& name = resource.name;
        const auto at = name.find("-modern.png");
        if (at == std::string::npos) continue;
        const std::string older = name.substr(0, at) + ".png";
        SCOPED_TRACE(older);
        const auto modern = load(name), heavy = load(older);
        ASSERT_NE(modern, nullptr);
        ASSERT_NE(heavy, nullptr);
        EXPECT_EQ(modern->pixelWidth(), heavy->pixelWidth());
        EXPECT_EQ(modern->pixelHeight(), heavy->pixelHeight());
        EXPECT_LT(lineCover(*modern), 0.92 * lineCover(*heavy));
        EXPECT_GT(lineCover(*modern), 0.3 * lineCover(*heavy));
        ++pairs;
    }
    EXPECT_EQ(pairs, 12);
}

// A frame stretched by repeating the one column after its left cap, its
// right cap as wide: the column and its neighbours are alike.
TEST(OlderInterfaceImages, StretchableFramesRepeatTheColumnAfterTheirCap) {
    const struct {
        const char* name;
        int cap;
    } frames[] = {{"backButton.png", 16},
                  {"backButtonLandscape.png", 11},
                  {"blend_button.png", 16},
                  {"hue_shifter_overlay.png", 10}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.name);
        const auto image = load(frame.name);
        ASSERT_NE(image, nullptr);
        const gfx::Bitmap& b = image->bitmap();
        ASSERT_EQ(b.width(), 2 * frame.cap + 1);
        bool drawn = false;
        for (int y = 0; y < b.height(); ++y)
            for (int k = 0; k < 4; ++k) {
                const int middle = b.pixel(frame.cap, y)[k];
                EXPECT_NEAR(b.pixel(frame.cap - 1, y)[k], middle, 3) << y;
                EXPECT_NEAR(b.pixel(frame.cap + 1, y)[k], middle, 3) << y;
                drawn = drawn || middle > 0;
            }
        EXPECT_TRUE(drawn);
    }
    // The back button points left: its left end is narrower than its right.
    const auto backImage = load("backButton.png");
    const gfx::Bitmap& back = backImage->bitmap();
    int leftColumn = 0, rightColumn = 0;
    for (int y = 0; y < back.height(); ++y) {
        leftColumn += back.pixel(3, y)[3] > 128;
        rightColumn += back.pixel(back.width() - 4, y)[3] > 128;
    }
    EXPECT_LT(leftColumn * 2, rightColumn);
}

// Two light greys in squares, opaque, repeating across the tile's edges.
TEST(OlderInterfaceImages, TheCheckerboardTileIsTwoLightGreys) {
    const auto image = load("brighter_small_checkers.png");
    ASSERT_NE(image, nullptr);
    const gfx::Bitmap& b = image->bitmap();
    std::set<int> levels;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const uint8_t* p = b.pixel(x, y);
            ASSERT_EQ(p[3], 255);
            levels.insert(p[0]);
            EXPECT_GE(p[0], 200);
            // Squares of half the tile: a step to the other grey a half tile on.
            EXPECT_NE(p[0], b.pixel((x + b.width() / 2) % b.width(), y)[0]);
        }
    EXPECT_EQ(levels.size(), 2u);
}

// The unlock strip's mask is full in the middle and gone at both ends.
TEST(OlderInterfaceImages, TheUnlockFadeMaskFadesAtBothEnds) {
    const auto image = load("unlockFade.png");
    ASSERT_NE(image, nullptr);
    const gfx::Bitmap& b = image->bitmap();
    const int y = b.height() / 2, w = b.width();
    EXPECT_LT(b.pixel(0, y)[3], 8);
    EXPECT_LT(b.pixel(w - 1, y)[3], 8);
    EXPECT_EQ(b.pixel(w / 2, y)[3], 255);
    for (int x = 1; x < w / 2; ++x)
        EXPECT_GE(b.pixel(x, y)[3], b.pixel(x - 1, y)[3]) << x;
}

} // namespace
