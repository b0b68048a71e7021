/*
 * Reads the orientation tag from an EXIF APP1 payload and applies it to pixels. exifOrientation
 * checks the "Exif\0\0" header, reads the TIFF byte order and magic number, and then walks the
 * first directory through TiffReader. Every read there is bounds-checked, and any failure gives 1.
 * orientedBitmap builds a new bitmap by finding, for each output pixel, the stored pixel to copy;
 * for orientations 5 to 8 the width and height are swapped.
 */
#include "platform/gfx/ExifOrientation.h"

#include <cstring>

namespace gfx {

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;

// Holds the bytes after the EXIF header, together with the byte order taken from the "MM" or "II"
// mark.
struct TiffReader {
    std::span<const uint8_t> bytes;
    bool bigEndian = false;

    // Checked as count <= size − offset after offset <= size, so the sum is never formed and
    // cannot overflow. Example: with size 10, offset 8 and count 4, the check is 4 <= 2, which
    // fails.
    [[nodiscard]] bool has(size_t offset, size_t count) const {
        return offset <= bytes.size() && count <= bytes.size() - offset;
    }
    // Reads with no bounds check; callers must call has() first.
    [[nodiscard]] uint16_t u16(size_t at) const {
        return bigEndian ? uint16_t(bytes[at] << 8 | bytes[at + 1])
                         : uint16_t(bytes[at] | bytes[at + 1] << 8);
    }
    [[nodiscard]] uint32_t u32(size_t at) const {
        // Built from two 16-bit halves; in little-endian order the high half is the one at at + 2.
        return bigEndian ? uint32_t(u16(at)) << 16 | u16(at + 2)
                         : uint32_t(u16(at + 2)) << 16 | u16(at);
    }
};

} // namespace

int exifOrientation(std::span<const uint8_t> app1) {
    constexpr uint8_t kHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    if (app1.size() < sizeof kHeader || std::memcmp(app1.data(), kHeader, sizeof kHeader) != 0)
        return 1;
    TiffReader tiff{app1.subspan(sizeof kHeader)};
    // The 8 bytes are the byte order mark, the magic number 42 and the offset of the first
    // directory.
    if (!tiff.has(0, 8)) return 1;
    if (tiff.bytes[0] == 'M' && tiff.bytes[1] == 'M')
        tiff.bigEndian = true;
    else if (!(tiff.bytes[0] == 'I' && tiff.bytes[1] == 'I'))
        return 1;
    if (tiff.u16(2) != 42) return 1;
    // The offset is counted from the start of the TIFF header, which is the start of `bytes`.
    const size_t directory = tiff.u32(4);
    if (!tiff.has(directory, 2)) return 1;
    const size_t entries = tiff.u16(directory);
    for (size_t i = 0; i < entries; ++i) {
        // The directory begins with a 2-byte count, followed by 12-byte entries: tag, type, count
        // and value. Entry 0 is at directory + 2 and entry 1 at directory + 14.
        const size_t entry = directory + 2 + i * 12;
        if (!tiff.has(entry, 12)) return 1;
        if (tiff.u16(entry) != kOrientationTag) continue;
        // The first orientation entry decides the result. If its type is not SHORT or its count is
        // 0, the result is 1.
        if (tiff.u16(entry + 2) != kShortType || tiff.u32(entry + 4) < 1) return 1;
        // A SHORT value sits in the first two bytes of the value field; anything outside 1 to 8
        // gives 1.
        const int value = tiff.u16(entry + 8);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

Bitmap orientedBitmap(Bitmap stored, int orientation) {
    // Orientation 1, out-of-range values and empty bitmaps come back unchanged.
    if (orientation < 2 || orientation > 8 || stored.isEmpty()) return stored;
    const int w = stored.width(), h = stored.height();
    const bool swaps = orientationSwapsSides(orientation);
    const int outW = swaps ? h : w, outH = swaps ? w : h;
    const int bpp = bytesPerPixel(stored.format());
    // Every output pixel is written exactly once in the loop below.
    Bitmap out = Bitmap::forOverwrite(outW, outH, stored.format());
    for (int y = 0; y < outH; ++y) {
        uint8_t* target = out.row(y);
        for (int x = 0; x < outW; ++x) {
            // The stored pixel shown at (x, y).
            int sx = x, sy = y;
            // Example for case 6 with w = 4 and h = 3: the output is 3×4, and output (0,0) reads
            // stored (0, 2), so the bottom-left stored pixel ends up at the top-left.
            switch (orientation) {
            case 2:
                sx = w - 1 - x;
                break; // mirrored left to right
            case 3:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break; // upside down
            case 4:
                sy = h - 1 - y;
                break; // mirrored top to bottom
            case 5:
                sx = y;
                sy = x;
                break; // transposed
            case 6:
                sx = y;
                sy = h - 1 - x;
                break; // to be turned clockwise
            case 7:
                sx = w - 1 - y;
                sy = h - 1 - x;
                break; // transversed
            case 8:
                sx = w - 1 - y;
                sy = x;
                break; // to be turned anticlockwise
            default:
                break;
            }
            std::memcpy(target + size_t(x) * bpp, stored.row(sy) + size_t(sx) * bpp, size_t(bpp));
        }
    }
    return out;
}

} // namespace gfx
