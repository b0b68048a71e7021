/*
 * Stores a swatch's look and redraws after each change: every setter marks the view for display,
 * and drawRect fills the rounded outline with the colour, then adds the optional red border and
 * the plus or minus mark.
 */
#include "screens/PXColorSwatch.h"

#include "base/WDColor.h"
#include "platform/gfx/Context.h"

PXColorSwatch::PXColorSwatch(const gfx::Rect& frame)
    : ui::View(frame), color_(WDColor::whiteColor()) {
    setOpaque(false);
    setBackgroundColour(ui::Colour::clear());
}

void PXColorSwatch::setColor(std::shared_ptr<WDColor> color) {
    // None becomes opaque white, so color_ is never empty.
    color_ = color ? std::move(color) : WDColor::colorWithRed(1, 1, 1, 1);
    setNeedsDisplay();
}

void PXColorSwatch::setRoundedCorners(unsigned corners) {
    corners_ = corners;
    setNeedsDisplay();
}

void PXColorSwatch::setBorder(bool border) {
    border_ = border;
    setNeedsDisplay();
}

void PXColorSwatch::setMode(int mode) {
    mode_ = mode;
    setNeedsDisplay();
}

void PXColorSwatch::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    gfx::Path outline;
    // The half-point inset keeps the 1-point border inside the bounds; corners_ chooses which
    // corners are rounded.
    outline.addRoundedRect(b.insetBy(0.5, 0.5), kCornerRadius, corners_);
    context.save();
    context.clipToPath(outline);
    context.setFillColor(color_->UIColor());
    // Filling the whole bounds under the clip gives the rounded shape, and the clear background
    // shows outside it.
    context.fillRect(b);
    if (border_) {
        context.setStrokeColor({1, 0, 0, 1});
        context.setLineWidth(1);
        context.strokePath(outline);
    }
    if (mode_ == 1 || mode_ == 2) {
        const double w = b.width(), h = b.height();
        gfx::Path mark;
        // Mode 1 adds a vertical bar to the horizontal one, making a plus, while mode 2 keeps only
        // the minus; each bar spans the middle 60%.
        if (mode_ == 1) {
            mark.moveTo({w / 2, 0.2 * h});
            mark.lineTo({w / 2, 0.8 * h});
        }
        mark.moveTo({0.2 * w, h / 2});
        mark.lineTo({0.8 * w, h / 2});
        context.setStrokeColor(gfx::Color::grey(0.1, 0.6));
        context.setLineWidth(3);
        context.setLineCap(gfx::LineCap::Round);
        context.strokePath(mark);
    }
    // Undoes the clip and the stroke settings for later drawing.
    context.restore();
}
