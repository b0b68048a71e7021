#pragma once

// One bounded, titled float setting: a brush's painting parameters and a
// stamp generator's own settings are each one of these. Every write of the
// value is clamped into the range; a change tells the weak owner first and
// then posts "WDPropertyChangedNotification" with the parameter as object.

#include "brush/WDPropertyDelegate.h"
#include "document/WDCoding.h"
#include "platform/sys/Object.h"

#include <memory>
#include <optional>
#include <string>

inline constexpr const char* WDPropertyChangedNotification = "WDPropertyChangedNotification";

class WDProperty : public sys::Object, public WDCoding {
public:
    // Range 0..1, value 0, conversion factor 100, no title.
    WDProperty() = default;
    static std::shared_ptr<WDProperty> property();

    [[nodiscard]] bool percentage() const { return percentage_; }
    void setPercentage(bool percentage) { percentage_ = percentage; }
    [[nodiscard]] float conversionFactor() const { return conversionFactor_; }
    void setConversionFactor(float factor) { conversionFactor_ = factor; }
    // Changing the range leaves the value held alone; the next setValue clamps.
    [[nodiscard]] float minimumValue() const { return minimumValue_; }
    void setMinimumValue(float minimum) { minimumValue_ = minimum; }
    [[nodiscard]] float maximumValue() const { return maximumValue_; }
    void setMaximumValue(float maximum) { maximumValue_ = maximum; }
    [[nodiscard]] const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    [[nodiscard]] std::shared_ptr<WDPropertyDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<WDPropertyDelegate>& delegate) { delegate_ = delegate; }

    [[nodiscard]] float value() const { return value_; }
    // Clamps (a minimum above the maximum wins for every value),
    // and reports only a real change.
    void setValue(float value);

    [[nodiscard]] bool canIncrement() const { return value_ < maximumValue_; }
    [[nodiscard]] bool canDecrement() const { return value_ > minimumValue_; }
    // One step of 1 ÷ conversion factor from the nearest grid point.
    void increment();
    void decrement();
    // A random value on the 1 ÷ conversion factor grid inside the range.
    void randomize();

    // The whole number nearest to value × conversion factor, halves away from
    // zero, as "%d", or "%d%%" for a percentage.
    [[nodiscard]] std::string displayString() const;

    [[nodiscard]] std::string className() const override { return "WDProperty"; }
    // Same class or a subclass, equal factor, flag, range, value and title.
    // The hash stays the identity one.
    [[nodiscard]] bool isEqual(const sys::Object& other) const override;
    [[nodiscard]] std::string description() const override;
    // The copy has no delegate.
    [[nodiscard]] std::shared_ptr<sys::Object> copy() const override;
    [[nodiscard]] std::shared_ptr<WDProperty> copyProperty() const;

    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;

private:
    [[nodiscard]] int32_t displayedWholeNumber() const;

    bool percentage_ = false;
    float conversionFactor_ = 100;
    float minimumValue_ = 0;
    float maximumValue_ = 1;
    float value_ = 0;
    std::optional<std::string> title_;
    std::weak_ptr<WDPropertyDelegate> delegate_;
};
