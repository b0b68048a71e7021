#include "platform/gfx/JpegCodec.h"
#include "platform/gfx/JpegScans.h"
#include "platform/gfx/tests/JpegBuilder.h"
#include "platform/gfx/tests/NoisePicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace gfx {
namespace {

Bitmap gradient(int width, int height) {
    Bitmap bitmap(width, height, PixelFormat::RGBA8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bitmap.pixel(x, y);
            p[0] = uint8_t(x * 255 / (width - 1));
            p[1] = uint8_t(y * 255 / (height - 1));
            p[2] = uint8_t(128 + (x - y) / 4);
            p[3] = 255;
        }
    }
    return bitmap;
}

struct Difference {
    double mean = 0;
    int largest = 0;
};

Difference compare(const Bitmap& a, const Bitmap& b, int channels) {
    Difference d;
    long total = 0, count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int c = 0; c < channels; ++c) {
                const int delta = std::abs(a.pixel(x, y)[c] - b.pixel(x, y)[c]);
                total += delta;
                ++count;
                d.largest = std::max(d.largest, delta);
            }
    d.mean = double(total) / double(count);
    return d;
}

TEST(JpegRoundTrip, SmoothColourComesBackWithinTolerance) {
    const Bitmap source = gradient(64, 48);
    auto encoded = encodeJPEG(source, 0.9);
    ASSERT_TRUE(encoded.ok());
    auto decoded = decodeJPEG(*encoded);
    ASSERT_TRUE(decoded.ok()) << decoded.error().description();
    ASSERT_EQ(decoded->format(), PixelFormat::RGBA8);
    ASSERT_EQ(decoded->width(), 64);
    ASSERT_EQ(decoded->height(), 48);
    const Difference d = compare(source, *decoded, 4);
    EXPECT_LT(d.mean, 2.0);
    EXPECT_LE(d.largest, 12);
}

// One-pixel stripes of red and blue: halved colour smears them into
// purple, full colour keeps them apart.
TEST(JpegRoundTrip, FullColourKeepsOnePixelColourDetail) {
    Bitmap stripes(32, 32, PixelFormat::RGBA8);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = stripes.pixel(x, y);
            p[0] = x % 2 ? 0 : 220;
            p[1] = 40;
            p[2] = x % 2 ? 220 : 0;
            p[3] = 255;
        }
    auto halved = encodeJPEG(stripes, 0.95);
    auto full = encodeJPEG(stripes, 0.95, JPEGChroma::Full);
    ASSERT_TRUE(halved.ok() && full.ok());
    const Difference smeared = compare(stripes, *decodeJPEG(*halved), 3);
    const Difference kept = compare(stripes, *decodeJPEG(*full), 3);
    EXPECT_GT(smeared.mean, 20.0);
    EXPECT_LT(kept.mean, 6.0);
}

