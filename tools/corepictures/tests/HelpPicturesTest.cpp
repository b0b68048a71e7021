// The help pager's pictures as the pager loads them.

#include "tools/corepictures/HelpPictures.h"
#include "base/BundleImage.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace corepictures;

// The interface's accent, which marks the gesture in every scene.
bool isAccent(const uint8_t* p) {
    return p[3] == 255 && std::abs(p[0] - 242) <= 3 && std::abs(p[1] - 71) <= 3 &&
           std::abs(p[2] - 31) <= 3;
}

TEST(HelpPictures, AreScenesOfTheirGestureAtTheirSize) {
    const auto pictures = helpPictures();
    ASSERT_EQ(pictures.size(), 4u);
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        const auto image = bundleImageNamed(picture.name);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->pixelWidth(), kHelpWidth);
        ASSERT_EQ(image->pixelHeight(), kHelpHeight);
        const gfx::Bitmap& b = image->bitmap();
        std::set<uint32_t> colours;
        int accent = 0, opaque = 0;
        for (int y = 0; y < kHelpHeight; y += 2)
            for (int x = 0; x < kHelpWidth; x += 2) {
                const uint8_t* p = b.pixel(x, y);
                colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
                accent += isAccent(p);
                opaque += p[3] == 255;
            }
        // Opaque, as the screen it shows; a drawing, not a flat colour.
        EXPECT_EQ(opaque, kHelpWidth * kHelpHeight / 4);
        EXPECT_GT(colours.size(), 20u);
        // The gesture's mark round the finger; the loupe marks the colour
        // pick instead (below).
        if (picture.name != "help_select_color") {
            EXPECT_GT(accent, 400);
        }
    }
}

// The loupe shows the colour under the finger: the sun's yellow fills a
// ring round it, over the sky.
TEST(HelpPictures, TheEyedropperSceneShowsTheLoupeInThePickedColour) {
    const auto image = bundleImageNamed("help_select_color");
    ASSERT_NE(image, nullptr);
    const gfx::Bitmap& b = image->bitmap();
    int yellow = 0;
    for (int y = 0; y < kHelpHeight; ++y)
        for (int x = 0; x < kHelpWidth; ++x) {
            const uint8_t* p = b.pixel(x, y);
            yellow +=
                std::abs(p[0] - 255) <= 3 && std::abs(p[1] - 199) <= 3 && std::abs(p[2] - 41) <= 3;
        }
    // The ring (radii 50 to 70 points at 2 pixels a point) is larger than
    // the sun, whose disc is 40 points across.
    EXPECT_GT(yellow, 3.14159 * (140 * 140 - 100 * 100) * 0.6);
}

} // namespace
