/*
 * Drives edge autoscrolling. follow() stores the list as a weak pointer, the finger position and
 * the step callback, then runs tick(). tick() works out the signed speed and does one of three
 * things: it pauses the display link, it starts the link, or it moves the content offset by speed
 * times the time since the previous tick. The display link calls tick() every frame until the
 * speed is 0 or the content's end is reached. Pausing keeps the link, so a later follow() resumes
 * the same link.
 */
#include "platform/ui/EdgeAutoscroll.h"

#include "platform/sys/DisplayLink.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace ui {

EdgeAutoscroll::EdgeAutoscroll(double band, double speed) : band_(band), speed_(speed) {}

EdgeAutoscroll::~EdgeAutoscroll() {
    if (link_) link_->invalidate();
}

// Worked example with band 50, speed 600 and top 0: a finger at y = 10 gives -600 × (1 - 10/50) =
// -480, and a finger above the top clamps to distance 0, giving the full -600.
double EdgeAutoscroll::speedFor(const ScrollView& list, gfx::Point fingerInWindow) const {
    const gfx::Point at = list.convertPointFromView(fingerInWindow, nullptr);
    const gfx::Rect bounds = list.bounds();
    const double top = bounds.minY() + list.contentInset().top;
    const double bottom = bounds.maxY() - list.contentInset().bottom;
    // Also keeps the divisions below off a zero band.
    if (band_ <= 0 || bottom <= top) return 0;
    if (at.y < top + band_) return -speed_ * (1 - std::max(0.0, at.y - top) / band_);
    if (at.y > bottom - band_) return speed_ * (1 - std::max(0.0, bottom - at.y) / band_);
    return 0;
}

bool EdgeAutoscroll::isScrolling() const { return link_ && !link_->isPaused(); }

void EdgeAutoscroll::follow(ScrollView& list, gfx::Point fingerInWindow, Step step) {
    list_ = list.weak_from_this();
    finger_ = fingerInWindow;
    step_ = std::move(step);
    tick();
}

void EdgeAutoscroll::stop() {
    if (link_) link_->setPaused(true);
}

void EdgeAutoscroll::tick() {
    // A list freed since follow() gives speed 0, so the link pauses.
    auto list = std::static_pointer_cast<ScrollView>(list_.lock());
    const double speed = list ? speedFor(*list, finger_) : 0;
    if (speed == 0) return stop();
    const double now = sys::RunLoop::main().now();
    // Starting only records the time, so the first step's dt spans a real frame.
    if (!isScrolling()) {
        // The first step comes with the next frame.
        last_ = now;
        if (!link_) {
            // The callback captures a raw `this`; once alive_ is released with the object, its
            // weak copy expires and late frames skip tick().
            std::weak_ptr<bool> alive = alive_;
            link_ = sys::DisplayLink::create(sys::DisplayLink::defaultFramesPerSecond,
                                             [this, alive](sys::DisplayLink&) {
                                                 if (!alive.expired()) tick();
                                             });
        }
        link_->setPaused(false);
        return;
    }
    const double dt = now - last_;
    last_ = now;
    const gfx::Point offset = list->contentOffset();
    const double lo = list->minimumContentOffset().y;
    const double hi = list->maximumContentOffset().y;
    // At the end of the content: nothing more until the finger moves.
    if ((speed < 0 && offset.y <= lo) || (speed > 0 && offset.y >= hi)) return stop();
    // Example: offset 995, hi 1000, speed 600, dt 1/60 gives 1005, which is clamped to 1000.
    const double y = std::clamp(offset.y + speed * dt, lo, hi);
    if (y != offset.y) {
        list->setContentOffset({offset.x, y});
        list->layoutIfNeeded();
    }
    // Runs on every moving frame, whether or not the offset changed.
    if (step_) step_();
}

} // namespace ui
