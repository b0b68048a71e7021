/*
 * Checks the PNG reader and writer against files assembled byte by byte with the test builder. It
 * covers every colour type and bit depth decoding to premultiplied RGBA8 or Grey8, exact round
 * trips through encodePNG, and coded errors for damaged, truncated or oversized input. It also
 * checks that decodePNGToFit, which reduces while reading, matches reducing the whole decode. Each
 * PngSpec lists, in order, width, height, bit depth, colour type, rows of pixel bytes, palette and
 * transparency data. pixelsOf flattens any result so that bitmaps compare as byte vectors.
 */
#include "platform/gfx/PngCodec.h"

#include "platform/gfx/tests/PngBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gfx {
namespace {

using testing::buildPng;
using testing::PngSpec;

// Copies only width times bytesPerPixel bytes of each row, so any bytes past a row's pixels never
// enter a comparison.
std::vector<uint8_t> pixelsOf(const Bitmap& bitmap) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < bitmap.height(); ++y)
        bytes.insert(bytes.end(), bitmap.row(y),
                     bitmap.row(y) + size_t(bitmap.width()) * bitmap.bytesPerPixel());
    return bytes;
}

// One decoding case: the file to build, the grey option passed to decodePNG, and the format and
// pixel bytes the result must have.
struct DecodeCase {
    const char* name;
    PngSpec layout;
    GreyDecoding grey;
    PixelFormat format;
    std::vector<uint8_t> expected; // every pixel, rows in order
};

