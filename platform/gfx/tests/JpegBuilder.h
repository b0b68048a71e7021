#pragma once

// Writes JPEG files through libjpeg with choices the codec's encoder does
// not offer (arithmetic coding, a scan script of one's own), and edits the
// marker segments of any JPEG, so tests can make the pictures a hostile
// file or an unusual camera would.

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace gfx::testing {

struct JpegSpec {
    int width = 16;
    int height = 16;
    uint8_t red = 200, green = 120, blue = 40; // every pixel, a flat picture
    // The first rows noise instead of the flat colour.
    int noisyRows = 0;
    bool arithmetic = false;
    // Restart markers every this many rows of blocks (none when zero).
    int restartRows = 0;
    // One scan of the DC coefficients of every component, then one of the
    // rest for each; otherwise libjpeg's single interleaved scan.
    bool progressive = false;
};

inline std::vector<uint8_t> buildJpeg(const JpegSpec& picture) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(picture.width);
    info.image_height = JDIMENSION(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.arith_code = picture.arithmetic ? TRUE : FALSE;
    info.restart_in_rows = picture.restartRows;
    jpeg_scan_info script[4];
    if (picture.progressive) {
        script[0] = {3, {0, 1, 2, 0}, 0, 0, 0, 0};
        for (int c = 0; c < 3; ++c)
            script[1 + c] = {1, {c, 0, 0, 0}, 1, 63, 0, 0};
        info.scan_info = script;
        info.num_scans = 4;
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(picture.width) * 3);
    JSAMPROW rows[1] = {row.data()};
    uint32_t state = 12345;
    while (info.next_scanline < info.image_height) {
        const bool noisy = int(info.next_scanline) < picture.noisyRows;
        for (size_t i = 0; i < row.size(); i += 3) {
            for (size_t c = 0; c < 3; ++c) {
                state = state * 1664525u + 1013904223u;
                row[i + c] = uint8_t(state >> 24);
            }
            if (noisy) continue;
            row[i] = picture.red;
            row[i + 1] = picture.green;
            row[i + 2] = picture.blue;
        }
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// The picture with marker segments of `marker` (a comment, 0xfe, or
// application data, 0xe0 to 0xef) holding `padding` bytes in all, put
// right after its start marker.
inline std::vector<uint8_t> withPadding(const std::vector<uint8_t>& jpeg, size_t padding,
                                        uint8_t marker = 0xfe) {
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    while (padding > 0) {
        const size_t piece = padding < 65533 ? padding : 65533;
        out.insert(out.end(), {0xff, marker, uint8_t((piece + 2) >> 8), uint8_t(piece + 2)});
        out.insert(out.end(), piece, 'c');
        padding -= piece;
    }
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

} // namespace gfx::testing
