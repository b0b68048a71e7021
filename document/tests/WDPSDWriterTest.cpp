/*
 * Checks the PSD writer end to end: its PackBits row coder against a reference decoder, the
 * header, layer records, channel data and global mask at fixed offsets, opacity clamping, blend
 * keys and flags, refusal of unusable sources before any byte is written, and the validator's
 * reason for each kind of damage. Most tests build the same three-layer 7 × 5 source with
 * threeLayers and write it through written, which expects writePSD to report no error. A last test
 * has python3-psd-tools read the file back and compares its layers and composite with the source.
 */
#include "document/WDPSDWriter.h"

#include "platform/sys/Exception.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"
#include "platform/sys/testing/ProgramOutput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <random>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// pixels() and flattenOverWhite() lay out exactly kWidth × kHeight RGBA pixels, and the header and
// record checks expect these sizes.
constexpr int kWidth = 7;
constexpr int kHeight = 5;

// The buffer is twice the row plus two bytes, which holds any code the random rounds below accept
// (never more than twice the row), and is then trimmed to the length packBitsRow reports.
Bytes pack(const Bytes& row) {
    Bytes code(row.size() * 2 + 2);
    code.resize(WDPSDWriter::packBitsRow(row, code.data()));
    return code;
}

// Reference PackBits decoder: a header n from 0 to 127 copies the next n + 1 bytes, and a negative
// one repeats the next byte 1 − n times, so 0x81 (−127) gives 128 copies.
Bytes unpack(const Bytes& code) {
    Bytes row;
    for (size_t i = 0; i < code.size();) {
        const int header = int8_t(code[i++]);
        if (header >= 0) {
            row.insert(row.end(), code.begin() + i, code.begin() + i + header + 1);
            i += size_t(header) + 1;
        } else {
            row.insert(row.end(), size_t(1 - header), code[i++]);
        }
    }
    return row;
}

// Lengths of the runs (negative for repeats) a code is made of.
std::vector<int> runsOf(const Bytes& code) {
    // A literal header n counts n + 1 bytes; a repeat header n is pushed as n − 1, minus its
    // repeat count, so 0xB9 (−71) becomes −72 for 72 copies.
    std::vector<int> runs;
    for (size_t i = 0; i < code.size();) {
        const int header = int8_t(code[i++]);
        if (header >= 0) {
            runs.push_back(header + 1);
            i += size_t(header) + 1;
        } else {
            runs.push_back(header - 1);
            ++i;
        }
    }
    return runs;
}

TEST(WDPSDWriter, PackBitsRuns) {
    // 200 equal bytes take two repeats: 0x81 for 128 copies, then 0xB9 (−71) for the remaining 72.
    EXPECT_EQ(pack(Bytes(200, 0x5A)), (Bytes{0x81, 0x5A, 0xB9, 0x5A}));
    Bytes alternating(300);
    for (size_t i = 0; i < alternating.size(); ++i)
        alternating[i] = i % 2 ? 0x10 : 0x20;
    // With no two neighbours equal, the row is literal only, in runs of at most 127: 127 + 127 +
    // 46 = 300.
    EXPECT_EQ(runsOf(pack(alternating)), (std::vector<int>{127, 127, 46}));
    struct Case {
        Bytes row;
        Bytes code;
    };
    // Two equal bytes already form a repeat (0xFF, −1, two copies), a lone byte stays literal, 129
    // equal bytes split into a 128-copy repeat and a one-byte literal, and an empty row codes to
    // nothing.
    for (const auto& [row, code] : std::vector<Case>{
             {{9}, {0, 9}},
             {{1, 2}, {1, 1, 2}},
             {{1, 1}, {0xFF, 1}},
             {{1, 2, 2}, {0, 1, 0xFF, 2}},
             {{1, 2, 3, 3, 4}, {1, 1, 2, 0xFF, 3, 0, 4}},
             {Bytes(128, 3), {0x81, 3}},
             {Bytes(129, 3), {0x81, 3, 0, 3}},
             {{}, {}},
         })
        EXPECT_EQ(pack(row), code);

    // The fixed seed gives the same 300 rows on every run; every third row holds only 0s and 1s,
    // mixing short repeats with literals, while the others take any byte.
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        Bytes row(1 + random() % 400);
        for (auto& byte : row)
            byte = uint8_t(random() % (round % 3 == 0 ? 2 : 256));
        const Bytes code = pack(row);
        ASSERT_EQ(unpack(code), row);
        // The round trip, the size bound, and run lengths within 127 literal and 128 repeated
        // bytes.
        ASSERT_LE(code.size(), row.size() * 2);
        for (int run : runsOf(code))
            ASSERT_TRUE(run <= 127 && run >= -128) << run;
    }
}

