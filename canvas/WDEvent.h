#pragma once

// One touch as a tool's event path sees it: the tap count and the location
// in document coordinates, plain and snapped to the active pen path.

#include "platform/gfx/Geometry.h"
#include "platform/sys/Object.h"

#include <cstdint>

class WDEvent : public sys::Object {
public:
    uint64_t count = 0;
    gfx::Point location;
    gfx::Point snappedLocation;

    [[nodiscard]] std::string className() const override { return "WDEvent"; }
};
