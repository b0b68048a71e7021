#pragma once

// What the palette's list reports to its screen. Every step is optional.

#include <memory>

class WDColor;

class PXColorsViewDelegate {
public:
    virtual ~PXColorsViewDelegate() = default;
    // A colour was chosen.
    virtual void pxColorsViewDidSelected(const std::shared_ptr<WDColor>& /*color*/) {}
    // The add cell was tapped.
    virtual void pxColorsViewDidAdd() {}
    // The remove cell was tapped.
    virtual void pxColorsViewDidRemove() {}
};
