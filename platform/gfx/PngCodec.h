#pragma once

// PNG reading and writing through libpng.

#include "platform/gfx/AreaReducer.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/sys/Error.h"

#include <cstdint>
#include <span>
#include <vector>

namespace gfx {

[[nodiscard]] bool hasPNGSignature(std::span<const uint8_t> bytes);

// Any colour type and bit depth becomes premultiplied RGBA8 (or Grey8 for
// a grey picture without alpha when asked to keep grey). 16-bit samples are
// rounded to 8 bits; gamma and colour profiles are not applied. A header
// declaring more pixels than the limits, or than the file's compressed
// data could ever hold, is refused as too large before anything is taken.
[[nodiscard]] sys::Expected<Bitmap> decodePNG(std::span<const uint8_t> bytes,
                                              GreyDecoding grey = GreyDecoding::ExpandToRGBA,
                                              const DecodeLimits& limits = {});

// As decodePNG, always as premultiplied RGBA8, but a picture larger than
// `fit` comes back shrunk to the largest size of its shape within it, each
// pixel the average of the area it covers. Rows are reduced as they are read
// (an interlaced picture is read whole first), so the full-size picture is
// not held.
[[nodiscard]] sys::Expected<Bitmap> decodePNGToFit(std::span<const uint8_t> bytes, PixelSize fit,
                                                   const DecodeLimits& limits = {});

// As decodePNGToFit, reading the picture from an open file (its first
// `size` bytes, from where the descriptor stands) as it is decoded, so that
// a chunk passed over, however large, is never held.
[[nodiscard]] sys::Expected<Bitmap> decodePNGFileToFit(int descriptor, uint64_t size, PixelSize fit,
                                                       const DecodeLimits& limits = {});

// As decodePNG, reading the picture from an open file as decodePNGFileToFit
// does.
[[nodiscard]] sys::Expected<Bitmap> decodePNGFile(int descriptor, uint64_t size,
                                                  GreyDecoding grey = GreyDecoding::ExpandToRGBA,
                                                  const DecodeLimits& limits = {});

// RGBA8 is written as 8-bit RGBA, unpremultiplied; Grey8 as 8-bit grey.
// Any valid premultiplied pixel (no component above its alpha) comes back
// from decodePNG byte for byte.
[[nodiscard]] sys::Expected<std::vector<uint8_t>> encodePNG(const Bitmap& bitmap,
                                                            PNGEffort effort = PNGEffort::Smallest);

} // namespace gfx