TEST(JpegRoundTrip, GreyStaysGreyWhenAsked) {
    Bitmap grey(32, 16, PixelFormat::Grey8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            *grey.pixel(x, y) = uint8_t(x * 8);
    auto encoded = encodeJPEG(grey, 0.95);
    ASSERT_TRUE(encoded.ok());
    auto kept = decodeJPEG(*encoded, GreyDecoding::KeepGrey);
    ASSERT_TRUE(kept.ok());
    ASSERT_EQ(kept->format(), PixelFormat::Grey8);
    EXPECT_LE(compare(grey, *kept, 1).largest, 4);

    auto expanded = decodeJPEG(*encoded);
    ASSERT_TRUE(expanded.ok());
    ASSERT_EQ(expanded->format(), PixelFormat::RGBA8);
    const uint8_t* p = expanded->pixel(16, 8);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
    EXPECT_EQ(p[3], 255);
}

TEST(JpegEncode, TranslucentPixelsAreWrittenAsTheyShowOverBlack) {
    Bitmap bitmap(16, 16, PixelFormat::RGBA8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = bitmap.pixel(x, y);
            p[0] = 100; // premultiplied: straight 200 at alpha 128
            p[3] = 128;
        }
    auto decoded = decodeJPEG(*encodeJPEG(bitmap, 1.0));
    ASSERT_TRUE(decoded.ok());
    const uint8_t* p = decoded->pixel(8, 8);
    EXPECT_NEAR(p[0], 100, 2);
    EXPECT_NEAR(p[1], 0, 2);
    EXPECT_EQ(p[3], 255);
}

TEST(JpegEncode, LowerQualityGivesFewerBytesAndOddValuesAreClamped) {
    const Bitmap source = gradient(128, 128);
    const size_t low = encodeJPEG(source, 0.1)->size();
    const size_t high = encodeJPEG(source, 0.95)->size();
    EXPECT_LT(low, high);
    EXPECT_EQ(encodeJPEG(source, -3)->size(), encodeJPEG(source, 0.0)->size());
    EXPECT_EQ(encodeJPEG(source, 7)->size(), encodeJPEG(source, 1.0)->size());
    EXPECT_TRUE(encodeJPEG(source, std::nan(""))->size() > 0);
    EXPECT_EQ(encodeJPEG(Bitmap(4, 4, PixelFormat::Alpha8), 0.5).error().code,
              int(ImageCodecError::Unsupported));
}

// Writes the picture size into the start-of-frame segment.
std::vector<uint8_t> withFrameSize(std::vector<uint8_t> bytes, uint16_t width, uint16_t height) {
    for (size_t i = 2; i + 8 < bytes.size(); ++i) {
        const uint8_t marker = bytes[i + 1];
        // Baseline, extended and progressive frames, Huffman or arithmetic.
        if (bytes[i] == 0xff && (marker == 0xc0 || marker == 0xc1 || marker == 0xc2 ||
                                 marker == 0xc9 || marker == 0xca)) {
            bytes[i + 5] = uint8_t(height >> 8);
            bytes[i + 6] = uint8_t(height);
            bytes[i + 7] = uint8_t(width >> 8);
            bytes[i + 8] = uint8_t(width);
            return bytes;
        }
    }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

std::vector<uint8_t> truncated(std::vector<uint8_t> bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

TEST(JpegDecode, DamagedOrOversizedDataAnswersAnError) {
    const std::vector<uint8_t> good = *encodeJPEG(gradient(40, 40), 0.8);
    ASSERT_TRUE(decodeJPEG(good).ok());
    std::vector<uint8_t> garbage(good.begin(), good.begin() + 3);
    garbage.resize(200, 'x');
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ImageCodecError code;
    };
    const Case cases[] = {
        {"empty", {}, ImageCodecError::Damaged},
        {"start marker only", truncated(good, 3), ImageCodecError::Damaged},
        {"cut inside the tables", truncated(good, 60), ImageCodecError::Damaged},
        {"cut inside the scan", truncated(good, good.size() / 2), ImageCodecError::Damaged},
        {"no end marker", truncated(good, good.size() - 2), ImageCodecError::Damaged},
        {"not a JPEG", {0x89, 'P', 'N', 'G'}, ImageCodecError::Damaged},
        {"garbage after the signature", garbage, ImageCodecError::Damaged},
        {"zero width", withFrameSize(good, 0, 40), ImageCodecError::Damaged},
        {"wider than 16384", withFrameSize(good, 16385, 40), ImageCodecError::TooLarge},
        {"more than 256 megapixels", withFrameSize(good, 16384, 16384), ImageCodecError::TooLarge},
        {"more pixels than its bytes can hold", withFrameSize(good, 4000, 4000),
         ImageCodecError::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = decodeJPEG(c.bytes);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error().domain, kImageCodecErrorDomain);
        EXPECT_EQ(decoded.error().code, int(c.code)) << decoded.error().description();
        if (c.code == ImageCodecError::TooLarge) {
            EXPECT_NE(decoded.error().description().find("picture too large"), std::string::npos)
                << decoded.error().description();
        }
    }
}

// A caller that shrinks pictures to a size gets large JPEGs decoded at
// libjpeg's reduced scales: never smaller than the shrunk picture needs.
TEST(JpegDecode, LargePicturesAreDecodedStraightAtAReducedScale) {
    const Bitmap source = gradient(256, 128);
    const auto encoded = *encodeJPEG(source, 0.95);
    struct Case {
        int fitWidth, fitHeight;
        int width, height;
    };
    const Case cases[] = {
        {0, 0, 256, 128},     // no size asked: full size
        {256, 256, 256, 128}, // fits already
        {200, 200, 256, 128}, // less than twice too large
        {100, 100, 128, 64},  // shrunk to 100 x 50: half scale covers it
        {64, 64, 64, 32},     // a quarter exactly
        {20, 20, 32, 16},     // an eighth at most
        {512, 16, 32, 16},    // the tighter side decides
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fitWidth) + " x " + std::to_string(c.fitHeight));
        auto decoded = decodeJPEG(encoded, GreyDecoding::ExpandToRGBA, {},
                                  ReducedDecoding{c.fitWidth, c.fitHeight});
        ASSERT_TRUE(decoded.ok()) << decoded.error().description();
        EXPECT_EQ(decoded->width(), c.width);
        EXPECT_EQ(decoded->height(), c.height);
        const Difference d = compare(gradient(c.width, c.height), *decoded, 2);
        EXPECT_LT(d.mean, 4.0) << "the same picture, smaller";
    }
    // A picture that declares 16000 x 16000 and holds a few bytes: refused
    // from its header, however small it is to be decoded.
    auto bomb = decodeJPEG(withFrameSize(encoded, 16000, 16000), GreyDecoding::ExpandToRGBA, {},
                           ReducedDecoding{2048, 2048});
    ASSERT_FALSE(bomb.ok());
    EXPECT_EQ(bomb.error().code, int(ImageCodecError::TooLarge));
}

