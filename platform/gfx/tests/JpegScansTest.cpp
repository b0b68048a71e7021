/*
 * Tests readJpegScans, which walks a JPEG's markers and reports how many bytes of coded scan data
 * it holds and whether every frame component got its first scan. Small helpers build marker
 * streams byte by byte: stream() writes the start marker and a frame header, scan() writes a scan
 * header, and operator+ joins pieces so each case is one expression. Two tables of cases check
 * each result on its own, and a last test runs the reader on libjpeg output, a progressive
 * arithmetic picture from JpegBuilder and a seed file read from the seeds directory.
 */
#include "platform/gfx/JpegScans.h"
#include "platform/gfx/JpegCodec.h"
#include "platform/gfx/tests/JpegBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gfx {
namespace {

using Bytes = std::vector<uint8_t>;

// Takes the left side by value, so each join appends to a copy and no case's bytes are changed.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A marker stream of the shape the reader walks: start, a frame of
// components 1 to `components` (progressive or not), then what follows.
Bytes stream(bool progressive, int components, const Bytes& rest) {
    // Frame length is 8 plus 3 per component (3 components give 17), then precision 8, a height
    // and width of 16 written as two bytes each, and the count.
    Bytes out = {0xff, 0xd8,
                 0xff, uint8_t(progressive ? 0xc2 : 0xc0),
                 0,    uint8_t(8 + 3 * components),
                 8,    0,
                 16,   0,
                 16,   uint8_t(components)};
    // Each component gets id c, sampling factors 1 by 1 (0x11) and quantization table 0.
    for (int c = 1; c <= components; ++c)
        out = out + Bytes{uint8_t(c), 0x11, 0};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// A scan header over `ids`, its spectral start and successive high bit.
Bytes scan(const Bytes& ids, uint8_t start = 0, uint8_t end = 63, uint8_t high = 0) {
    // Length 6 plus 2 per component covers the length field, the count byte, the three trailing
    // bytes and an id/table pair each: one id gives 8.
    Bytes out = {0xff, 0xda, 0, uint8_t(6 + 2 * ids.size()), uint8_t(ids.size())};
    for (const uint8_t id : ids)
        out = out + Bytes{id, 0};
    // Successive approximation keeps `high` in the upper nibble and a low bit of zero, so high = 1
    // marks a refinement.
    return out + Bytes{start, end, uint8_t(high << 4)};
}

const Bytes kEnd = {0xff, 0xd9};

TEST(JpegScans, CountsTheCodedDataOfEveryScanAndNothingElse) {
    struct Case {
        const char* name;
        Bytes bytes;
        uint64_t coded;
    };
    const Bytes comment = {0xff, 0xfe, 0, 6, 'a', 'b', 'c', 'd'};
    // The expected count follows the reader's rules: for 1, 0xff 0x00, 2 the stuffed pair counts
    // once, giving 3; for 1, 0xff 0xd0, 2, 0xff 0xd7 the restart markers drop out, giving 2. A
    // scan header claiming 40 bytes with one behind it yields 0.
    const Case cases[] = {
        {"plain data", stream(false, 1, scan({1}) + Bytes{1, 2, 3} + kEnd), 3},
        {"a stuffed byte counts once", stream(false, 1, scan({1}) + Bytes{1, 0xff, 0, 2} + kEnd),
         3},
        {"restart markers are not data",
         stream(false, 1, scan({1}) + Bytes{1, 0xff, 0xd0, 2, 0xff, 0xd7} + kEnd), 2},
        {"fill bytes before a marker are not data",
         stream(false, 1, scan({1}) + Bytes{1, 2, 0xff, 0xff, 0xff} + kEnd), 2},
        {"comments and tables between scans are not data",
         stream(false, 1,
                comment + scan({1}) + Bytes{1, 2} + comment + scan({1}) + Bytes{3} + kEnd),
         3},
        {"stray bytes between segments are not data",
         stream(false, 1, Bytes{0, 0x11, 0x22} + scan({1}) + Bytes{1} + kEnd), 1},
        {"nothing after the end of the picture",
         stream(false, 1, scan({1}) + Bytes{1} + kEnd + scan({1}) + Bytes{1, 2, 3}), 1},
        {"data cut short", stream(false, 1, scan({1}) + Bytes{1, 2}), 2},
        {"a scan header running past the data", stream(false, 1, Bytes{0xff, 0xda, 0, 40, 1}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readJpegScans(c.bytes).codedBytes, c.coded);
    }
}

TEST(JpegScans, SaysWhetherEveryComponentHasItsFirstScan) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool coded;
    };
    // In progressive streams only a DC scan (spectral 0 to 0) with high bit 0 is a component's
    // first; scans after the end marker are ignored.
    const Case cases[] = {
        {"one interleaved scan", stream(false, 3, scan({1, 2, 3}) + Bytes{1} + kEnd), true},
        {"a scan for each", stream(false, 3, scan({1}) + scan({3}) + scan({2}) + kEnd), true},
        {"a component without a scan", stream(false, 3, scan({1}) + scan({3}) + kEnd), false},
        {"a scan of a component the frame lacks", stream(false, 1, scan({2}) + kEnd), false},
        {"no frame", Bytes{0xff, 0xd8} + scan({1}) + Bytes{1} + kEnd, false},
        {"no scan", stream(false, 1, kEnd), false},
        {"progressive: first DC scans, then the rest",
         stream(true, 2, scan({1, 2}, 0, 0) + scan({1}, 1, 63) + scan({2}, 1, 63) + kEnd), true},
        {"progressive: one component has only later scans",
         stream(true, 2, scan({1}, 0, 0) + scan({2}, 1, 63) + kEnd), false},
        {"progressive: a DC refinement is not a first scan",
         stream(true, 2, scan({1}, 0, 0) + scan({2}, 0, 0, 1) + kEnd), false},
        {"progressive: a first scan after the end of the picture",
         stream(true, 2, scan({1}, 0, 0) + kEnd + scan({2}, 0, 0)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readJpegScans(c.bytes).everyComponentCoded, c.coded);
    }
}

// Real files: what libjpeg writes, and the crafted one among the seeds.
TEST(JpegScans, ReadsWrittenPicturesAndTheCraftedSeed) {
    const Bitmap flat(64, 48, PixelFormat::RGBA8);
    const auto jpeg = *encodeJPEG(flat, 0.9);
    const JpegScans scans = readJpegScans(jpeg);
    EXPECT_TRUE(scans.everyComponentCoded);
    EXPECT_GT(scans.codedBytes, 0u);
    EXPECT_LT(scans.codedBytes, jpeg.size() / 2) << "the tables are most of a small flat picture";
    // 200000 bytes of comments after the start marker leave the count unchanged.
    EXPECT_EQ(readJpegScans(testing::withPadding(jpeg, 200000)).codedBytes, scans.codedBytes);

    const auto progressive =
        testing::buildJpeg({.width = 64, .height = 48, .arithmetic = true, .progressive = true});
    // JpegBuilder's script codes the DC of all three components first, then the rest of each.
    EXPECT_TRUE(readJpegScans(progressive).everyComponentCoded);

    std::ifstream in(std::filesystem::path(PENTIMO_IMAGE_SEEDS_DIR) /
                         "arithmetic-progressive-16000.jpg",
                     std::ios::binary);
    const Bytes seed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(seed.size(), 173u);
    // The crafted seed's scans never give each component its first, and its coded data stays under
    // 40 bytes.
    EXPECT_FALSE(readJpegScans(seed).everyComponentCoded);
    EXPECT_LT(readJpegScans(seed).codedBytes, 40u);
}

} // namespace
} // namespace gfx
