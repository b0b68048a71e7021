#pragma once

// One parameter row of the older brush editor: its title, a slider, the
// value as a whole number (with a percent sign for a percentage) and steps
// down and up. The row follows its property's own notification.

#include "platform/sys/NotificationCenter.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

class WDProperty;
namespace ui {
class Button;
class Label;
class Slider;
} // namespace ui

class WDPropertyCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "PropertyCell";

    // Its controls, wired to its actions, come from the interface file
    // "PropertyCell" or "PropertyCell~iOS7".
    explicit WDPropertyCell(std::string reuseIdentifier = kReuseIdentifier);

    [[nodiscard]] const std::shared_ptr<WDProperty>& property() const { return property_; }
    void setProperty(std::shared_ptr<WDProperty> property);
    void updateInterfaceElements();
    // The row's actions: the person sets the value by hand, which the
    // property's owner is told of first.
    void takeValueFrom(ui::Slider& slider);
    void increment();
    void decrement();
    // The value as the row shows it: "38%" or "90".
    [[nodiscard]] static std::string valueText(const WDProperty& property);

    // Outlets of the interface file.
    std::shared_ptr<ui::Slider> slider;
    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::Label> value;
    std::shared_ptr<ui::Button> decrementButton;
    std::shared_ptr<ui::Button> incrementButton;

private:
    void tellOwnerOfHandSetValue();

    std::shared_ptr<WDProperty> property_;
    sys::NotificationCenter::Observation observation_;
};
