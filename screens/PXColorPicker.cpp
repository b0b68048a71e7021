/*
 * Builds the compact picker's saturation and brightness square and its hue strip, and carries
 * their changes back to this panel, which stores the colour and tells the delegate. create() makes
 * the panel first so that the target lambdas can hold a weak reference to it. The square is
 * optional and every path checks for it, while the strip is always built. setColor pushes a colour
 * down to the controls without notifying anyone; takeHueFrom and tackeColorFrom pull a colour up
 * from them and then notify.
 */
#include "screens/PXColorPicker.h"

#include "base/WDColor.h"
#include "screens/ColorValueEvents.h"
#include "screens/PXColorWheel.h"
#include "screens/WDColorSquare.h"

PXColorPicker::PXColorPicker(const gfx::Rect& frame) : ui::View(frame) {
    setCornerRadius(kCornerRadius);
    setBackgroundColour(ui::Colour::white());
}

std::shared_ptr<PXColorPicker> PXColorPicker::create(const gfx::Rect& frame) {
    auto picker = std::make_shared<PXColorPicker>(frame);
    // The controls belong to the panel, so a strong capture in their targets would form a cycle
    // that keeps the panel alive.
    const std::weak_ptr<PXColorPicker> weak = picker;
    const double W = frame.width(), H = frame.height();

    // The square fills the panel left of the strip, inset on every side; with a 300 by 200 frame
    // it gets {12, 12, 236, 176}.
    picker->colorSquare_ = WDColorSquare::create(
        gfx::Rect{0, 0, W - kStripWidth, H}.insetBy(kSquareInset, kSquareInset));
    // The square can come back empty, and the strip then changes the hue alone through
    // takeHueFrom's fallback.
    if (picker->colorSquare_) {
        picker->colorSquare_->addTarget(
            "tackeColorFrom:",
            [weak](ui::Control& sender, const ui::Event*) {
                if (auto self = weak.lock())
                    self->tackeColorFrom(static_cast<WDColorSquare&>(sender));
            },
            kColorValueEvents);
        picker->addSubview(picker->colorSquare_);
    }

    // The strip takes the rightmost 40 points at full height; a 300 by 200 frame gives {260, 0,
    // 40, 200}, which is taller than wide and so upright.
    picker->colorWheel_ = PXColorWheel::create({W - kStripWidth, 0, kStripWidth, H});
    picker->colorWheel_->setBackgroundColour(ui::Colour::clear());
    picker->colorWheel_->addTarget(
        "takeHueFrom:",
        [weak](ui::Control& sender, const ui::Event*) {
            if (auto self = weak.lock()) self->takeHueFrom(static_cast<PXColorWheel&>(sender));
        },
        kColorValueEvents);
    picker->addSubview(picker->colorWheel_);
    return picker;
}

void PXColorPicker::setColor(std::shared_ptr<WDColor> color) {
    color_ = std::move(color);
    if (colorSquare_) colorSquare_->setColor(color_);
    colorWheel_->setColor(color_);
}

void PXColorPicker::takeHueFrom(PXColorWheel& strip) {
    if (colorSquare_) {
        colorSquare_->setHue(strip.hue());
        // The colour is read back after the hue change, so color_ holds the square's saturation
        // and brightness with the strip's new hue.
        color_ = colorSquare_->getColor();
    } else {
        // With no square, the present saturation and brightness are kept, or 1 for each when there
        // is no colour yet, and alpha becomes 1.
        color_ = WDColor::colorWithHue(strip.hue(), color_ ? color_->saturation() : 1,
                                       color_ ? color_->brightness() : 1, 1);
    }
    tellDelegate();
}

void PXColorPicker::tackeColorFrom(WDColorSquare& square) {
    color_ = square.getColor();
    tellDelegate();
}

void PXColorPicker::tellDelegate() {
    // The delegate is held weakly; once it is gone, updates are dropped.
    if (auto delegate = delegate_.lock()) delegate->colorOnUpdate(color_);
}
