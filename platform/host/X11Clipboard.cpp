// Kept apart: the X11 headers define macros (None, Status, Window) that
// clash with ordinary names.
#include "platform/host/X11Clipboard.h"

#include "platform/gfx/PictureFile.h"
#include "platform/host/X11ErrorTrap.h"
#include "platform/host/X11PieceSender.h"
#include "platform/sys/Log.h"
#include "platform/ui/Clipboard.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <functional>
#include <string>
#include <utility>

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// The size a transfer in pieces announces is only the owner's word: no
// more room than this is taken on it before the bytes come.
constexpr uintmax_t kMostReservedBytes = uintmax_t(64) << 20;

} // namespace

struct X11Clipboard::Impl {
    Display* display = nullptr;
    ::Window window = 0;
    Atom clipboard = 0, targets = 0, timestamp = 0, png = 0, incr = 0;
    // Where the owner puts what we ask for. A transfer in pieces left
    // unfinished may still be moving into it (its owner goes on at each
    // delete), so after one the next answers go into a property of a new
    // name.
    Atom property = 0;
    unsigned forsakenProperties = 0;
    // Shared with the transfers in pieces still going when another picture
    // is offered.
    X11PieceSender::Bytes offered;
    std::unique_ptr<X11PieceSender> pieces;
    bool owned = false;

