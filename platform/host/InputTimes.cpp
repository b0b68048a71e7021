#include "platform/host/InputTimes.h"

#include <SDL_syswm.h>

#include <algorithm>

namespace host {

namespace {

// The window-system events whose stamp the next pointer events carry.
bool isButton(int type) { return type == ButtonPress || type == ButtonRelease; }
bool isMotion(int type) {
    return type == MotionNotify || type == EnterNotify || type == LeaveNotify;
}

constexpr double kImplausibleLead = 60;

} // namespace

double InputTimes::timeOf(const SDL_Event& event, double readAt) {
    if (event.type == SDL_SYSWMEVENT) {
        stamp_.reset();
        const SDL_SysWMmsg* message = event.syswm.msg;
        if (!message || message->subsystem != SDL_SYSWM_X11) return readAt;
        const XEvent& x = message->msg.x11.event;
        // A zero stamp means "now" to the server: no time of its own.
        if (isButton(x.type) && x.xbutton.time != 0)
            stamp_ = Stamp{Pointer::Button, uint32_t(x.xbutton.time)};
        else if (x.type == MotionNotify && x.xmotion.time != 0)
            stamp_ = Stamp{Pointer::Motion, uint32_t(x.xmotion.time)};
        else if (isMotion(x.type) && x.xcrossing.time != 0)
            stamp_ = Stamp{Pointer::Motion, uint32_t(x.xcrossing.time)};
        return readAt;
    }
    if (!stamp_) return readAt;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        if (stamp_->kind == Pointer::Button) return loopTime(stamp_->milliseconds, readAt);
        return readAt;
    case SDL_MOUSEMOTION:
        if (stamp_->kind == Pointer::Motion) return loopTime(stamp_->milliseconds, readAt);
        return readAt;
    default:
        return readAt;
    }
}

double InputTimes::loopTime(uint32_t serverMilliseconds, double readAt) {
    uint64_t wraps = wraps_;
    if (lastMilliseconds_ && serverMilliseconds<*lastMilliseconds_&& * lastMilliseconds_ -
                                                serverMilliseconds> 0x80000000u) {
        ++wraps;
    }
    const double server = (double(wraps) * 4294967296.0 + serverMilliseconds) / 1000;
    // No event is read before it is made: the least delay seen is the
    // nearest to the clocks' true difference.
    const double delay = readAt - server;
    // A stamp a minute ahead of all before it is no time of this server
    // (another program's made-up event): it moves nothing.
    if (offset_ && delay < *offset_ - kImplausibleLead) {
        lastTime_ = std::max(lastTime_, readAt);
        return lastTime_;
    }
    wraps_ = wraps;
    lastMilliseconds_ = serverMilliseconds;
    if (!offset_ || delay < *offset_) offset_ = delay;
    const double time = std::min(std::max(server + *offset_, lastTime_), readAt);
    lastTime_ = time;
    return time;
}

} // namespace host
