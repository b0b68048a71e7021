/*
 * Checks Bitmap and Image: adopting a caller's pixel vector, point size against pixel size and
 * scale, one-pixel colour images, PNG and JPEG round trips through decode and decodeFile,
 * quarter-turn rotation, and grey conversion. The helpers read one pixel as bytes matching the
 * bitmap's own format, and build an RGBA bitmap whose channels encode each pixel's position. That
 * way a moved or lost pixel shows up in a comparison.
 */
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace gfx {
namespace {

std::vector<uint8_t> pixel(const Image& image, int x, int y) {
    const uint8_t* p = image.bitmap().pixel(x, y);
    // The result has as many bytes as the format's pixel size, so the helper also reads Grey8
    // images.
    return {p, p + image.bitmap().bytesPerPixel()};
}

// Red holds x and green holds y, while blue mixes both, so at the small sizes used here every
// pixel differs.
Bitmap numbered(int width, int height) {
    Bitmap bitmap(width, height, PixelFormat::RGBA8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bitmap.pixel(x, y);
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x * 16 + y);
            p[3] = 255;
        }
    return bitmap;
}

TEST(Bitmap, AdoptsOnlyPixelsOfExactlyItsSize) {
    std::vector<uint8_t> pixels(3 * 2 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i);
    const uint8_t* storage = pixels.data();
    // The vector must be exactly width · height · bytes per pixel long. Here that is 24 bytes, so
    // a stride of 12 and the last byte at 1 · 12 + 2 · 4 + 3 = 23.
    const Bitmap adopted = Bitmap::adopting(3, 2, PixelFormat::RGBA8, std::move(pixels));
    EXPECT_EQ(adopted.width(), 3);
    EXPECT_EQ(adopted.stride(), 12u);
    // The vector's own storage is kept as the pixel data.
    EXPECT_EQ(adopted.data(), storage);
    EXPECT_EQ(adopted.pixel(2, 1)[3], 23);
    // A 23-byte vector, one short, or a zero width gives an empty bitmap instead.
    EXPECT_TRUE(Bitmap::adopting(3, 2, PixelFormat::RGBA8, std::vector<uint8_t>(23)).isEmpty());
    EXPECT_TRUE(Bitmap::adopting(0, 2, PixelFormat::Grey8, std::vector<uint8_t>()).isEmpty());
    EXPECT_EQ(Bitmap::adopting(3, 2, PixelFormat::Grey8, std::vector<uint8_t>(6, 1)),
              [] {
                  Bitmap grey(3, 2, PixelFormat::Grey8);
                  grey.fill(1);
                  return grey;
              }());
}

TEST(Image, SizeIsInPointsAndBadScalesCountAsOne) {
    // Size is pixels divided by scale: 200 by 100 pixels at scale 2 is 100 by 50 points.
    const ImagePtr image = Image::create(Bitmap(200, 100, PixelFormat::RGBA8), 2.0);
    EXPECT_EQ(image->pixelWidth(), 200);
    EXPECT_EQ(image->pixelHeight(), 100);
    EXPECT_EQ(image->size(), Size(100, 50));
    // Zero, negative and NaN scales all become 1.
    for (double bad : {0.0, -2.0, std::nan("")})
        EXPECT_EQ(Image(Bitmap(4, 4, PixelFormat::Grey8), bad).scale(), 1.0);
}

TEST(Image, ColourImageIsOnePremultipliedPixel) {
    const ImagePtr image = Image::withColor(1.0, 0.5, 0.0, 0.5);
    ASSERT_EQ(image->pixelWidth(), 1);
    ASSERT_EQ(image->pixelHeight(), 1);
    EXPECT_EQ(image->format(), PixelFormat::RGBA8);
    // The colour is stored premultiplied: 1 · 0.5 gives 128 and 0.5 · 0.5 gives 64.
    EXPECT_EQ(pixel(*image, 0, 0), (std::vector<uint8_t>{128, 64, 0, 128}));
    // Out-of-range components are clamped to 0..1, and 0.2 becomes 51. With no alpha given, the
    // pixel comes out opaque.
    EXPECT_EQ(pixel(*Image::withColor(2, -1, 0.2), 0, 0), (std::vector<uint8_t>{255, 0, 51, 255}));
}

TEST(Image, DecodeTellsFormatsApartAndKeepsTheScale) {
    const ImagePtr source = Image::create(numbered(6, 4));
    // decode tells the format from the bytes alone and applies the given scale, so 6 by 4 pixels
    // at scale 2 is 3 by 2 points. PNG is lossless, so the pixels must match exactly.
    auto png = Image::decode(*source->encodePNG(), 2.0);
    ASSERT_TRUE(png.ok());
    EXPECT_EQ((*png)->bitmap(), source->bitmap());
    EXPECT_EQ((*png)->scale(), 2.0);
    EXPECT_EQ((*png)->size(), Size(3, 2));

    // JPEG is lossy, so only the size and the scale are checked.
    auto jpeg = Image::decode(*source->encodeJPEG(0.9), 3.0);
    ASSERT_TRUE(jpeg.ok());
    EXPECT_EQ((*jpeg)->pixelWidth(), 6);
    EXPECT_EQ((*jpeg)->scale(), 3.0);

    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    auto unknown = Image::decode(text);
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error().code, int(ImageCodecError::UnknownFormat));
}

