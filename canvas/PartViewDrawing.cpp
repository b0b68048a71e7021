/*
 * Paints the overlay for its current state: nothing when idle or asked to clear, the lasso outline
 * in state 1, and the dragged shape or sticker in state 2. Lasso outlines are either filled in the
 * chosen colour or stroked with a dash that follows the active brush. Shapes take their colour
 * from the active paint colour and their opacity from the brush's alpha.
 */
#include "canvas/PartView.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Context.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

// A brush with no alpha property counts as fully opaque.
float brushAlpha(const WDBrush& brush) {
    return brush.alphaProperty() ? brush.alphaProperty()->value() : 1.0f;
}

float brushWeight(const WDBrush& brush) { return brush.weight() ? brush.weight()->value() : 1.0f; }

// The sticker at an opacity: its premultiplied pixels scaled by it.
gfx::ImagePtr withOpacity(const gfx::ImagePtr& image, double opacity) {
    // An opacity of 1 or more, or a format other than RGBA8, returns the image unchanged rather
    // than a copy.
    if (!image || opacity >= 1 || image->format() != gfx::PixelFormat::RGBA8) return image;
    gfx::Bitmap bitmap = image->bitmap();
    // Negative opacity is clamped to 0; with premultiplied pixels, scaling all four channels keeps
    // colour and alpha consistent, e.g. 200 at 0.5 becomes 100.
    const double k = std::max(0.0, opacity);
    for (int y = 0; y < bitmap.height(); ++y) {
        uint8_t* p = bitmap.row(y);
        for (int x = 0; x < bitmap.width() * 4; ++x)
            p[x] = uint8_t(std::lround(p[x] * k));
    }
    return gfx::Image::create(std::move(bitmap), image->scale());
}

} // namespace

void PartView::drawRect(gfx::Context& context, const gfx::Rect& /*rect*/) {
    // toClear_ is one-shot: clearSelf sets it and the next draw consumes it.
    if (state_ == 0 || toClear_) {
        // The view's surface starts clear, so drawing nothing clears it.
        toClear_ = false;
        return;
    }
    auto brush = WDActiveState::sharedInstance().brush();
    if (state_ == 1) {
        if (!scissorPath_) return;
        const gfx::Path shown = scissorPath_->transformed(scissorTransform_);
        if (fillScissor_) {
            // With no colour chosen, the fill is opaque black.
            context.setFillColor(scissorColor_.value_or(gfx::Color{0, 0, 0, 1}));
            context.fillPath(shown);
            return;
        }
        context.setStrokeColor({0, 0, 0, 1});
        context.setLineJoin(gfx::LineJoin::Round);
        const int32_t type = brush ? brush->brushType() : -1;
        // Brush types 2003 and 2004 stroke the lasso at the brush weight; 2004 also dashes it so
        // that alpha sets the drawn share of a ten-point cycle, e.g. alpha 0.7 gives 7 on and 3
        // off.
        if (type == 2003 || type == 2004) {
            context.setLineWidth(brushWeight(*brush));
            if (type == 2004) {
                const double a = brushAlpha(*brush);
                context.setLineDash(0, {a * 10, (1 - a) * 10});
            }
        } else {
            // Any other brush, or none, draws a one-point line with the overlay's default 4-on,
            // 3-off dash.
            context.setLineWidth(1);
            context.setLineDash(0, {lineDash_[0], lineDash_[1]});
        }
        context.strokePath(shown);
        return;
    }
    if (state_ != 2) return;
    // Shapes take the brush alpha as their opacity, or 1 without a brush.
    const double alpha = brush ? brushAlpha(*brush) : 1.0;
    if (partType_ == 0) {
        // Kind 0 is the sticker image, drawn rotated and scaled about the centre of imageRect_.
        if (!image_ || imageRect_.isEmpty()) return;
        const gfx::Point c{imageRect_.midX(), imageRect_.midY()};
        context.save();
        context.translate(c.x, c.y);
        context.rotate(imageAngle_);
        context.scaleBy(imageScale_, imageScale_);
        context.drawImage(*withOpacity(image_, alpha),
                          {-imageRect_.width() / 2, -imageRect_.height() / 2, imageRect_.width(),
                           imageRect_.height()});
        context.restore();
        return;
    }
    const gfx::Path outline = createPath(false);
    // Kinds that createPath does not build give an empty outline, so nothing is drawn.
    if (outline.isEmpty()) return;
    const auto paint = WDActiveState::sharedInstance().paintColor();
    const gfx::Color colour =
        paint ? WDColor::colorWithHue(paint->hue(), paint->saturation(), paint->brightness(), alpha)
                    ->UIColor()
              : gfx::Color{0, 0, 0, alpha};
    if (isFilledShape()) {
        context.setFillColor(colour);
        context.fillPath(outline);
        return;
    }
    context.setStrokeColor(colour);
    // The width is the brush weight times the overlay scale, divided by the screen scale, e.g.
    // weight 6 at scale 1 on a 2x screen strokes 3 points wide.
    context.setLineWidth(scale() * (brush ? brushWeight(*brush) : 1.0) /
                         ui::Screen::main().scale());
    context.strokePath(outline);
}
