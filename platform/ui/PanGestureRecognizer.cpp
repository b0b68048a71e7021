/*
 * Tracks a pan in root coordinates. start_ is the centroid the translation is measured from,
 * current_ is the centroid now, and samples_ holds a short history of timed centroids for the
 * velocity. touchesBegan and touchesEnded shift start_ when fingers join or lift, so the
 * translation does not jump. touchesMoved takes the gesture from Possible to Began and then
 * Changed, and reset clears everything for the next gesture.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include "platform/ui/View.h"

namespace ui {

namespace {

// Root-coordinate vectors into a view's coordinates: no translation.
gfx::Point vectorInView(gfx::Point v, const View* view) {
    if (!view) return v;
    // Subtracting the converted origin cancels the view's offset, leaving a pure vector.
    const gfx::Point o = view->convertPointFromView({0, 0}, nullptr);
    return view->convertPointFromView(v, nullptr) - o;
}

gfx::Point vectorToRoot(gfx::Point v, const View* view) {
    if (!view) return v;
    const gfx::Point o = view->convertPointToView({0, 0}, nullptr);
    return view->convertPointToView(v, nullptr) - o;
}

} // namespace

gfx::Point PanGestureRecognizer::translationInView(const View* view) const {
    return vectorInView(current_ - start_, view);
}

void PanGestureRecognizer::setTranslation(gfx::Point translation, const View* view) {
    // The velocity follows the finger, not the translation: it is kept.
    start_ = current_ - vectorToRoot(translation, view);
}

gfx::Point PanGestureRecognizer::velocityInView(const View* view) const {
    if (samples_.size() < 2) return {};
    const auto& [t0, p0] = samples_.front();
    const auto& [t1, p1] = samples_.back();
    if (t1 <= t0) return {};
    // For example, 30 points covered between samples 0.1 seconds apart give 300 points per second.
    return vectorInView((p1 - p0) / (t1 - t0), view);
}

void PanGestureRecognizer::sample(double time) {
    samples_.emplace_back(time, current_);
    // Keeps roughly the last tenth of a second, but never fewer than two samples, so a velocity
    // can still be taken after a pause.
    while (samples_.size() > 2 && time - samples_.front().first > 0.1)
        samples_.pop_front();
}

void PanGestureRecognizer::rebase(gfx::Point oldCentroid) {
    // A finger joining or lifting moves the centroid; the translation must not jump.
    const gfx::Point now = rootCentroid();
    // Moving start_ by the centroid's shift keeps current_ - start_ as it was.
    start_ += now - oldCentroid;
    current_ = now;
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    // Every touch is new, so this is the first contact and tracking starts afresh.
    if (numberOfTouches() == touches.size()) {
        start_ = current_ = rootCentroid();
        samples_.clear();
        sample(event.timestamp());
        return;
    }
    // The centroid before the new fingers joined.
    gfx::Point sum;
    size_t count = 0;
    for (const auto& t : this->touches()) {
        if (std::find(touches.begin(), touches.end(), t) != touches.end()) continue;
        sum += t->rootLocation();
        ++count;
    }
    rebase(count ? sum / double(count) : rootCentroid());
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    current_ = rootCentroid();
    sample(event.timestamp());
    if (state() == GestureState::Possible) {
        if (numberOfTouches() > maxTouches_) return setState(GestureState::Failed);
        if (numberOfTouches() < minTouches_) return;
        // Too many fingers fail the gesture and too few keep it waiting; it begins only once the
        // centroid has moved 10 points from the start.
        if ((current_ - start_).length() >= kHysteresis) setState(GestureState::Began);
        return;
    }
    setState(GestureState::Changed);
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
    size_t left = 0;
    gfx::Point sum;
    for (const auto& t : this->touches()) {
        if (t->isEnded()) continue;
        sum += t->rootLocation();
        ++left;
    }
    // With no fingers left, or too few for a gesture already under way, the gesture ends; one that
    // never began fails instead.
    if (left == 0 || (state() != GestureState::Possible && left < minTouches_)) {
        if (state() == GestureState::Possible) return setState(GestureState::Failed);
        return setState(GestureState::Ended);
    }
    // Fingers remain: carry on from their centroid.
    const gfx::Point before = rootCentroid();
    (void)touches;
    start_ += sum / double(left) - before;
    current_ = sum / double(left);
}

void PanGestureRecognizer::reset() {
    samples_.clear();
    start_ = current_ = {};
}

} // namespace ui
