#pragma once

// What moves and transforms a path, or only its selected nodes: every path
// kind and the path transformer answer it.

#include "platform/gfx/Geometry.h"

class WDTransformer {
public:
    virtual ~WDTransformer() = default;

    virtual void moveWithVector(gfx::Point delta, bool onlySelected) = 0;
    virtual void transformOnlySelected(const gfx::AffineTransform& transform,
                                       bool onlySelected) = 0;
};
