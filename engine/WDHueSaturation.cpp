/*
 * Builds hue, saturation and brightness records from the values as given, and gives them value
 * equality, hashing, a printed form and coding under the keys hue, saturation and brightness.
 */
#include "engine/WDHueSaturation.h"

#include "document/WDCoder.h"
#include "document/WDDecoder.h"

#include <cstdio>
#include <functional>

std::shared_ptr<WDHueSaturation> WDHueSaturation::hueSaturationWithHue(float hue, float saturation,
                                                                       float brightness) {
    auto record = std::make_shared<WDHueSaturation>();
    // The values are stored unchanged, with no range check or rescaling.
    record->hueShift_ = hue;
    record->saturationShift_ = saturation;
    record->brightnessShift_ = brightness;
    return record;
}

bool WDHueSaturation::isEqual(const sys::Object& other) const {
    // A record of another class fails the cast and compares unequal. Floats compare exactly, so a
    // record with a NaN shift never equals another record.
    const auto* record = dynamic_cast<const WDHueSaturation*>(&other);
    return record && record->hueShift_ == hueShift_ &&
           record->saturationShift_ == saturationShift_ &&
           record->brightnessShift_ == brightnessShift_;
}

std::size_t WDHueSaturation::hash() const {
    const std::hash<float> h;
    // The 1- and 2-bit shifts keep equal values in different fields from cancelling each other
    // under xor.
    return h(hueShift_) ^ (h(saturationShift_) << 1) ^ (h(brightnessShift_) << 2);
}

std::string WDHueSaturation::description() const {
    char text[128];
    std::snprintf(text, sizeof text, ": %f; %f; %f", double(hueShift_), double(saturationShift_),
                  double(brightnessShift_));
    return sys::Object::description() + text;
}

void WDHueSaturation::encodeWithWDCoder(WDCoder& coder, bool) const {
    coder.encodeFloat(hueShift_, "hue");
    coder.encodeFloat(saturationShift_, "saturation");
    coder.encodeFloat(brightnessShift_, "brightness");
}

// The keys must match those written by encodeWithWDCoder; the deep flag is ignored in both
// directions.
void WDHueSaturation::updateWithWDDecoder(WDDecoder& decoder, bool) {
    hueShift_ = decoder.decodeFloatForKey("hue");
    saturationShift_ = decoder.decodeFloatForKey("saturation");
    brightnessShift_ = decoder.decodeFloatForKey("brightness");
}
