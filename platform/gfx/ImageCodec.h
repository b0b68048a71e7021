#pragma once

// What the PNG and JPEG codecs share: how grey pictures are decoded, the
// size limits checked from a header before any pixel memory is taken, and
// the errors they answer.

#include "platform/sys/Error.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace gfx {

// How hard the encoder works: Smallest is libpng's default (level 6, the
// adaptive filter choice); Fast (level 1, the Sub filter only, bands of rows
// deflated on several threads at once) writes the same pixels several times
// faster in a somewhat larger file, for large pictures written on every save.
enum class PNGEffort { Smallest, Fast };

// What a decoder does with a grey picture that has no alpha channel.
enum class GreyDecoding {
    ExpandToRGBA, // every picture comes back as premultiplied RGBA8
    KeepGrey,     // grey pictures without alpha come back as Grey8
};

inline constexpr int kMaxDecodedSide = 16384;
inline constexpr uint64_t kMaxDecodedPixels = 256'000'000;

// The largest picture a decoder hands out. The defaults are the codecs'
// own; a caller that knows what a picture is for passes tighter ones (a
// painting's thumbnail is never larger than a painting). Both are checked
// from the header, before any pixel memory is taken.
struct DecodeLimits {
    int maxSide = kMaxDecodedSide;
    uint64_t maxPixels = kMaxDecodedPixels;
};

inline constexpr const char* kImageCodecErrorDomain = "gfx.ImageCodec";

enum class ImageCodecError {
    UnknownFormat = 1, // neither a PNG nor a JPEG signature
    Damaged = 2,       // truncated or malformed data
    TooLarge = 3,      // the header asks for more pixels than we decode
    Unsupported = 4,   // a pixel format the encoder does not write
    EncoderFailed = 5, // the library failed while writing
    FileUnreadable = 6,
};

[[nodiscard]] inline sys::Error imageCodecError(ImageCodecError code, std::string description) {
    return sys::Error::make(kImageCodecErrorDomain, static_cast<int>(code), std::move(description));
}

// The reason a header's dimensions are refused, if they are.
[[nodiscard]] inline std::optional<std::string> refusedDimensions(uint64_t width, uint64_t height,
                                                                  const DecodeLimits& limits = {}) {
    if (width == 0 || height == 0) return "the picture has no pixels";
    const uint64_t side = uint64_t(std::max(0, std::min(limits.maxSide, kMaxDecodedSide)));
    const uint64_t pixels = std::min(limits.maxPixels, kMaxDecodedPixels);
    if (width > side || height > side)
        return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels, more than " + std::to_string(side) + " on a side";
    if (width * height > pixels)
        return "the picture has " + std::to_string(width * height) + " pixels, more than " +
               std::to_string(pixels);
    return std::nullopt;
}

} // namespace gfx
