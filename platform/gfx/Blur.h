#pragma once

// Blurs of RGBA8, Grey8 and Alpha8 bitmaps, channel by channel. RGBA8 is
// blurred premultiplied, which is what keeps colours from bleeding out of
// transparent areas.

#include "platform/gfx/Bitmap.h"

namespace gfx {

// A (2 radius + 1)-wide box filter, horizontally then vertically; pixels
// beyond the edge repeat the edge pixel. Radius 0 (or less) copies.
[[nodiscard]] Bitmap boxBlur(const Bitmap& source, int radius);

// A Gaussian with standard deviation `radius` pixels, cut off at three
// standard deviations; pixels beyond the edge repeat the edge pixel.
[[nodiscard]] Bitmap gaussianBlur(const Bitmap& source, double radius);

// Convolution with a (2 radius + 1) × (2 radius + 1) tent: the weight of the
// pixel at offset (dx, dy) is (radius + 1 − |dx|) (radius + 1 − |dy|) over
// (radius + 1)^4, pixels beyond the edge count as 0, and results are rounded
// to nearest. Made for Grey8 (stamps); other formats are filtered channel by
// channel the same way.
[[nodiscard]] Bitmap tentConvolve(const Bitmap& source, int radius);

} // namespace gfx
