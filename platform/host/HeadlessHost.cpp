/*
 * Runs the shared application without a window system by swapping a test clock into the main run
 * loop for the host's lifetime and restoring the previous clock on destruction. Each input method
 * dispatches synthetic touches, text or keys and then drains the run loop, advancing the clock in
 * kStep slices between a gesture's phases so that timers see each moment. Wheel input goes through
 * a WheelGesture whose end is checked after every drain. Touches that arrive while the loop is
 * busy wait in a queue, which is flushed before any later dispatch. Frames are drawn either into a
 * CPU image or by a compositor into a cached offscreen GL target, and each path clears the
 * FrameRequest flag on success.
 */
#include "platform/host/HeadlessHost.h"

#include "platform/ui/ScrollView.h"

#include "platform/gfx/Context.h"
#include "platform/gles/Context.h"
#include "platform/gles/UniqueName.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Compositor.h"

#include <algorithm>
#include <cmath>

namespace host {

// clock_'s initializer reads previousClock_, which works only because previousClock_ is declared
// before it in the class. The test clock starts at the old clock's time, or at 0 if there was
// none, so time continues from where the old clock stood.
HeadlessHost::HeadlessHost(const ui::DeviceProfile& profile)
    : previousClock_(sys::RunLoop::main().clock()),
      clock_(std::make_shared<sys::TestClock>(previousClock_ ? previousClock_->now() : 0)) {
    sys::RunLoop::main().setClock(clock_);
    ui::Application::shared().reset();
    // Lets the application pull queueTouches' backlog on demand, in addition to the task that
    // queueTouches posts.
    ui::Application::shared().setWaitingInputReader([this] { deliverWaitingTouches(); });
    ui::Screen::main().setProfile(profile);
}

// The offscreen picture compositeFrame() draws into, remade when the
// screen's pixel size changes.
struct HeadlessHost::FrameTarget {
    std::unique_ptr<ui::Compositor> compositor;
    gles::TextureName colour;
    // A raw renderbuffer name with 24-bit depth and 8-bit stencil, deleted by hand in the
    // destructor; 0 means none was made.
    GLuint stencil = 0;
    gles::FramebufferName framebuffer;
    int width = 0;
    int height = 0;
    // Whether it holds a frame of one window alone, as the compositor
    // drew it.
    bool holdsOneWindow = false;
    FrameTarget() = default;
    // Copying is deleted because a copy would delete the same stencil renderbuffer twice.
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;
    ~FrameTarget() {
        if (stencil != 0) glDeleteRenderbuffers(1, &stencil);
    }
};

// The application is reset and its leftover work drained while the test clock is still installed;
// only then is the previous clock, which may be null, put back.
HeadlessHost::~HeadlessHost() {
    ui::Application::shared().reset();
    sys::RunLoop::main().runUntilIdle();
    sys::RunLoop::main().setClock(previousClock_);
}

void HeadlessHost::launch(std::shared_ptr<ui::ApplicationDelegate> delegate) {
    application().setDelegate(std::move(delegate));
    application().launch();
    // Drains the loop so that work posted by the launch has run before the caller inspects the
    // windows.
    runUntilIdle();
}

bool HeadlessHost::openURL(const std::string& url, const std::string& sourceApplication,
                           const sys::Value& annotation) {
    const bool taken = application().openIncomingURL(url, sourceApplication, annotation);
    runUntilIdle();
    return taken;
}

// A drain may pass the wheel's pause deadline, so after each drain the wheel gesture is ended if
// it is due.
void HeadlessHost::runUntilIdle() {
    sys::RunLoop::main().runUntilIdle();
    endWheelGestureIfIdle();
}

// Example: advance(0.04) moves the clock 1/60, then 1/60, then the remaining ~0.0067 seconds,
// draining after each step; zero or negative seconds do nothing.
void HeadlessHost::advance(double seconds) {
    // In steps, so that timers and the wheel's pause see the times between.
    while (seconds > 0) {
        const double step = std::min(seconds, kStep);
        clock_->advance(step);
        seconds -= step;
        runUntilIdle();
    }
}

void HeadlessHost::endWheelGestureIfIdle() {
    const auto deadline = wheel_.endDeadline();
    // Once the deadline is reached, the touches that wheel_.end returns are dispatched at the
    // current clock time.
    if (deadline && clock_->now() >= *deadline) touches(wheel_.end(clock_->now()));
}

// Empty changes are ignored, so callers may pass vectors that might be empty. This drains the main
// loop directly rather than through runUntilIdle, so a dispatch never checks the wheel deadline
// itself.
void HeadlessHost::touches(const std::vector<ui::RawTouch>& changes) {
    if (changes.empty()) return;
    // What waited in the queue happened first.
    deliverWaitingTouches();
    application().dispatchTouches(changes);
    sys::RunLoop::main().runUntilIdle();
}

void HeadlessHost::queueTouches(std::vector<ui::RawTouch> changes) {
    if (changes.empty()) return;
    waitingTouches_.push_back(std::move(changes));
    // The posted task may find the queue already emptied by touches() or by the application's
    // reader; it then does nothing.
    sys::RunLoop::main().post([this] { deliverWaitingTouches(); });
}

// Each batch is moved out and popped before it is dispatched, so batches queued during a dispatch
// are handled by this same loop, in order.
void HeadlessHost::deliverWaitingTouches() {
    while (!waitingTouches_.empty()) {
        const std::vector<ui::RawTouch> changes = std::move(waitingTouches_.front());
        waitingTouches_.pop_front();
        application().dispatchTouches(changes);
    }
}

void HeadlessHost::tap(gfx::Point point, ui::TouchType type) {
    // Each tap takes a fresh id from nextTouch_. The touch is held for 0.05 seconds of clock time,
    // advanced in steps between Began and Ended.
    const uint64_t id = nextTouch_++;
    touches({{id, ui::TouchPhase::Began, point, clock_->now(), type, 5}});
    advance(0.05);
    touches({{id, ui::TouchPhase::Ended, point, clock_->now(), type, 5}});
}

void HeadlessHost::drag(gfx::Point from, gfx::Point to, int steps, ui::TouchType type) {
    const uint64_t id = nextTouch_++;
    // Steps below 1 are treated as 1. Each step advances kStep and moves in a straight line toward
    // `to`: from (0,0) to (100,0) in 4 steps gives moves at x 25, 50, 75 and 100, then Ended at
    // `to` one more kStep later.
    steps = std::max(1, steps);
    touches({{id, ui::TouchPhase::Began, from, clock_->now(), type, 5}});
    for (int i = 1; i <= steps; ++i) {
        advance(kStep);
        const gfx::Point p = from + (to - from) * (double(i) / steps);
        touches({{id, ui::TouchPhase::Moved, p, clock_->now(), type, 5}});
    }
    advance(kStep);
    touches({{id, ui::TouchPhase::Ended, to, clock_->now(), type, 5}});
}

namespace {

// The two fingers sit on either side of the centre, half the spread each way along the angle. For
// example, centre (200,200), spread 100 and angle 0 give (150,200) with id and (250,200) with
// id+1.
std::vector<ui::RawTouch> twoFingers(uint64_t id, ui::TouchPhase phase, gfx::Point centre,
                                     double spread, double angle, double time) {
    const gfx::Point offset{std::cos(angle) * spread / 2, std::sin(angle) * spread / 2};
    return {{id, phase, centre - offset, time, ui::TouchType::Direct, 20},
            {id + 1, phase, centre + offset, time, ui::TouchType::Direct, 20}};
}

} // namespace

void HeadlessHost::pinch(gfx::Point centre, double fromSpread, double toSpread, int steps) {
    // Reserves two ids, one per finger. The spread is interpolated per step: from 100 to 200 in 4
    // steps gives 125, 150, 175 and 200.
    const uint64_t id = nextTouch_;
    nextTouch_ += 2;
    steps = std::max(1, steps);
    touches(twoFingers(id, ui::TouchPhase::Began, centre, fromSpread, 0, clock_->now()));
    for (int i = 1; i <= steps; ++i) {
        advance(kStep);
        const double spread = fromSpread + (toSpread - fromSpread) * i / steps;
        touches(twoFingers(id, ui::TouchPhase::Moved, centre, spread, 0, clock_->now()));
    }
    advance(kStep);
    touches(twoFingers(id, ui::TouchPhase::Ended, centre, toSpread, 0, clock_->now()));
}

void HeadlessHost::rotate(gfx::Point centre, double spread, double radians, int steps) {
    const uint64_t id = nextTouch_;
    nextTouch_ += 2;
    // The spread stays fixed while the angle grows by radians/steps at each step, starting at 0 on
    // Began and reaching the full angle at Ended.
    steps = std::max(1, steps);
    touches(twoFingers(id, ui::TouchPhase::Began, centre, spread, 0, clock_->now()));
    for (int i = 1; i <= steps; ++i) {
        advance(kStep);
        touches(twoFingers(id, ui::TouchPhase::Moved, centre, spread, radians * i / steps,
                           clock_->now()));
    }
    advance(kStep);
    touches(twoFingers(id, ui::TouchPhase::Ended, centre, spread, radians, clock_->now()));
}

void HeadlessHost::scroll(gfx::Point pointer, double vertical, double horizontal) {
    // Outside a wheel gesture, a scroll view that takes the wheel directly consumes the input and
    // no touches are made. Once a gesture is active, all wheel input continues through it until it
    // ends.
    if (!wheel_.isActive() && ui::ScrollView::scrollWheelAt(pointer, vertical, horizontal)) {
        runUntilIdle();
        return;
    }
    auto changes = wheel_.scroll(pointer, vertical, horizontal, clock_->now());
    // As the window host does: fingers go down in a moment of their own.
    std::vector<ui::RawTouch> down;
    for (const ui::RawTouch& t : changes) {
        if (t.phase == ui::TouchPhase::Began) down.push_back(t);
    }
    // Began touches are removed from the rest so that each touch has one phase per moment;
    // touches() ignores whichever list is empty.
    std::erase_if(changes, [](const ui::RawTouch& t) { return t.phase == ui::TouchPhase::Began; });
    touches(down);
    touches(changes);
}

void HeadlessHost::typeText(std::string_view text) {
    // Without a key window the text is dropped, but the loop is still drained.
    if (auto window = application().keyWindow()) window->sendText(text);
    runUntilIdle();
}

void HeadlessHost::pressKey(ui::EditingKey key) {
    if (auto window = application().keyWindow()) window->sendEditingKey(key);
    runUntilIdle();
}

void HeadlessHost::resize(gfx::Size size) {
    ui::Screen::main().setSize(size);
    runUntilIdle();
}

void HeadlessHost::loseFocus() {
    // Touches are cancelled before the application resigns, so no gesture stays open across the
    // focus change.
    application().cancelAllTouches(clock_->now());
    application().resignActive();
    runUntilIdle();
}

void HeadlessHost::gainFocus() {
    application().becomeActive();
    runUntilIdle();
}

void HeadlessHost::close() {
    // As in loseFocus, touches are cancelled before the application is asked to terminate.
    application().cancelAllTouches(clock_->now());
    application().requestTermination(nullptr);
    runUntilIdle();
}

// The first window that fails to render aborts the frame with its error. frames_ is cleared only
// after success, so needsFrame stays true after a failure.
sys::Expected<gfx::ImagePtr> HeadlessHost::renderFrame() {
    const ui::Screen& screen = ui::Screen::main();
    auto frame = gfx::Context::imageContext(screen.bounds().size, screen.scale());
    frame->setFillColor(gfx::Color::black());
    frame->fillRect(screen.bounds());
    for (const auto& window : application().windows()) {
        if (window->isHidden()) continue;
        auto image = ui::renderToImage(*window, screen.scale());
        if (!image) return image.error();
        frame->drawImage(**image, window->frame());
    }
    frames_.clear();
    return frame->makeImage();
}

std::optional<sys::Error> HeadlessHost::compositeFrame() {
    auto context = gles::Context::shared();
    if (!context) return context.error();
    if (!(*context)->makeCurrent()) {
        return sys::Error::make("HeadlessHost", 1, "cannot make the GL context current");
    }
    const ui::Screen& screen = ui::Screen::main();
    // The pixel size rounds up: bounds 683.5 points wide at scale 1.5 give 1025.25, so the target
    // is 1026 pixels wide.
    const int width = int(std::lround(std::ceil(screen.bounds().width() * screen.scale())));
    const int height = int(std::lround(std::ceil(screen.bounds().height() * screen.scale())));
    // The new target is built in a local and replaces frameTarget_ only once its framebuffer is
    // complete, so on an error the previous target, if any, is left in place.
    if (!frameTarget_ || frameTarget_->width != width || frameTarget_->height != height) {
        auto target = std::make_unique<FrameTarget>();
        auto compositor = ui::Compositor::create();
        if (!compositor) return compositor.error();
        target->compositor = std::move(compositor.value());
        GLuint name = 0;
        glGenTextures(1, &name);
        target->colour.reset(name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glGenRenderbuffers(1, &target->stencil);
        glBindRenderbuffer(GL_RENDERBUFFER, target->stencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glGenFramebuffers(1, &name);
        target->framebuffer.reset(name);
        glBindFramebuffer(GL_FRAMEBUFFER, name);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               target->colour.get(), 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  target->stencil);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return sys::Error::make("HeadlessHost", 2, "offscreen frame incomplete");
        }
        target->width = width;
        target->height = height;
        frameTarget_ = std::move(target);
    }
    // Only the first visible window clears to black; later windows draw over it.
    std::optional<ui::Colour> clear = ui::Colour::black();
    const auto& windows = application().windows();
    const auto visible = std::count_if(windows.begin(), windows.end(),
                                       [](const auto& window) { return !window->isHidden(); });
    // One window drawn over its own last frame redraws only what changed;
    // several, each over the others, are drawn whole.
    const bool holdsLastFrame = visible == 1 && frameTarget_->holdsOneWindow;
    for (const auto& window : windows) {
        if (window->isHidden()) continue;
        // The framebuffer is bound again before each window, so every window draws into the target
        // whatever the previous render left bound.
        glBindFramebuffer(GL_FRAMEBUFFER, frameTarget_->framebuffer.get());
        frameTarget_->compositor->render(*window, width, height, screen.scale(), clear,
                                         holdsLastFrame);
        clear = std::nullopt;
    }
    // A newly made target starts with holdsOneWindow false, so the first frame after a size change
    // is drawn whole.
    frameTarget_->holdsOneWindow = visible == 1;
    glFinish();
    frames_.clear();
    return std::nullopt;
}

// The pointer lives inside the current target and goes away when a size change remakes the target
// or when the host is destroyed.
const ui::CompositorStats* HeadlessHost::lastCompositedFrameStats() const {
    return frameTarget_ ? &frameTarget_->compositor->lastFrameStats() : nullptr;
}

} // namespace host