TEST(Image, DecodeFileReadsWhatWasWrittenAndReportsMissingFiles) {
    // The file is written under the directory named by this environment variable, which the test
    // requires.
    const char* home = std::getenv("PENTIMO_HOME");
    ASSERT_NE(home, nullptr);
    const std::filesystem::path path = std::filesystem::path(home) / "picture.png";
    const ImagePtr source = Image::create(numbered(5, 5));
    const std::vector<uint8_t> bytes = *source->encodePNG();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    auto read = Image::decodeFile(path, 2.0);
    ASSERT_TRUE(read.ok()) << read.error().description();
    EXPECT_EQ((*read)->bitmap(), source->bitmap());
    EXPECT_EQ((*read)->scale(), 2.0);

    // A file that does not exist gives FileUnreadable rather than a format error.
    auto missing = Image::decodeFile(path.parent_path() / "absent.png");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, int(ImageCodecError::FileUnreadable));
}

TEST(Image, QuarterTurnsGoClockwiseAndComposeToIdentity) {
    const ImagePtr image = Image::create(numbered(3, 2), 2.0);
    // One clockwise quarter turn makes the 3 by 2 image 2 by 3 and keeps its scale.
    const ImagePtr turned = image->rotated(1);
    ASSERT_EQ(turned->pixelWidth(), 2);
    ASSERT_EQ(turned->pixelHeight(), 3);
    EXPECT_EQ(turned->scale(), 2.0);
    // Clockwise: the old bottom-left corner becomes the top-left one.
    EXPECT_EQ(pixel(*turned, 0, 0), pixel(*image, 0, 1));
    EXPECT_EQ(pixel(*turned, 1, 0), pixel(*image, 0, 0));
    EXPECT_EQ(pixel(*turned, 1, 2), pixel(*image, 2, 0));

    // Turns are taken modulo 4, so −1 matches 3, and 0, 4, −4 and 8 all give the unchanged image.
    EXPECT_EQ(image->rotated(-1)->bitmap(), image->rotated(3)->bitmap());
    EXPECT_EQ(image->rotated(2)->bitmap(), image->rotated(1)->rotated(1)->bitmap());
    for (int turns : {0, 4, -4, 8})
        EXPECT_EQ(image->rotated(turns)->bitmap(), image->bitmap()) << turns;
    EXPECT_EQ(image->rotated(1)->rotated(3)->bitmap(), image->bitmap());
    EXPECT_EQ(image->rotated(2)->rotated(2)->bitmap(), image->bitmap());
    EXPECT_EQ(image->rotated(1)->rotated(1)->rotated(1)->rotated(1)->bitmap(), image->bitmap());

    Bitmap grey(3, 1, PixelFormat::Grey8);
    grey.data()[0] = 1;
    grey.data()[1] = 2;
    grey.data()[2] = 3;
    // A 3 by 1 grey row turns into a 1 by 3 column. With one byte per row, the bytes keep the
    // order 1, 2, 3.
    const ImagePtr column = Image::create(grey)->rotated(1);
    EXPECT_EQ(std::vector<uint8_t>(column->bitmap().data(), column->bitmap().data() + 3),
              (std::vector<uint8_t>{1, 2, 3}));
}

TEST(Image, GreyCopyWeighsTheChannels) {
    const uint8_t colours[][4] = {
        {255, 255, 255, 255}, {255, 0, 0, 255},  {0, 255, 0, 255},
        {0, 0, 255, 255},     {10, 20, 30, 255}, {64, 64, 64, 128},
    };
    // The weights give 76 for red, 150 for green and 29 for blue, which sum to 255. (10, 20, 30)
    // gives 2.99 + 11.74 + 3.42 ≈ 18. Equal channels of 64 stay 64 regardless of alpha.
    const uint8_t expected[] = {255, 76, 150, 29, 18, 64};
    Bitmap bitmap(6, 1, PixelFormat::RGBA8);
    for (int x = 0; x < 6; ++x)
        std::copy_n(colours[x], 4, bitmap.pixel(x, 0));
    const ImagePtr grey = Image::create(std::move(bitmap), 2.0)->greyCopy();
    ASSERT_EQ(grey->format(), PixelFormat::Grey8);
    // The grey copy keeps the source's scale.
    EXPECT_EQ(grey->scale(), 2.0);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(*grey->bitmap().pixel(x, 0), expected[x]) << x;
}

} // namespace
} // namespace gfx
