#pragma once

#include "platform/gfx/Geometry.h"

#include <cstdint>

// Decides whether a touch on a PXOverTouchTestView passes through it to the
// views behind, and hears of every such touch.
class PXOverTouchDelegate {
public:
    virtual ~PXOverTouchDelegate() = default;
    // Whether the touch may pass; unanswered, it may not.
    [[nodiscard]] virtual bool canTouchOverView(int64_t /*tag*/) { return false; }
    // The point is in the view's superview.
    virtual void didTouchOverAtPoint(gfx::Point /*point*/, bool /*over*/, int64_t /*tag*/) {}
};
