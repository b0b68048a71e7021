#include "platform/host/X11PieceSender.h"

#include "platform/host/X11ErrorTrap.h"
#include "platform/sys/Log.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace host {

namespace {

// Pieces no larger than this: a requestor's reads stay small.
constexpr size_t kMostPieceBytes = size_t(1) << 20;
// A transfer whose requestor has not taken a piece for this long is
// given up: it asked and went away without closing its window.
constexpr auto kIdleLimit = std::chrono::seconds(60);
// Room for a request's header beside the bytes it carries.
constexpr size_t kRequestHeaderBytes = 64;

size_t oneRequestBytes(Display* display) {
    long units = XExtendedMaxRequestSize(display);
    if (units == 0) units = XMaxRequestSize(display);
    const size_t bytes = size_t(units) * 4;
    return bytes > kRequestHeaderBytes ? bytes - kRequestHeaderBytes : 0;
}

} // namespace

X11PieceSender::X11PieceSender(Display* display, Atom incr)
    : display_(display), incr_(incr), oneRequestBytes_(oneRequestBytes(display)),
      pieceBytes_(std::clamp(oneRequestBytes_, size_t(1), kMostPieceBytes)) {}

bool X11PieceSender::begin(::Window requestor, Atom property, Atom type, Bytes bytes) {
    // The same property asked again starts afresh.
    std::erase_if(transfers_, [&](const Transfer& t) {
        return t.requestor == requestor && t.property == property;
    });
    X11ErrorTrap trap(display_);
    // Watched before the answer goes: the requestor's first delete must
    // not come unseen.
    XSelectInput(display_, requestor, PropertyChangeMask | StructureNotifyMask);
    // The size, as a lower bound of what comes.
    const long size = long(std::min<size_t>(bytes->size(), 0xffffffffu));
    XChangeProperty(display_, requestor, property, incr_, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    if (trap.caught()) {
        release(requestor);
        return false;
    }
    transfers_.push_back({requestor, property, type, std::move(bytes), 0, Clock::now()});
    return true;
}

bool X11PieceSender::sendNext(Transfer& transfer) {
    const size_t count = std::min(pieceBytes_, transfer.bytes->size() - transfer.sent);
    X11ErrorTrap trap(display_);
    XChangeProperty(display_, transfer.requestor, transfer.property, transfer.type, 8,
                    PropModeReplace, transfer.bytes->data() + transfer.sent, int(count));
    if (trap.caught()) {
        sys::log("A program asking for the clipboard's picture went away meanwhile");
        return false;
    }
    transfer.sent += count;
    transfer.lastMove = Clock::now();
    // The empty piece was the last.
    return count > 0;
}

bool X11PieceSender::handle(const XEvent& event) {
    dropIdle(Clock::now());
    if (event.type == DestroyNotify) {
        return std::erase_if(transfers_, [&](const Transfer& t) {
                   return t.requestor == event.xdestroywindow.window;
               }) > 0;
    }
    if (event.type != PropertyNotify || event.xproperty.state != PropertyDelete) return false;
    const auto transfer =
        std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
            return t.requestor == event.xproperty.window && t.property == event.xproperty.atom;
        });
    if (transfer == transfers_.end()) return false;
    if (!sendNext(*transfer)) {
        const ::Window requestor = transfer->requestor;
        transfers_.erase(transfer);
        release(requestor);
    }
    return true;
}

void X11PieceSender::release(::Window requestor) {
    if (std::any_of(transfers_.begin(), transfers_.end(),
                    [&](const Transfer& t) { return t.requestor == requestor; }))
        return;
    X11ErrorTrap trap(display_);
    XSelectInput(display_, requestor, NoEventMask);
}

void X11PieceSender::dropIdle(Clock::time_point now) {
    std::vector<::Window> left;
    std::erase_if(transfers_, [&](const Transfer& t) {
        if (now - t.lastMove < kIdleLimit) return false;
        left.push_back(t.requestor);
        return true;
    });
    for (const ::Window requestor : left)
        release(requestor);
}

} // namespace host
