/*
 * Drives a repeating timer on a run loop and calls the action from it. Links are made only through
 * create, so each one is already owned by a shared_ptr when startTimer calls weak_from_this.
 * Pausing, invalidating and rate changes each stop the current timer and, where allowed, schedule
 * a new one, so a resume begins a full interval.
 */
#include "platform/sys/DisplayLink.h"

#include "platform/sys/RunLoop.h"
#include "platform/sys/Timer.h"

namespace sys {

namespace {
// A rate of 0, below 0, or NaN (which fails the comparison) falls back to 60 frames per second.
double validRate(double framesPerSecond) {
    return framesPerSecond > 0 ? framesPerSecond : DisplayLink::defaultFramesPerSecond;
}
} // namespace

DisplayLink::DisplayLink(double framesPerSecond, Action action, RunLoop& loop)
    : framesPerSecond_(validRate(framesPerSecond)), action_(std::move(action)), loop_(loop) {}

DisplayLink::~DisplayLink() { stopTimer(); }

std::shared_ptr<DisplayLink> DisplayLink::create(double framesPerSecond, Action action,
                                                 RunLoop& loop) {
    std::shared_ptr<DisplayLink> link(new DisplayLink(framesPerSecond, std::move(action), loop));
    link->startTimer();
    return link;
}

std::shared_ptr<DisplayLink> DisplayLink::create(double framesPerSecond, Action action) {
    return create(framesPerSecond, std::move(action), RunLoop::main());
}

void DisplayLink::setPaused(bool paused) {
    // An unchanged flag, or an invalidated link, only records the flag and touches no timer, so an
    // invalidated link never restarts.
    if (paused == paused_ || !valid_) {
        paused_ = paused;
        return;
    }
    paused_ = paused;
    if (paused)
        stopTimer();
    else
        startTimer();
}

void DisplayLink::setFramesPerSecond(double framesPerSecond) {
    framesPerSecond_ = validRate(framesPerSecond);
    // Only a running timer is replaced; a paused link takes up the new rate when it resumes.
    if (timer_) {
        stopTimer();
        startTimer();
    }
}

void DisplayLink::invalidate() {
    valid_ = false;
    stopTimer();
}

void DisplayLink::startTimer() {
    if (!valid_ || paused_) return;
    // The loop holds the timer; the timer only points back weakly, so a link
    // nobody keeps any more stops by itself.
    std::weak_ptr<DisplayLink> weak = weak_from_this();
    // The interval is one frame: at 60 frames per second about 0.0167 seconds.
    timer_ = Timer::scheduled(
        1.0 / framesPerSecond_, true,
        [weak](Timer& timer) {
            auto link = weak.lock();
            if (!link) {
                timer.invalidate();
                return;
            }
            // Set before the action runs, so the action reads the time of the frame it is
            // handling.
            link->timestamp_ = link->loop_.now();
            link->action_(*link);
        },
        loop_);
}

void DisplayLink::stopTimer() {
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
}

} // namespace sys