// Layer pixels with row 0 distinct from the rest, straight alpha.
std::shared_ptr<const sys::Data> pixels(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto data = std::make_shared<sys::Data>(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = data->data() + (size_t(y) * kWidth + x) * 4;
            // Red rises by 20 per column and blue by 9 per row, so a pixel's colour shows where it
            // sits.
            p[0] = uint8_t(r + 20 * x);
            // Green is mirrored on row 0 only, so rows written in the wrong order are caught.
            p[1] = uint8_t(y == 0 ? 255 - g : g);
            p[2] = uint8_t(b + 9 * y);
            // Pixel (3, 2) is fully transparent; the psd-tools check compares its alpha but not
            // its colour.
            p[3] = uint8_t(x == 3 && y == 2 ? 0 : a);
        }
    return data;
}

// The painting flattened over white, as the tests' reference: 'norm' and
// 'mult' layers over an opaque bottom, in premultiplied bytes (all opaque).
std::shared_ptr<const sys::Data> flattenOverWhite(const std::vector<WDPSDWriter::Layer>& layers) {
    // Starts from white in doubles; each visible layer mixes in by its straight alpha times its
    // opacity, multiply layers giving top × bottom and every other mode replacing, which covers
    // threeLayers because its screen layer is hidden.
    std::vector<double> colour(size_t(kWidth) * kHeight * 3, 1.0);
    for (const auto& layer : layers) {
        if (!layer.visible) continue;
        for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) {
            const uint8_t* p = layer.pixels->data() + i * 4;
            const double a = p[3] / 255.0 * layer.opacity;
            for (int c = 0; c < 3; ++c) {
                const double top = p[c] / 255.0, bottom = colour[i * 3 + c];
                const double blended =
                    layer.blendMode == WDPSDWriter::kBlendMultiply ? top * bottom : top;
                colour[i * 3 + c] = bottom * (1 - a) + blended * a;
            }
        }
    }
    // Rounded to bytes with alpha 255, so the premultiplied and straight forms are the same bytes.
    auto data = std::make_shared<sys::Data>(size_t(kWidth) * kHeight * 4, 255);
    for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i)
        for (int c = 0; c < 3; ++c)
            (*data)[i * 4 + c] = uint8_t(std::lround(colour[i * 3 + c] * 255));
    return data;
}

WDPSDWriter::Source threeLayers() {
    WDPSDWriter::Source source;
    source.width = kWidth + 0.7; // cut to whole pixels
    source.height = kHeight;
    // Fields in order: pixels, opacity, blend mode, visible, alpha locked. The second layer is a
    // half-opaque multiply with locked alpha and the third a hidden screen layer, so the records
    // cover both flag bits and three blend keys.
    source.layers = {
        {pixels(10, 200, 30, 255), 1.0, WDPSDWriter::kBlendNormal, true, false},
        {pixels(100, 60, 140, 180), 0.5, WDPSDWriter::kBlendMultiply, true, true},
        {pixels(240, 10, 90, 255), 0.75, WDPSDWriter::kBlendScreen, false, false},
    };
    source.flattened = flattenOverWhite(source.layers);
    return source;
}

// Any error writePSD returns fails the calling test; the bytes are returned either way.
Bytes written(WDPSDWriter::Source source) {
    sys::MemoryOutputStream stream;
    EXPECT_FALSE(WDPSDWriter(std::move(source)).writePSD(stream));
    return stream.data();
}

// Big-endian reads, the byte order of every PSD field.
uint32_t be32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
uint16_t be16(const Bytes& b, size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); }

