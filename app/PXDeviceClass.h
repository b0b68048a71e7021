#pragma once

// The device classes the main screen sizes its controls by: a pad, and a
// small phone (any other device whose screen's shorter side is under 321
// points).

#include "platform/ui/Screen.h"

#include <algorithm>

inline bool isPadDevice() {
    return ui::Screen::main().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad;
}

inline bool isSmallPhoneDevice() {
    const gfx::Rect screen = ui::Screen::main().bounds();
    return !isPadDevice() && std::min(screen.width(), screen.height()) < 321;
}
