#pragma once

#include <SDL.h>

namespace host {

// The file descriptor of the window system connection behind an SDL window
// (readable when events arrive), or -1 when the video driver has none we
// know (offscreen, Wayland, ...).
[[nodiscard]] int displayConnectionFd(SDL_Window* window);

} // namespace host
