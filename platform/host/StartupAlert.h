#pragma once

// The alert of a start that cannot go on: a window of its own, drawn on the
// processor (a start refused for want of GL shows it too), with the message
// wrapped to fit the screen (a long path broken where it must be, so that no
// word and no reason falls off either side) and one button, answered with
// the mouse, Return, Enter, Escape, Space or the window's close.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

#include <string>
#include <string_view>

namespace host {

// Where the alert's parts go, in pixels of a window whose top-left is 0, 0.
struct StartupAlertLayout {
    gfx::Size window;
    // The message, wrapped to this width; its lines fill the height.
    gfx::Rect text;
    gfx::Rect button;
};

// The alert for a screen (the part of it windows may use) of `screen`
// pixels: as wide as the message needs, never wider than a comfortable
// line nor than the screen with a margin on each side.
[[nodiscard]] StartupAlertLayout layoutStartupAlert(std::string_view message, gfx::Size screen);

// The alert's pixels as laid out.
[[nodiscard]] gfx::ImagePtr drawStartupAlert(std::string_view message,
                                             const StartupAlertLayout& layout);

// Shows the alert in the middle of the screen and waits for the answer.
// False when no window can be shown (no desktop, or a video driver nobody
// sees).
bool showStartupAlertWindow(const std::string& title, const std::string& message);

} // namespace host
