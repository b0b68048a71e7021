#include "platform/gfx/PngBands.h"

#include "platform/gfx/ImageCodec.h"
#include "platform/sys/ConcurrentLoop.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace gfx {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The zlib stream's header: deflate with a 32 KiB window, the fastest level.
constexpr uint8_t kZlibHeader[2] = {0x78, 0x01};
// Raw bytes a band takes: enough that a band's fresh start costs the
// compression nothing worth having, few enough that a canvas spreads over
// every thread.
constexpr std::size_t kBandBytes = std::size_t(1) << 20;
constexpr int kSubFilter = 1;

void putUint32(std::vector<uint8_t>& out, uint32_t value) {
    const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8),
                              uint8_t(value)};
    out.insert(out.end(), bytes, bytes + 4);
}

void putChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data,
              std::size_t size) {
    putUint32(out, uint32_t(size));
    const auto* name = reinterpret_cast<const uint8_t*>(type);
    out.insert(out.end(), name, name + 4);
    if (size) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0, name, 4);
    if (size) crc = crc32(crc, data, uInt(size));
    putUint32(out, uint32_t(crc));
}

// One band's part of the stream: the deflated rows (after the zlib header
// for the first band), the checksum of its raw bytes, and the running CRC
// of its IDAT chunk's type and data so far.
struct Band {
    std::vector<uint8_t> deflated;
    uLong adler = 1;
    std::size_t rawBytes = 0;
    uLong crc = 0;
    bool failed = false;
};

// The row as the file holds it: the filter byte, then each byte less the
// byte one pixel to its left.
void subFilterRow(const uint8_t* row, std::size_t rowBytes, std::size_t pixelBytes, uint8_t* out) {
    out[0] = kSubFilter;
    std::memcpy(out + 1, row, std::min(pixelBytes, rowBytes));
    for (std::size_t i = pixelBytes; i < rowBytes; ++i)
        out[1 + i] = uint8_t(row[i] - row[i - pixelBytes]);
}

bool deflateInto(z_stream& stream, Band& band, int flush) {
    for (;;) {
        if (band.deflated.size() - stream.total_out < 64)
            band.deflated.resize(band.deflated.size() + band.deflated.size() / 2 + 1024);
        stream.next_out = band.deflated.data() + stream.total_out;
        stream.avail_out = uInt(band.deflated.size() - stream.total_out);
        const int status = deflate(&stream, flush);
        if (status == Z_STREAM_END) return true;
        if (status != Z_OK && status != Z_BUF_ERROR) return false;
        if (stream.avail_in == 0 && stream.avail_out > 0) return true;
    }
}

void encodeBand(const Bitmap& bitmap, int firstRow, int lastRow, bool first, bool last,
                Band& band) {
    const std::size_t pixelBytes = std::size_t(bytesPerPixel(bitmap.format()));
    const std::size_t rowBytes = std::size_t(bitmap.width()) * pixelBytes;
    const bool rgba = bitmap.format() == PixelFormat::RGBA8;
    std::vector<uint8_t> straight(rgba ? rowBytes : 0);
    std::vector<uint8_t> filtered(rowBytes + 1);
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        band.failed = true;
        return;
    }
    const std::size_t raw = (rowBytes + 1) * std::size_t(lastRow - firstRow);
    // Room for what a painting's rows usually deflate to; grown when short.
    // Zero-filling the bound (more than the raw rows) cost more than the
    // growth it saves.
    band.deflated.resize(raw / 8 + 1024);
    bool ok = true;
    for (int y = firstRow; y < lastRow && ok; ++y) {
        const uint8_t* row = bitmap.row(y);
        if (rgba) {
            unpremultiplyRow(row, straight.data(), bitmap.width());
            row = straight.data();
        }
        subFilterRow(row, rowBytes, pixelBytes, filtered.data());
        band.adler = adler32(band.adler, filtered.data(), uInt(filtered.size()));
        stream.next_in = filtered.data();
        stream.avail_in = uInt(filtered.size());
        ok = deflateInto(stream, band, Z_NO_FLUSH);
    }
    // A band but the last ends on a byte boundary without ending the
    // stream; the last ends it.
    if (ok) {
        stream.next_in = nullptr;
        stream.avail_in = 0;
        ok = deflateInto(stream, band, last ? Z_FINISH : Z_SYNC_FLUSH);
    }
    const std::size_t written = stream.total_out;
    deflateEnd(&stream);
    if (!ok) {
        band.failed = true;
        return;
    }
    band.deflated.resize(written);
    band.rawBytes = raw;
    band.crc = crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4);
    if (first) band.crc = crc32(band.crc, kZlibHeader, sizeof kZlibHeader);
    band.crc = crc32(band.crc, band.deflated.data(), uInt(band.deflated.size()));
}

} // namespace

