// The first-run intro's pictures as the intro loads them.

#include "tools/resgen/IntroPictures.h"
#include "base/BundleImage.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(IntroPictures, AreThreeCardsAtTheirOwnSize) {
    for (int page = 1; page <= 3; ++page) {
        const std::string name = "Intro_" + std::to_string(page);
        SCOPED_TRACE(name);
        const auto image = bundleImageNamed(name);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->pixelWidth(), int(resgen::kIntroWidth));
        ASSERT_EQ(image->pixelHeight(), int(resgen::kIntroHeight));
        const gfx::Bitmap& b = image->bitmap();
        // A card with rounded corners: clear at the very corner, white
        // inside the border, and a drawing of many colours.
        EXPECT_EQ(b.pixel(0, 0)[3], 0);
        EXPECT_EQ(b.pixel(int(resgen::kIntroWidth) - 1, int(resgen::kIntroHeight) - 1)[3], 0);
        const uint8_t* inside = b.pixel(40, int(resgen::kIntroHeight) / 2);
        EXPECT_EQ(inside[0] + inside[1] + inside[2] + inside[3], 4 * 255);
        std::set<uint32_t> colours;
        for (int y = 0; y < b.height(); y += 3)
            for (int x = 0; x < b.width(); x += 3) {
                const uint8_t* p = b.pixel(x, y);
                if (p[3] == 255) colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            }
        EXPECT_GT(colours.size(), 12u);
    }
}

// No picture holds words, so each Chinese page is the same drawing.
TEST(IntroPictures, TheChinesePagesAreTheSameDrawings) {
    for (int page = 1; page <= 3; ++page) {
        const std::string name = "Intro_" + std::to_string(page);
        const auto plain = sys::FileIO::read(sys::Paths::resources() / (name + ".png"));
        const auto chinese = sys::FileIO::read(sys::Paths::resources() / (name + "_zh.png"));
        ASSERT_TRUE(plain && chinese) << name;
        EXPECT_EQ(*plain, *chinese) << name;
    }
}

} // namespace
