#pragma once

#include "platform/gfx/Bitmap.h"

namespace gfx {

// Resamples a bitmap of any format to width × height pixels with a
// separable Lanczos-3 filter, widened when reducing so that detail finer
// than the new pixel grid averages out instead of aliasing. Edges are
// clamped. RGBA8 is filtered premultiplied and stays valid premultiplied
// data. A size below 1 answers an empty bitmap.
[[nodiscard]] Bitmap resizeBitmap(const Bitmap& source, int width, int height);

} // namespace gfx
