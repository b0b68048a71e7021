// The fast PNG writing deflates bands of rows apart and joins them into one
// stream: the file must be a well-formed PNG whose pixels read back exactly,
// whatever the number of bands and wherever the last one ends.

#include "platform/gfx/PngCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>

namespace gfx {
namespace {

uint32_t bigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

// The file's chunks, each checked against its CRC; fails the test on a bad
// one.
std::vector<Chunk> chunksOf(const std::vector<uint8_t>& file) {
    std::vector<Chunk> chunks;
    std::size_t at = 8;
    while (at + 12 <= file.size()) {
        const uint32_t size = bigEndian(&file[at]);
        if (at + 12 + size > file.size()) {
            ADD_FAILURE() << "a chunk runs past the end";
            return chunks;
        }
        const uint8_t* typeAndData = &file[at + 4];
        EXPECT_EQ(uint32_t(crc32(0, typeAndData, 4 + size)), bigEndian(&file[at + 8 + size]))
            << "CRC of chunk " << chunks.size();
        chunks.push_back({std::string(typeAndData, typeAndData + 4),
                          std::vector<uint8_t>(typeAndData + 4, typeAndData + 4 + size)});
        at += 12 + size;
    }
    EXPECT_EQ(at, file.size());
    return chunks;
}

std::vector<uint8_t> pixelsOf(const Bitmap& bitmap) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < bitmap.height(); ++y)
        bytes.insert(bytes.end(), bitmap.row(y),
                     bitmap.row(y) + size_t(bitmap.width()) * bitmap.bytesPerPixel());
    return bytes;
}

// Valid premultiplied noise with runs of flat colour, as paintings have.
Bitmap picture(int width, int height, PixelFormat format, uint32_t seed) {
    Bitmap bitmap(width, height, format);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = bitmap.row(y);
        for (int x = 0; x < width; ++x) {
            const bool flat = (x / 37 + y / 23) % 3 == 0;
            if (format == PixelFormat::Grey8) {
                p[x] = flat ? 200 : uint8_t(random());
                continue;
            }
            uint8_t* q = p + size_t(x) * 4;
            const uint8_t a = flat ? 255 : uint8_t(random());
            for (int c = 0; c < 3; ++c)
                q[c] = flat ? uint8_t(40 * c) : uint8_t(a ? random() % (unsigned(a) + 1) : 0);
            q[3] = a;
        }
    }
    return bitmap;
}

TEST(PngBands, FilesOfOneOrManyBandsAreWellFormedAndReadBackExactly) {
    struct Case {
        const char* label;
        int width, height;
        PixelFormat format;
        std::size_t idats; // one per band
    };
    // A band holds 1 MiB of rows.
    const Case cases[] = {
        {"a pixel", 1, 1, PixelFormat::RGBA8, 1},
        {"a column", 1, 300, PixelFormat::RGBA8, 1},
        {"the widest rows, sixteen to a band", 16384, 40, PixelFormat::RGBA8, 3},
        {"bands, the last one short", 700, 800, PixelFormat::RGBA8, 3},
        {"rows ending exactly at a band", 1024, 512, PixelFormat::RGBA8, 2},
        {"grey bands", 1500, 1500, PixelFormat::Grey8, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Bitmap bitmap = picture(c.width, c.height, c.format, uint32_t(c.width + c.height));
        auto file = encodePNG(bitmap, PNGEffort::Fast);
        ASSERT_TRUE(file.ok());
        const auto chunks = chunksOf(*file);
        ASSERT_GE(chunks.size(), 3u);
        EXPECT_EQ(chunks.front().type, "IHDR");
        EXPECT_EQ(chunks.back().type, "IEND");
        std::vector<uint8_t> stream;
        std::size_t idats = 0;
        for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].type, "IDAT");
            stream.insert(stream.end(), chunks[i].data.begin(), chunks[i].data.end());
            ++idats;
        }
        EXPECT_EQ(idats, c.idats);
        // One zlib stream, its checksum right: exactly a filter byte and
        // the row's bytes per row.
        const std::size_t rowBytes =
            std::size_t(c.width) * (c.format == PixelFormat::RGBA8 ? 4 : 1);
        std::vector<uint8_t> raw(std::size_t(c.height) * (rowBytes + 1) + 1);
        uLongf rawSize = uLongf(raw.size());
        ASSERT_EQ(uncompress(raw.data(), &rawSize, stream.data(), uLong(stream.size())), Z_OK);
        EXPECT_EQ(rawSize, raw.size() - 1);

        DecodeLimits limits;
        limits.maxSide = std::max(c.width, c.height);
        auto decoded = decodePNG(*file,
                                 c.format == PixelFormat::Grey8 ? GreyDecoding::KeepGrey
                                                                : GreyDecoding::ExpandToRGBA,
                                 limits);
        ASSERT_TRUE(decoded.ok()) << decoded.error().description();
        ASSERT_EQ(decoded->format(), c.format);
        EXPECT_TRUE(pixelsOf(*decoded) == pixelsOf(bitmap));
    }
}

TEST(PngBands, TheFastFileStaysNearTheSizeOfTheSmallest) {
    // Bands start afresh, which must cost the compression little.
    const Bitmap bitmap = picture(1024, 1024, PixelFormat::RGBA8, 7);
    auto fast = encodePNG(bitmap, PNGEffort::Fast);
    auto smallest = encodePNG(bitmap, PNGEffort::Smallest);
    ASSERT_TRUE(fast.ok());
    ASSERT_TRUE(smallest.ok());
    EXPECT_LT(fast->size(), smallest->size() * 13 / 10);
}

} // namespace
} // namespace gfx
