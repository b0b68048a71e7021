/*
 * Gtest fixtures and a logging mixin shared by the toolkit tests. LoopFixture installs a test
 * clock, starting at 100 seconds, on the main run loop, so time moves only through advance. It
 * also builds raw touches stamped with that clock and sends them to a given dispatcher.
 * WindowFixture adds a reset application, a screen profile and a key, visible window, and it sends
 * touches through the application after laying out every window. Recording wraps a controller base
 * and logs each appearance call before passing it on.
 */
#pragma once

// Shared by the view toolkit's tests: the main run loop on a test clock, and
// a short way to send touches.

#include "platform/gfx/Image.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/TestClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/Window.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <memory>

namespace ui::testing {

class LoopFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh clock, so touch timestamps and timers start from 100.
        clock_ = std::make_shared<sys::TestClock>(100);
        sys::RunLoop::main().setClock(clock_);
        // Work left pending when the clock is set is run before the test starts.
        sys::RunLoop::main().runUntilIdle();
    }
    void TearDown() override {
        // Remaining work runs on the test clock before the clock is removed from the loop.
        sys::RunLoop::main().runUntilIdle();
        sys::RunLoop::main().setClock(nullptr);
    }
    // Moves the clock on and runs what came due.
    void advance(double seconds) {
        clock_->advance(seconds);
        // Running the loop after moving the clock fires whatever fell due. For example,
        // advance(0.35) completes an animation that lasts 0.3.
        sys::RunLoop::main().runUntilIdle();
    }
    [[nodiscard]] double now() const { return clock_->now(); }

    RawTouch raw(uint64_t id, TouchPhase phase, gfx::Point at) const {
        // Each touch is stamped with the current test time and marked as a direct touch.
        return {id, phase, at, clock_->now(), TouchType::Direct, 5};
    }
    void touch(TouchDispatcher& d, uint64_t id, TouchPhase phase, gfx::Point at) {
        // Each call dispatches exactly one touch.
        d.dispatch({raw(id, phase, at)});
    }
    void tap(TouchDispatcher& d, gfx::Point at, uint64_t id = 1) {
        touch(d, id, TouchPhase::Began, at);
        // 0.05 s pass between the down and the lift.
        advance(0.05);
        touch(d, id, TouchPhase::Ended, at);
    }

    std::shared_ptr<sys::TestClock> clock_;
};

// A shown key window on a pad screen, touched through the application.
class WindowFixture : public LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        // The application is reset before the profile is set, so no window from an earlier test
        // remains.
        Application::shared().reset();
        // profile() is virtual, so a derived fixture can choose another device.
        Screen::main().setProfile(profile());
        window = Window::create();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        Application::shared().reset();
        window.reset();
        // The pad profile is restored even if the test changed the screen.
        Screen::main().setProfile(DeviceProfile::pad());
        LoopFixture::TearDown();
    }
    [[nodiscard]] virtual DeviceProfile profile() const { return DeviceProfile::pad(); }
    // As the host does before each frame.
    static void layoutWindows() {
        for (const auto& w : Application::shared().windows())
            w->layoutIfNeeded();
    }
    void send(uint64_t id, TouchPhase phase, gfx::Point at) {
        // Layout runs first so that hit testing sees current frames, as a frame would.
        layoutWindows();
        Application::shared().dispatchTouches({raw(id, phase, at)});
    }
    void tapAt(gfx::Point at, uint64_t id = 1) {
        send(id, TouchPhase::Began, at);
        advance(0.05);
        send(id, TouchPhase::Ended, at);
        // The extra 0.4 s after the lift lets work scheduled by it run, and it spaces consecutive
        // tapAt calls 0.45 s apart.
        advance(0.4);
    }
    // A finger moved in even steps, one frame apart.
    void dragAlong(gfx::Point from, gfx::Point to, int steps, uint64_t id = 1, bool lift = true) {
        send(id, TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            advance(1.0 / 60);
            // From (0, 0) to (100, 0) in 4 steps, the moves land at x 25, 50, 75 and 100, 1/60 s
            // apart.
            const double t = double(i) / steps;
            send(id, TouchPhase::Moved,
                 {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        // Passing lift as false leaves the finger down for a later send.
        if (lift) send(id, TouchPhase::Ended, to);
    }
    static std::array<int, 4> pixelAt(const gfx::Image& image, int x, int y) {
        // The four bytes are returned in the bitmap's own order.
        const uint8_t* p = image.bitmap().pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }

    std::shared_ptr<Window> window;
};

// Records a controller's life cycle as "name:event".
template <typename Base> class Recording : public Base {
public:
    // The log and name come first, and the remaining arguments are forwarded to Base's
    // constructor.
    template <typename... Args>
    Recording(std::vector<std::string>& log, std::string name, Args&&... args)
        : Base(std::forward<Args>(args)...), log_(log), name_(std::move(name)) {}
    void viewDidLoad() override {
        // Each entry is written before the base call, so it comes ahead of anything the base logs
        // or triggers.
        log_.push_back(name_ + ":load");
        Base::viewDidLoad();
    }
    void viewWillAppear(bool a) override {
        log_.push_back(name_ + ":willAppear");
        Base::viewWillAppear(a);
    }
    void viewDidAppear(bool a) override {
        log_.push_back(name_ + ":didAppear");
        Base::viewDidAppear(a);
    }
    void viewWillDisappear(bool a) override {
        log_.push_back(name_ + ":willDisappear");
        Base::viewWillDisappear(a);
    }
    void viewDidDisappear(bool a) override {
        log_.push_back(name_ + ":didDisappear");
        Base::viewDidDisappear(a);
    }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

} // namespace ui::testing