// Offsets after the 26-byte header and the two 4-byte lengths at 26 and 30 (both zero here): the
// layer-and-mask section length at 34, the layer info length at 38, the 2-byte layer count at 42
// and the first record at 44.
constexpr size_t kSectionLength = 34, kLayerInfoLength = 38, kLayerCount = 42, kRecords = 44;
// Per record: a 16-byte rectangle, a 2-byte channel count, four 6-byte channel entries, 12 bytes
// of blend signature, key, opacity, clipping, flags and filler, a 4-byte extra length and 56 extra
// bytes: 16 + 2 + 24 + 12 + 4 + 56 = 114.
constexpr size_t kRecordSize = 114;

TEST(WDPSDWriter, LayoutOfHeaderAndRecords) {
    const Bytes file = written(threeLayers());
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "8BPS");
    EXPECT_EQ(be16(file, 4), 1);
    EXPECT_EQ(be16(file, 12), 4);
    EXPECT_EQ(be32(file, 14), uint32_t(kHeight));
    EXPECT_EQ(be32(file, 18), uint32_t(kWidth));
    EXPECT_EQ(be16(file, 22), 8);
    EXPECT_EQ(be16(file, 24), 3);
    EXPECT_EQ(be32(file, 26), 0u);
    EXPECT_EQ(be32(file, 30), 0u);
    // The section holds the 4-byte layer info length, the layer info, and the 4-byte global mask
    // length with its 16 bytes, hence the 8 beside the 16.
    EXPECT_EQ(be32(file, kSectionLength), be32(file, kLayerInfoLength) + 16 + 8);
    EXPECT_EQ(be16(file, kLayerCount), 3);

    struct Expected {
        const char* key;
        uint8_t opacity;
        uint8_t flags;
    };
    // Opacity bytes truncate: 0.5 × 255 = 127.5 gives 127 and 0.75 × 255 = 191.25 gives 191. Flags
    // bit 0 is the alpha lock and bit 1 hides the layer.
    const Expected expected[] = {{"norm", 255, 0}, {"mul ", 127, 1}, {"scrn", 191, 2}};
    size_t channelTotal = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t r = kRecords + size_t(i) * kRecordSize;
        EXPECT_EQ(be32(file, r + 8), uint32_t(kHeight));
        EXPECT_EQ(be32(file, r + 12), uint32_t(kWidth));
        EXPECT_EQ(be16(file, r + 16), 4);
        // Red, green and blue, then 0xFFFF for alpha; each entry's 4-byte length is summed to
        // check the layer info length below.
        const uint16_t ids[] = {0, 1, 2, 0xFFFF};
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(be16(file, r + 18 + c * 6), ids[c]);
            channelTotal += be32(file, r + 20 + c * 6);
        }
        EXPECT_EQ(std::string(file.begin() + r + 42, file.begin() + r + 46), "8BIM");
        EXPECT_EQ(std::string(file.begin() + r + 46, file.begin() + r + 50), expected[i].key);
        EXPECT_EQ(file[r + 50], expected[i].opacity);
        EXPECT_EQ(file[r + 52], expected[i].flags);
        // 56 = 4 for the mask length, 4 for the ranges length, 40 bytes of ranges and 8 for the
        // length byte with "Unnamed".
        EXPECT_EQ(be32(file, r + 54), 56u);
        EXPECT_EQ(be32(file, r + 62), 40u);
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(be32(file, r + 66 + k * 4), 0x0000FFFFu);
        EXPECT_EQ(file[r + 106], 7);
        EXPECT_EQ(std::string(file.begin() + r + 107, file.begin() + r + 114), "Unnamed");
    }
    // Three records, then the channel data, then the global mask.
    EXPECT_EQ(be32(file, kLayerInfoLength), 2 + 3 * kRecordSize + channelTotal);
    // The global mask follows the layer info, whose length counts from the layer count field at
    // 42.
    const size_t mask = kLayerCount + be32(file, kLayerInfoLength);
    EXPECT_EQ(be32(file, mask), 16u);
    // The 16 mask bytes are all zero apart from byte 12, written as 128.
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(file[mask + 4 + i], i == 12 ? 128 : 0) << i;
    EXPECT_NO_THROW(WDPSDWriter::validatePSD(file));
}

