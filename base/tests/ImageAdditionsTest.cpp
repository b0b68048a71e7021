/*
 * Checks the image helpers on small solid images built in memory: sizes after turning and
 * downsampling, rounded corners, alpha detection, cover-fit drawing, and picking a bundle image by
 * system version. Most tests build their own images and read pixels back directly. The bundle
 * tests instead write PNG files into a temporary folder set as the resources folder, and change
 * the main screen's system version; their TearDown undoes both.
 */
#include "base/ImageAdditions.h"

#include "platform/sys/Paths.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>

namespace {

// Every channel is 255, so with RGBA8 the image is fully opaque; the alpha tests rely on that.
gfx::ImagePtr opaqueImage(int width, int height) {
    gfx::Bitmap bitmap(width, height, gfx::PixelFormat::RGBA8);
    bitmap.fill(255);
    return gfx::Image::create(bitmap);
}

TEST(ImageAdditions, SizesAfterRotatingAndDownsampling) {
    auto image = opaqueImage(100, 50);
    // A quarter turn swaps the sides, so 100 by 50 becomes 50 by 100; zero turns hand back the
    // very same image, and a half turn keeps the width.
    auto turned = rotatedImage(image, 1);
    EXPECT_EQ(turned->pixelWidth(), 50);
    EXPECT_EQ(turned->pixelHeight(), 100);
    EXPECT_EQ(rotatedImage(image, 0), image);
    EXPECT_EQ(rotatedImage(image, 2)->pixelWidth(), 100);

    auto wide = opaqueImage(512, 256);
    // The longer side is brought down to the maximum and the other side is scaled alike: 512 to 64
    // is one eighth, so 256 becomes 32. An image already within the limit comes back as the same
    // object.
    auto small = downsampleWithMaxDimension(wide, 64);
    EXPECT_EQ(small->pixelWidth(), 64);
    EXPECT_EQ(small->pixelHeight(), 32);
    EXPECT_EQ(downsampleWithMaxDimension(small, 64), small);
}

TEST(ImageAdditions, RoundedCornersBecomeTransparent) {
    auto image = opaqueImage(1000, 200);
    // A zero radius returns the input itself; a negative one still yields a rounded copy of the
    // same size, with a clear corner and an opaque middle.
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
    // hasAlpha looks at the pixel format only, while reallyHasAlpha also needs some pixel below
    // full alpha. So the opaque RGBA image has the channel but no see-through pixel, an unfilled
    // bitmap counts as really transparent, and Grey8 has no channel at all.
    EXPECT_TRUE(hasAlpha(*opaque));
    EXPECT_FALSE(reallyHasAlpha(*opaque));
    gfx::Bitmap clear(4, 4, gfx::PixelFormat::RGBA8);
    EXPECT_TRUE(reallyHasAlpha(*gfx::Image::create(clear)));
    gfx::Bitmap grey(4, 4, gfx::PixelFormat::Grey8);
    EXPECT_FALSE(hasAlpha(*gfx::Image::create(grey)));
    // Encoding to JPEG at quality 0.9 leaves no transparency.
    auto jpeg = JPEGify(*opaque, 0.9f);
    ASSERT_TRUE(jpeg);
    EXPECT_FALSE(reallyHasAlpha(*jpeg));
}

TEST(ImageAdditions, DrawToFillRectCoversAndCentres) {
    gfx::Bitmap target(20, 10, gfx::PixelFormat::RGBA8);
    {
        auto context = gfx::Context::bitmapContext(target);
        // A 10 by 10 image filling a 20 by 10 rect is scaled by 2 to cover it: 20 by 20, centred,
        // with 5 rows cut off above and below, so both opposite corners are covered.
        drawToFillRect(*context, *opaqueImage(10, 10), {0, 0, 20, 10});
        context->flush();
    }
    EXPECT_EQ(target.pixel(0, 0)[3], 255);
    EXPECT_EQ(target.pixel(19, 9)[3], 255);
}

// Bundle images told apart by their width, in a resources folder of the
// test's own.
class RelevantImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resource lookups go to this folder until TearDown clears the override; TearDown also
        // puts back the pad profile, since the cases change the screen's system version.
        folder_ = sys::Paths::temporary() / "relevant-image-test";
        std::filesystem::create_directories(folder_);
        sys::Paths::setResourcesOverride(folder_);
    }
    void TearDown() override {
        sys::Paths::setResourcesOverride(std::nullopt);
        std::filesystem::remove_all(folder_);
        ui::Screen::main().setProfile(ui::DeviceProfile::pad());
    }
    // Writes an opaque PNG one pixel high whose width tells which file was picked.
    void writePng(const char* file, int width) {
        auto bytes = gfx::Image(opaqueImage(width, 1)->bitmap()).encodePNG();
        ASSERT_TRUE(bytes);
        std::ofstream(folder_ / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    }
    std::filesystem::path folder_;
};

// From system 7 on, a variant with -modern before the extension wins when it decodes; the
// extension is the part after the last dot, and .png is assumed when there is none. Otherwise, and
// on any earlier system, only the plain file counts, so a modern file alone finds nothing before
// 7. A name leading out of the folder finds nothing, even though the modern file is there.
TEST_F(RelevantImageTest, ModernVariantFromSystemSevenOnElseThePlainImage) {
    struct File {
        const char* name;
        int width; // 0: a damaged file
    };
    struct Case {
        const char* trace;
        const char* version;
        std::initializer_list<File> files;
        const char* name;
        std::optional<int> width;
    } cases[] = {
        {"modern first", "14.1", {{"button.png", 1}, {"button-modern.png", 2}}, "button.png", 2},
        {"without an extension", "7.0", {{"button.png", 1}, {"button-modern.png", 2}}, "button", 2},
        {"extension after the last dot",
         "8.1",
         {{"pencil.2.png", 1}, {"pencil-modern.2.png", 2}},
         "pencil.2",
         2},
        {"no modern variant", "14.1", {{"button.png", 1}}, "button.png", 1},
        {"damaged modern variant",
         "14.1",
         {{"button.png", 1}, {"button-modern.png", 0}},
         "button.png",
         1},
        {"before system 7", "6.1", {{"button.png", 1}, {"button-modern.png", 2}}, "button.png", 1},
        {"before system 7, modern only",
         "6.1",
         {{"button-modern.png", 2}},
         "button.png",
         std::nullopt},
        {"neither", "14.1", {}, "button.png", std::nullopt},
        {"outside the folder", "14.1", {{"button-modern.png", 2}}, "../button.png", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        // Each case starts from an empty folder, so files of earlier cases cannot be picked.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        for (const File& file : c.files) {
            // Width 0 writes bytes that do not decode as an image.
            if (file.width > 0)
                writePng(file.name, file.width);
            else
                std::ofstream(folder_ / file.name, std::ios::binary) << "\x89PNG\r\n\x1a\nbroken";
        }
        ui::Screen::main().setSystemVersion(c.version);
        const gfx::ImagePtr image = relevantImageNamed(c.name);
        // An empty expected width means no image at all must come back.
        if (!c.width) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixelWidth(), *c.width);
    }
}

} // namespace
