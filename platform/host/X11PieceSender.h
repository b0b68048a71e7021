#pragma once

// Included by the X11 sources only: Xlib's macros (None, Status, Window)
// stay out of everything else.

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace host {

// Hands bytes larger than one request to other programs in pieces, as the
// desktop's selection conventions ask (an INCR transfer): the answer names
// the size, and each time the requestor deletes the property the next
// piece goes into it, then an empty one ends the transfer. Each transfer
// keeps its own state and moves on only by the events handed here, so a
// slow or silent requestor holds up neither the others nor the caller's
// loop.
class X11PieceSender {
public:
    using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

    X11PieceSender(Display* display, Atom incr);
    X11PieceSender(const X11PieceSender&) = delete;
    X11PieceSender& operator=(const X11PieceSender&) = delete;

    // Whether `bytes` go in one request, with room for its header: more
    // are handed over in pieces.
    [[nodiscard]] bool fitsOneRequest(size_t bytes) const { return bytes <= oneRequestBytes_; }
    // Answers a request in the requestor's property with the size to come
    // and begins the transfer of `bytes`, of `type`. False when the
    // requestor's window is gone.
    bool begin(::Window requestor, Atom property, Atom type, Bytes bytes);
    // Moves the transfers on: true when the event was one of theirs.
    bool handle(const XEvent& event);
    [[nodiscard]] size_t transfers() const { return transfers_.size(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Transfer {
        ::Window requestor = 0;
        Atom property = 0;
        Atom type = 0;
        Bytes bytes;
        size_t sent = 0;
        Clock::time_point lastMove;
    };

    // Writes the next piece (an empty one after the last); false when the
    // transfer is over, done or failed.
    bool sendNext(Transfer& transfer);
    // Stops watching the requestor's window once no transfer goes there.
    void release(::Window requestor);
    void dropIdle(Clock::time_point now);

    Display* display_;
    Atom incr_;
    size_t oneRequestBytes_;
    size_t pieceBytes_;
    std::vector<Transfer> transfers_;
};

} // namespace host
