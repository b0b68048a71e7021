#include "platform/gfx/PictureFile.h"
#include "platform/gfx/JpegCodec.h"
#include "platform/gfx/tests/JpegBuilder.h"
#include "platform/gfx/tests/PngBuilder.h"
#include "platform/sys/testing/PeakResident.h"

#include <fcntl.h>
#include <unistd.h>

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

// An opaque picture of shaded colours.
Bitmap shaded(int width, int height) {
    Bitmap bitmap(width, height, PixelFormat::RGBA8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bitmap.pixel(x, y);
            p[0] = uint8_t(x * 3), p[1] = uint8_t(y * 5), p[2] = 40, p[3] = 255;
        }
    return bitmap;
}

sys::Expected<std::vector<uint8_t>> shadedPNG(int width, int height) {
    return Image::create(shaded(width, height))->encodePNG();
}

// Writes `bytes` at `offset` of an open file.
void writeAt(int descriptor, std::span<const uint8_t> bytes, uint64_t offset) {
    ASSERT_EQ(::pwrite(descriptor, bytes.data(), bytes.size(), off_t(offset)),
              ssize_t(bytes.size()));
}

// `jpeg` with `count` segments of `marker` (a comment, 0xfe, or application
// data, 0xe0 to 0xef) after its start marker, each of 65533 zero bytes left
// as a hole: a file of `count` x 64 KiB that takes little disk.
fs::path sparseJpegWithSegments(const std::string& name, const std::vector<uint8_t>& jpeg,
                                int count, uint8_t marker) {
    const char* home = std::getenv("PENTIMO_HOME");
    const fs::path path = fs::path(home ? home : fs::temp_directory_path().c_str()) / name;
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(descriptor, 0);
    constexpr uint64_t kSegment = 2 + 0xffff;
    writeAt(descriptor, std::span(jpeg).first(2), 0);
    const uint8_t header[] = {0xff, marker, 0xff, 0xff};
    for (int i = 0; i < count; ++i)
        writeAt(descriptor, header, 2 + uint64_t(i) * kSegment);
    writeAt(descriptor, std::span(jpeg).subspan(2), 2 + uint64_t(count) * kSegment);
    ::close(descriptor);
    return path;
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

// Every road that reads a picture file.
struct Road {
    const char* name;
    std::function<sys::Expected<ImagePtr>(const fs::path&)> read;
};

const Road kFileRoads[] = {
    {"whole", [](const fs::path& file) { return Image::decodeFile(file); }},
    {"to fit",
     [](const fs::path& file) {
         return decodePictureFileToFit(file, {64, 64});
     }},
    {"for a caller that shrinks it",
     [](const fs::path& file) {
         return decodePictureFileForFit(file, {64, 64});
     }},
};

// A sparse file of 1 GiB that is no picture is refused from its first
// bytes, having read no more: nothing the size of the file is ever held.
TEST(PictureFile, AFileThatIsNoPictureIsRefusedFromItsFirstBytes) {
    const fs::path file = writtenFile("notapicture.jpg", {});
    fs::resize_file(file, uintmax_t(1) << 30);
    for (const Road& road : kFileRoads) {
        SCOPED_TRACE(road.name);
        const auto [image, growth] = readMeasured([&] { return road.read(file); });
        ASSERT_FALSE(image.ok());
        EXPECT_EQ(image.error().code, int(ImageCodecError::UnknownFormat));
        EXPECT_NE(image.error().description().find("neither a PNG nor a JPEG picture"),
                  std::string::npos)
            << image.error().description();
        if (growth >= 0) {
            EXPECT_LT(growth, 4.0 * (1 << 20))
                << "the peak grew by " << growth / (1 << 20) << " MiB";
        }
    }
    // Past the largest file a picture is read from: refused unread, as before.
    fs::resize_file(file, (uintmax_t(1) << 30) + 1);
    const auto tooBig = Image::decodeFile(file);
    ASSERT_FALSE(tooBig.ok());
    EXPECT_EQ(tooBig.error().code, int(ImageCodecError::TooLarge));
    fs::remove(file);
}

// A small JPEG carrying 100 MB of comments or application data: the file is
// read as it is decoded, a buffer at a time, and the segments are stepped
// over without ever being held, on every road; bytes already held do not
// have their application data copied either. A file that ends inside the
// padding or the pixels is refused as damaged.
TEST(PictureFile, AJpegsCommentsAndApplicationDataArePassedOverUnheld) {
    const auto jpeg = encodeJPEG(shaded(64, 48), 0.9);
    ASSERT_TRUE(jpeg.ok());
    const auto whole = decodeJPEG(*jpeg);
    ASSERT_TRUE(whole.ok());
    for (const uint8_t marker : {uint8_t(0xfe), uint8_t(0xe1)}) {
        SCOPED_TRACE(marker == 0xfe ? "comments" : "application data");
        const fs::path file = sparseJpegWithSegments("padded.jpg", *jpeg, 1600, marker);
        for (const Road& road : kFileRoads) {
            SCOPED_TRACE(road.name);
            const auto [image, growth] = readMeasured([&] { return road.read(file); });
            ASSERT_TRUE(image.ok()) << image.error().description();
            EXPECT_EQ((*image)->bitmap(), *whole);
            if (growth >= 0) {
                EXPECT_LT(growth, 16.0 * (1 << 20))
                    << "the peak grew by " << growth / (1 << 20) << " MiB";
            }
        }
        // Cut inside the pixels, then inside the padding.
        for (const uintmax_t kept : {fs::file_size(file) - 100, uintmax_t(1) << 20}) {
            fs::resize_file(file, kept);
            const auto cut = decodePictureFileToFit(file, {64, 64});
            ASSERT_FALSE(cut.ok());
            EXPECT_EQ(cut.error().code, int(ImageCodecError::Damaged)) << cut.error().description();
        }
        fs::remove(file);
    }
    const auto held = testing::withPadding(*jpeg, size_t(100) << 20, 0xe1);
    const double before = sys::testing::peakResidentBytes(true);
    const auto decoded = decodeJPEG(held);
    const double after = sys::testing::peakResidentBytes();
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    EXPECT_EQ(*decoded, *whole);
    if (before >= 0 && after >= 0) {
        EXPECT_LT(after - before, 16.0 * (1 << 20))
            << "the peak grew by " << (after - before) / (1 << 20) << " MiB";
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
