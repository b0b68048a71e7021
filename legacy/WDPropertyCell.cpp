#include "legacy/WDPropertyCell.h"

#include "brush/WDProperty.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

#include <cmath>
#include <cstdio>

WDPropertyCell::WDPropertyCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

std::shared_ptr<WDPropertyCell> WDPropertyCell::create(const gfx::Rect& frame,
                                                       std::string reuseIdentifier) {
    auto cell = std::make_shared<WDPropertyCell>(std::move(reuseIdentifier));
    cell->setFrame(frame);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double w = frame.size.width, h = frame.size.height;
    cell->title = std::make_shared<ui::Label>(gfx::Rect{15, 4, w - 110, 22});
    cell->title->setFont(gfx::Font::boldSystemFont(15));
    cell->value = std::make_shared<ui::Label>(gfx::Rect{w - 95, 4, 80, 22});
    cell->value->setTextAlignment(gfx::TextAlignment::Right);
    cell->decrementButton = std::make_shared<ui::Button>(gfx::Rect{6, h - 34, 30, 30});
    cell->decrementButton->setTitle("-", ui::ControlStateNormal);
    cell->incrementButton = std::make_shared<ui::Button>(gfx::Rect{w - 36, h - 34, 30, 30});
    cell->incrementButton->setTitle("+", ui::ControlStateNormal);
    cell->slider = std::make_shared<ui::Slider>(gfx::Rect{42, h - 34, w - 84, 30});
    for (const ui::ViewPtr& v : std::initializer_list<ui::ViewPtr>{
             cell->title, cell->value, cell->decrementButton, cell->incrementButton, cell->slider})
        cell->contentView()->addSubview(v);
    const std::weak_ptr<WDPropertyCell> weak = cell;
    cell->slider->addTarget(
        "takeValueFrom",
        [weak](ui::Control& sender, const ui::Event*) {
            if (auto self = weak.lock()) self->takeValueFrom(static_cast<ui::Slider&>(sender));
        },
        ui::ControlEventValueChanged);
    cell->decrementButton->addTarget(
        "decrement",
        [weak](ui::Control&, const ui::Event*) {
            if (auto self = weak.lock()) self->decrement();
        },
        ui::ControlEventTouchUpInside);
    cell->incrementButton->addTarget(
        "increment",
        [weak](ui::Control&, const ui::Event*) {
            if (auto self = weak.lock()) self->increment();
        },
        ui::ControlEventTouchUpInside);
    return cell;
}

std::string WDPropertyCell::valueText(const WDProperty& property) {
    const double shown = double(property.value()) * double(property.conversionFactor());
    const long long whole = std::isfinite(shown) ? std::llround(shown) : 0;
    char text[32];
    std::snprintf(text, sizeof text, property.percentage() ? "%lld%%" : "%lld", whole);
    return text;
}

void WDPropertyCell::setProperty(std::shared_ptr<WDProperty> property) {
    property_ = std::move(property);
    observation_.reset();
    if (!property_) return;
    if (title) title->setText(property_->title().value_or(""));
    if (slider) {
        slider->setMinimumValue(property_->minimumValue());
        slider->setMaximumValue(property_->maximumValue());
    }
    updateInterfaceElements();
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
    if (property_) property_->setValue(float(from.value()));
}

void WDPropertyCell::increment() {
    if (property_) property_->increment();
}

void WDPropertyCell::decrement() {
    if (property_) property_->decrement();
}
