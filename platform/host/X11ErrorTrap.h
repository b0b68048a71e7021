#pragma once

// Included by the X11 sources only: Xlib's macros (None, Status, Window)
// stay out of everything else.

#include <X11/Xlib.h>

namespace host {

// Errors of one connection's requests, caught while the trap stands
// instead of ending the process as Xlib's default handler does: another
// program's window may be gone by the time we write into it. Errors of
// other connections go on to the handler there was before. Set and ended
// on the thread that uses the connection.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Whether a request made since the trap was set failed: waits for the
    // server to have answered all of them.
    [[nodiscard]] bool caught();

private:
    static int onError(Display* display, XErrorEvent* error);

    Display* display_;
    XErrorHandler previous_;
    X11ErrorTrap* outer_;
    bool caught_ = false;
};

} // namespace host
