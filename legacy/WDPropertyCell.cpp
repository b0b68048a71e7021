/*
 * Keeps a row's controls in step with one property: setting the property sizes the slider and
 * fills every control, and the property's change notification refreshes them afterwards. Hand
 * edits go through the property after its delegate is told; the row does not set its own controls
 * on a hand edit.
 */
#include "legacy/WDPropertyCell.h"

#include "brush/WDProperty.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

#include <cmath>
#include <cstdio>

WDPropertyCell::WDPropertyCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

std::string WDPropertyCell::valueText(const WDProperty& property) {
    // Scaled, then rounded to the nearest whole number: a value of 0.38 with factor 100 on a
    // percentage shows "38%"; a NaN or infinite product shows 0.
    const double shown = double(property.value()) * double(property.conversionFactor());
    const long long whole = std::isfinite(shown) ? std::llround(shown) : 0;
    char text[32];
    std::snprintf(text, sizeof text, property.percentage() ? "%lld%%" : "%lld", whole);
    return text;
}

void WDPropertyCell::setProperty(std::shared_ptr<WDProperty> property) {
    property_ = std::move(property);
    // The old observation is dropped first, so a cell that is reused for another property, or
    // cleared, stops following the previous one.
    observation_.reset();
    if (!property_) return;
    if (title) title->setText(property_->title().value_or(""));
    if (slider) {
        slider->setMinimumValue(property_->minimumValue());
        // The range is set before updateInterfaceElements places the value, so the value lands in
        // the new property's range.
        slider->setMaximumValue(property_->maximumValue());
    }
    updateInterfaceElements();
    // The block holds the cell weakly and hears only notifications posted by this property;
    // shared_from_this requires the cell to be owned by a shared_ptr.
    const std::weak_ptr<WDPropertyCell> weak =
        std::static_pointer_cast<WDPropertyCell>(shared_from_this());
    observation_ = sys::NotificationCenter::defaultCenter().observe(
        WDPropertyChangedNotification, property_.get(), [weak](const sys::Notification&) {
            if (auto self = weak.lock()) self->updateInterfaceElements();
        });
}

void WDPropertyCell::updateInterfaceElements() {
    if (!property_) return;
    if (slider) slider->setValue(property_->value());
    if (value) value->setText(valueText(*property_));
    if (incrementButton) incrementButton->setEnabled(property_->canIncrement());
    if (decrementButton) decrementButton->setEnabled(property_->canDecrement());
}

void WDPropertyCell::takeValueFrom(ui::Slider& from) {
    if (!property_) return;
    tellOwnerOfHandSetValue();
    property_->setValue(float(from.value()));
}

void WDPropertyCell::increment() {
    if (!property_) return;
    tellOwnerOfHandSetValue();
    property_->increment();
}

void WDPropertyCell::decrement() {
    if (!property_) return;
    tellOwnerOfHandSetValue();
    property_->decrement();
}

void WDPropertyCell::tellOwnerOfHandSetValue() {
    // Before the change: whoever the change reaches finds the value the
    // person's already.
    if (const auto owner = property_->delegate()) owner->propertySetByPerson(property_);
}
