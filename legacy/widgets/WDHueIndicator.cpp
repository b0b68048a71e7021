/*
 * Builds the hue pointer from two layers: this view fills the colour square with its colour, and
 * an overlay subview drawn on top paints the white frame around it. The factory links the overlay
 * back to the indicator through a weak reference, so the indicator owns its overlay and not the
 * other way round.
 */
#include "legacy/widgets/WDHueIndicator.h"

#include "base/WDColor.h"
#include "legacy/widgets/WDHueIndicatorOverlay.h"
#include "platform/gfx/Context.h"

WDHueIndicator::WDHueIndicator(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    setUserInteractionEnabled(false);
}

std::shared_ptr<WDHueIndicator> WDHueIndicator::hueIndicator() {
    auto indicator = std::make_shared<WDHueIndicator>(gfx::Rect{0, 0, 32, 32});
    indicator->color_ = WDColor::whiteColor();
    indicator->overlay_ = std::make_shared<WDHueIndicatorOverlay>(indicator->bounds());
    indicator->overlay_->setIndicator(indicator);
    indicator->addSubview(indicator->overlay_);
    return indicator;
}

void WDHueIndicator::setColor(std::shared_ptr<WDColor> color) {
    color_ = std::move(color);
    setNeedsDisplay();
}

void WDHueIndicator::drawRect(gfx::Context& context, const gfx::Rect&) {
    // Nothing is drawn until a colour is set; the factory sets white.
    if (!color_) return;
    context.setFillColor(color_->UIColor());
    context.fillRect(colorRect());
}
