#pragma once

// What a JPEG's scans hold, read from its markers alone: how many bytes of
// coded data they carry, and whether every component of the frame gets its
// data. Read before the decoder takes any memory for the picture.

#include "platform/gfx/PictureBytes.h"

#include <cstdint>
#include <span>

namespace gfx {

struct JpegScans {
    // Bytes of entropy-coded data in every scan, up to the end of the
    // picture: not the marker segments (tables, comments, application
    // data, scan headers), nor restart markers; a stuffed byte pair counts
    // once.
    uint64_t codedBytes = 0;
    // Every component of the frame has its first scan: any scan of it in a
    // sequential picture, its first DC scan in a progressive one.
    bool everyComponentCoded = false;
};

// Reads the markers as libjpeg does: bytes between segments that are not a
// marker are passed over, and a segment running past the data ends the
// reading.
[[nodiscard]] JpegScans readJpegScans(std::span<const uint8_t> bytes);
// As readJpegScans, from the picture's first start-of-scan marker, at
// `firstScanAt`, on: the frame before it (the ids of its components, in
// order, and whether it is progressive) has been read already. Segments
// other than the scan headers are stepped over unread, so a file's comments
// and application data are never held.
[[nodiscard]] JpegScans readJpegScansFrom(PictureBytes& bytes, uint64_t firstScanAt,
                                          std::span<const uint8_t> componentIds, bool progressive);

} // namespace gfx
