#pragma once

// What the gradient tool's controls tell their owner, the overlay: a stop
// handle tapped on the strip, a change of the stops or of the end points
// (with the new end points when the on-canvas line moved, none when the
// stops changed), and a tap on either end handle of the line.

#include "screens/GradientDescription.h"

#include <optional>

class UIPositionButton;

class ControlDelegate {
public:
    virtual ~ControlDelegate() = default;
    virtual void positionOnSelected(UIPositionButton& handle) = 0;
    virtual void positionOnUpdated(const std::optional<GradientEndPoints>& endPoints) = 0;
    virtual void startBtnOnTap() = 0;
    virtual void endBtnOnTap() = 0;
};
