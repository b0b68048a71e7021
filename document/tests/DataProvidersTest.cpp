#include "document/WDDeferredImage.h"
#include "document/WDFileData.h"
#include "document/WDFilePlusData.h"

#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"

#include <gtest/gtest.h>

namespace {

std::filesystem::path writeFile(const std::string& name, std::string_view bytes) {
    const auto path = sys::Paths::temporary() / name;
    EXPECT_FALSE(sys::FileIO::writeAtomically(path, bytes));
    return path;
}

TEST(WDFileData, ReadsTheFileEachTimeAndTakesItsTypeFromTheName) {
    const auto path = writeFile("thumbnail.png", "abc");
    auto file = WDFileData::withPath(path, std::nullopt);
    EXPECT_EQ(*file->data(), (sys::Data{'a', 'b', 'c'}));
    EXPECT_EQ(file->mediaType(), "image/png");
    EXPECT_EQ(file->isSaved(), 2);
    writeFile("thumbnail.png", "abcd");
    EXPECT_EQ(file->data()->size(), 4u);
    EXPECT_EQ(WDFileData::withPath(path, std::string("x/y"))->mediaType(), "x/y");
    EXPECT_EQ(WDFileData::withPath(path.parent_path() / "missing", std::nullopt)->data(), nullptr);
}

TEST(WDFilePlusData, KeepsTheRecordedSizeThenAppends) {
    const auto path = writeFile("history.json", "12345");
    auto provider = WDFilePlusData::withPath(path, {'+'}, std::nullopt);
    EXPECT_EQ(provider->fileSize(), 5u);
    EXPECT_EQ(*provider->data(), (sys::Data{'1', '2', '3', '4', '5', '+'}));
    writeFile("history.json", "123456789");
    EXPECT_EQ(*provider->data(), (sys::Data{'1', '2', '3', '4', '5', '+'}));
    writeFile("history.json", "12");
    EXPECT_EQ(*provider->data(), (sys::Data{'1', '2', 0, 0, 0, '+'}));
    auto early = WDFilePlusData::withPath(path.parent_path() / "not-yet.json", {'x'}, std::nullopt);
    EXPECT_EQ(*early->data(), sys::Data{'x'});
}

TEST(WDDeferredImage, EncodesOnlyWhenAskedAndOnlyPngOrJpeg) {
    gfx::Bitmap bitmap(8, 4, gfx::PixelFormat::RGBA8);
    bitmap.fill(255);
    auto image = gfx::Image::create(bitmap);
    auto same = WDDeferredImage::image(image, "image/png", {8, 4});
    EXPECT_EQ(same->scaledImage(), image);
    auto png = same->data();
    ASSERT_TRUE(png);
    EXPECT_EQ((*png)[1], 'P');
    auto smaller = WDDeferredImage::image(image, "image/jpeg", {4, 2});
    EXPECT_EQ(smaller->scaledImage()->pixelWidth(), 4);
    auto jpeg = smaller->data();
    ASSERT_TRUE(jpeg);
    EXPECT_EQ((*jpeg)[0], 0xff);
    EXPECT_EQ(WDDeferredImage::image(image, "image/svg", {8, 4})->data(), nullptr);
}

} // namespace
