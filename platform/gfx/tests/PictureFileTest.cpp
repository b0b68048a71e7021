#include "platform/gfx/PictureFile.h"
#include "platform/gfx/tests/PngBuilder.h"
#include "platform/sys/testing/PeakResident.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace gfx {
namespace {

namespace fs = std::filesystem;

fs::path writtenFile(const std::string& name, std::span<const uint8_t> bytes) {
    const char* home = std::getenv("PENTIMO_HOME");
    const fs::path path = fs::path(home ? home : fs::temp_directory_path().c_str()) / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// An opaque picture of shaded colours, as a PNG.
sys::Expected<std::vector<uint8_t>> shadedPNG(int width, int height) {
    Bitmap bitmap(width, height, PixelFormat::RGBA8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bitmap.pixel(x, y);
            p[0] = uint8_t(x * 3), p[1] = uint8_t(y * 5), p[2] = 40, p[3] = 255;
        }
    return Image::create(std::move(bitmap))->encodePNG();
}

// A road's picture, and how far the process's peak resident size grew
// while it was read (negative where the system keeps no such figure).
struct Measured {
    sys::Expected<ImagePtr> image;
    double growth;
};

Measured readMeasured(const std::function<sys::Expected<ImagePtr>()>& read) {
    const double before = sys::testing::peakResidentBytes(true);
    auto image = read();
    const double after = sys::testing::peakResidentBytes();
    return {std::move(image), before < 0 || after < 0 ? -1.0 : after - before};
}

// A picture of 183 MiB at full size, kept at 2048 pixels a side: on every
// road it is shrunk as its rows are read, never held whole.
TEST(PictureFile, EveryFittingReadShrinksAHugePngAsItIsRead) {
    const auto png = testing::buildClearPng(8000, 6000);
    const fs::path file = writtenFile("huge.png", png);
    const PixelSize fit{2048, 2048};
    const struct {
        const char* road;
        std::function<sys::Expected<ImagePtr>()> read;
    } roads[] = {
        {"bytes, to fit", [&] { return decodePictureToFit(png, fit); }},
        {"file, to fit", [&] { return decodePictureFileToFit(file, fit); }},
        {"file, for a caller that shrinks it", [&] { return decodePictureFileForFit(file, fit); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        const auto [image, growth] = readMeasured(road.read);
        if (growth < 0) GTEST_SKIP() << "no peak resident figure here";
        ASSERT_TRUE(image.ok()) << image.error().description();
        EXPECT_EQ((*image)->pixelWidth(), 2048);
        EXPECT_EQ((*image)->pixelHeight(), 1536);
        EXPECT_LT(growth, 64.0 * (1 << 20)) << "the peak grew by " << growth / (1 << 20) << " MiB";
    }
}

// A small picture carrying 100 MB of text: the file is read as it is
// decoded, so the text is passed over without ever being held, and a file
// that ends inside the pixels is refused as damaged.
TEST(PictureFile, AFilesTextIsPassedOverUnheld) {
    const auto plain = shadedPNG(64, 48);
    ASSERT_TRUE(plain.ok());
    const auto whole = Image::decode(*plain);
    ASSERT_TRUE(whole.ok());
    const std::vector<uint8_t> keyword = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
    const fs::path file =
        writtenFile("text.png", testing::withChunkBefore(*plain, "IDAT", "tEXt", keyword,
                                                         size_t(100) << 20, 'x'));
    const struct {
        const char* road;
        std::function<sys::Expected<ImagePtr>()> read;
    } roads[] = {
        {"to fit",
         [&] {
             return decodePictureFileToFit(file, {64, 64});
         }},
        {"for a caller that shrinks it",
         [&] {
             return decodePictureFileForFit(file, {64, 64});
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        const auto [image, growth] = readMeasured(road.read);
        if (growth < 0) GTEST_SKIP() << "no peak resident figure here";
        ASSERT_TRUE(image.ok()) << image.error().description();
        EXPECT_EQ((*image)->bitmap(), (*whole)->bitmap());
        EXPECT_LT(growth, 16.0 * (1 << 20)) << "the peak grew by " << growth / (1 << 20) << " MiB";
    }
    fs::resize_file(file, fs::file_size(file) - 40);
    const auto cut = decodePictureFileToFit(file, {64, 64});
    ASSERT_FALSE(cut.ok());
    EXPECT_EQ(cut.error().code, int(ImageCodecError::Damaged));
    fs::remove(file);
}

// A picture within the fit comes back pixel for pixel, as a whole read
// gives it.
TEST(PictureFile, APictureWithinTheFitIsReadAsItIs) {
    const auto png = shadedPNG(7, 5);
    ASSERT_TRUE(png.ok());
    const auto whole = Image::decode(*png);
    ASSERT_TRUE(whole.ok());
    const fs::path file = writtenFile("small.png", *png);
    for (const auto& read :
         {decodePictureToFit(*png, {7, 5}), decodePictureFileToFit(file, {64, 64}),
          decodePictureFileForFit(file, {64, 64})}) {
        ASSERT_TRUE(read.ok()) << read.error().description();
        EXPECT_EQ((*read)->bitmap(), (*whole)->bitmap());
    }
}

TEST(PictureFile, BytesThatAreNoPictureOrNoRoomToFitAreRefused) {
    const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
    const auto unknown = decodePictureToFit(text, {64, 64});
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error().code, int(ImageCodecError::UnknownFormat));
    const auto nowhere = decodePictureToFit(testing::buildClearPng(4, 4), {0, 4});
    ASSERT_FALSE(nowhere.ok());
    EXPECT_EQ(nowhere.error().code, int(ImageCodecError::Unsupported));
}

} // namespace
} // namespace gfx
