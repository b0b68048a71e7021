#pragma once

// Shrinking a picture by averaging the area each new pixel covers: every
// source pixel counts for exactly the part of it that lies under a new
// pixel, so detail finer than the new grid averages out instead of
// aliasing. Rows are fed one at a time, as a decoder produces them, so the
// full-size picture never has to be held.

#include "platform/gfx/Bitmap.h"

#include <vector>

namespace gfx {

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The largest size of the same shape as `size` within `bounds` (rounded,
// at least one pixel a side); `size` itself when it already fits.
[[nodiscard]] PixelSize fittedPixelSize(PixelSize size, PixelSize bounds);

class AreaReducer {
public:
    // From source × rows of RGBA8 to target, which is no larger either way.
    AreaReducer(PixelSize source, PixelSize target);

    // The next source row, top first: RGBA8 with straight (not
    // premultiplied) colour when `straight`, else premultiplied.
    void addRow(const uint8_t* rgba, bool straight);
    // The reduced picture, premultiplied RGBA8, once every row is in.
    [[nodiscard]] Bitmap finish();

private:
    // Where one source pixel falls along an axis: the first target pixel it
    // covers, the part of that pixel it covers and the part of the next.
    struct Share {
        int first = 0;
        float inFirst = 0;
        float inNext = 0;
    };
    static std::vector<Share> sharesAlong(int source, int target);
    void emitRow();

    PixelSize source_;
    std::vector<Share> columns_, rows_;
    std::vector<float> reducedRow_, current_, next_;
    Bitmap out_;
    int sourceRow_ = 0;
    int targetRow_ = 0;
};

// A premultiplied RGBA8 bitmap shrunk to `target` the same way (empty for
// another format).
[[nodiscard]] Bitmap reduceByArea(const Bitmap& source, PixelSize target);

// The bitmap itself when it fits in `fit`, else shrunk to fittedPixelSize.
[[nodiscard]] Bitmap reducedToFit(Bitmap bitmap, PixelSize fit);

} // namespace gfx