TEST(PngDecode, EveryColourTypeAndDepthBecomesPremultipliedBytes) {
    // Worked values: 1-bit 101 gives white, black, white; 2-bit levels 0 to 3 scale by 85; 16-bit
    // 0x8080 gives 128; key 9 makes that grey pixel fully transparent, which Grey8 cannot hold, so
    // RGBA8 comes back; grey 200 under alpha 128 is 200 × 128 / 255 ≈ 100.4, so 100; red 128 under
    // alpha 51 is 25.6, so 26, and alpha 0 zeroes the colour; palette indices 0, 1, 2 give red,
    // green made clear by its entry 0, and blue, which has no entry and stays opaque.
    const DecodeCase cases[] = {
        {"grey 1-bit",
         {3, 1, 1, 0, {{0b10100000}}, {}, {}},
         GreyDecoding::ExpandToRGBA,
         PixelFormat::RGBA8,
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"grey 2-bit kept grey",
         {4, 1, 2, 0, {{0b00011011}}, {}, {}},
         GreyDecoding::KeepGrey,
         PixelFormat::Grey8,
         {0, 85, 170, 255}},
        {"grey 8-bit kept grey",
         {2, 2, 8, 0, {{0, 7}, {128, 255}}, {}, {}},
         GreyDecoding::KeepGrey,
         PixelFormat::Grey8,
         {0, 7, 128, 255}},
        {"grey 16-bit rounded to 8",
         {3, 1, 16, 0, {{0x00, 0x00, 0x80, 0x80, 0xff, 0xff}}, {}, {}},
         GreyDecoding::KeepGrey,
         PixelFormat::Grey8,
         {0, 128, 255}},
        {"grey with a transparent key is never kept grey",
         {2, 1, 8, 0, {{9, 200}}, {}, {0, 9}},
         GreyDecoding::KeepGrey,
         PixelFormat::RGBA8,
         {0, 0, 0, 0, 200, 200, 200, 255}},
        {"grey and alpha",
         {1, 1, 8, 4, {{200, 128}}, {}, {}},
         GreyDecoding::KeepGrey,
         PixelFormat::RGBA8,
         {100, 100, 100, 128}},
        {"RGB gets opaque alpha",
         {1, 1, 8, 2, {{10, 20, 30}}, {}, {}},
         GreyDecoding::ExpandToRGBA,
         PixelFormat::RGBA8,
         {10, 20, 30, 255}},
        {"RGBA premultiplied with rounding",
         {2, 1, 8, 6, {{255, 128, 1, 51, 9, 9, 9, 0}}, {}, {}},
         GreyDecoding::ExpandToRGBA,
         PixelFormat::RGBA8,
         {51, 26, 0, 51, 0, 0, 0, 0}},
        {"RGBA 16-bit",
         {1, 1, 16, 6, {{0xff, 0xff, 0x00, 0x00, 0x80, 0x80, 0xff, 0xff}}, {}, {}},
         GreyDecoding::ExpandToRGBA,
         PixelFormat::RGBA8,
         {255, 0, 128, 255}},
        {"palette 2-bit with transparency",
         {3, 1, 2, 3, {{0b00011000}}, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {255, 0}},
         GreyDecoding::ExpandToRGBA,
         PixelFormat::RGBA8,
         {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 255}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = decodePNG(buildPng(c.layout), c.grey);
        // An ASSERT ends the whole test on the first failing case, with the codec's description,
        // before the result is dereferenced below.
        ASSERT_TRUE(decoded.ok()) << decoded.error().description();
        EXPECT_EQ(decoded->format(), c.format);
        EXPECT_EQ(decoded->width(), int(c.layout.width));
        EXPECT_EQ(decoded->height(), int(c.layout.height));
        EXPECT_EQ(pixelsOf(*decoded), c.expected);
    }
}

// Every valid premultiplied pixel (no colour above its alpha) survives
// unpremultiplied writing and premultiplied reading byte for byte.
TEST(PngRoundTrip, EveryValidPremultipliedPixelIsExact) {
    // Row a holds alpha a across every x, each colour clamped to at most a, so the picture covers
    // every alpha with colours from 0 up to it, all valid premultiplied values.
    Bitmap bitmap(256, 256, PixelFormat::RGBA8);
    for (int a = 0; a < 256; ++a) {
        for (int x = 0; x < 256; ++x) {
            uint8_t* p = bitmap.pixel(x, a);
            p[0] = uint8_t(std::min(x, a));
            p[1] = uint8_t(std::min(x / 2 + 64, a));
            p[2] = uint8_t(std::min(255 - x, a));
            p[3] = uint8_t(a);
        }
    }
    // The fast setting changes the file's size, never its pixels.
    for (const PNGEffort effort : {PNGEffort::Smallest, PNGEffort::Fast}) {
        // Each effort is encoded and decoded on its own, and its bytes must equal the source
        // exactly.
        auto encoded = encodePNG(bitmap, effort);
        ASSERT_TRUE(encoded.ok());
        auto decoded = decodePNG(*encoded);
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(pixelsOf(*decoded), pixelsOf(bitmap));
    }
}

// Straight colours are exact where alpha is 255; under partial alpha the
// premultiplied bytes are what is kept, so a second round trip changes
// nothing further.
TEST(PngRoundTrip, StraightColoursUnderPartialAlphaSettleAfterOneTrip) {
    // Three straight pixels: opaque, under alpha 3 and under alpha 100. Under alpha 3, 17, 99 and
    // 201 premultiply to 0, 1 and 2 (17 × 3 / 255 ≈ 0.2), so their straight values cannot return;
    // only the premultiplied bytes must survive the second trip.
    PngSpec layout{3, 1, 8, 6, {{17, 99, 201, 255, 17, 99, 201, 3, 250, 251, 252, 100}}, {}, {}};
    auto first = decodePNG(buildPng(layout));
    ASSERT_TRUE(first.ok());
    auto written = encodePNG(*first);
    ASSERT_TRUE(written.ok());
    auto second = decodePNG(*written);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(pixelsOf(*second), pixelsOf(*first));
    // Pixel (0, 0) is opaque, so its straight colour comes back unchanged after both trips.
    const uint8_t* opaque = second->pixel(0, 0);
    EXPECT_EQ((std::vector<uint8_t>{opaque[0], opaque[1], opaque[2], opaque[3]}),
              (std::vector<uint8_t>{17, 99, 201, 255}));
}

TEST(PngRoundTrip, GreyIsExactAndPaddedRowsAreWrittenTight) {
    // Five grey pixels per row in a bitmap made with a row argument of 16; pixelsOf compares only
    // the five pixel bytes of each row.
    Bitmap grey(5, 3, PixelFormat::Grey8, 16);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            *grey.pixel(x, y) = uint8_t(x * 50 + y);
    auto encoded = encodePNG(grey);
    ASSERT_TRUE(encoded.ok());
    auto decoded = decodePNG(*encoded, GreyDecoding::KeepGrey);
    ASSERT_TRUE(decoded.ok());
    ASSERT_EQ(decoded->format(), PixelFormat::Grey8);
    EXPECT_EQ(pixelsOf(*decoded), pixelsOf(grey));

    // Without KeepGrey the same file reads as RGBA8: pixel (4, 2) held 4 × 50 + 2 = 202, which
    // becomes colour 202 with alpha 255.
    auto expanded = decodePNG(*encoded);
    ASSERT_TRUE(expanded.ok());
    EXPECT_EQ(expanded->format(), PixelFormat::RGBA8);
    const uint8_t* p = expanded->pixel(4, 2);
    EXPECT_EQ(p[0], 202);
    EXPECT_EQ(p[3], 255);
}

TEST(PngEncode, RefusesWhatItCannotWrite) {
    // An Alpha8 bitmap and a bitmap of zero width both answer Unsupported instead of a file.
    EXPECT_EQ(encodePNG(Bitmap(2, 2, PixelFormat::Alpha8)).error().code,
              int(ImageCodecError::Unsupported));
    EXPECT_EQ(encodePNG(Bitmap(0, 4, PixelFormat::RGBA8)).error().code,
              int(ImageCodecError::Unsupported));
}

// A well-formed 8 × 8 RGB file, 24 bytes per row, damaged at known offsets by the cases below.
std::vector<uint8_t> validPng() {
    PngSpec layout{8, 8, 8, 2, {}, {}, {}};
    for (int y = 0; y < 8; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < 24; ++x)
            row.push_back(uint8_t(x * 10 + y * 7));
        layout.rows.push_back(row);
    }
    return buildPng(layout);
}

