#pragma once

#include "platform/gfx/Image.h"
#include "platform/host/FrameRequest.h"
#include "platform/host/WheelGesture.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Error.h"
#include "platform/sys/TestClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Screen.h"

#include <deque>
#include <memory>
#include <optional>
#include <string_view>

namespace host {

// The application and its windows without a window system: input is
// injected, time is a test clock that only moves when told, and frames are
// rendered into images (on the shared headless GL context). While it lives
// it owns the main run loop's clock, the application and the screen.
class HeadlessHost {
public:
    // Each injected step of a gesture takes this long on the clock.
    static constexpr double kStep = 1.0 / 60;

    explicit HeadlessHost(const ui::DeviceProfile& profile = ui::DeviceProfile::pad());
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    [[nodiscard]] ui::Application& application() { return ui::Application::shared(); }
    [[nodiscard]] sys::TestClock& clock() { return *clock_; }

    // Sets the delegate and launches: it builds its windows.
    void launch(std::shared_ptr<ui::ApplicationDelegate> delegate);
    // A URL handed over from outside, as a dropped file or a sign-in's
    // callback arrives; answers whether the delegate took it.
    bool openURL(const std::string& url, const std::string& sourceApplication = {},
                 const sys::Value& annotation = {});

    // Moves the clock on and runs whatever came due on the main run loop.
    void advance(double seconds);
    // Runs what is due now.
    void runUntilIdle();

    // Input, in screen points. Each call completes the gesture.
    void tap(gfx::Point point, ui::TouchType type = ui::TouchType::Direct);
    void drag(gfx::Point from, gfx::Point to, int steps = 10,
              ui::TouchType type = ui::TouchType::Direct);
    // Two fingers about a centre, from one spread to another.
    void pinch(gfx::Point centre, double fromSpread, double toSpread, int steps = 10);
    // Two fingers at a spread about a centre, turned by an angle (radians,
    // clockwise on screen).
    void rotate(gfx::Point centre, double spread, double radians, int steps = 10);
    // Scroll-wheel input at the pointer, as the window host turns it into
    // two fingers; the gesture ends after the scrolling pauses.
    void scroll(gfx::Point pointer, double vertical, double horizontal);
    // Raw touch changes, dispatched as one moment of input.
    void touches(const std::vector<ui::RawTouch>& changes);
    // Raw touch changes that reach the host while its run loop is busy
    // (their times already passed): they wait in the host's queue and are
    // handed on in a later turn, after the timers then due, as a window's
    // input is; or at once when a decision on the clock asks for waiting
    // input first.
    void queueTouches(std::vector<ui::RawTouch> changes);
    void typeText(std::string_view text);
    void pressKey(ui::EditingKey key);

    // A window resize: an interface size change.
    void resize(gfx::Size size);
    // Focus lost and regained, minimised and restored, closed (the close
    // button: the application may ask before it terminates).
    void loseFocus();
    void gainFocus();
    void close();

    // Whether something changed since the last rendered frame.
    [[nodiscard]] bool needsFrame() const { return frames_.isNeeded(); }
    // The visible windows, lowest level first, drawn over black into an
    // image the size of the screen times its scale.
    sys::Expected<gfx::ImagePtr> renderFrame();
    // The same frame composited on the GL context into an offscreen target
    // kept between calls, finished (glFinish) but not read back: what a
    // window shows, at what it costs to show it.
    // With one visible window drawn over its own last frame, only what
    // changed since is drawn again (see ui::Compositor::render).
    std::optional<sys::Error> compositeFrame();
    // What compositeFrame's last frame took; nothing before the first.
    [[nodiscard]] const ui::CompositorStats* lastCompositedFrameStats() const;

private:
    struct FrameTarget;
    void endWheelGestureIfIdle();
    void deliverWaitingTouches();

    std::shared_ptr<sys::Clock> previousClock_;
    std::shared_ptr<sys::TestClock> clock_;
    FrameRequest frames_;
    WheelGesture wheel_;
    uint64_t nextTouch_ = 1;
    std::deque<std::vector<ui::RawTouch>> waitingTouches_;
    std::unique_ptr<FrameTarget> frameTarget_;
};

} // namespace host
