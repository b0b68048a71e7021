/*
 * Tests bundle image lookup against a temporary folder set as the resources override. The cases
 * cover how a name maps to a file, which names are refused, what each decoding choice and a
 * damaged file answer, and which decoded pictures are kept for reuse.
 */
#include "base/BundleImage.h"

#include "platform/sys/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class BundleImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = sys::Paths::temporary() / "bundle-image-test";
        fs::create_directories(folder_);
        // bundleImagePath and bundleImageNamed look here instead of the real resources until
        // TearDown clears the override and removes the folder.
        sys::Paths::setResourcesOverride(folder_);
    }
    void TearDown() override {
        sys::Paths::setResourcesOverride(std::nullopt);
        fs::remove_all(folder_);
    }
    // Writes a uniform grey PNG of the given size and shade; ASSERT_TRUE returns from this helper
    // only, so the calling test carries on after a failed encoding.
    void writePng(const std::string& file, int width = 3, int height = 2, uint8_t level = 200) {
        gfx::Bitmap grey(width, height, gfx::PixelFormat::Grey8);
        grey.fill(level);
        auto bytes = gfx::Image(grey).encodePNG();
        ASSERT_TRUE(bytes);
        std::ofstream(folder_ / fs::u8path(file), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    }
    fs::path folder_;
};

TEST_F(BundleImageTest, NamesWithoutAnImageExtensionMeanTheirPngFile) {
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"WK7", "WK7.png"},
        {"pencil.2", "pencil.2.png"},
        {"Paint.fill.3.blur", "Paint.fill.3.blur.png"},
        {"Scrivlet.tool.smudge@3x", "Scrivlet.tool.smudge@3x.png"},
        {"铅笔软", "铅笔软.png"},
        {"voroni_points2.png", "voroni_points2.png"},
        {"shadow_top.PNG", "shadow_top.PNG"},
        {"filter_thumbnail.jpg", "filter_thumbnail.jpg"},
    };
    // ".png" is appended unless the name already ends in .png, .PNG or .jpg, even when the name
    // holds dots, "@3x" or non-ASCII letters.
    for (const Case& c : cases) {
        const auto path = bundleImagePath(c.name);
        ASSERT_TRUE(path) << c.name;
        EXPECT_EQ(*path, folder_ / fs::u8path(c.file)) << c.name;
    }
}

TEST_F(BundleImageTest, RefusesNamesThatLeaveTheFolder) {
    // Empty names, parent references and any slash are refused, and bundleImageNamed answers
    // nullptr for them as well.
    for (const char* name : {"", "..", "../secret", "a/b", "/etc/passwd"})
        EXPECT_FALSE(bundleImagePath(name)) << name;
    EXPECT_EQ(bundleImageNamed("../secret"), nullptr);
}

TEST_F(BundleImageTest, LoadsPresentImagesAndAnswersNothingOtherwise) {
    writePng("pencil.2.png");
    writePng("铅笔软.png");
    const auto image = bundleImageNamed("pencil.2", gfx::GreyDecoding::KeepGrey);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 3);
    EXPECT_EQ(image->format(), gfx::PixelFormat::Grey8);
    // Without KeepGrey the same grey file decodes to RGBA8.
    EXPECT_EQ(bundleImageNamed("pencil.2")->format(), gfx::PixelFormat::RGBA8);
    EXPECT_NE(bundleImageNamed("铅笔软"), nullptr);
    EXPECT_EQ(bundleImageNamed("pencil.3"), nullptr);
}

TEST_F(BundleImageTest, DamagedFileAnswersNothing) {
    // The PNG signature followed by junk, so the file looks like a PNG but cannot be decoded; a
    // folder named folder.png likewise answers nullptr.
    std::ofstream(folder_ / "broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\nnot really";
    EXPECT_EQ(bundleImageNamed("broken"), nullptr);
    fs::create_directories(folder_ / "folder.png");
    EXPECT_EQ(bundleImageNamed("folder"), nullptr);
}

TEST_F(BundleImageTest, APictureIsDecodedOnceAndANewFileAgain) {
    writePng("icon.png");
    const auto first = bundleImageNamed("icon");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(bundleImageNamed("icon"), first) << "the decoded picture serves again";
    const auto grey = bundleImageNamed("icon", gfx::GreyDecoding::KeepGrey);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->format(), gfx::PixelFormat::Grey8) << "each decoding is kept apart";
    // Asking again with the default decoding still answers RGBA8, so the grey entry did not
    // replace it.
    EXPECT_EQ(bundleImageNamed("icon")->format(), gfx::PixelFormat::RGBA8);

    // Replaced under the same name, with the same size and contents of
    // another shade: the new file is what shows.
    fs::remove(folder_ / "icon.png");
    writePng("icon.png", 3, 2, 40);
    const auto replaced = bundleImageNamed("icon", gfx::GreyDecoding::KeepGrey);
    ASSERT_NE(replaced, nullptr);
    // The first pixel reads the new shade 40, not the 200 of the picture decoded before.
    EXPECT_EQ(replaced->bitmap().data()[0], 40);

    fs::remove(folder_ / "icon.png");
    EXPECT_EQ(bundleImageNamed("icon"), nullptr) << "a removed file is gone";
}

TEST_F(BundleImageTest, LargePicturesAreNotKept) {
    writePng("paper.png", 512, 512);
    const auto first = bundleImageNamed("paper");
    ASSERT_NE(first, nullptr);
    // A 512 x 512 picture is decoded anew on each call, so every answer is a different pointer.
    EXPECT_NE(bundleImageNamed("paper"), first);
    EXPECT_EQ(bundleImageNamed("paper")->pixelWidth(), 512);
}

} // namespace
