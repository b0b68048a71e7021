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

// The size a caller shrinks a picture to fit: a JPEG at least twice as
// large is decoded straight at libjpeg's 1/2, 1/4 or 1/8 scale, never below
// what the picture shrunk to fit needs (the caller reduces the rest of the
// way), so that its full size is never held. Zero: decoded at full size.
struct ReducedDecoding {
    int fitWidth = 0;
    int fitHeight = 0;
};

// Opaque RGBA8, or Grey8 for a greyscale JPEG when asked to keep grey,
// turned upright as its EXIF orientation says. Data that ends before the
// picture does is an error, not a grey tail; declared sizes past the limits
// are refused ("picture too large") before any pixel memory is taken.
[[nodiscard]] sys::Expected<Bitmap> decodeJPEG(std::span<const uint8_t> bytes,
                                               GreyDecoding grey = GreyDecoding::ExpandToRGBA,
                                               const DecodeLimits& limits = {},
                                               const ReducedDecoding& reduced = {});

// As decodeJPEG, reading the picture from an open file (its first `size`
// bytes, at their offsets) a small buffer at a time as it is decoded:
// segments it passes over (comments, application data), however many and
// large, are stepped over unread, and what is held is what the picture
// needs, never the file.
[[nodiscard]] sys::Expected<Bitmap> decodeJPEGFile(int descriptor, uint64_t size,
                                                   GreyDecoding grey = GreyDecoding::ExpandToRGBA,
                                                   const DecodeLimits& limits = {},
                                                   const ReducedDecoding& reduced = {});

// How a JPEG stores colour: at half the resolution across and down, as
// pictures usually are, or at full resolution, for small pictures whose
// fine coloured detail must survive (the effect thumbnails).
enum class JPEGChroma { Halved, Full };

// Quality in 0..1. RGBA8 is written as it shows over black (the stored
// premultiplied colour, alpha dropped); Grey8 as a greyscale JPEG.
[[nodiscard]] sys::Expected<std::vector<uint8_t>>
encodeJPEG(const Bitmap& bitmap, double quality, JPEGChroma chroma = JPEGChroma::Halved);

} // namespace gfx