    ~Impl() {
        if (!display) return;
        if (window) XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    void handle(const XEvent& event) {
        if (event.type == SelectionClear && event.xselectionclear.selection == clipboard) {
            // Another program took the clipboard: what we offered is gone
            // (transfers already going finish with their own bytes).
            owned = false;
            offered.reset();
        } else if (event.type == SelectionRequest) {
            answer(event.xselectionrequest);
        } else {
            pieces->handle(event);
        }
    }

    void forsakeProperty() {
        property = XInternAtom(
            display, ("PENTIMO_CLIPBOARD_" + std::to_string(++forsakenProperties)).c_str(), False);
    }

    void answer(const XSelectionRequestEvent& request) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = request.display;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        // Obsolete clients name no property: the target's name serves.
        const Atom into = request.property != None ? request.property : request.target;
        // The requestor's window may be gone by now: nothing to answer then.
        X11ErrorTrap trap(display);
        if (owned && offered && request.selection == clipboard) {
            if (request.target == targets) {
                const long offers[] = {long(targets), long(timestamp), long(png)};
                XChangeProperty(display, request.requestor, into, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offers), 3);
                reply.xselection.property = into;
            } else if (request.target == timestamp) {
                const long when = CurrentTime;
                XChangeProperty(display, request.requestor, into, XA_INTEGER, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&when), 1);
                reply.xselection.property = into;
            } else if (request.target == png && pieces->fitsOneRequest(offered->size())) {
                XChangeProperty(display, request.requestor, into, png, 8, PropModeReplace,
                                offered->data(), int(offered->size()));
                reply.xselection.property = into;
            } else if (request.target == png) {
                // Larger than one request: handed over in pieces, each as
                // the requestor takes the one before.
                if (pieces->begin(request.requestor, into, png, offered))
                    reply.xselection.property = into;
            }
        }
        XSendEvent(display, request.requestor, False, NoEventMask, &reply);
        if (trap.caught()) sys::log("A program asking for the clipboard went away meanwhile");
    }

    void serve() {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            handle(event);
        }
    }

    // Serves what arrives meanwhile, until an event `wanted` accepts comes
    // or the time is up.
    std::optional<XEvent> waitFor(const std::function<bool(const XEvent&)>& wanted,
                                  double timeoutSeconds) {
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(timeoutSeconds));
        for (;;) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (wanted(event)) return event;
                handle(event);
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count();
            if (left <= 0) return std::nullopt;
            pollfd watched{ConnectionNumber(display), POLLIN, 0};
            if (::poll(&watched, 1, int(left)) < 0 && errno != EINTR) return std::nullopt;
        }
    }

    // Takes what the owner put in our property (deleting it, which asks a
    // transfer in pieces for the next one): its type and bytes. No type
    // when there is no such property.
    std::optional<std::pair<Atom, std::vector<uint8_t>>> take() {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, True, AnyPropertyType,
                               &type, &format, &count, &after, &data) != Success)
            return std::nullopt;
        std::vector<uint8_t> bytes;
        if (data) {
            // 32-bit items come as longs.
            const size_t unit = format == 32 ? sizeof(long) : size_t(format / 8);
            bytes.assign(data, data + count * unit);
            XFree(data);
        }
        return std::make_pair(type, std::move(bytes));
    }

    // The selection converted to `target` in our window's property: its
    // type and bytes, gathered from all their pieces when they come in
    // pieces, at most `mostBytes` of them; or why not. The owner's silence
    // may last `timeoutSeconds` before its answer and between two pieces.
    sys::Expected<std::pair<Atom, std::vector<uint8_t>>> convert(Atom target, double timeoutSeconds,
                                                                 uintmax_t mostBytes) {
        using Trouble = ui::Clipboard::Trouble;
        if (XGetSelectionOwner(display, clipboard) == None)
            return ui::Clipboard::trouble(Trouble::NoPicture, "nothing is on the clipboard");
        XDeleteProperty(display, window, property);
        XConvertSelection(display, clipboard, target, property, window, CurrentTime);
        XFlush(display);
        const auto notified = waitFor(
            [this, target](const XEvent& e) {
                return e.type == SelectionNotify && e.xselection.requestor == window &&
                       e.xselection.selection == clipboard && e.xselection.target == target;
            },
            timeoutSeconds);
        // What came behind the answer is served now: the host's watcher
        // sees only input still unread on the connection.
        serve();
        if (!notified) {
            // A late answer must not be taken for the next one's.
            forsakeProperty();
            sys::log("The clipboard's owner did not answer in time");
            return ui::Clipboard::trouble(Trouble::NoAnswer, "the owner did not answer in time");
        }
        if (notified->xselection.property == None)
            return ui::Clipboard::trouble(Trouble::NoPicture, "the owner offers no such thing");
        auto answer = take();
        if (!answer || answer->first == None)
            return ui::Clipboard::trouble(Trouble::NoAnswer, "what the owner handed over is gone");
        if (answer->first == incr) {
            // Only a lower bound of the size comes first.
            const uintmax_t announced =
                answer->second.size() >= sizeof(long)
                    ? uint32_t(*reinterpret_cast<const long*>(answer->second.data()))
                    : 0;
            return receivePieces(announced, timeoutSeconds, mostBytes);
        }
        if (answer->second.size() > mostBytes) return tooLarge(answer->second.size());
        return std::move(*answer);
    }

    sys::Error tooLarge(uintmax_t bytes) {
        sys::logf("The clipboard's picture is too large to read: %ju bytes or more", bytes);
        return ui::Clipboard::trouble(ui::Clipboard::TooLarge,
                                      "the picture has more bytes than a picture file may have");
    }

    // The pieces of a transfer the owner has begun, each taken as it comes
    // (which asks for the next), until an empty one ends it.
    sys::Expected<std::pair<Atom, std::vector<uint8_t>>>
    receivePieces(uintmax_t announced, double timeoutSeconds, uintmax_t mostBytes) {
        if (announced > mostBytes) {
            forsakeProperty();
            return tooLarge(announced);
        }
        std::vector<uint8_t> bytes;
        bytes.reserve(size_t(std::min<uintmax_t>(announced, kMostReservedBytes)));
        Atom type = None;
        for (;;) {
            const auto written = waitFor(
                [this](const XEvent& e) {
                    return e.type == PropertyNotify && e.xproperty.window == window &&
                           e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
                },
                timeoutSeconds);
            if (!written) {
                forsakeProperty();
                serve();
                sys::logf("The clipboard's owner stopped handing the picture over after %zu bytes",
                          bytes.size());
                return ui::Clipboard::trouble(ui::Clipboard::CutShort,
                                              "the owner stopped handing the picture over");
            }
            auto piece = take();
            // A notice of a piece already taken.
            if (piece && piece->first == None) continue;
            if (!piece) {
                forsakeProperty();
                return ui::Clipboard::trouble(ui::Clipboard::CutShort,
                                              "a piece of the picture is gone");
            }
            if (piece->second.empty()) break;
            if (bytes.size() + piece->second.size() > mostBytes) {
                forsakeProperty();
                return tooLarge(bytes.size() + piece->second.size());
            }
            type = piece->first;
            bytes.insert(bytes.end(), piece->second.begin(), piece->second.end());
        }
        serve();
        return std::make_pair(type, std::move(bytes));
    }
};

