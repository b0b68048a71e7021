#pragma once

// For tests of the application in a real window: its start waited for from
// the host's own loop, and mouse events that go into SDL's queue as the X
// server's would, each handled at once through the host's own event
// translation, as a person's.

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "app/PXCanvasViewController.h"
#include "platform/host/SDLHost.h"
#include "platform/sys/RunLoop.h"
#include "screens/PXIntroView.h"

#include <SDL.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace windowtest {

// The application launched in a real window of that title.
struct LaunchedApplication {
    std::unique_ptr<host::SDLHost> host;
    std::shared_ptr<AppDelegate> delegate;
};

inline sys::Expected<LaunchedApplication> launchInWindow(const std::string& title) {
    host::SDLHostOptions options;
    options.title = title;
    auto made = host::SDLHost::create(options);
    if (!made.ok()) return made.error();
    LaunchedApplication launched{std::move(made).value(), std::make_shared<AppDelegate>()};
    launched.host->launch(launched.delegate);
    return launched;
}

// A fresh home of the test's own, empty, which the process uses from now
// on, and the process made ready for the application.
inline std::filesystem::path useFreshHome(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path home =
        fs::temp_directory_path() / ("pentimo-window-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    ::setenv("PENTIMO_HOME", home.c_str(), 1);
    prepareApplicationProcess();
    return home;
}

// Calls `then` from the host's loop once the application is ready, with
// its help pages closed as a person would close them, or with false after
// the limit. Looked for every 50 ms from the host's own loop: the screen
// gets ready through window events that only that loop handles, so a wait
// turning the run loop inside one task could wait for ever. Generous: a
// start under the sanitizers on a busy machine takes long.
inline void whenApplicationReady(std::shared_ptr<AppDelegate> delegate,
                                 std::function<void(bool)> then) {
    constexpr int kLooks = 240 * 20;
    auto look = std::make_shared<std::function<void(int)>>();
    *look = [delegate, then = std::move(then), weakLook = std::weak_ptr(look)](int looks) {
        bool ready = isApplicationReady(*delegate);
        if (!ready && looks < kLooks) {
            if (auto again = weakLook.lock())
                sys::RunLoop::main().postAfter(0.05, [again, looks] { (*again)(looks + 1); });
            return;
        }
        if (ready) {
            auto& controller = *delegate->canvasViewController();
            auto introShown = [&controller] {
                for (const auto& view : controller.view()->subviews())
                    if (std::dynamic_pointer_cast<PXIntroView>(view)) return true;
                return false;
            };
            for (const auto& view : controller.view()->subviews())
                if (auto pager = std::dynamic_pointer_cast<PXIntroView>(view)) pager->closeIntro();
            // Closed pages fade out and then leave the view.
            ready = turnMainLoopUntil([&] { return !introShown(); }, 30);
        }
        then(ready);
    };
    sys::RunLoop::main().post([look] { (*look)(0); });
}

// Turns the host's loop, handling the window's events as they come and
// drawing frames, until `done` answers true (true) or the limit passes
// (false).
inline bool waitInWindow(host::SDLHost& host, const std::function<bool()>& done,
                         double seconds = 60) {
    return turnMainLoopUntil(
        [&] {
            [[maybe_unused]] const auto frame = host.drawFrameAndReadBack();
            return done();
        },
        seconds);
}

// The colour of the frame the window shows now at a point of the main
// view, as opaque RGBA, or none when no frame could be read.
inline std::optional<std::array<uint8_t, 4>> shownAt(host::SDLHost& host, const ui::View& view,
                                                     gfx::Point at) {
    auto frame = host.drawFrameAndReadBack();
    if (!frame.ok()) return std::nullopt;
    const gfx::Bitmap& bitmap = (*frame)->bitmap();
    const double scale = bitmap.width() / view.bounds().width();
    const int x = int(at.x * scale), y = int(at.y * scale);
    if (x < 0 || y < 0 || x >= bitmap.width() || y >= bitmap.height()) return std::nullopt;
    const uint8_t* pixel = bitmap.row(y) + 4 * x;
    return std::array<uint8_t, 4>{pixel[0], pixel[1], pixel[2], 255};
}

// Puts a mouse event into SDL's queue, as the X server's would come, to be
// read with the next ones.
inline void queueMouse(Uint32 type, gfx::Point p) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = window ? SDL_GetWindowID(window) : 0;
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = int(p.x);
        event.motion.y = int(p.y);
    } else {
        event.button.windowID = window ? SDL_GetWindowID(window) : 0;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = int(p.x);
        event.button.y = int(p.y);
    }
    SDL_PushEvent(&event);
}

// A mouse event, handled at once with whatever waits before it.
inline void pushMouse(host::SDLHost& host, Uint32 type, gfx::Point p) {
    queueMouse(type, p);
    [[maybe_unused]] const auto frame = host.drawFrameAndReadBack();
}

// A quick click: the press and the release are read together, as a
// person's quick click is on a busy machine. A frame drawn between them
// would stretch the press by as long as the frame takes, and a loaded
// machine's frames make it a long press (a row's reordering, the canvas's
// long press).
inline void click(host::SDLHost& host, gfx::Point at) {
    pushMouse(host, SDL_MOUSEMOTION, at);
    queueMouse(SDL_MOUSEBUTTONDOWN, at);
    pushMouse(host, SDL_MOUSEBUTTONUP, at);
}

// A press, moves a frame apart and a release, in real time on the loop.
// The press is read with the first move, so that however slowly a frame is
// drawn the press is never held still.
inline void mouseDrag(host::SDLHost& host, gfx::Point from, gfx::Point to, int steps) {
    pushMouse(host, SDL_MOUSEMOTION, from);
    queueMouse(SDL_MOUSEBUTTONDOWN, from);
    for (int i = 1; i <= steps; ++i) {
        if (i > 1) turnMainLoopUntil([] { return false; }, 0.016);
        pushMouse(host, SDL_MOUSEMOTION, from + (to - from) * (double(i) / steps));
    }
    turnMainLoopUntil([] { return false; }, 0.05);
    pushMouse(host, SDL_MOUSEBUTTONUP, to);
}

} // namespace windowtest
