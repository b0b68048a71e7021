#pragma once

#include <memory>

class WDColor;
class WDSwatches;

// What the swatch grid tells its owner about taps.
class WDSwatchesDelegate {
public:
    virtual ~WDSwatchesDelegate() = default;
    // A single tap on a filled cell, with its colour.
    virtual void setColor(const std::shared_ptr<WDColor>& color) = 0;
    // A tap whose tap count is 2.
    virtual void doubleTapped(WDSwatches& swatches) = 0;
};
