#pragma once

// A colour with one or two of its components replaced, the others kept: what
// each control of a colour picker makes of the current colour.

#include "base/WDColor.h"

#include <memory>

namespace colorcomponents {

inline std::shared_ptr<WDColor> withHue(const WDColor& c, double hue) {
    return WDColor::colorWithHue(hue, c.saturation(), c.brightness(), c.alpha());
}
inline std::shared_ptr<WDColor> withSaturationAndBrightness(const WDColor& c, double saturation,
                                                            double brightness) {
    return WDColor::colorWithHue(c.hue(), saturation, brightness, c.alpha());
}
inline std::shared_ptr<WDColor> withAlpha(const WDColor& c, double alpha) {
    return WDColor::colorWithHue(c.hue(), c.saturation(), c.brightness(), alpha);
}
inline std::shared_ptr<WDColor> withBrightness(const WDColor& c, double brightness) {
    return WDColor::colorWithHue(c.hue(), c.saturation(), brightness, c.alpha());
}
inline std::shared_ptr<WDColor> withSaturation(const WDColor& c, double saturation) {
    return WDColor::colorWithHue(c.hue(), saturation, c.brightness(), c.alpha());
}

} // namespace colorcomponents
