#include "engine/WDColorBalance.h"

#include "document/WDCoder.h"
#include "document/WDDecoder.h"

#include <cstdio>
#include <functional>

std::shared_ptr<WDColorBalance> WDColorBalance::colorBalanceWithRed(float red, float green,
                                                                    float blue) {
    const float r = red / 2, g = green / 2, b = blue / 2;
    const float mean = (r + g + b) / 3;
    auto record = std::make_shared<WDColorBalance>();
    record->redShift_ = r - mean;
    record->greenShift_ = g - mean;
    record->blueShift_ = b - mean;
    return record;
}

bool WDColorBalance::isEqual(const sys::Object& other) const {
    const auto* record = dynamic_cast<const WDColorBalance*>(&other);
    return record && record->redShift_ == redShift_ && record->greenShift_ == greenShift_ &&
           record->blueShift_ == blueShift_;
}

std::size_t WDColorBalance::hash() const {
    const std::hash<float> h;
    return h(redShift_) ^ (h(greenShift_) << 1) ^ (h(blueShift_) << 2);
}

std::string WDColorBalance::description() const {
    // Red, blue, green: the order the records have always printed in.
    char text[128];
    std::snprintf(text, sizeof text, ": %f; %f; %f", double(redShift_), double(blueShift_),
                  double(greenShift_));
    return sys::Object::description() + text;
}

void WDColorBalance::encodeWithWDCoder(WDCoder& coder, bool) const {
    coder.encodeFloat(redShift_, "red");
    coder.encodeFloat(greenShift_, "green");
    coder.encodeFloat(blueShift_, "blue");
}

void WDColorBalance::updateWithWDDecoder(WDDecoder& decoder, bool) {
    redShift_ = decoder.decodeFloatForKey("red");
    greenShift_ = decoder.decodeFloatForKey("green");
    blueShift_ = decoder.decodeFloatForKey("blue");
}