std::vector<uint8_t> seed(const char* name) {
    std::ifstream in(std::filesystem::path(PENTIMO_IMAGE_SEEDS_DIR) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A picture whose coded data stops before its declared rows is refused,
// whether it is read row by row (baseline), scan by scan (progressive) or
// arithmetic-coded, and whether it is asked for whole or reduced.
TEST(JpegDecode, PicturesWhoseDataEndsEarlyAreRefusedWhateverTheirCoding) {
    // Noise, so that every row of the strip costs its bytes.
    const auto strip = *encodeJPEG(testing::noiseBitmap(256, 16), 0.95);
    const auto arithmetic = seed("arithmetic-progressive-16000.jpg");
    ASSERT_EQ(arithmetic.size(), 173u);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ImageCodecError code;
    };
    const Case cases[] = {
        // Real rows for 16 of the 16000 it declares; its bytes could not
        // hold the rest.
        {"a strip declaring 16000 x 16000", seed("strip-declaring-16000.jpg"),
         ImageCodecError::TooLarge},
        // Within what its bytes could hold, refused where the rows stop.
        {"a strip declaring 16 times its rows", withFrameSize(strip, 256, 256),
         ImageCodecError::Damaged},
        // 173 bytes of an arithmetic-coded progressive picture of 80
        // megapixels: its one scan is a late one, and no component ever had
        // its first. Refused from its markers, before the decoder takes
        // memory for the picture, whatever else the file carries.
        {"an arithmetic progressive picture of 80 megapixels", arithmetic,
         ImageCodecError::Damaged},
        {"the same with 510 KB of comments", testing::withPadding(arithmetic, 510 << 10),
         ImageCodecError::Damaged},
        {"the same at 16 x 16", withFrameSize(arithmetic, 16, 16), ImageCodecError::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const ReducedDecoding reduced : {ReducedDecoding{}, ReducedDecoding{64, 64}}) {
            auto decoded = decodeJPEG(c.bytes, GreyDecoding::ExpandToRGBA, {}, reduced);
            ASSERT_FALSE(decoded.ok()) << decoded->width() << " x " << decoded->height();
            EXPECT_EQ(decoded.error().code, int(c.code)) << decoded.error().description();
        }
    }
    // Sound pictures of both kinds still decode.
    EXPECT_TRUE(decodeJPEG(strip).ok());
    auto progressive = decodeJPEG(seed("progressive.jpg"));
    EXPECT_TRUE(progressive.ok()) << progressive.error().description();
}

// Arithmetic-coded data may end before its last blocks: the decoder reads
// zeros past it, and an encoder leaves out the zero bytes that end its
// data. A small picture's data under a frame that declares more rows and
// columns ends long before them: what the decoder would make up there is
// refused as damaged, whole or reduced (colours out of nothing, or, where
// the made-up data holds a code no encoder writes, flat grey). A sound
// picture whose last rows are one flat colour ends its data where they
// start, and decodes, restart markers or not.
TEST(JpegDecode, ArithmeticDataThatEndsEarlyIsRefusedUnlessWhatFollowsIsFlat) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const auto small = testing::buildJpeg({.width = 16, .height = 16, .arithmetic = true});
    const auto noisy =
        testing::buildJpeg({.width = 16, .height = 16, .noisyRows = 16, .arithmetic = true});
    const Case refused[] = {
        {"a flat 16 x 16 picture declaring 512 x 512", withFrameSize(small, 512, 512)},
        {"a 16 x 16 picture of noise declaring 512 x 512", withFrameSize(noisy, 512, 512)},
        {"the same with 510 KB of comments",
         testing::withPadding(withFrameSize(noisy, 512, 512), 510 << 10)},
        {"the same declaring 16 x 512", withFrameSize(noisy, 16, 512)},
        // 275 bytes declaring 256 x 256, whose made-up data holds a bad code.
        {"a picture that ends in grey", seed("arithmetic-ends-early-grey.jpg")},
    };
    const ReducedDecoding scales[] = {{}, {64, 64}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        for (const ReducedDecoding& reduced : scales) {
            auto decoded = decodeJPEG(c.bytes, GreyDecoding::ExpandToRGBA, {}, reduced);
            ASSERT_FALSE(decoded.ok()) << decoded->width() << " x " << decoded->height();
            EXPECT_EQ(decoded.error().code, int(ImageCodecError::Damaged))
                << decoded.error().description();
        }
    }
    for (const int restartRows : {0, 1}) {
        SCOPED_TRACE(restartRows ? "restart markers on every row of blocks" : "no restarts");
        for (const int noisyRows : {100, 256}) {
            SCOPED_TRACE(std::to_string(noisyRows) + " rows of noise of 256");
            const auto jpeg = testing::buildJpeg({.width = 256,
                                                  .height = 256,
                                                  .noisyRows = noisyRows,
                                                  .arithmetic = true,
                                                  .restartRows = restartRows});
            for (const ReducedDecoding& reduced : scales) {
                auto decoded = decodeJPEG(jpeg, GreyDecoding::ExpandToRGBA, {}, reduced);
                ASSERT_TRUE(decoded.ok()) << decoded.error().description();
                EXPECT_EQ(decoded->width(), reduced.fitWidth ? 64 : 256);
                if (noisyRows == 256) continue;
                const uint8_t* p = decoded->pixel(decoded->width() - 1, decoded->height() - 1);
                EXPECT_NEAR(p[0], 200, 3);
                EXPECT_NEAR(p[1], 120, 3);
                EXPECT_NEAR(p[2], 40, 3);
            }
        }
    }
}

