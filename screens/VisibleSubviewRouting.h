#pragma once

// Touch routing for pop-ups that catch touches outside their own bounds:
// their visible subviews (shown, alpha at least 0.02) are tried first, in
// the order they were added, each with its own test after converting the
// point into it.

#include "platform/ui/View.h"

// Whether a visible subview contains the point (in the view's coordinates).
[[nodiscard]] bool visibleSubviewContains(const ui::View& view, gfx::Point point,
                                          const ui::Event* event);
// The first visible subview's own hit, or null.
[[nodiscard]] ui::ViewPtr hitTestVisibleSubviews(ui::View& view, gfx::Point point,
                                                 const ui::Event* event);
