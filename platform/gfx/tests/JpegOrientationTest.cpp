#include "platform/gfx/JpegCodec.h"
#include "platform/gfx/Rotate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// Photos taken with the camera turned are stored as the sensor saw them,
// with an EXIF orientation saying how to show them; every caller of the
// decoder gets them upright.

namespace gfx {
namespace {

constexpr uint8_t kRed[] = {255, 0, 0}, kGreen[] = {0, 255, 0}, kBlue[] = {0, 0, 255};

// The picture as it is meant to be seen: 32 × 16, red on the left, green
// top right, blue bottom right, in blocks the JPEG keeps clean.
Bitmap upright() {
    Bitmap bitmap(32, 16, PixelFormat::RGBA8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t* colour = x < 16 ? kRed : y < 8 ? kGreen : kBlue;
            std::memcpy(bitmap.pixel(x, y), colour, 3);
            bitmap.pixel(x, y)[3] = 255;
        }
    return bitmap;
}

Bitmap mirroredLeftRight(const Bitmap& source) {
    Bitmap out(source.width(), source.height(), source.format());
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            std::memcpy(out.pixel(x, y), source.pixel(source.width() - 1 - x, y), 4);
    return out;
}

Bitmap mirroredTopBottom(const Bitmap& source) {
    return rotateQuarterTurns(mirroredLeftRight(source), 2);
}

// What a camera stores for each orientation value, made from the upright
// picture by the turn or mirror that the value undoes.
Bitmap storedFor(int orientation) {
    const Bitmap picture = upright();
    switch (orientation) {
    case 2:
        return mirroredLeftRight(picture);
    case 3:
        return rotateQuarterTurns(picture, 2);
    case 4:
        return mirroredTopBottom(picture);
    case 5:
        return mirroredLeftRight(rotateQuarterTurns(picture, 1)); // transposed
    case 6:
        return rotateQuarterTurns(picture, -1); // shown turned clockwise
    case 7:
        return mirroredTopBottom(rotateQuarterTurns(picture, 1)); // transversed
    case 8:
        return rotateQuarterTurns(picture, 1); // shown turned anticlockwise
    default:
        return picture;
    }
}

void put16(std::vector<uint8_t>& out, uint16_t value, bool bigEndian) {
    out.push_back(uint8_t(bigEndian ? value >> 8 : value));
    out.push_back(uint8_t(bigEndian ? value : value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value, bool bigEndian) {
    put16(out, uint16_t(bigEndian ? value >> 16 : value), bigEndian);
    put16(out, uint16_t(bigEndian ? value : value >> 16), bigEndian);
}

// An APP1 Exif segment whose first image directory holds a software name
// and the orientation, spliced in right after the start marker.
std::vector<uint8_t> withOrientation(const std::vector<uint8_t>& jpeg, int orientation,
                                     bool bigEndian) {
    std::vector<uint8_t> tiff;
    tiff.push_back(bigEndian ? 'M' : 'I');
    tiff.push_back(bigEndian ? 'M' : 'I');
    put16(tiff, 42, bigEndian);
    put32(tiff, 8, bigEndian);
    put16(tiff, 2, bigEndian); // two entries
    // Software (ASCII, 4 bytes inline): an entry before the one looked for.
    put16(tiff, 0x0131, bigEndian);
    put16(tiff, 2, bigEndian);
    put32(tiff, 4, bigEndian);
    for (const uint8_t byte : {'t', 'e', 's', '\0'})
        tiff.push_back(byte);
    put16(tiff, 0x0112, bigEndian);
    put16(tiff, 3, bigEndian); // SHORT
    put32(tiff, 1, bigEndian);
    put16(tiff, uint16_t(orientation), bigEndian);
    put16(tiff, 0, bigEndian);
    put32(tiff, 0, bigEndian); // no next directory
    std::vector<uint8_t> payload = {'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), tiff.begin(), tiff.end());
    const size_t length = payload.size() + 2;
    std::vector<uint8_t> out;
    out.reserve(jpeg.size() + length + 2);
    for (const uint8_t byte :
         {jpeg[0], jpeg[1], uint8_t(0xff), uint8_t(0xe1), uint8_t(length >> 8), uint8_t(length)})
        out.push_back(byte);
    for (const uint8_t byte : payload)
        out.push_back(byte);
    for (size_t i = 2; i < jpeg.size(); ++i)
        out.push_back(jpeg[i]);
    return out;
}

bool near(const uint8_t* pixel, const uint8_t* colour) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(pixel[c] - colour[c]) > 40) return false;
    return true;
}

TEST(JpegOrientation, EveryOrientationValueDecodesUpright) {
    for (const bool bigEndian : {false, true}) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(std::string(bigEndian ? "big-endian " : "little-endian ") +
                         std::to_string(orientation));
            const Bitmap stored = storedFor(orientation);
            auto encoded = encodeJPEG(stored, 1.0, JPEGChroma::Full);
            ASSERT_TRUE(encoded.ok());
            auto decoded = decodeJPEG(withOrientation(*encoded, orientation, bigEndian));
            ASSERT_TRUE(decoded.ok()) << decoded.error().description();
            ASSERT_EQ(decoded->width(), 32);
            ASSERT_EQ(decoded->height(), 16);
            // The middle of each block.
            EXPECT_TRUE(near(decoded->pixel(4, 4), kRed));
            EXPECT_TRUE(near(decoded->pixel(4, 12), kRed));
            EXPECT_TRUE(near(decoded->pixel(28, 4), kGreen));
            EXPECT_TRUE(near(decoded->pixel(28, 12), kBlue));
        }
    }
}

TEST(JpegOrientation, UnknownOrDamagedTagsLeaveThePictureAsStored) {
    auto encoded = encodeJPEG(upright(), 1.0, JPEGChroma::Full);
    ASSERT_TRUE(encoded.ok());
    std::vector<uint8_t> cut = withOrientation(*encoded, 6, false);
    // The first directory said to lie past the segment's end.
    cut[2 + 4 + 6 + 4] = 0xff;
    cut[2 + 4 + 6 + 5] = 0xff;
    for (const auto& bytes :
         {withOrientation(*encoded, 0, false), withOrientation(*encoded, 9, true), cut}) {
        auto decoded = decodeJPEG(bytes);
        ASSERT_TRUE(decoded.ok()) << decoded.error().description();
        EXPECT_EQ(decoded->width(), 32);
        EXPECT_TRUE(near(decoded->pixel(4, 4), kRed));
        EXPECT_TRUE(near(decoded->pixel(28, 12), kBlue));
    }
}

} // namespace
} // namespace gfx
