#pragma once

// The size the palette and the full colour picker take on a pad, where they
// show in the main screen's popover: the content below the navigation bar,
// and the view with the bar.

#include "platform/gfx/Geometry.h"

namespace ui {
class ViewController;
}

inline constexpr gfx::Size kPadPopoverContentSize{320, 524};
inline constexpr gfx::Rect kPadPopoverViewFrame{0, 0, 320, 568};

[[nodiscard]] bool isPadIdiom();
// On a pad, gives the screen the popover's content size and view frame; on
// a phone, leaves it the size of the screen.
void sizeForPadPopover(ui::ViewController& screen);
