/*
 * Holds an immutable drop shadow whose colour is a shared const WDColor, and converts it to and
 * from a keyed dictionary. initWithCoder rebuilds the colour from the hue, saturation, brightness
 * and alpha that WDColor::dictionary() wrote, then hands the floats to shadowWithColor. Its
 * constructor puts black in place of a null colour, so color_ is never null afterwards. Equality,
 * hashing and adjustColor all rely on that non-null colour.
 */
#include "base/WDShadow.h"

#include <functional>

namespace {

constexpr const char* kColorKey = "WDShadowColorKey";
constexpr const char* kRadiusKey = "WDShadowRadiusKey";
constexpr const char* kOffsetKey = "WDShadowOffsetKey";
constexpr const char* kAngleKey = "WDShadowAngleKey";

} // namespace

WDShadow::WDShadow(std::shared_ptr<const WDColor> color, float radius, float offset, float angle)
    : radius_(radius), offset_(offset), angle_(angle), color_(std::move(color)) {
    // Every other member dereferences color_ without a check, so a null colour becomes black here;
    // initWithCoder passes null when the key holds no dictionary.
    if (!color_) color_ = WDColor::blackColor();
}

std::shared_ptr<WDShadow> WDShadow::shadowWithColor(std::shared_ptr<const WDColor> color,
                                                    float radius, float offset, float angle) {
    return std::make_shared<WDShadow>(std::move(color), radius, offset, angle);
}

void WDShadow::encodeWithCoder(sys::Dictionary& coder) const {
    coder.set(kColorKey, color_->dictionary());
    coder.set(kRadiusKey, radius_);
    coder.set(kOffsetKey, offset_);
    coder.set(kAngleKey, angle_);
}

std::shared_ptr<WDShadow> WDShadow::initWithCoder(const sys::Dictionary& coder) {
    std::shared_ptr<const WDColor> color;
    const sys::Value storedColor = coder.get(kColorKey);
    // The colour's dictionary form holds 64-bit components; they are read
    // back whole so that a decoded shadow equals the one that was coded.
    if (const sys::Dictionary* stored = storedColor.dictionary()) {
        auto component = [&](const char* key) {
            return stored->get(key).doubleValue().value_or(0);
        };
        color = WDColor::colorWithHue(component("hue"), component("saturation"),
                                      component("brightness"), component("alpha"));
    }
    // Missing or non-numeric entries read 0, so an empty dictionary gives a black shadow with
    // radius, offset and angle all 0.
    auto number = [&](const char* key) { return coder.get(key).floatValue().value_or(0); };
    return shadowWithColor(std::move(color), number(kRadiusKey), number(kOffsetKey),
                           number(kAngleKey));
}

std::shared_ptr<WDShadow> WDShadow::adjustColor(
    const std::function<std::shared_ptr<WDColor>(std::shared_ptr<const WDColor>)>& adjustment)
    const {
    return shadowWithColor(color_->adjustColor(adjustment), radius_, offset_, angle_);
}

bool WDShadow::isEqual(const sys::Object& other) const {
    if (this == &other) return true;
    const auto* shadow = dynamic_cast<const WDShadow*>(&other);
    if (shadow == nullptr) return false;
    return radius_ == shadow->radius_ && offset_ == shadow->offset_ && angle_ == shadow->angle_ &&
           color_->isEqual(*shadow->color_);
}

std::size_t WDShadow::hash() const {
    std::size_t seed = color_->hash();
    // Mixes each float into the colour's hash in the manner of boost::hash_combine; isEqual
    // compares the same four parts, so equal shadows hash alike.
    for (float value : {radius_, offset_, angle_})
        seed ^= std::hash<float>{}(value) + 0x9e3779b9 + (seed << 6) + (seed >> 2);
    return seed;
}

std::shared_ptr<sys::Object> WDShadow::copy() const {
    // A shadow owned by a shared_ptr answers itself; one not so owned answers a new shadow that
    // shares the same colour.
    if (auto self = weak_from_this().lock()) return std::const_pointer_cast<sys::Object>(self);
    return std::make_shared<WDShadow>(color_, radius_, offset_, angle_);
}
