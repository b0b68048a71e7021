#pragma once

// A picture of a whole window as the screen shows it.

#include "platform/gfx/Image.h"
#include "platform/ui/Window.h"

// The window's view tree at the screen's scale, transparent where nothing
// is drawn; nullptr when it cannot be rendered. The window is laid out in
// the present interface orientation already, so no turning is needed.
[[nodiscard]] gfx::ImagePtr jt_snapshot(ui::Window& window);
