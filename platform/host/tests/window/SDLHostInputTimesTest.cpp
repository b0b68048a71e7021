// The window host hands the pointer's events on with the times the display
// server gave them: a gesture decided on the clock hears what was done
// before its time, even when the events were read long after. Runs in a
// program of its own under a virtual X server. The events come from a
// second connection to the server, with the stamps a pointer would have
// given them.

#include "platform/host/SDLHost.h"
#include "platform/host/tests/window/TestWindow.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/TestClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Window.h"

// GoogleTest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes down every touch change it sees, and the long press's actions.
class PressView : public ui::View {
public:
    using ui::View::View;
    struct Seen {
        ui::TouchPhase phase;
        double time;
    };
    std::vector<Seen> seen;
    std::vector<ui::GestureState> pressed;

    void touchesBegan(const ui::TouchSet& t, const ui::Event&) override { note(t); }
    void touchesMoved(const ui::TouchSet& t, const ui::Event&) override { note(t); }
    void touchesEnded(const ui::TouchSet& t, const ui::Event&) override { note(t); }
    void touchesCancelled(const ui::TouchSet& t, const ui::Event&) override { note(t); }

private:
    void note(const ui::TouchSet& touches) {
        for (const auto& t : touches)
            seen.push_back({t->phase(), t->timestamp()});
    }
};

class PressWindow : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching(ui::Application&) override {
        window = ui::Window::create();
        view = std::make_shared<PressView>(window->bounds());
        auto press = std::make_shared<ui::LongPressGestureRecognizer>(
            [v = view.get()](ui::GestureRecognizer& g) { v->pressed.push_back(g.state()); });
        press->setMinimumPressDuration(1.3);
        view->addGestureRecognizer(press);
        window->addSubview(view);
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<PressView> view;
};

// The pointer, as another client of the same server sends its events to
// the window: each with the server-clock stamp given.
class Pointer {
public:
    Pointer() {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
            windowDisplay_ = info.info.x11.display;
            target_ = info.info.x11.window;
        }
        display_ = XOpenDisplay(nullptr);
    }
    ~Pointer() {
        if (display_) XCloseDisplay(display_);
    }
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    [[nodiscard]] bool ready() const { return display_ && windowDisplay_ && target_; }

    // The server's time now, from a property change's stamp.
    uint32_t serverTime() {
        const Window root = DefaultRootWindow(display_);
        XSelectInput(display_, root, PropertyChangeMask);
        const Atom name = XInternAtom(display_, "PENTIMO_TEST_TIME", False);
        XChangeProperty(display_, root, name, XA_STRING, 8, PropModeReplace, nullptr, 0);
        XEvent event;
        do {
            XWindowEvent(display_, root, PropertyChangeMask, &event);
        } while (event.xproperty.atom != name);
        return uint32_t(event.xproperty.time);
    }

    void move(gfx::Point p, uint32_t time, bool buttonDown) {
        XEvent e{};
        e.xmotion.type = MotionNotify;
        e.xmotion.window = target_;
        e.xmotion.root = DefaultRootWindow(display_);
        e.xmotion.time = time;
        e.xmotion.x = int(p.x);
        e.xmotion.y = int(p.y);
        e.xmotion.state = buttonDown ? Button1Mask : 0;
        e.xmotion.same_screen = True;
        XSendEvent(display_, target_, False, PointerMotionMask, &e);
    }
    void button(bool down, gfx::Point p, uint32_t time) {
        XEvent e{};
        e.xbutton.type = down ? ButtonPress : ButtonRelease;
        e.xbutton.window = target_;
        e.xbutton.root = DefaultRootWindow(display_);
        e.xbutton.time = time;
        e.xbutton.x = int(p.x);
        e.xbutton.y = int(p.y);
        e.xbutton.button = Button1;
        e.xbutton.state = down ? 0 : Button1Mask;
        e.xbutton.same_screen = True;
        XSendEvent(display_, target_, False, down ? ButtonPressMask : ButtonReleaseMask, &e);
    }
    // Once the server has handled what was sent, waits until the window's
    // connection holds at least `count` events; false after a long while.
    bool sentAndWaiting(int count) {
        XSync(display_, False);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (XEventsQueued(windowDisplay_, QueuedAfterReading) < count) {
            if (std::chrono::steady_clock::now() > limit) return false;
            pollfd readable{ConnectionNumber(windowDisplay_), POLLIN, 0};
            ::poll(&readable, 1, 100);
        }
        return true;
    }

private:
    Display* display_ = nullptr;
    Display* windowDisplay_ = nullptr;
    Window target_ = 0;
};

std::unique_ptr<host::SDLHost> openWindow(const std::shared_ptr<PressWindow>& app) {
    // The window gets the focus while the first events are read; a click
    // that close to it would otherwise be taken as the one giving focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    return host::testing::openTestWindow("input times", app);
}

