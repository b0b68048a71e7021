/*
 * Builds a same-sized Grey8 bitmap row by row, weighting the first three bytes of each RGBA8 pixel
 * with greyLevel.
 */
#include "platform/gfx/GreyCopy.h"

namespace gfx {

Bitmap greyCopy(const Bitmap& source) {
    Bitmap result = Bitmap::forOverwrite(source.width(), source.height(), PixelFormat::Grey8);
    for (int y = 0; y < source.height(); ++y) {
        const uint8_t* in = source.row(y);
        uint8_t* out = result.row(y);
        for (int x = 0; x < source.width(); ++x) {
            if (source.format() == PixelFormat::RGBA8) {
                const uint8_t* p = in + 4 * x;
                out[x] = greyLevel(p[0], p[1], p[2]);
            } else {
                // Any format other than RGBA8 is read one byte per pixel and copied unchanged.
                out[x] = in[x];
            }
        }
    }
    return result;
}

} // namespace gfx