X11Clipboard::X11Clipboard(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

X11Clipboard::~X11Clipboard() = default;

std::unique_ptr<X11Clipboard> X11Clipboard::create(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info)) return nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!impl->display) {
        sys::log("Cannot open a second connection to the display for the clipboard");
        return nullptr;
    }
    Display* d = impl->display;
    impl->window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    impl->clipboard = XInternAtom(d, "CLIPBOARD", False);
    impl->targets = XInternAtom(d, "TARGETS", False);
    impl->timestamp = XInternAtom(d, "TIMESTAMP", False);
    impl->png = XInternAtom(d, "image/png", False);
    impl->incr = XInternAtom(d, "INCR", False);
    impl->property = XInternAtom(d, "PENTIMO_CLIPBOARD", False);
    impl->pieces = std::make_unique<X11PieceSender>(d, impl->incr);
    // The pieces of a picture handed over in pieces are told by changes of
    // our window's property.
    XSelectInput(d, impl->window, PropertyChangeMask);
    XFlush(d);
    return std::unique_ptr<X11Clipboard>(new X11Clipboard(std::move(impl)));
#else
    return nullptr;
#endif
}

int X11Clipboard::connectionFd() const { return ConnectionNumber(impl_->display); }

bool X11Clipboard::offer(std::vector<uint8_t> png) {
    Impl& c = *impl_;
    if (png.empty()) {
        if (c.owned && XGetSelectionOwner(c.display, c.clipboard) == c.window)
            XSetSelectionOwner(c.display, c.clipboard, None, CurrentTime);
        c.owned = false;
        c.offered.reset();
        XFlush(c.display);
        return true;
    }
    c.offered = std::make_shared<const std::vector<uint8_t>>(std::move(png));
    XSetSelectionOwner(c.display, c.clipboard, c.window, CurrentTime);
    c.owned = XGetSelectionOwner(c.display, c.clipboard) == c.window;
    if (!c.owned) {
        sys::log("Cannot take the clipboard to offer a picture");
        c.offered.reset();
    }
    return c.owned;
}

bool X11Clipboard::ownsSelection() const { return impl_->owned; }

bool X11Clipboard::offersImage(double timeoutSeconds) {
    Impl& c = *impl_;
    if (c.owned) return c.offered != nullptr;
    // A list of names: far less than a picture.
    const auto answer = c.convert(c.targets, timeoutSeconds, 1 << 20);
    if (!answer || answer->first != XA_ATOM) return false;
    const auto* atoms = reinterpret_cast<const long*>(answer->second.data());
    const size_t count = answer->second.size() / sizeof(long);
    for (size_t i = 0; i < count; ++i)
        if (Atom(atoms[i]) == c.png) return true;
    return false;
}

sys::Expected<std::vector<uint8_t>> X11Clipboard::read(double timeoutSeconds) {
    using Trouble = ui::Clipboard::Trouble;
    Impl& c = *impl_;
    if (c.owned) {
        if (!c.offered) return ui::Clipboard::trouble(Trouble::NoPicture, "nothing offered");
        return *c.offered;
    }
    auto answer = c.convert(c.png, timeoutSeconds, gfx::kMaxImageFileBytes);
    if (!answer) return answer.error();
    if (answer->second.empty())
        return ui::Clipboard::trouble(Trouble::DoesNotDecode, "the picture handed over is empty");
    return std::move(answer->second);
}

void X11Clipboard::serve() { impl_->serve(); }

} // namespace host
