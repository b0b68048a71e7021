#pragma once

#include "platform/gfx/Geometry.h"

// Told the size (in pixels) and orientation the person chose for a new
// painting, once the chooser has closed.
class PXPaintingSizeSelectDelegate {
public:
    virtual ~PXPaintingSizeSelectDelegate() = default;
    virtual void didSelectPaintingSize(gfx::Size size, bool isLandscape) = 0;
};
