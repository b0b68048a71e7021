/*
 * Builds a list cell that shows an effect's localized name over a separator line along the bottom
 * and, on request, a slider covering the cell. adjust makes the slider the first time it is needed
 * and sets the range and then the value on every call. Hiding the slider through adjust, or
 * deselecting the cell, removes it. The slider's touch-up action reaches filterSliderChanged
 * through a weak reference, and that method passes the value on as a float to the delegate if the
 * delegate still exists.
 */
#include "effects/PXFilterCell.h"

#include "effects/PXFilterCellDelegate.h"
#include "platform/sys/Localized.h"

PXFilterCell::PXFilterCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {
    const double w = frame.width(), h = frame.height();
    // The label takes the middle 60% of the width, e.g. x 40 and width 120 in a 200-wide cell,
    // with a font 0.3 of the cell's height.
    filterLabel_ = std::make_shared<ui::Label>(gfx::Rect{0.2 * w, 0, 0.6 * w, h});
    filterLabel_->setTextColour(ui::Colour::white());
    filterLabel_->setTextAlignment(gfx::TextAlignment::Center);
    filterLabel_->setFont(gfx::Font::systemFont(0.3 * h));
    filterLabel_->setText("Filter");
    contentView()->addSubview(filterLabel_);
    // The separator is the cell's bottom one-point row.
    separator_ = std::make_shared<ui::View>(gfx::Rect{0, h - 1, w, 1});
    separator_->setBackgroundColour(ui::Colour::grey(2.0 / 3));
    contentView()->addSubview(separator_);
}

void PXFilterCell::setSelect(bool select) {
    select_ = select;
    if (!select) removeSlider();
}

void PXFilterCell::setFilterName(const std::string& name) {
    filterName_ = name;
    filterLabel_->setText(sys::localized(name));
}

void PXFilterCell::adjust(bool show, double minimum, double maximum, double value) {
    if (!show) {
        removeSlider();
        return;
    }
    if (!filterSlider_) {
        const gfx::Rect b = bounds();
        // Inset one point at the top and bottom, so the slider spans y 1 to h - 1 and leaves the
        // separator row uncovered.
        filterSlider_ = std::make_shared<ui::Slider>(
            gfx::Rect{b.origin.x, b.origin.y + 1, b.size.width, b.size.height - 2});
        filterSlider_->setBackgroundColour(ui::Colour::grey(1, 0.1));
        // The action holds the cell only weakly, since the cell owns the slider. shared_from_this
        // needs the cell to be owned by a shared_ptr before the first call to adjust.
        filterSlider_->addTarget(
            "filterSliderChanged:",
            [weak = std::weak_ptr<PXFilterCell>(std::static_pointer_cast<PXFilterCell>(
                 shared_from_this()))](ui::Control& sender, const ui::Event*) {
                if (const auto cell = weak.lock())
                    cell->filterSliderChanged(static_cast<const ui::Slider&>(sender));
            },
            ui::ControlEventTouchUpInside);
        // The slider goes on the cell itself, not on contentView like the label and separator.
        addSubview(filterSlider_);
    }
    // The range first, so the value is not clamped to the old one.
    filterSlider_->setMinimumValue(minimum);
    filterSlider_->setMaximumValue(maximum);
    filterSlider_->setValue(value);
}

void PXFilterCell::filterSliderChanged(const ui::Slider& slider) {
    if (const auto target = delegate_.lock())
        target->filterSliderChanged(static_cast<float>(slider.value()));
}

// Returns at once when there is no slider; after reset, the next adjust builds a fresh one.
void PXFilterCell::removeSlider() {
    if (!filterSlider_) return;
    filterSlider_->removeFromSuperview();
    filterSlider_.reset();
}
