/*
 * Paints the dragged-colour chip as a rounded tile filled with the colour and outlined in white. A
 * colour that is not fully opaque gets the transparency pattern under it. The view itself is
 * clear, with a soft shadow set on it.
 */
#include "screens/WDDragChip.h"

#include "base/TransparencyDrawing.h"
#include "base/WDColor.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"

WDDragChip::WDDragChip(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColour(ui::Colour::clear());
    setShadowOffset({0, 2});
    setShadowRadius(2);
    setShadowOpacity(0.25);
}

void WDDragChip::drawRect(gfx::Context& context, const gfx::Rect&) {
    // Without a colour nothing is drawn, and the clear background leaves only the shadow settings.
    if (!color_) return;
    gfx::Path tile;
    tile.addRoundedRect(bounds().insetBy(1, 1), kCornerRadius);
    if (color_->alpha() < 1) {
        // The clip is saved and restored so that the white stroke, which straddles the tile edge,
        // is not cut in half.
        context.save();
        context.clipToPath(tile);
        drawTransparencyTriangle(context, bounds());
        context.restore();
    }
    context.setFillColor(color_->UIColor());
    context.fillPath(tile);
    context.setStrokeColor(gfx::Color::white());
    context.setLineWidth(2);
    context.strokePath(tile);
}
