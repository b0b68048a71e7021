#pragma once

// Another program on the test's X display, as bare as the desktop's
// selection conventions let it be: a connection and a window of its own,
// used from one thread. Tests make it ask for the clipboard as a program
// that stalls or goes away would, or own it as a program that offers too
// much would.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace hosttest {

class X11Peer {
public:
    X11Peer() : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display_, window_, PropertyChangeMask);
        XFlush(display_);
    }
    ~X11Peer() {
        if (display_) XCloseDisplay(display_);
    }
    X11Peer(const X11Peer&) = delete;
    X11Peer& operator=(const X11Peer&) = delete;

    [[nodiscard]] bool ok() const { return display_ != nullptr; }
    [[nodiscard]] Display* display() const { return display_; }
    [[nodiscard]] ::Window window() const { return window_; }
    [[nodiscard]] Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

    // The next event `wanted` accepts (the others are passed over), or
    // nothing once `seconds` have passed.
    std::optional<XEvent> waitFor(const std::function<bool(const XEvent&)>& wanted,
                                  double seconds) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(seconds));
        XFlush(display_);
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (wanted(event)) return event;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) return std::nullopt;
            pollfd watched{ConnectionNumber(display_), POLLIN, 0};
            ::poll(&watched, 1, int(left));
        }
    }

    // The type of a property of our window, read without deleting it.
    [[nodiscard]] Atom propertyType(Atom property) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display_, window_, property, 0, 0, False, AnyPropertyType, &type,
                           &format, &count, &after, &data);
        if (data) XFree(data);
        return type;
    }

private:
    Display* display_ = nullptr;
    ::Window window_ = 0;
};

} // namespace hosttest
