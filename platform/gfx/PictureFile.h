#pragma once

// Reading picture files, refusing a file too big to hold a picture we would
// decode: decoding one at its size or straight to the size it is shown. A
// file is decoded as it is read, a buffer at a time: its kind is told from
// its first bytes (a file that is neither a PNG nor a JPEG is refused having
// read no more), and what it carries beside the pixels is passed over
// without being held.

#include "platform/gfx/AreaReducer.h"
#include "platform/gfx/Image.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace gfx {

// More bytes than this cannot hold a picture we would decode: a file that
// large is refused before it is read, and so is a picture another program
// hands over.
inline constexpr std::uintmax_t kMaxImageFileBytes = 1ull << 30;

// As Image::decode over the file's bytes (Image::decodeFile).
[[nodiscard]] sys::Expected<ImagePtr>
decodePictureFile(const std::filesystem::path& path, double scale = 1.0,
                  GreyDecoding grey = GreyDecoding::ExpandToRGBA, const DecodeLimits& limits = {});

// As Image::decode, colour always, but a picture larger than `fit` pixels
// is shrunk to the largest size of its shape within it as it is read (for
// a picture kept smaller than its pixels: the full size is never held). The
// image has `scale`, that of the screen it is shown on.
[[nodiscard]] sys::Expected<ImagePtr> decodePictureToFit(std::span<const uint8_t> bytes,
                                                         PixelSize fit, double scale = 1.0,
                                                         const DecodeLimits& limits = {});

// decodePictureToFit over the bytes of a picture file.
[[nodiscard]] sys::Expected<ImagePtr> decodePictureFileToFit(const std::filesystem::path& path,
                                                             PixelSize fit, double scale = 1.0,
                                                             const DecodeLimits& limits = {});

// As Image::decodeFile (colour always), for a caller that shrinks the
// picture to fit `fit` itself: a large JPEG is decoded straight at a reduced
// scale (ReducedDecoding) and a large PNG shrunk to fit as its rows are
// read, so that neither is ever held at its full size.
[[nodiscard]] sys::Expected<ImagePtr> decodePictureFileForFit(const std::filesystem::path& path,
                                                              PixelSize fit);

} // namespace gfx
