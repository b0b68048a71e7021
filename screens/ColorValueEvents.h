#pragma once

// The events an owner of a colour control acts on: touch down, drag inside
// and drag outside. The control's value is already updated when they go out.

#include "platform/ui/Control.h"

inline constexpr unsigned kColorValueEvents =
    ui::ControlEventTouchDown | ui::ControlEventTouchDragInside | ui::ControlEventTouchDragOutside;
