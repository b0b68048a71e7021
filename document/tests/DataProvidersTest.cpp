/*
 * Tests three data providers. WDFileData reads its file again at each data() call and takes its
 * media type from the file name unless one is given. WDFilePlusData keeps the file size it saw at
 * creation, reads that many bytes at each call and appends its own bytes. WDDeferredImage scales
 * and encodes a picture to PNG or JPEG only when data() or encodeAhead() asks for it.
 */
#include "document/WDDeferredImage.h"
#include "document/WDFileData.h"
#include "document/WDFilePlusData.h"

#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"

#include <gtest/gtest.h>

namespace {

// Writes into the shared temporary folder, so a second call with the same name replaces the file;
// a failed write is recorded without stopping the test.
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
    // A type given explicitly wins over the one taken from the name.
    EXPECT_EQ(WDFileData::withPath(path, std::string("x/y"))->mediaType(), "x/y");
    // A file that cannot be read gives null data.
    EXPECT_EQ(WDFileData::withPath(path.parent_path() / "missing", std::nullopt)->data(), nullptr);
}

TEST(WDFilePlusData, KeepsTheRecordedSizeThenAppends) {
    const auto path = writeFile("history.json", "12345");
    auto provider = WDFilePlusData::withPath(path, {'+'}, std::nullopt);
    EXPECT_EQ(provider->fileSize(), 5u);
    // The provider's own byte '+' comes after the five recorded bytes.
    EXPECT_EQ(*provider->data(), (sys::Data{'1', '2', '3', '4', '5', '+'}));
    writeFile("history.json", "123456789");
    // A longer file is still read only up to the recorded five bytes.
    EXPECT_EQ(*provider->data(), (sys::Data{'1', '2', '3', '4', '5', '+'}));
    writeFile("history.json", "12");
    // A shorter file keeps the recorded length: the missing three bytes come as zeros before '+'.
    EXPECT_EQ(*provider->data(), (sys::Data{'1', '2', 0, 0, 0, '+'}));
    auto early = WDFilePlusData::withPath(path.parent_path() / "not-yet.json", {'x'}, std::nullopt);
    // A file missing at creation records size 0, so only the appended bytes come out.
    EXPECT_EQ(*early->data(), sys::Data{'x'});
}

TEST(WDDeferredImage, EncodesOnlyWhenAskedAndOnlyPngOrJpeg) {
    gfx::Bitmap bitmap(8, 4, gfx::PixelFormat::RGBA8);
    bitmap.fill(255);
    auto image = gfx::Image::create(bitmap);
    auto same = WDDeferredImage::image(image, "image/png", {8, 4});
    // When the requested size equals the picture's, the same image object comes back, unscaled.
    EXPECT_EQ(same->scaledImage(), image);
    auto png = same->data();
    ASSERT_TRUE(png);
    // The second byte of a PNG signature is 'P'; a JPEG starts with 0xff.
    EXPECT_EQ((*png)[1], 'P');
    auto smaller = WDDeferredImage::image(image, "image/jpeg", {4, 2});
    EXPECT_EQ(smaller->scaledImage()->pixelWidth(), 4);
    auto jpeg = smaller->data();
    ASSERT_TRUE(jpeg);
    EXPECT_EQ((*jpeg)[0], 0xff);
    // Types other than PNG and JPEG encode to nothing.
    EXPECT_EQ(WDDeferredImage::image(image, "image/svg", {8, 4})->data(), nullptr);
}

TEST(WDDeferredImage, EncodingAheadGivesTheSameBytes) {
    gfx::Bitmap bitmap(40, 30, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40 * 4; ++x)
            bitmap.row(y)[x] = uint8_t(x * 3 + y * 5);
    auto image = gfx::Image::create(bitmap);
    for (const auto& [type, size] :
         {std::pair{"image/png", gfx::Size{40, 30}}, std::pair{"image/png", gfx::Size{13, 10}},
          std::pair{"image/jpeg", gfx::Size{20, 15}}}) {
        SCOPED_TRACE(std::string(type) + " " + std::to_string(size.width));
        // A fresh provider encodes on demand; the second one encodes ahead, twice, and must give
        // the same bytes.
        const auto later = WDDeferredImage::image(image, type, size)->data();
        auto ahead = WDDeferredImage::image(image, type, size);
        ahead->encodeAhead();
        ahead->encodeAhead(); // once is enough
        ASSERT_TRUE(later);
        ASSERT_TRUE(ahead->data());
        EXPECT_EQ(*ahead->data(), *later);
    }
    // A picture set afterwards is the one encoded; other types stay unencoded.
    auto replaced = WDDeferredImage::image(nullptr, "image/png", {40, 30});
    replaced->encodeAhead();
    EXPECT_EQ(replaced->data(), nullptr);
    // The picture set after encodeAhead() is the one data() encodes, matching a provider made with
    // it directly.
    replaced->setImage(image);
    ASSERT_TRUE(replaced->data());
    EXPECT_EQ(*replaced->data(), *WDDeferredImage::image(image, "image/png", {40, 30})->data());
    auto svg = WDDeferredImage::image(image, "image/svg", {40, 30});
    svg->encodeAhead();
    EXPECT_EQ(svg->data(), nullptr);
}

} // namespace
