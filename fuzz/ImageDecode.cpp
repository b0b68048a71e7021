// Feeds arbitrary bytes to the PNG and JPEG decoders, both directly (so a
// damaged signature still reaches the library) and through Image::decode.

#include "platform/gfx/Image.h"
#include "platform/gfx/JpegCodec.h"
#include "platform/gfx/PngCodec.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const gfx::GreyDecoding grey = size > 0 && (data[size - 1] & 1)
                                       ? gfx::GreyDecoding::KeepGrey
                                       : gfx::GreyDecoding::ExpandToRGBA;
    auto png = gfx::decodePNG(bytes, grey);
    auto jpeg = gfx::decodeJPEG(bytes, grey);
    auto image = gfx::Image::decode(bytes, 2.0, grey);
    if (image.ok()) {
        // A decoded picture must be one the encoders accept.
        auto again = (*image)->encodePNG();
        if (!again.ok()) __builtin_trap();
    }
    (void)png;
    (void)jpeg;
    return 0;
}