TEST(WDPSDWriter, FlagsOpacityAndBlendKeys) {
    struct Case {
        bool visible, alphaLocked;
        uint8_t flags;
    };
    // Each of the four pairings of hidden and alpha-locked on a one-layer source, with bit 0 for
    // the lock and bit 1 for hidden.
    for (auto [visible, alphaLocked, flags] :
         {Case{true, false, 0}, Case{true, true, 1}, Case{false, false, 2}, Case{false, true, 3}}) {
        auto source = threeLayers();
        source.layers.resize(1);
        source.layers[0].visible = visible;
        source.layers[0].alphaLocked = alphaLocked;
        EXPECT_EQ(written(source)[kRecords + 52], flags);
    }
    // Opacity is scaled by 255, truncated and clamped: 0.999 gives 254.745 and so 254, values past
    // either end give 255 or 0, and NaN gives 0.
    for (auto [opacity, byte] : std::vector<std::pair<double, uint8_t>>{
             {0.5, 127}, {1.0, 255}, {0.0, 0}, {0.999, 254}, {1.5, 255}, {-1, 0}, {NAN, 0}}) {
        auto source = threeLayers();
        source.layers.resize(1);
        source.layers[0].opacity = opacity;
        EXPECT_EQ(written(source)[kRecords + 50], byte) << opacity;
    }
    auto key = [](int32_t mode) {
        auto k = WDPSDWriter::blendKey(mode);
        return std::string(k.begin(), k.end());
    };
    EXPECT_EQ(key(WDPSDWriter::kBlendNormal), "norm");
    EXPECT_EQ(key(WDPSDWriter::kBlendMultiply), "mul ");
    EXPECT_EQ(key(WDPSDWriter::kBlendScreen), "scrn");
    EXPECT_EQ(key(WDPSDWriter::kBlendExclude), "smud");
    EXPECT_EQ(key(0), "norm"); // displayed as normal, so written as normal
    // A mode without a key of its own falls back to "norm".
    EXPECT_EQ(key(0x6f766572), "norm");
}

TEST(WDPSDWriter, RowCodesOfOddLengthAreNotPadded) {
    WDPSDWriter writer(threeLayers());
    const Bytes plane{1, 2, 1, 2}; // two rows of width 2: code {1, 1, 2}, odd
    sys::MemoryOutputStream channel;
    // The result counts the bytes written: 2 for compression code 1, two 2-byte row counts of 3,
    // then two 3-byte codes with no pad byte after either: 2 + 4 + 6 = 12.
    EXPECT_EQ(writer.writeChannel(plane, 2, 2, channel), 2u + 4 + 6);
    EXPECT_EQ(channel.data(), (Bytes{0, 1, 0, 3, 0, 3, 1, 1, 2, 1, 1, 2}));

    // The flattened image: 4 × height counts, then the codes unpadded.
    WDPSDWriter::Source source;
    source.width = 2;
    source.height = 1;
    auto layer = std::make_shared<sys::Data>(8, 0);
    // Only the pixels are given; the layer's other fields keep their defaults.
    source.layers = {{layer}};
    // Premultiplied (100, 50, 0, 200) and (0, 0, 0, 0): straight (128, 64, 0, 200).
    source.flattened = std::make_shared<sys::Data>(Bytes{100, 50, 0, 200, 0, 0, 0, 0});
    const Bytes file = written(source);
    // The merged image starts after the layer info and the 4-byte global mask length with its 16
    // bytes.
    const size_t image = kLayerCount + be32(file, kLayerInfoLength) + 4 + 16;
    const Bytes tail(file.begin() + long(image), file.end());
    // Counts 3, 3, 2, 3: red, green and alpha are two-byte literals and blue is two zeros as the
    // repeat 0xFF. Colour is divided by alpha, 100 × 255 / 200 = 127.5 rounding to 128 and 50 ×
    // 255 / 200 = 63.75 to 64, and the transparent pixel stays zero.
    EXPECT_EQ(tail, (Bytes{0, 1,   0, 3, 0,  3, 0,    2, 0, 3, // compression, counts
                           1, 128, 0, 1, 64, 0, 0xFF, 0, 1, 200, 0}));
}