// Reads the window's waiting events and runs what they bring until `done`,
// or false after a long while.
bool readUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        ui::Application::shared().readWaitingInput();
        sys::RunLoop::main().runUntilIdle();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > limit) return false;
        SDL_WaitEventTimeout(nullptr, 100);
    }
}

bool underVirtualServer() { return std::getenv("PENTIMO_WINDOW_TESTS") != nullptr; }

// A window with a long press on its view, the pointer of a second client,
// and the loop on a test clock.
class SDLHostInputTimes : public ::testing::Test {
protected:
    void SetUp() override {
        if (!underVirtualServer())
            GTEST_SKIP() << "runs under a virtual X server (ctest -R host_window_input)";
        window = openWindow(app);
        ASSERT_TRUE(window);
        pointer = std::make_unique<Pointer>();
        ASSERT_TRUE(pointer->ready());
        clock = std::make_shared<sys::TestClock>(loop.now());
        loop.setClock(clock);
    }
    void TearDown() override {
        if (!window) return;
        loop.setClock(nullptr);
        window->close();
        EXPECT_EQ(window->run(), 0);
    }

    std::shared_ptr<PressWindow> app = std::make_shared<PressWindow>();
    std::unique_ptr<host::SDLHost> window;
    std::unique_ptr<Pointer> pointer;
    sys::RunLoop& loop = sys::RunLoop::main();
    std::shared_ptr<sys::TestClock> clock;
};

TEST_F(SDLHostInputTimes, PointerEventsReadTogetherKeepTheTimesTheyWereMadeAt) {
    // The pointer comes over the window and is read at once.
    const uint32_t start = pointer->serverTime();
    pointer->move({50, 50}, start, false);
    ASSERT_TRUE(pointer->sentAndWaiting(1));
    ui::Application::shared().readWaitingInput();
    // A press, two moves 0.4 s and 0.8 s into it and a lift at 0.9 s, all
    // read in one go a second later.
    pointer->button(true, {50, 50}, start + 20);
    pointer->move({60, 50}, start + 420, true);
    pointer->move({70, 50}, start + 820, true);
    pointer->button(false, {70, 50}, start + 920);
    ASSERT_TRUE(pointer->sentAndWaiting(4));
    clock->advance(1);
    ASSERT_TRUE(readUntil([&] {
        return !app->view->seen.empty() && app->view->seen.back().phase == ui::TouchPhase::Ended;
    }));
    const auto& seen = app->view->seen;
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].phase, ui::TouchPhase::Began);
    EXPECT_NEAR(seen[1].time - seen[0].time, 0.4, 1e-6);
    EXPECT_NEAR(seen[2].time - seen[0].time, 0.8, 1e-6);
    EXPECT_NEAR(seen[3].time - seen[0].time, 0.9, 1e-6);
    EXPECT_LE(seen[3].time, loop.now());
    // The lift came 0.9 s after the press, before the long press's time:
    // no long press, however late its events were read.
    EXPECT_TRUE(app->view->pressed.empty());
}

// A slow stroke on a busy machine: the press is heard, then its moves wait
// in the window's queue while the loop's clock passes the long press's
// time. They were made within that time, so the press is no long press.
TEST_F(SDLHostInputTimes, MovesWaitingInTheQueueWhenTheLongPressTimeComesAreHeardFirst) {
    const uint32_t start = pointer->serverTime();
    pointer->move({50, 50}, start, false);
    pointer->button(true, {50, 50}, start);
    ASSERT_TRUE(pointer->sentAndWaiting(2));
    ASSERT_TRUE(readUntil([&] { return !app->view->seen.empty(); }));

    // Moves made 0.1 s to 0.3 s into the press, 40 points away, still
    // unread when the loop comes round 1.5 s later.
    for (int i = 1; i <= 4; ++i)
        pointer->move({50.0 + 10 * i, 50}, start + 75 * uint32_t(i), true);
    ASSERT_TRUE(pointer->sentAndWaiting(4));
    clock->advance(1.5);
    loop.runUntilIdle();

    EXPECT_TRUE(app->view->pressed.empty()) << "a long press began";
    const auto& seen = app->view->seen;
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen.back().phase, ui::TouchPhase::Moved);
    EXPECT_NEAR(seen.back().time - seen.front().time, 0.3, 1e-6);

    pointer->button(false, {90, 50}, start + 1600);
    ASSERT_TRUE(pointer->sentAndWaiting(1));
    ASSERT_TRUE(readUntil([&] { return app->view->seen.back().phase == ui::TouchPhase::Ended; }));
    EXPECT_TRUE(app->view->pressed.empty());
}

} // namespace
