/*
 * Traps form a stack through standing and outer_: the constructor pushes and installs onError, and
 * the destructor pops and restores the handler it replaced, so traps must end in reverse order.
 * onError marks the innermost trap of the failing display.
 */
#include "platform/host/X11ErrorTrap.h"

namespace host {

namespace {

// The innermost trap standing.
X11ErrorTrap* standing = nullptr;

} // namespace

X11ErrorTrap::X11ErrorTrap(Display* display)
    : display_(display), previous_(XSetErrorHandler(&X11ErrorTrap::onError)), outer_(standing) {
    standing = this;
}

X11ErrorTrap::~X11ErrorTrap() {
    // Errors still on their way belong to this trap's requests.
    XSync(display_, False);
    standing = outer_;
    XSetErrorHandler(previous_);
}

bool X11ErrorTrap::caught() {
    XSync(display_, False);
    return caught_;
}

int X11ErrorTrap::onError(Display* display, XErrorEvent* error) {
    XErrorHandler before = nullptr;
    for (X11ErrorTrap* trap = standing; trap; trap = trap->outer_) {
        if (trap->display_ == display) {
            trap->caught_ = true;
            return 0;
        }
        // After the walk this is the handler there was before the outermost trap.
        before = trap->previous_;
    }
    return before ? before(display, error) : 0;
}

} // namespace host