TEST(WDPSDWriter, RefusesAnUnusableSourceWritingNothing) {
    // Four sources to refuse: a width that cuts to 0 pixels, a height of 30001, a layer of 10
    // bytes instead of 7 × 5 × 4, and no flattened image.
    auto noSize = threeLayers();
    noSize.width = 0.5;
    auto tooLarge = threeLayers();
    tooLarge.height = 30001;
    auto shortLayer = threeLayers();
    shortLayer.layers[1].pixels = std::make_shared<sys::Data>(10);
    auto noFlattened = threeLayers();
    noFlattened.flattened = nullptr;
    for (auto& source : {noSize, tooLarge, shortLayer, noFlattened}) {
        sys::MemoryOutputStream stream;
        auto refused = WDPSDWriter(source).writePSD(stream);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->domain, "WDPSDWriter");
        // A refusal leaves the stream without a single byte, so the source is checked before
        // output starts.
        EXPECT_TRUE(stream.data().empty());
    }
    // Every write to /dev/full fails with ENOSPC; the failure may come from writePSD or, when the
    // stream buffers, only from close, so either one counts.
    auto full = sys::FileOutputStream::open("/dev/full");
    ASSERT_TRUE(full.ok());
    auto big = threeLayers();
    auto failure = WDPSDWriter(big).writePSD(**full);
    if (!failure) failure = (*full)->close();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, ENOSPC);
}

// Gives the validator's reason for rejecting the bytes, or an empty string when it accepts them; a
// rejection must carry the name "Invalid PSD".
std::string reasonFor(const Bytes& bytes) {
    try {
        WDPSDWriter::validatePSD(bytes);
    } catch (const sys::Exception& failure) {
        EXPECT_EQ(failure.name(), "Invalid PSD");
        return failure.reason();
    }
    return "";
}

