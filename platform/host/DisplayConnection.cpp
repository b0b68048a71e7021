// Kept apart: the X11 headers that SDL's window-manager info pulls in define
// macros (Window, Status, None) that clash with ordinary names.
#include "platform/host/DisplayConnection.h"

#include <SDL_syswm.h>

namespace host {

int displayConnectionFd(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
}

} // namespace host
