#pragma once

// JPEG reading and writing through libjpeg-turbo.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/sys/Error.h"

#include <cstdint>
#include <span>
#include <vector>

namespace gfx {

[[nodiscard]] bool hasJPEGSignature(std::span<const uint8_t> bytes);

// Opaque RGBA8, or Grey8 for a greyscale JPEG when asked to keep grey.
// Data that ends before the picture does is an error, not a grey tail.
[[nodiscard]] sys::Expected<Bitmap> decodeJPEG(std::span<const uint8_t> bytes,
                                               GreyDecoding grey = GreyDecoding::ExpandToRGBA,
                                               const DecodeLimits& limits = {});

// How a JPEG stores colour: at half the resolution across and down, as
// pictures usually are, or at full resolution, for small pictures whose
// fine coloured detail must survive (the effect thumbnails).
enum class JPEGChroma { Halved, Full };

// Quality in 0..1. RGBA8 is written as it shows over black (the stored
// premultiplied colour, alpha dropped); Grey8 as a greyscale JPEG.
[[nodiscard]] sys::Expected<std::vector<uint8_t>>
encodeJPEG(const Bitmap& bitmap, double quality, JPEGChroma chroma = JPEGChroma::Halved);

} // namespace gfx