// What a picture's bytes could hold is counted in its coded data alone:
// comments and application data, however large, hold no pixels.
TEST(JpegDecode, TheSizeCheckCountsOnlyTheCodedData) {
    const auto good = *encodeJPEG(gradient(40, 40), 0.8);
    const auto declaring = withFrameSize(good, 4000, 4000);
    struct Case {
        const char* name;
        uint8_t marker;
    };
    const Case cases[] = {{"comments", 0xfe}, {"application data", 0xe2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto refused = decodeJPEG(testing::withPadding(declaring, 510 << 10, c.marker));
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().code, int(ImageCodecError::TooLarge))
            << refused.error().description();
        EXPECT_NE(refused.error().description().find("bytes of coded data"), std::string::npos)
            << refused.error().description();
        auto sound = decodeJPEG(testing::withPadding(good, 510 << 10, c.marker));
        ASSERT_TRUE(sound.ok()) << sound.error().description();
        EXPECT_LT(compare(gradient(40, 40), *sound, 3).mean, 3.0);
    }
}

// Every 8 x 8 block of every component costs Huffman-coded data a bit: a
// picture with three full-size components needs three times the bytes of a
// grey one of its size.
TEST(JpegDecode, TheSizeCheckCountsTheBlocksOfEveryComponent) {
    const auto full = *encodeJPEG(gradient(40, 40), 0.8, JPEGChroma::Full);
    const uint64_t coded = readJpegScans(full).codedBytes;
    // Four blocks of one component per byte: within what the bytes could
    // hold for a grey picture, not for three components.
    const auto side = uint16_t(8 * std::sqrt(4.0 * double(coded)));
    auto refused = decodeJPEG(withFrameSize(full, side, side));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, int(ImageCodecError::TooLarge))
        << side << " x " << side << ": " << refused.error().description();
}

// Arithmetic coding spends next to nothing on a flat picture (a few bytes
// for millions of pixels): such a picture is legal and decodes, in one
// scan or several, whole or reduced.
TEST(JpegDecode, FlatArithmeticPicturesDecodeHoweverFewTheirBytes) {
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "sequential");
        const auto jpeg = testing::buildJpeg(
            {.width = 2048, .height = 1536, .arithmetic = true, .progressive = progressive});
        ASSERT_LT(jpeg.size() * 64 * 8, 2048u * 1536u) << "fewer bytes than a Huffman picture";
        for (const ReducedDecoding reduced : {ReducedDecoding{}, ReducedDecoding{256, 256}}) {
            auto decoded = decodeJPEG(jpeg, GreyDecoding::ExpandToRGBA, {}, reduced);
            ASSERT_TRUE(decoded.ok()) << decoded.error().description();
            EXPECT_EQ(decoded->width(), reduced.fitWidth ? 256 : 2048);
            EXPECT_EQ(decoded->height(), reduced.fitWidth ? 192 : 1536);
            const uint8_t* p = decoded->pixel(decoded->width() - 1, decoded->height() - 1);
            EXPECT_NEAR(p[0], 200, 3);
            EXPECT_NEAR(p[1], 120, 3);
            EXPECT_NEAR(p[2], 40, 3);
        }
    }
}

} // namespace
} // namespace gfx