void unpremultiplyRow(const uint8_t* in, uint8_t* out, int width) {
    for (int x = 0; x < width; ++x, in += 4, out += 4) {
        const unsigned a = in[3];
        if (a == 255) {
            std::memcpy(out, in, 4);
            continue;
        }
        if (a == 0) {
            std::memset(out, 0, 4);
            continue;
        }
        for (int c = 0; c < 3; ++c)
            out[c] = uint8_t(std::min(255u, (in[c] * 255u + a / 2) / a));
        out[3] = uint8_t(a);
    }
}

sys::Expected<std::vector<uint8_t>> encodePNGInBands(const Bitmap& bitmap) {
    const std::size_t rowBytes =
        std::size_t(bitmap.width()) * std::size_t(bytesPerPixel(bitmap.format()));
    const int rowsPerBand = int(std::clamp<std::size_t>(
        kBandBytes / std::max<std::size_t>(rowBytes, 1), 1, std::size_t(bitmap.height())));
    const std::size_t bandCount = std::size_t((bitmap.height() + rowsPerBand - 1) / rowsPerBand);
    std::vector<Band> bands(bandCount);
    sys::concurrentLoop(bandCount, [&](std::size_t b) {
        const int firstRow = int(b) * rowsPerBand;
        const int lastRow = std::min(bitmap.height(), firstRow + rowsPerBand);
        try {
            encodeBand(bitmap, firstRow, lastRow, b == 0, b + 1 == bandCount, bands[b]);
        } catch (const std::bad_alloc&) {
            bands[b].failed = true;
        }
    });

    uLong adler = 1;
    // Signature, header chunk, the zlib header and checksum, end chunk.
    std::size_t total = sizeof kSignature + 25 + sizeof kZlibHeader + 4 + 12;
    for (const auto& band : bands) {
        if (band.failed)
            return imageCodecError(ImageCodecError::EncoderFailed, "deflating the rows failed");
        adler = adler32_combine(adler, band.adler, z_off_t(band.rawBytes));
        total += band.deflated.size() + 12;
    }
    std::vector<uint8_t> out;
    out.reserve(total);
    out.insert(out.end(), kSignature, kSignature + sizeof kSignature);
    std::vector<uint8_t> header;
    putUint32(header, uint32_t(bitmap.width()));
    putUint32(header, uint32_t(bitmap.height()));
    const uint8_t depthAndType[5] = {8, uint8_t(bitmap.format() == PixelFormat::RGBA8 ? 6 : 0), 0,
                                     0, 0};
    header.insert(header.end(), depthAndType, depthAndType + 5);
    putChunk(out, "IHDR", header.data(), header.size());
    for (std::size_t b = 0; b < bands.size(); ++b) {
        auto& band = bands[b];
        const bool last = b + 1 == bands.size();
        // The stream's checksum closes the last band's chunk.
        uint8_t checksum[4] = {uint8_t(adler >> 24), uint8_t(adler >> 16), uint8_t(adler >> 8),
                               uint8_t(adler)};
        if (last) band.crc = crc32(band.crc, checksum, 4);
        const std::size_t prefix = b == 0 ? sizeof kZlibHeader : 0;
        putUint32(out, uint32_t(prefix + band.deflated.size() + (last ? 4 : 0)));
        out.insert(out.end(), {'I', 'D', 'A', 'T'});
        out.insert(out.end(), kZlibHeader, kZlibHeader + prefix);
        out.insert(out.end(), band.deflated.begin(), band.deflated.end());
        if (last) out.insert(out.end(), checksum, checksum + 4);
        putUint32(out, uint32_t(band.crc));
        std::vector<uint8_t>().swap(band.deflated);
    }
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

} // namespace gfx
