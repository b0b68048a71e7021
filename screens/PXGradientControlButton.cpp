/*
 * Builds a round end handle for the gradient line: a white circle with a black edge, holding a
 * Label inset by kRing that serves as the coloured inner disc. setColor records the colour and
 * repaints that disc.
 */
#include "screens/PXGradientControlButton.h"

#include "platform/ui/Label.h"

PXGradientControlButton::PXGradientControlButton(const gfx::Rect& frame) : ui::View(frame) {
    const double w = bounds().width();
    setOpaque(false);
    setBackgroundColour(ui::Colour::white());
    // A radius of half the width makes a square frame a circle, e.g. 40 wide gives radius 20.
    setCornerRadius(w / 2);
    setBorderWidth(1);
    setBorderColour(ui::Colour::black());
    setClipsToBounds(true);
    colorView_ = std::make_shared<ui::Label>(bounds().insetBy(kRing, kRing));
    colorView_->setCornerRadius(colorView_->bounds().width() / 2);
    colorView_->setBackgroundColour(kNoColour);
    colorView_->setBorderWidth(1);
    colorView_->setBorderColour(ui::Colour::black());
    colorView_->setTextAlignment(gfx::TextAlignment::Center);
    colorView_->setTextColour(ui::Colour::white());
    addSubview(colorView_);
}

void PXGradientControlButton::setColor(const ui::Colour& color) {
    color_ = color;
    colorView_->setBackgroundColour(color);
}
