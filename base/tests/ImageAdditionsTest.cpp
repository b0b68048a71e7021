#include "base/ImageAdditions.h"

#include <gtest/gtest.h>

namespace {

gfx::ImagePtr opaqueImage(int width, int height) {
    gfx::Bitmap bitmap(width, height, gfx::PixelFormat::RGBA8);
    bitmap.fill(255);
    return gfx::Image::create(bitmap);
}

TEST(ImageAdditions, SizesAfterRotatingAndDownsampling) {
    auto image = opaqueImage(100, 50);
    auto turned = rotatedImage(image, 1);
    EXPECT_EQ(turned->pixelWidth(), 50);
    EXPECT_EQ(turned->pixelHeight(), 100);
    EXPECT_EQ(rotatedImage(image, 0), image);
    EXPECT_EQ(rotatedImage(image, 2)->pixelWidth(), 100);

    auto wide = opaqueImage(512, 256);
    auto small = downsampleWithMaxDimension(wide, 64);
    EXPECT_EQ(small->pixelWidth(), 64);
    EXPECT_EQ(small->pixelHeight(), 32);
    EXPECT_EQ(downsampleWithMaxDimension(small, 64), small);
}

TEST(ImageAdditions, RoundedCornersBecomeTransparent) {
    auto image = opaqueImage(1000, 200);
    EXPECT_EQ(roundImage(image, 0), image);
    auto rounded = roundImage(image, -1);
    ASSERT_TRUE(rounded);
    EXPECT_EQ(rounded->pixelWidth(), 1000);
    EXPECT_TRUE(reallyHasAlpha(*rounded));
    EXPECT_EQ(rounded->bitmap().pixel(0, 0)[3], 0);
    EXPECT_EQ(rounded->bitmap().pixel(500, 100)[3], 255);
    // The radius is 20 here: a point 8 pixels in on the diagonal is inside.
    EXPECT_EQ(rounded->bitmap().pixel(8, 8)[3], 255);
}

TEST(ImageAdditions, AlphaTests) {
    auto opaque = opaqueImage(4, 4);
    EXPECT_TRUE(hasAlpha(*opaque));
    EXPECT_FALSE(reallyHasAlpha(*opaque));
    gfx::Bitmap clear(4, 4, gfx::PixelFormat::RGBA8);
    EXPECT_TRUE(reallyHasAlpha(*gfx::Image::create(clear)));
    gfx::Bitmap grey(4, 4, gfx::PixelFormat::Grey8);
    EXPECT_FALSE(hasAlpha(*gfx::Image::create(grey)));
    auto jpeg = JPEGify(*opaque, 0.9f);
    ASSERT_TRUE(jpeg);
    EXPECT_FALSE(reallyHasAlpha(*jpeg));
}

TEST(ImageAdditions, DrawToFillRectCoversAndCentres) {
    gfx::Bitmap target(20, 10, gfx::PixelFormat::RGBA8);
    {
        auto context = gfx::Context::bitmapContext(target);
        drawToFillRect(*context, *opaqueImage(10, 10), {0, 0, 20, 10});
        context->flush();
    }
    EXPECT_EQ(target.pixel(0, 0)[3], 255);
    EXPECT_EQ(target.pixel(19, 9)[3], 255);
}

} // namespace
