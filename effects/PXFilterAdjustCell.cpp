#include "effects/PXFilterAdjustCell.h"

#include "effects/AdjustCellDelegate.h"
#include "effects/FilterAdjust.h"
#include "platform/sys/Localized.h"
#include "platform/sys/MainQueue.h"

namespace {

double numberAt(const sys::Array& values, size_t index) {
    if (index >= values.size()) return 0;
    return values[index].doubleValue().value_or(0);
}

} // namespace

PXFilterAdjustCell::PXFilterAdjustCell(const gfx::Rect& frame) : ui::View(frame) {
    adjustLabel_ = std::make_shared<ui::Label>(gfx::Rect{0, 0, 80, frame.size.height});
    adjustLabel_->setTextColour(ui::Colour::black());
    adjustLabel_->setTextAlignment(gfx::TextAlignment::Center);
    adjustLabel_->setFont(gfx::Font::systemFont(12));
    addSubview(adjustLabel_);
}

void PXFilterAdjustCell::setLabelLength(double labelLength) {
    if (labelLength == labelLength_) return;
    labelLength_ = labelLength;
    adjustLabel_->setFrame({0, 0, labelLength + 10, bounds().size.height});
}

void PXFilterAdjustCell::setAdjust(const std::shared_ptr<FilterAdjust>& adjust) {
    if (adjust == adjust_) return;
    adjust_ = adjust;
    if (!adjust) return;
    std::string text;
    if (!adjust->targets().empty() && adjust->targets().front()) {
        const auto& name = adjust->targets().front()->uniformName();
        if (name) text = sys::localized(*name);
    }
    adjustLabel_->setText(text);

    if (adjust->type() != 0) {
        removeSlider();
        return;
    }
    const double height = bounds().size.height;
    const double left = adjustLabel_->frame().maxX();
    if (!slider_) {
        slider_ =
            std::make_shared<ui::Slider>(gfx::Rect{left, 0, bounds().size.width - left, height});
        slider_->addTarget(
            "adjustValueChange:",
            [weak = std::weak_ptr<PXFilterAdjustCell>(std::static_pointer_cast<PXFilterAdjustCell>(
                 shared_from_this()))](ui::Control& sender, const ui::Event*) {
                if (const auto row = weak.lock())
                    row->adjustValueChange(static_cast<const ui::Slider&>(sender));
            },
            ui::ControlEventValueChanged);
        addSubview(slider_);
    }
    const auto& values = adjust->values();
    // The range first, so the value is not clamped to the old one.
    slider_->setMinimumValue(numberAt(values, 0));
    slider_->setMaximumValue(numberAt(values, 1));
    slider_->setValue(values.empty() ? 0 : numberAt(values, values.size() - 1));
}

void PXFilterAdjustCell::writeValue(const ui::Slider& slider) const {
    if (adjust_) adjust_->setAdjustValue(sys::Value(static_cast<float>(slider.value())));
}

void PXFilterAdjustCell::adjustValueChange(const ui::Slider& slider) {
    writeValue(slider);
    const auto adjust = adjust_;
    if (!delegate_.lock() || !adjust) return;
    sys::Queue::main().async([delegate = delegate_, adjust] {
        if (const auto target = delegate.lock()) target->adjustValueOnChange(adjust);
    });
}

void PXFilterAdjustCell::adjustValueDidChanged(const ui::Slider& slider) {
    writeValue(slider);
    const auto adjust = adjust_;
    if (!delegate_.lock() || !adjust) return;
    sys::Queue::main().async([delegate = delegate_, adjust] {
        if (const auto target = delegate.lock()) target->adjustValueDidChanged(adjust);
    });
}

void PXFilterAdjustCell::removeSlider() {
    if (!slider_) return;
    slider_->removeFromSuperview();
    slider_.reset();
}
