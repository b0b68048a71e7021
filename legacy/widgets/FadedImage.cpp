/*
 * Makes a copy of an image with every bitmap byte scaled by a clamped alpha. Drawing uses such a
 * copy only when the alpha lies strictly between 0 and 1.
 */
#include "legacy/widgets/FadedImage.h"

#include <algorithm>
#include <cmath>

gfx::ImagePtr fadedImage(const gfx::Image& image, double alpha) {
    // A NaN or infinite alpha gives 0, so the copy becomes fully transparent.
    const double a = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0.0;
    gfx::Bitmap bitmap = image.bitmap();
    uint8_t* bytes = bitmap.data();
    for (size_t i = 0; i < bitmap.byteCount(); ++i)
        bytes[i] = uint8_t(std::lround(bytes[i] * a));
    return gfx::Image::create(std::move(bitmap), image.scale());
}

void drawImageAtAlpha(gfx::Context& context, const gfx::Image& image, const gfx::Rect& rect,
                      double alpha) {
    if (alpha >= 1) {
        context.drawImage(image, rect);
        return;
    }
    // Also catches zero, negative values and NaN, none of which draw anything.
    if (!(alpha > 0)) return;
    if (const auto faded = fadedImage(image, alpha)) context.drawImage(*faded, rect);
}
