#pragma once

#include "platform/gfx/Bitmap.h"

namespace gfx {

// Resamples a bitmap of any format to width × height pixels with a
// separable Lanczos-3 filter, widened when reducing so that detail finer
// than the new pixel grid averages out instead of aliasing. Edges are
// clamped. RGBA8 is filtered premultiplied and stays valid premultiplied
// data. A size below 1 answers an empty bitmap.
// From a million source pixels up, bands of output rows are resized at once
// on several threads.
[[nodiscard]] Bitmap resizeBitmap(const Bitmap& source, int width, int height);

// The same in `bands` bands of output rows (at most one a row), run at once;
// the result does not depend on the number of bands.
[[nodiscard]] Bitmap resizeBitmapInBands(const Bitmap& source, int width, int height, int bands);

} // namespace gfx
