#pragma once

// Pictures on the desktop's clipboard: "image/png" offered and read through
// the X11 CLIPBOARD selection, over a connection and an unmapped window of
// its own on the display of the SDL window. Text stays with SDL's own
// clipboard calls.

#include "platform/sys/Error.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct SDL_Window;

namespace host {

class X11Clipboard {
public:
    // Nothing when the window is not on an X11 display.
    static std::unique_ptr<X11Clipboard> create(SDL_Window* window);
    ~X11Clipboard();
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    // Input on this descriptor means serve() has work.
    [[nodiscard]] int connectionFd() const;
    // Takes the selection and offers these PNG bytes to every program that
    // asks, until another program takes the selection; bytes larger than
    // one request go in pieces, each transfer moved on by serve(). Empty
    // bytes give the selection up (when it is ours).
    bool offer(std::vector<uint8_t> png);
    [[nodiscard]] bool ownsSelection() const;
    // Whether the selection's owner offers "image/png" (asked of it, when
    // that is another program).
    [[nodiscard]] bool offersImage(double timeoutSeconds = 2.0);
    // The PNG bytes the selection's owner hands over, in one piece or
    // gathered from many, up to the bytes a picture file may have. Without
    // an owner, without "image/png", with more bytes than that or when the
    // owner is silent longer than the time before its answer or between two
    // pieces, the reason (a ui::Clipboard trouble).
    [[nodiscard]] sys::Expected<std::vector<uint8_t>> read(double timeoutSeconds = 2.0);
    // Answers what other programs asked of the selection meanwhile.
    void serve();

private:
    struct Impl;
    explicit X11Clipboard(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace host
