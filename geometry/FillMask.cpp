/*
 * Renders shapes into a one-byte coverage surface and widens each covered byte into four equal
 * bytes of a tightly packed RGBA buffer.
 */
#include "geometry/FillMask.h"

#include "platform/sys/LargeData.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kLargestMask = 16384;

} // namespace

std::optional<sys::Data> fillMaskWithSize(gfx::Size size,
                                          const std::function<void(gfx::Context&)>& draw) {
    // Non-finite sizes are rejected first, since NaN fails every comparison in the range check
    // below and would pass it.
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) return std::nullopt;
    if (size.width < 1 || size.height < 1 || size.width > kLargestMask ||
        size.height > kLargestMask)
        return std::nullopt;
    // Fractional sizes are truncated, so a width of 10.7 makes a 10-pixel mask.
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    // The shapes are read where Cairo drew them, with no copy in between.
    auto context = gfx::Context::coverageContext(width, height);
    draw(*context);
    const gfx::CairoSurface& coverage = context->drawnSurface();
    const uint8_t* plane = coverage.data();
    const size_t stride = coverage.stride();
    sys::Data rgba = sys::largeData(size_t(width) * size_t(height) * 4);
    uint8_t* out = rgba.data();
    for (int y = 0; y < height; ++y, out += size_t(width) * 4) {
        // Source rows start at multiples of the surface stride, which may exceed the width, while
        // output rows are exactly width × 4 bytes.
        const uint8_t* in = plane + stride * size_t(y);
        for (int x = 0; x < width; ++x) {
            // Uncovered pixels are skipped and keep the buffer's bytes as allocated.
            if (in[x] == 0) continue;
            // Multiplying by 0x01010101 repeats the byte in all four bytes, so 0x80 becomes
            // 0x80808080 and byte order does not matter.
            const uint32_t grey = uint32_t(in[x]) * 0x01010101u;
            std::memcpy(out + size_t(x) * 4, &grey, 4);
        }
    }
    return rgba;
}
