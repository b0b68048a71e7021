#pragma once

// A JPEG's EXIF orientation (tag 0x0112 of the first image directory): how
// the stored pixels are turned or mirrored against how the picture is meant
// to be seen. Cameras store a picture taken sideways as it left the sensor
// and say so here.

#include "platform/gfx/Bitmap.h"

#include <cstdint>
#include <span>

namespace gfx {

// The orientation an APP1 segment's payload (starting "Exif\0\0") names:
// 1 to 8, or 1 (as stored) when it names none or cannot be read.
[[nodiscard]] int exifOrientation(std::span<const uint8_t> app1);

// Whether the orientation swaps width and height (5 to 8).
[[nodiscard]] constexpr bool orientationSwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

// The stored bitmap as it is meant to be seen.
[[nodiscard]] Bitmap orientedBitmap(Bitmap stored, int orientation);

} // namespace gfx
