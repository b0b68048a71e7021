#pragma once

// The seed map the "voronoiConsumer" effect samples: each pixel's colour
// codes the position of the seed nearest to it, so that the effect paints
// every cell with the colour found at its seed.
//
// The code, for a position (x, y) in pixels of a 1024 × 1024 map, with r, g,
// b the channels in 0..1 as a sampler returns them:
//     z = b × 256,  x = r × 256 + (z mod 8) × 256,  y = g × 256 + floor(z / 8) × 256.
// Since a byte c samples as c / 255, not c / 256, the encoder picks the bytes
// whose decoded position lies nearest the seed. Alpha is 1 everywhere.

#include "platform/gfx/Bitmap.h"

#include <utility>

namespace resgen {

inline constexpr int kVoronoiSize = 1024;

[[nodiscard]] gfx::Bitmap makeVoronoiPoints();

// The position a pixel's colour codes, as the effect decodes it.
[[nodiscard]] std::pair<double, double> decodeVoronoiPosition(const uint8_t* rgba);

} // namespace resgen
