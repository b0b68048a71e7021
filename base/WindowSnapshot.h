#pragma once

// A picture of a whole window as the screen shows it, and the controllers
// a window shows.

#include "platform/gfx/Image.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

// The window's view tree at the screen's scale, transparent where nothing
// is drawn; nullptr when it cannot be rendered. The window is laid out in
// the present interface orientation already, so no turning is needed.
[[nodiscard]] gfx::ImagePtr jt_snapshot(ui::Window& window);

// From the root view controller along what each presents, the last one;
// none without a root.
[[nodiscard]] ui::ViewControllerPtr currentViewController(const ui::Window& window);
// From currentViewController() along the contained controller that decides
// the status bar's style (or visibility) in its parent's place, the last one.
[[nodiscard]] ui::ViewControllerPtr jt_viewControllerForStatusBarStyle(const ui::Window& window);
[[nodiscard]] ui::ViewControllerPtr jt_viewControllerForStatusBarHidden(const ui::Window& window);
