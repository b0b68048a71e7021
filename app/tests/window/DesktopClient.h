#pragma once

// For tests that run one of the real programs in a child process under the
// virtual X server and watch it as another client of that server: the
// program with its standard error kept in a file, and the desktop that sees
// its windows come up, reads what they show and hands them a person's
// clicks, keys and closes.

#include "platform/sys/testing/ChildEnvironment.h"

// Before the X11 headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace windowtest {

// A program beside this test's executable (pentimo, legacyui), started on
// a home, its standard error kept in a file. The process's own descriptor
// tells when it ends, without waiting in turns.
class Program {
public:
    Program(const std::string& name, const std::filesystem::path& home,
            const std::filesystem::path& stderrFile,
            const std::vector<std::string>& moreVariables = {}) {
        namespace fs = std::filesystem;
        std::vector<std::string> variables;
        for (auto& entry : sys::testing::childEnvironment())
            if (!entry.starts_with("PENTIMO_HOME=") && !entry.starts_with("TMPDIR="))
                variables.push_back(std::move(entry));
        variables.push_back("PENTIMO_HOME=" + home.string());
        variables.insert(variables.end(), moreVariables.begin(), moreVariables.end());
        std::vector<char*> envp;
        for (auto& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string program = (fs::read_symlink("/proc/self/exe").parent_path() / name).string();
        char* argv[] = {program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        if (pid_ > 0) ended_ = int(::syscall(SYS_pidfd_open, pid_, 0));
    }
    ~Program() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (ended_ >= 0) ::close(ended_);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    [[nodiscard]] bool started() const { return pid_ > 0 && ended_ >= 0; }
    [[nodiscard]] pid_t pid() const { return pid_; }
    // Readable once the process has ended.
    [[nodiscard]] int endedDescriptor() const { return ended_; }
    // The exit status once it has ended (-1 when it did not exit normally).
    std::optional<int> status() {
        if (status_) return status_;
        int raw = 0;
        if (::waitpid(pid_, &raw, WNOHANG) != pid_) return std::nullopt;
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return status_;
    }
    // The exit status once the program has ended, or none when it runs on
    // past the limit.
    std::optional<int> waitForEnd(std::chrono::milliseconds limit) {
        pollfd ended{ended_, POLLIN, 0};
        return ::poll(&ended, 1, int(limit.count())) > 0 ? status() : std::nullopt;
    }

private:
    pid_t pid_ = 0;
    int ended_ = -1;
    std::optional<int> status_;
};

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Another client of the X server, watching for top-level windows.
class Desktop {
public:
    Desktop() : display_(XOpenDisplay(nullptr)) {
        // Windows of the other client may go while they are looked at: an
        // error about one is no reason to end this process.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        if (display_) XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    }
    ~Desktop() {
        if (display_) XCloseDisplay(display_);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    [[nodiscard]] bool connected() const { return display_ != nullptr; }

    // The first window shown whose title is `title`, unless the program
    // ends first or the limit passes.
    std::optional<Window> waitForWindowTitled(const std::string& title, Program& program,
                                              std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == CreateNotify)
                    // A title set after the window came up is heard too.
                    XSelectInput(display_, event.xcreatewindow.window, PropertyChangeMask);
                const Window window = event.type == MapNotify        ? event.xmap.window
                                      : event.type == PropertyNotify ? event.xproperty.window
                                                                     : None;
                if (window != None && titleOf(window) == title) return window;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd watched[] = {{ConnectionNumber(display_), POLLIN, 0},
                                {program.endedDescriptor(), POLLIN, 0}};
            if (::poll(watched, 2, int(left.count())) > 0 && (watched[1].revents & POLLIN))
                return std::nullopt;
        }
    }

    // The window's title as the window manager reads it.
    std::string titleOf(Window window) {
        const Atom utf8Name = XInternAtom(display_, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* bytes = nullptr;
        std::string title;
        if (XGetWindowProperty(display_, window, utf8Name, 0, 1024, False, utf8, &type, &format,
                               &count, &after, &bytes) == Success &&
            bytes && type == utf8 && format == 8)
            title.assign(reinterpret_cast<const char*>(bytes), count);
        if (bytes) XFree(bytes);
        if (!title.empty()) return title;
        char* name = nullptr;
        if (XFetchName(display_, window, &name) && name) {
            title = name;
            XFree(name);
        }
        return title;
    }

    // The colours the window shows along a row, from x to x + width - 1,
    // as RGB; none while it cannot be read.
    std::optional<std::vector<std::array<uint8_t, 3>>> rowShown(Window window, int x, int y,
                                                                int width) {
        XImage* image = XGetImage(display_, window, x, y, unsigned(width), 1, AllPlanes, ZPixmap);
        if (!image) return std::nullopt;
        std::vector<std::array<uint8_t, 3>> row;
        for (int i = 0; i < width; ++i) {
            const unsigned long pixel = XGetPixel(image, i, 0);
            row.push_back({channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                           channel(pixel, image->blue_mask)});
        }
        XDestroyImage(image);
        return row;
    }

    // Looks at the window until `shows` answers true for what it shows
    // there (true), or until the program ends or the limit passes (false).
    bool
    waitUntilShown(Window window, Program& program, int x, int y, int width,
                   const std::function<bool(const std::vector<std::array<uint8_t, 3>>&)>& shows,
                   std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (const auto row = rowShown(window, x, y, width); row && shows(*row)) return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            // Looked at again a frame later, unless the program ends first.
            pollfd ended{program.endedDescriptor(), POLLIN, 0};
            if (::poll(&ended, 1, int(std::min<long>(left.count(), 50))) > 0) return false;
        }
    }

    // A quick click of the left button at a point of the window.
    void click(Window window, int x, int y) {
        XEvent moved{};
        moved.xmotion.type = MotionNotify;
        moved.xmotion.window = window;
        moved.xmotion.root = DefaultRootWindow(display_);
        moved.xmotion.x = x;
        moved.xmotion.y = y;
        moved.xmotion.same_screen = True;
        moved.xmotion.time = CurrentTime;
        XSendEvent(display_, window, True, PointerMotionMask, &moved);
        for (const int type : {ButtonPress, ButtonRelease}) {
            XEvent event{};
            event.xbutton.type = type;
            event.xbutton.window = window;
            event.xbutton.root = DefaultRootWindow(display_);
            event.xbutton.x = x;
            event.xbutton.y = y;
            event.xbutton.button = Button1;
            event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            event.xbutton.same_screen = True;
            event.xbutton.time = CurrentTime;
            XSendEvent(display_, window, True,
                       type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        }
        XSync(display_, False);
    }

    // The window's place on the screen, in pixels of the root window.
    struct Frame {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Frame frameOf(Window window) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window, &attributes);
        Frame frame{0, 0, attributes.width, attributes.height};
        Window child = None;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &frame.x,
                              &frame.y, &child);
        return frame;
    }
    Frame screen() {
        return {0, 0, DisplayWidth(display_, DefaultScreen(display_)),
                DisplayHeight(display_, DefaultScreen(display_))};
    }

    // The window's pixels darker and lighter than half grey: words on a
    // light ground.
    struct Shades {
        int dark = 0, light = 0;
    };
    // Its shades once it shows both: its pixels come a moment after it is
    // mapped. What it showed last when the limit passes first.
    Shades shadesOnceDrawn(Window window, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        Shades shades;
        while (((shades = shadesOf(window)).dark == 0 || shades.light == 0) &&
               std::chrono::steady_clock::now() < end)
            XSync(display_, False);
        return shades;
    }
    Shades shadesOf(Window window) {
        const Frame frame = frameOf(window);
        XImage* image = XGetImage(display_, window, 0, 0, unsigned(frame.width),
                                  unsigned(frame.height), AllPlanes, ZPixmap);
        if (!image) return {};
        Shades shades;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                const unsigned long sum =
                    ((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff);
                ++(sum < 3 * 128 ? shades.dark : shades.light);
            }
        XDestroyImage(image);
        return shades;
    }

    // Return pressed and let go over the window, as a person answering it.
    void pressReturn(Window window) {
        for (const int type : {KeyPress, KeyRelease}) {
            XEvent event{};
            event.xkey.type = type;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow(display_);
            event.xkey.keycode = XKeysymToKeycode(display_, XK_Return);
            event.xkey.same_screen = True;
            event.xkey.time = CurrentTime;
            XSendEvent(display_, window, False, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                       &event);
        }
        XSync(display_, False);
    }

    // The close a window manager sends when the person closes the window.
    void closeWindow(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XSync(display_, False);
    }

private:
    // A channel of a pixel, by its mask, scaled to 8 bits.
    static uint8_t channel(unsigned long pixel, unsigned long mask) {
        if (mask == 0) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        const unsigned long top = mask >> shift;
        return uint8_t(((pixel & mask) >> shift) * 255 / top);
    }

    Display* display_;
};

} // namespace windowtest
