// WDCanvas: the first stroke's one-time set-up done between frames after a
// painting opens or a brush is chosen, a piece per run-loop turn, so that
// the frame showing the painting comes first and a touch waits for one
// piece at most. While views animate (the interface sliding in as a
// painting opens), the pieces wait, so that no animation frame is late.

#include "brush/WDActiveState.h"
#include "canvas/WDCanvas.h"
#include "engine/WDPainting.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/View.h"

namespace {

// How long the warm-up waits before it starts, and before looking again
// while views animate.
constexpr double kFrameWait = 1.0 / 60;
constexpr double kAnimationWait = 1.0 / 30;

} // namespace

void WDCanvas::scheduleStrokeWarmUp() {
    // A newer request (or another painting) leaves the older chain to stop.
    const uint64_t generation = ++strokeWarmUpGeneration_;
    // A frame's time later: the frame that shows the painting or the brush
    // choice is out by then, even where it is drawn turns after this one.
    if (painting_) postStrokeWarmUp(generation, 0, kFrameWait);
}

void WDCanvas::postStrokeWarmUp(uint64_t generation, int step, double delay) {
    const std::weak_ptr<WDCanvas> weak = std::static_pointer_cast<WDCanvas>(shared_from_this());
    auto work = [weak, generation, step] {
        if (auto self = weak.lock()) self->continueStrokeWarmUp(generation, step);
    };
    // Posted work runs in the next turn, after the frame that ends this one.
    if (delay > 0)
        sys::RunLoop::main().postAfter(delay, std::move(work));
    else
        sys::RunLoop::main().post(std::move(work));
}

void WDCanvas::continueStrokeWarmUp(uint64_t generation, int step) {
    if (generation != strokeWarmUpGeneration_ || !painting_) return;
    if (ui::View::hasRunningAnimations()) {
        postStrokeWarmUp(generation, step, kAnimationWait);
        return;
    }
    if (const auto next = painting_->warmUpStroke(WDActiveState::sharedInstance().brush(), step))
        postStrokeWarmUp(generation, *next);
}
