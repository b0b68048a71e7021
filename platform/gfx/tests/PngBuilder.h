#pragma once

// Writes small PNG files chunk by chunk, so tests can make any colour type,
// bit depth and header, including headers no encoder would write.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace gfx::testing {

struct PngSpec {
    uint32_t width = 1;
    uint32_t height = 1;
    uint8_t depth = 8;
    uint8_t colorType = 6;
    std::vector<std::vector<uint8_t>> rows; // packed samples, no filter byte
    std::vector<uint8_t> palette;           // PLTE contents, when not empty
    std::vector<uint8_t> transparency;      // tRNS contents, when not empty
};

inline void putBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

inline void appendChunk(std::vector<uint8_t>& png, const char* type,
                        const std::vector<uint8_t>& data) {
    putBigEndian(png, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    putBigEndian(png, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

inline std::vector<uint8_t> buildPng(const PngSpec& layout) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    putBigEndian(header, layout.width);
    putBigEndian(header, layout.height);
    header.insert(header.end(), {layout.depth, layout.colorType, 0, 0, 0});
    appendChunk(png, "IHDR", header);
    if (!layout.palette.empty()) appendChunk(png, "PLTE", layout.palette);
    if (!layout.transparency.empty()) appendChunk(png, "tRNS", layout.transparency);
    std::vector<uint8_t> raw;
    for (const auto& row : layout.rows) {
        raw.push_back(0); // filter: none
        raw.insert(raw.end(), row.begin(), row.end());
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
    packed.resize(packedSize);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", {});
    return png;
}

// A PNG of width x height fully transparent RGBA pixels, deflated a row at
// a time: a few hundred kilobytes for a picture of gigabytes.
inline std::vector<uint8_t> buildClearPng(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    appendChunk(png, "IHDR", header);
    z_stream stream{};
    deflateInit(&stream, 9);
    const std::vector<uint8_t> row(size_t(width) * 4 + 1, 0); // filter none, clear pixels
    std::vector<uint8_t> packed, piece(1 << 16);
    for (uint32_t y = 0; y < height; ++y) {
        stream.next_in = const_cast<Bytef*>(row.data());
        stream.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = piece.data();
            stream.avail_out = uInt(piece.size());
            deflate(&stream, flush);
            packed.insert(packed.end(), piece.begin(), piece.end() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", {});
    return png;
}

// The file with one more chunk put just before the first chunk of type
// `before` (a chunk of `size` bytes of `fill` may run to hundreds of
// megabytes: the file is made once, in place).
inline std::vector<uint8_t> withChunkBefore(const std::vector<uint8_t>& png, const char* before,
                                            const char* type, const std::vector<uint8_t>& head,
                                            size_t size, uint8_t fill) {
    size_t at = 8;
    while (at + 8 <= png.size() && std::memcmp(&png[at + 4], before, 4) != 0)
        at += 12 + (size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 |
                    png[at + 3]);
    std::vector<uint8_t> out;
    out.reserve(png.size() + size + 12);
    out.insert(out.end(), png.begin(), png.begin() + std::ptrdiff_t(at));
    putBigEndian(out, uint32_t(size));
    const size_t body = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), head.begin(), head.end());
    out.resize(body + 4 + size, fill);
    putBigEndian(out, uint32_t(crc32(0, &out[body], uInt(4 + size))));
    out.insert(out.end(), png.begin() + std::ptrdiff_t(at), png.end());
    return out;
}

} // namespace gfx::testing
