/*
 * Builds a bitmap with width and height swapped for odd turns, then copies each source pixel's
 * bytes to where the turn moves it. Every destination pixel is written exactly once, which is why
 * forOverwrite is enough.
 */
#include "platform/gfx/Rotate.h"

#include <cstring>

namespace gfx {

Bitmap rotateQuarterTurns(const Bitmap& source, int quarterTurns) {
    // Brings any count into 0–3, negatives included. For example, -1 gives ((-1 % 4) + 4) % 4 = 3,
    // so one anticlockwise turn is done as three clockwise.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    const int w = source.width(), h = source.height();
    const bool swapsSides = turns % 2 == 1;
    Bitmap result = Bitmap::forOverwrite(swapsSides ? h : w, swapsSides ? w : h, source.format());
    const size_t bpp = static_cast<size_t>(source.bytesPerPixel());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int tx = x, ty = y;
            switch (turns) {
            case 1:
                tx = h - 1 - y;
                ty = x;
                break;
            case 2:
                tx = w - 1 - x;
                ty = h - 1 - y;
                break;
            case 3:
                tx = y;
                ty = w - 1 - x;
                break;
            default:
                break;
            }
            std::memcpy(result.pixel(tx, ty), source.pixel(x, y), bpp);
        }
    }
    return result;
}

} // namespace gfx
