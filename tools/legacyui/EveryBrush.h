#pragma once

// legacyui --paint-every-brush: the older interface in its real window
// makes a new painting and paints one stroke with every brush of its brush
// list, dragged through SDL's own mouse events, drawing a frame after each.
// It fails on the first GL error any part of the program reports and on a
// frame that shows black where nothing was painted.

#include <string>

class WDAppDelegate;
namespace host {
class SDLHost;
}

namespace legacyui {

// Answers the process's exit status; writes the last frame to `path`
// unless it is empty.
int paintEveryBrush(host::SDLHost& host, WDAppDelegate& app, const std::string& path);

} // namespace legacyui
