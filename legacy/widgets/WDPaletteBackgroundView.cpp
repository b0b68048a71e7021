/*
 * Fills its bounds with white at 95 percent opacity, clipped to rounded corners only when both a
 * radius and a corner mask are set.
 */
#include "legacy/widgets/WDPaletteBackgroundView.h"

#include "platform/gfx/Context.h"

WDPaletteBackgroundView::WDPaletteBackgroundView(const gfx::Rect& frame) : ui::View(frame) {}

std::shared_ptr<WDPaletteBackgroundView>
WDPaletteBackgroundView::createFromInterfaceFile(const gfx::Rect& frame) {
    auto panel = std::make_shared<WDPaletteBackgroundView>(frame);
    panel->setOpaque(false);
    panel->setBackgroundColour(std::nullopt);
    return panel;
}

void WDPaletteBackgroundView::drawRect(gfx::Context& context, const gfx::Rect&) {
    if (hadRoundedCorners()) {
        gfx::Path clip;
        clip.addRoundedRect(bounds(), cornerRadius_, roundedCorners_);
        // No save or restore wraps this clip, so it stays in force for the fill below.
        context.clipToPath(clip);
    }
    context.setFillColor(gfx::Color{1, 1, 1, 0.95});
    context.fillRect(bounds());
}
