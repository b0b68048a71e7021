/*
 * Draws a stop handle's icon: an optional colour fill over its bounds and, on top, an optional
 * image faded according to the stop's opacity, all clipped to the corner radius. The colour,
 * opacity and image setters only store their value and ask for a redraw. Selection and roundness
 * change the view's border and corner radius at once. setFrame recomputes the round radius because
 * it depends on the width.
 */
#include "screens/PIcon.h"

#include "platform/gfx/Context.h"

#include <algorithm>
#include <cmath>

namespace {

// The picture with every premultiplied channel scaled by the alpha: drawn
// normally, it shows as the picture drawn at that alpha.
gfx::ImagePtr faded(const gfx::Image& image, double alpha) {
    gfx::Bitmap bitmap = image.bitmap();
    // Clamping the alpha keeps every scaled byte within 0..255; alpha 0.5 turns 200 into 100.
    const double a = std::clamp(alpha, 0.0, 1.0);
    uint8_t* bytes = bitmap.data();
    for (size_t i = 0; i < bitmap.byteCount(); ++i)
        bytes[i] = uint8_t(std::lround(bytes[i] * a));
    return gfx::Image::create(std::move(bitmap), image.scale());
}

} // namespace

PIcon::PIcon(const gfx::Rect& frame) : ui::View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
    setCornerRadius(kCornerRadius);
    setClipsToBounds(true);
}

void PIcon::setSelected(bool selected) {
    selected_ = selected;
    setBorderWidth(selected ? kSelectedBorderWidth : 0);
    setBorderColour(selected ? kSelectedBorderColour : ui::Colour::clear());
}

void PIcon::setRound(bool round) {
    round_ = round;
    // The radius is half the current width, so a square icon draws as a circle.
    if (round_) setCornerRadius(bounds().width() / 2);
}

void PIcon::setFrame(const gfx::Rect& frame) {
    ui::View::setFrame(frame);
    if (round_) setCornerRadius(bounds().width() / 2);
}

void PIcon::setColor(std::optional<ui::Colour> color) {
    color_ = color;
    setNeedsDisplay();
}

void PIcon::setOpacity(double opacity) {
    opacity_ = opacity;
    setNeedsDisplay();
}

void PIcon::setImage(gfx::ImagePtr image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

void PIcon::drawRect(gfx::Context& context, const gfx::Rect& /*rect*/) {
    if (color_) {
        context.setFillColor(*color_);
        context.fillRect(bounds());
    }
    // Opacity 1 gives alpha 0.5 and opacity 0 gives alpha 1. A new faded image is built on every
    // draw.
    if (image_) context.drawImage(*faded(*image_, 1 - 0.5 * opacity_), bounds());
}
