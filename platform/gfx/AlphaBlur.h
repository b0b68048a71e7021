#pragma once

#include <cstddef>
#include <cstdint>

namespace gfx {

// Blurs an 8-bit alpha plane in place, close to a Gaussian of standard
// deviation `sigma` pixels (three box passes each way). Pixels beyond the
// edges count as transparent, so a shape near an edge fades out rather than
// smearing. Used for shadows.
void blurAlphaPlane(uint8_t* data, int width, int height, size_t stride, double sigma);

} // namespace gfx
