/*
 * Draws a navigation bar clipped to rounded corners on a chosen set of corners. The radius and
 * corner-mask setters ask for a redraw, so the clip follows them.
 */
#include "legacy/widgets/WDModalTitleBar.h"

#include "platform/gfx/Context.h"

WDModalTitleBar::WDModalTitleBar(const gfx::Rect& frame) : ui::NavigationBar(frame) {}

std::shared_ptr<WDModalTitleBar> WDModalTitleBar::createFromInterfaceFile(const gfx::Rect& frame) {
    auto bar = std::make_shared<WDModalTitleBar>(frame);
    bar->setOpaque(false);
    bar->setBackgroundColour(std::nullopt);
    return bar;
}

void WDModalTitleBar::setCornerRadius(float radius) {
    cornerRadius_ = radius;
    setNeedsDisplay();
}

void WDModalTitleBar::setRoundedCorners(unsigned corners) {
    roundedCorners_ = corners;
    setNeedsDisplay();
}

void WDModalTitleBar::drawRect(gfx::Context& context, const gfx::Rect& rect) {
    // With no radius or no corners chosen, the bar draws unclipped.
    if (!hadRoundedCorners()) {
        ui::NavigationBar::drawRect(context, rect);
        return;
    }
    gfx::Path clip;
    clip.addRoundedRect(bounds(), cornerRadius_, roundedCorners_);
    // Save and restore keep the clip from reaching anything the context draws after the bar.
    context.save();
    context.clipToPath(clip);
    ui::NavigationBar::drawRect(context, rect);
    context.restore();
}
