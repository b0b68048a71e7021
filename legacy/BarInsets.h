#pragma once

// The navigation controller's bars lie over its screens: how far a screen
// of the older interface keeps its content in from the top and the bottom.

#include "platform/gfx/Context.h"

namespace ui {
class ViewController;
}

// Top: the safe area and the navigation bar when it shows; bottom: the tool
// bar when it shows. Nothing for a controller outside a navigation
// controller.
[[nodiscard]] gfx::EdgeInsets barInsets(const ui::ViewController& controller);
