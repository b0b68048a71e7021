/*
 * Implements the bounded setting. setValue is the only path that changes the value, tells the
 * owner and posts the notification, and increment, decrement and randomize each work out a grid
 * value and go through it. Copying and decoding replay the setters with the range set before the
 * value, so the value is clamped against the new range rather than the default 0..1.
 */
#include "brush/WDProperty.h"

#include "base/RandomNumbers.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "platform/sys/NotificationCenter.h"

#include <cmath>
#include <cstdio>

std::shared_ptr<WDProperty> WDProperty::property() { return std::make_shared<WDProperty>(); }

void WDProperty::setValue(float value) {
    // The minimum has the last word, so a minimum above the maximum wins
    // for every value.
    float clamped = value > maximumValue_ ? maximumValue_ : value;
    // Example: range 0..1 with 1.3 gives 1; range 2..1 with 0.5 passes the maximum test, then
    // rises to 2.
    if (clamped < minimumValue_) clamped = minimumValue_;
    // An unchanged value returns here, so nothing is reported. A NaN passes both comparisons and
    // never compares equal, so it is stored and reported.
    if (clamped == value_) return;
    value_ = clamped;

    // The lock is null when this property is not owned by a shared_ptr. The delegate then gets a
    // null pointer, and the notification carries the raw address as its object. The owner is
    // always told before the notification is posted.
    auto self = std::static_pointer_cast<WDProperty>(weak_from_this().lock());
    if (auto owner = delegate_.lock()) owner->propertyChanged(self);
    auto& center = sys::NotificationCenter::defaultCenter();
    if (self)
        center.post(WDPropertyChangedNotification, self);
    else
        center.post(WDPropertyChangedNotification, static_cast<const void*>(this));
}

int32_t WDProperty::displayedWholeNumber() const {
    // roundf rounds halves away from zero: 0.125 × 100 = 12.5 shows as 13.
    return static_cast<int32_t>(std::roundf(value_ * conversionFactor_));
}

void WDProperty::increment() {
    // Example: 0.123 with factor 100 gives n = 12, so the new value is 0.13. At the maximum,
    // setValue clamps back to the same value and nothing is reported.
    const float n = std::roundf(value_ * conversionFactor_);
    setValue((n + 1.0f) / conversionFactor_);
}

void WDProperty::decrement() {
    const float n = std::roundf(value_ * conversionFactor_);
    setValue((n - 1.0f) / conversionFactor_);
}

void WDProperty::randomize() {
    const float r = randomFloat();
    // The value is min + r × (max − min), snapped to the grid. For example, 0.456 × 100 rounds to
    // 46, giving 0.46. setValue clamps anything that rounding pushes past a bound.
    const float v = std::fmaf(r, maximumValue_ - minimumValue_, minimumValue_);
    setValue(std::roundf(v * conversionFactor_) / conversionFactor_);
}

std::string WDProperty::displayString() const {
    char text[32];
    // 32 bytes hold any int32 plus the percent sign.
    std::snprintf(text, sizeof text, percentage_ ? "%d%%" : "%d", displayedWholeNumber());
    return text;
}

bool WDProperty::isEqual(const sys::Object& other) const {
    // dynamic_cast accepts subclasses. The delegate is not compared, and a NaN value never
    // compares equal.
    const auto* property = dynamic_cast<const WDProperty*>(&other);
    if (!property) return false;
    return conversionFactor_ == property->conversionFactor_ &&
           percentage_ == property->percentage_ && minimumValue_ == property->minimumValue_ &&
           maximumValue_ == property->maximumValue_ && value_ == property->value_ &&
           title_ == property->title_;
}

std::string WDProperty::description() const {
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, "; value: %f; range: [%f,%f]", value_, minimumValue_,
                  maximumValue_);
    // A missing title prints as "(null)".
    return sys::Object::description() + ": " + title_.value_or("(null)") + numbers;
}

std::shared_ptr<sys::Object> WDProperty::copy() const { return copyProperty(); }

std::shared_ptr<WDProperty> WDProperty::copyProperty() const {
    auto copy = property();
    copy->setTitle(title_);
    copy->setPercentage(percentage_);
    copy->setConversionFactor(conversionFactor_);
    // The range is set before the value so that setValue clamps against the copied range. The copy
    // gets no delegate.
    copy->setMinimumValue(minimumValue_);
    copy->setMaximumValue(maximumValue_);
    copy->setValue(value_);
    return copy;
}

void WDProperty::encodeWithWDCoder(WDCoder& coder, bool) const {
    coder.encodeBoolean(percentage_, "pct");
    coder.encodeFloat(conversionFactor_, "conversion");
    // A missing title is encoded as an absent string.
    coder.encodeString(title_ ? std::optional<std::string_view>(*title_) : std::nullopt, "title");
    coder.encodeFloat(minimumValue_, "min");
    coder.encodeFloat(maximumValue_, "max");
    coder.encodeFloat(value_, "value");
}

void WDProperty::updateWithWDDecoder(WDDecoder& decoder, bool) {
    setPercentage(decoder.decodeBooleanForKey("pct"));
    setConversionFactor(decoder.decodeFloatForKey("conversion"));
    setTitle(decoder.decodeStringForKey("title"));
    setMinimumValue(decoder.decodeFloatForKey("min"));
    setMaximumValue(decoder.decodeFloatForKey("max"));
    // The value is read last, so it is clamped against the range just decoded.
    setValue(decoder.decodeFloatForKey("value"));
}