TEST(WDPSDWriter, ValidationReasons) {
    const Bytes good = written(threeLayers());
    EXPECT_EQ(reasonFor(good), "");
    const size_t r = kRecords;
    struct Case {
        size_t offset;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Each case overwrites bytes at an offset in a good file. The signature, version, blend and
    // flag reasons print bytes in hex, and the version reason shows the version with the six
    // reserved bytes after it, so a change at offset 9 also fails as a version error.
    const std::vector<Case> table{
        {0, {'8', 'B', 'P', 'X'}, "Incorrect signature: 38425058"},
        {4, {0, 2}, "Incorrect version: 0002000000000000"},
        {9, {1}, "Incorrect version: 0001000000010000"},
        {12, {0, 3}, "Incorrect channels: 3"},
        {14, {0, 0, 0, 0}, "Invalid height: 0"},
        {18, {0, 0, 0x75, 0x31}, "Invalid width: 30001"},
        {22, {0, 16}, "Invalid depth: 16"},
        {24, {0, 4}, "Invalid color mode: 4"},
        {26, {0, 0, 0, 1}, "Invalid color mode data length: 1"},
        {30, {0, 0, 0, 2}, "Invalid image resources length: 2"},
        {r, {0, 0, 0, 9}, "Top > bottom: 9 > 5"},
        {r + 4, {0, 0, 0, 8}, "Left > right: 8 > 7"},
        {r + 18, {0, 3}, "Incorrect channel number: 0003"},
        {r + 42, {'8', 'B', 'I', 'X'}, "Incorrect blend mode signature: 38424958"},
        {r + 46, {'?', '?', '?', '?'}, "Invalid blend mode key: 3F3F3F3F"},
        {r + 51, {2}, "Unknown clipping: 02"},
        {r + 52, {32}, "Unknown flags: 20"},
        {r + 53, {1}, "Unknown filler: 01"},
    };
    for (const auto& c : table) {
        Bytes damaged = good;
        std::copy(c.bytes.begin(), c.bytes.end(), damaged.begin() + long(c.offset));
        EXPECT_EQ(reasonFor(damaged), c.reason);
    }
    // Lengths that do not add up.
    Bytes info = good;
    const uint32_t layerInfo = be32(good, kLayerInfoLength);
    // Flipping bit 1 of the length's low byte breaks its sum; 344 is the count field plus three
    // records, 2 + 3 × 114.
    info[kLayerInfoLength + 3] ^= 2;
    const uint32_t channels = layerInfo - 2 - 3 * kRecordSize;
    EXPECT_EQ(reasonFor(info), "Layer info does not add up: 344 + " + std::to_string(channels) +
                                   " != " + std::to_string(be32(info, kLayerInfoLength)));
    Bytes section = good;
    // Flipping the low bit of the section length breaks 4 + layer info + 4 + 16.
    section[kSectionLength + 3] ^= 1;
    EXPECT_EQ(reasonFor(section),
              "Layer section sizes do not add up: 4 + " + std::to_string(layerInfo) +
                  " + 4 + 16 != " + std::to_string(be32(section, kSectionLength)));
    // Never past the end: every cut inside the checked sections fails cleanly.
    const size_t checkedEnd = kLayerCount + layerInfo + 4 + 16;
    // checkedEnd is the end of the global mask; the cuts run from the empty file up to one byte
    // short of it.
    for (size_t length = 0; length < checkedEnd; ++length) {
        const Bytes cut(good.begin(), good.begin() + long(length));
        ASSERT_NE(reasonFor(cut), "") << length;
    }
}

// Runs Debian's python3 on the reader script; answers its standard output.
std::optional<std::string> readWithPsdTools(const fs::path& psd) {
    const fs::path script = fs::path(PENTIMO_DOCUMENT_TESTS_DIR) / "psd_read.py";
    // When no output comes back, the test below fails with a hint that psd-tools may be missing.
    return sys::testing::programOutput({"/usr/bin/python3", script.string(), psd.string()},
                                       sys::Paths::temporary() / "psd_read.json");
}

TEST(WDPSDWriter, PsdToolsReadsThreeLayers) {
    const auto source = threeLayers();
    const fs::path psd = sys::Paths::temporary() / "three.psd";
    {
        auto stream = sys::FileOutputStream::open(psd);
        ASSERT_TRUE(stream.ok());
        ASSERT_FALSE(WDPSDWriter(source).writePSD(**stream));
        ASSERT_FALSE((*stream)->close());
    }
    auto text = readWithPsdTools(psd);
    ASSERT_TRUE(text) << "python3-psd-tools could not read the file (is it installed?)";
    const auto json = nlohmann::json::parse(*text);
    EXPECT_EQ(json["signature"], "8BPS");
    EXPECT_EQ(json["version"], 1);
    EXPECT_EQ(json["channels"], 4);
    EXPECT_EQ(json["width"], kWidth);
    EXPECT_EQ(json["height"], kHeight);
    EXPECT_EQ(json["depth"], 8);
    EXPECT_EQ(json["color_mode"], 3);

    const auto& layers = json["layers"];
    ASSERT_EQ(layers.size(), 3u);
    const char* keys[] = {"norm", "mul ", "scrn"};
    const int opacities[] = {255, 127, 191};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& layer = layers[i];
        EXPECT_EQ(layer["name"], "Unnamed");
        EXPECT_EQ(layer["blend_mode"], keys[i]);
        EXPECT_EQ(layer["opacity"], opacities[i]);
        EXPECT_EQ(layer["visible"], source.layers[i].visible);
        EXPECT_EQ(layer["transparency_protected"], source.layers[i].alphaLocked);
        // Every layer covers the whole canvas.
        EXPECT_EQ(layer["bbox"], nlohmann::json({0, 0, kWidth, kHeight}));
        // Row 0 of the layer is the image's top row; fully transparent
        // pixels keep no colour in the reader's image.
        const auto rgba = layer["rgba"].get<Bytes>();
        ASSERT_EQ(rgba.size(), source.layers[i].pixels->size());
        for (size_t p = 0; p < rgba.size(); p += 4) {
            EXPECT_EQ(rgba[p + 3], (*source.layers[i].pixels)[p + 3]) << p;
            // Alpha must match exactly, colour only where alpha is not zero.
            if (rgba[p + 3] == 0) continue;
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(rgba[p + c], (*source.layers[i].pixels)[p + c]) << p;
        }
    }
    // The file's flattened image, and psd-tools' own compositing of the
    // layers over white, both match the painting flattened over white.
    const auto merged = json["merged"].get<Bytes>();
    // The merged image must match byte for byte, while psd-tools' composite, laid over white by
    // its own alpha, may differ by rounding of up to 1.5.
    EXPECT_EQ(merged, *source.flattened);
    const auto composite = json["composite"].get<Bytes>();
    ASSERT_EQ(composite.size(), source.flattened->size());
    for (size_t p = 0; p < composite.size(); p += 4) {
        const double a = composite[p + 3] / 255.0;
        for (int c = 0; c < 3; ++c) {
            const double overWhite = composite[p + c] * a + 255 * (1 - a);
            EXPECT_NEAR(overWhite, (*source.flattened)[p + c], 1.5) << p << " channel " << c;
        }
    }
}

} // namespace
