/*
 * Recognizes a swipe from the centroid of the touches. It fails if more fingers than required come
 * down, if the stroke takes longer than kMaximumDuration, if the stroke strays off both axes, or
 * if the touches end first. It is recognized once the centroid has moved kMinimumDistance along
 * one axis while the other axis moved less than half as far, for example 60 points right and 20
 * down, which counts as a swipe to the right.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace ui {

void SwipeGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
    // Extra fingers fail the gesture at once.
    if (numberOfTouches() > touchesRequired_) return setState(GestureState::Failed);
    start_ = rootCentroid();
    startTime_ = event.timestamp();
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    // While fewer than the required fingers are down, moves are ignored.
    if (numberOfTouches() != touchesRequired_) return;
    if (event.timestamp() - startTime_ > kMaximumDuration) return setState(GestureState::Failed);
    const gfx::Point d = rootCentroid() - start_;
    const double ax = std::abs(d.x), ay = std::abs(d.y);
    unsigned moved = 0;
    // The stroke must keep mostly to one axis.
    if (ax >= kMinimumDistance && ax > 2 * ay)
        moved = d.x > 0 ? SwipeDirectionRight : SwipeDirectionLeft;
    else if (ay >= kMinimumDistance && ay > 2 * ax)
        moved = d.y > 0 ? SwipeDirectionDown : SwipeDirectionUp;
    else if (std::max(ax, ay) >= kMinimumDistance)
        return setState(GestureState::Failed);
    // Still short of the distance on both axes, so it keeps waiting.
    if (moved == 0) return;
    // A clean swipe in a direction outside the allowed mask fails instead of waiting for another
    // one.
    setState((moved & direction_) ? GestureRecognized : GestureState::Failed);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    // Reached only while the gesture is still undecided: a lift before recognition means there was
    // no swipe.
    setState(GestureState::Failed);
}

} // namespace ui
