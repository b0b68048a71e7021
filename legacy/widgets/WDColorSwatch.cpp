/*
 * Fills a rounded rectangle with the swatch's colour and outlines it in white; setting the colour
 * or the corner mask asks for a redraw.
 */
#include "legacy/widgets/WDColorSwatch.h"

#include "base/WDColor.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"

WDColorSwatch::WDColorSwatch(const gfx::Rect& frame)
    : ui::Control(frame), color_(WDColor::whiteColor()) {}

void WDColorSwatch::setColor(std::shared_ptr<WDColor> color) {
    color_ = std::move(color);
    setNeedsDisplay();
}

void WDColorSwatch::setRoundedCorners(unsigned corners) {
    corners_ = corners;
    setNeedsDisplay();
}

void WDColorSwatch::drawRect(gfx::Context& context, const gfx::Rect&) {
    gfx::Path path;
    // Inset by half a point so the 1.5-point stroke is not cut at the bounds; the corners named in
    // the mask get a radius of 9.
    path.addRoundedRect(bounds().insetBy(0.5, 0.5), 9, corners_);
    // With a null colour only the white outline is drawn.
    if (color_) {
        context.save();
        context.clipToPath(path);
        context.setFillColor(color_->UIColor());
        // The whole bounds are filled through the clip, so only the rounded shape takes the
        // colour.
        context.fillRect(bounds());
        context.restore();
    }
    context.setStrokeColor({1, 1, 1, 1});
    context.setLineWidth(1.5);
    context.strokePath(path);
}