// One four-byte RGBA row whatever size the header declares, so only the declared size makes the
// file implausible.
std::vector<uint8_t> withHeaderSize(uint32_t width, uint32_t height) {
    PngSpec layout{width, height, 8, 6, {{1, 2, 3, 4}}, {}, {}};
    return buildPng(layout); // consistent CRC, only the size is absurd
}

std::vector<uint8_t> truncated(std::vector<uint8_t> bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

std::vector<uint8_t> flipped(std::vector<uint8_t> bytes, size_t at) {
    // XOR with 0x55 changes the byte whatever its value.
    bytes[at] ^= 0x55;
    return bytes;
}

// Text, profiles and other ancillary chunks of any size are passed over as
// they are read, never held (their cost is in the decoding benchmark); the
// picture decodes as without them, its transparency kept.
TEST(PngDecode, LargeAncillaryChunksAreLeftAsideAndThePictureDecodes) {
    // The transparency data is three 16-bit samples, key colour (10, 20, 30). Rows hold (3x, 5y, x
    // + y), so pixel (9, 7) would be (27, 35, 16) until it is set to the key below.
    PngSpec layout{64, 48, 8, 2, {}, {}, {0, 10, 0, 20, 0, 30}}; // (10, 20, 30) is clear
    for (int y = 0; y < 48; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < 64; ++x)
            row.insert(row.end(), {uint8_t(x * 3), uint8_t(y * 5), uint8_t(x + y)});
        layout.rows.push_back(row);
    }
    layout.rows[7][3 * 9] = 10; // pixel (9, 7)
    layout.rows[7][3 * 9 + 1] = 20;
    layout.rows[7][3 * 9 + 2] = 30;
    const auto plain = buildPng(layout);
    // The plain file's decode is the reference; checking (9, 7) clear and (10, 7) opaque shows the
    // key is honoured before any chunk is added.
    const auto expected = decodePNG(plain);
    ASSERT_TRUE(expected.ok()) << expected.error().description();
    ASSERT_EQ(expected->pixel(9, 7)[3], 0);
    ASSERT_EQ(expected->pixel(10, 7)[3], 255);

    const std::vector<uint8_t> keyword = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Chunks go before IDAT or IEND, after a keyword or short prefix, with 100 << 20 or 20 << 20
    // bytes of one repeated fill byte.
    const Case cases[] = {
        {"100 MB of text before the pixels",
         testing::withChunkBefore(plain, "IDAT", "tEXt", keyword, size_t(100) << 20, 'x')},
        {"20 MB of text after the pixels",
         testing::withChunkBefore(plain, "IEND", "tEXt", keyword, size_t(20) << 20, 'y')},
        {"a 20 MB profile", testing::withChunkBefore(plain, "IDAT", "iCCP", {'p', 0, 0, 0x78, 0x9c},
                                                     size_t(20) << 20, 0)},
        {"a 20 MB suggested palette",
         testing::withChunkBefore(plain, "IDAT", "sPLT", {'s', 0, 8}, size_t(20) << 20, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = decodePNG(c.bytes);
        ASSERT_TRUE(decoded.ok()) << decoded.error().description();
        EXPECT_EQ(pixelsOf(*decoded), pixelsOf(*expected));
        // Fitting 64 × 48 into 32 × 32 scales by one half, so the width must come back as 32.
        auto fitted = decodePNGToFit(c.bytes, {32, 32});
        ASSERT_TRUE(fitted.ok()) << fitted.error().description();
        EXPECT_EQ(fitted->width(), 32);
    }
}

TEST(PngDecode, DamagedOrOversizedDataAnswersAnError) {
    const std::vector<uint8_t> good = validPng();
    ASSERT_TRUE(decodePNG(good).ok());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ImageCodecError code;
    };
    // The header's data starts at byte 16, after the 8-byte signature and its length and type, so
    // byte 17 lies in the width and breaks the header checksum; that chunk ends at byte 33, and
    // byte 45 lies past it. The end chunk is 12 bytes with no data, so cutting 12 removes it.
    // 16384 × 16384 is 268,435,456 pixels, above 256,000,000.
    const Case cases[] = {
        {"empty", {}, ImageCodecError::Damaged},
        {"signature only", truncated(good, 8), ImageCodecError::Damaged},
        {"cut inside the header", truncated(good, 20), ImageCodecError::Damaged},
        {"cut inside the pixels", truncated(good, good.size() - 30), ImageCodecError::Damaged},
        {"no end chunk", truncated(good, good.size() - 12), ImageCodecError::Damaged},
        {"wrong signature", flipped(good, 1), ImageCodecError::Damaged},
        {"header checksum wrong", flipped(good, 17), ImageCodecError::Damaged},
        {"compressed pixels damaged", flipped(good, 45), ImageCodecError::Damaged},
        {"zero width", withHeaderSize(0, 4), ImageCodecError::Damaged},
        {"wider than 16384", withHeaderSize(16385, 1), ImageCodecError::TooLarge},
        {"taller than 16384", withHeaderSize(1, 100000), ImageCodecError::TooLarge},
        {"beyond libpng's own limit", withHeaderSize(0x7fffffff, 1), ImageCodecError::TooLarge},
        {"more than 256 megapixels", withHeaderSize(16384, 16384), ImageCodecError::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read whole, and read row by row into a smaller picture.
        for (auto decoded : {decodePNG(c.bytes), decodePNGToFit(c.bytes, {2, 2})}) {
            ASSERT_FALSE(decoded.ok());
            EXPECT_EQ(decoded.error().domain, kImageCodecErrorDomain);
            EXPECT_EQ(decoded.error().code, int(c.code)) << decoded.error().description();
        }
    }
    // A fit box with a zero side is refused even for a good file.
    EXPECT_FALSE(decodePNGToFit(good, {0, 4}).ok());
}

// Rows of RGBA pixels whose alpha is 0 or 255 only, so that premultiplying
// before or after reducing cannot round differently.
std::vector<uint8_t> checkeredPng(uint32_t width, uint32_t height) {
    PngSpec layout{width, height, 8, 6, {}, {}, {}};
    for (uint32_t y = 0; y < height; ++y) {
        std::vector<uint8_t> row;
        for (uint32_t x = 0; x < width; ++x) {
            // Blocks three pixels wide and two tall, on every fourth diagonal step, are cleared to
            // all zero, colour included.
            const bool clear = (x / 3 + y / 2) % 4 == 0;
            row.insert(row.end(), {uint8_t(x * 29), uint8_t(y * 31), uint8_t(x * y), 255});
            if (clear) std::fill(row.end() - 4, row.end(), 0);
        }
        layout.rows.push_back(row);
    }
    return buildPng(layout);
}

TEST(PngDecodeToFit, ALargerPictureIsReducedAsItIsReadLikeTheWholeOne) {
    struct Case {
        const char* name;
        uint32_t width, height;
        PixelSize fit;
        PixelSize expected;
    };
    // 17 × 13 fitted to 5 × 5 scales by 5 / 17, so 13 × 5 / 17 ≈ 3.8 rows, expected as 4; 6 × 20
    // into 10 × 10 scales by one half to 3 × 10.
    const Case cases[] = {
        {"halved", 16, 8, {8, 8}, {8, 4}},
        {"by an uneven ratio", 17, 13, {5, 5}, {5, 4}},
        {"taller than wide", 6, 20, {10, 10}, {3, 10}},
        {"already fits: read whole", 6, 4, {6, 4}, {6, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> png = checkeredPng(c.width, c.height);
        const auto whole = decodePNG(png);
        const auto fitted = decodePNGToFit(png, c.fit);
        ASSERT_TRUE(whole.ok() && fitted.ok());
        EXPECT_EQ(fitted->width(), c.expected.width);
        EXPECT_EQ(fitted->height(), c.expected.height);
        EXPECT_EQ(fitted->format(), PixelFormat::RGBA8);
        // The reference is the whole decode passed through reducedToFit, so reducing row by row
        // while reading must agree byte for byte with reducing afterwards.
        EXPECT_EQ(pixelsOf(*fitted), pixelsOf(reducedToFit(*whole, c.fit)));
    }
}

TEST(PngDecodeToFit, GreyBecomesColourAndAnInterlacedPictureIsReducedToo) {
    // Grey without alpha comes back as opaque colour even when it fits.
    const auto grey = decodePNGToFit(buildPng({2, 1, 8, 0, {{10, 200}}, {}, {}}), {4, 4});
    ASSERT_TRUE(grey.ok());
    EXPECT_EQ(pixelsOf(*grey), (std::vector<uint8_t>{10, 10, 10, 255, 200, 200, 200, 255}));

    // 2 × 2 interlaced: pass 1 holds (0, 0), pass 6 (1, 0), pass 7 the
    // second row. Averaged to one pixel.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Width 2 and height 2 as big-endian 32-bit values, depth 8, colour type 6 (RGBA), compression
    // 0, filter 0 and interlace 1, the Adam7 method.
    testing::appendChunk(png, "IHDR", {0, 0, 0, 2, 0, 0, 0, 2, 8, 6, 0, 0, 1});
    // Each pass row starts with filter byte 0: pass 1 gives (0, 0) red 40, pass 6 gives (1, 0) red
    // 80, both opaque, and pass 7 gives the second row, all zero.
    const std::vector<uint8_t> raw = {0, 40, 0, 0, 255, 0, 80, 0, 0, 255,
                                      0, 0,  0, 0, 0,   0, 0,  0, 0, 0};
    // zlib's compressBound is the most compress can need; the buffer is then cut to the size
    // compress reports.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
    packed.resize(packedSize);
    testing::appendChunk(png, "IDAT", packed);
    testing::appendChunk(png, "IEND", {});
    const auto whole = decodePNG(png);
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(pixelsOf(*whole),
              (std::vector<uint8_t>{40, 0, 0, 255, 80, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0}));
    const auto fitted = decodePNGToFit(png, {1, 1});
    ASSERT_TRUE(fitted.ok());
    // The four pixels average to red (40 + 80 + 0 + 0) / 4 = 30 and alpha (255 + 255 + 0 + 0) / 4
    // = 127.5, given as 128.
    EXPECT_EQ(pixelsOf(*fitted), (std::vector<uint8_t>{30, 0, 0, 128}));
}

// A header of any size over one short row: the data a few dozen bytes hold.
std::vector<uint8_t> declaring(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType) {
    // Colour type 3 gets a one-entry palette to keep the header consistent; the single four-byte
    // row is all the data whatever size is declared.
    const std::vector<uint8_t> palette =
        colorType == 3 ? std::vector<uint8_t>{0, 0, 0} : std::vector<uint8_t>{};
    return buildPng({width, height, depth, colorType, {{0, 0, 0, 0}}, palette, {}});
}

TEST(PngDecode, ASizeTheCompressedDataCannotHoldIsRefusedBeforeAnyPixelIsTaken) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        DecodeLimits limits;
    };
    // 16384 × 15625 is exactly 256,000,000 pixels, within the size limits, so only the tiny data
    // rules it out; 12,000 × 12,000 palette pixels likewise. The DecodeLimits cases go one past a
    // side of 64 and a count of 4,096.
    const Case cases[] = {
        {"a gigabyte of RGBA in 80 bytes", declaring(16384, 15625, 8, 6), {}},
        {"one-bit grey, 256 megapixels", declaring(16384, 15625, 1, 0), {}},
        {"a palette picture", declaring(12000, 12000, 8, 3), {}},
        {"wider than the caller allows", declaring(65, 1, 8, 6), {64, 64 * 64}},
        {"more pixels than the caller allows", declaring(64, 65, 8, 6), {100, 64 * 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each file stays under 100 bytes however large a picture it declares.
        ASSERT_LT(c.bytes.size(), 100u);
        auto decoded = decodePNG(c.bytes, GreyDecoding::ExpandToRGBA, c.limits);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error().code, int(ImageCodecError::TooLarge))
            << decoded.error().description();
    }
    // Data that compresses as well as deflate allows still reads.
    PngSpec solid{2048, 2048, 8, 6, {}, {}, {}};
    // 2048 × 2048 RGBA of zeros is 16,777,216 bytes; the file must stay under a 500th of that,
    // 33,554 bytes, and still decode.
    solid.rows.assign(2048, std::vector<uint8_t>(2048 * 4, 0));
    const auto compact = buildPng(solid);
    EXPECT_LT(compact.size(), 2048u * 2048 * 4 / 500) << "close to deflate's best";
    auto read = decodePNG(compact);
    ASSERT_TRUE(read.ok()) << read.error().description();
    EXPECT_EQ(read->width(), 2048);
    PngSpec edge{64, 64, 8, 6, {}, {}, {}};
    edge.rows.assign(64, std::vector<uint8_t>(256, 9));
    // 64 × 64 meets the caller's side of 64 and count of 4,096 exactly and must be accepted.
    EXPECT_TRUE(decodePNG(buildPng(edge), GreyDecoding::ExpandToRGBA, {64, 64 * 64}).ok());
}

TEST(ImageCodecLimits, SidesAndPixelCountAreCheckedInclusively) {
    struct Case {
        uint64_t width, height;
        bool refused;
    };
    // 16384 × 15625 and 16000 × 16000 both make 256,000,000 pixels and pass; one row more, 16384 ×
    // 15626, is refused. A zero side is refused, and so is a width of 2^40.
    const Case cases[] = {
        {1, 1, false},         {16384, 1, false},     {1, 16384, false}, {16384, 15625, false},
        {16000, 16000, false}, {16384, 15626, true},  {16385, 1, true},  {0, 10, true},
        {10, 0, true},         {1ull << 40, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusedDimensions(c.width, c.height).has_value(), c.refused)
            << c.width << " x " << c.height;
}

} // namespace
} // namespace gfx
