/*
 * Scrolls content by moving the view's bounds origin, which is the content offset. There are three
 * ways in: the pan recogniser (panned), the wheel (scrollByWheel and the static wheel helpers) and
 * the offset setters. After a drag, panned chooses one of three endings: a settle to a page or
 * back into range, a momentum motion, or an immediate stop. A single display link, paused while
 * idle, advances the current Motion once per frame through step. Every change of offset goes
 * through applyOffset, which moves the indicators, calls contentOffsetDidChange and then the
 * delegate.
 */
#include "platform/ui/ScrollView.h"

#include "platform/sys/DisplayLink.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/Application.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Below this speed (points per second) a coasting scroll stops.
constexpr double kStopSpeed = 10;
// A lifted finger faster than this turns the page in its direction.
constexpr double kPageFlickSpeed = 200;
// Width of the indicator bars in points; the corner radius is half of it, so the ends are round.
constexpr double kIndicatorThickness = 3;
// Seconds the indicators stay fully visible after the view stops moving.
constexpr double kIndicatorLinger = 0.3;
// Seconds the indicators take to fade out after lingering.
constexpr double kIndicatorFade = 0.25;

// Halves the overshoot past either end: with lo 0, a proposed -40 gives -20; with hi 500, 560
// gives 530. Values inside the range are returned unchanged.
double rubberBand(double proposed, double lo, double hi) {
    if (proposed < lo) return lo - (lo - proposed) / 2;
    if (proposed > hi) return hi + (proposed - hi) / 2;
    return proposed;
}

// The drag of a scroll view, which asks its view before taking touches
// that a view inside may keep.
class ScrollPan : public PanGestureRecognizer {
public:
    ScrollPan(Action action, std::function<bool()> mayBegin)
        : PanGestureRecognizer(std::move(action)), mayBegin_(std::move(mayBegin)) {}

protected:
    // The drag does not begin while the scroll view says the content keeps the touches.
    bool canBegin() override { return mayBegin_(); }

private:
    std::function<bool()> mayBegin_;
};

} // namespace

// Clipping hides content that lies outside the visible bounds.
ScrollView::ScrollView(const gfx::Rect& frame) : View(frame) {
    setClipsToBounds(true);
    // The action goes to panned and the begin check to mayScrollContentTouches, both on this view.
    pan_ = std::make_shared<ScrollPan>([this](GestureRecognizer&) { panned(); },
                                       [this] { return mayScrollContentTouches(); });
    // The indicators start hidden and ignore touches; updateIndicators adds them as subviews the
    // first time they are shown.
    for (ViewPtr* indicator : {&verticalIndicator_, &horizontalIndicator_}) {
        *indicator = View::create();
        (*indicator)->setBackgroundColour(Colour{0, 0, 0, 0.35});
        (*indicator)->setCornerRadius(kIndicatorThickness / 2);
        (*indicator)->setUserInteractionEnabled(false);
        (*indicator)->setHidden(true);
    }
}

// Checking view() means the recogniser is added only once, even if the view moves to another
// superview.
void ScrollView::didMoveToSuperview() {
    // Not possible while constructing: the recogniser holds the view weakly.
    if (!pan_->view()) addGestureRecognizer(pan_);
}

ScrollView::~ScrollView() {
    // Stops the display link so that it fires no more frames for this view.
    if (link_) link_->invalidate();
}

void ScrollView::setContentSize(gfx::Size size) {
    // Only schedules a layout; the current offset is not clamped to the new range.
    contentSize_ = size;
    setNeedsLayout();
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    inset_ = inset;
    setNeedsLayout();
}

void ScrollView::setShowsVerticalScrollIndicator(bool on) {
    showsVertical_ = on;
    updateIndicators();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool on) {
    showsHorizontal_ = on;
    updateIndicators();
}

void ScrollView::setScrollEnabled(bool on) {
    scrollEnabled_ = on;
    // Disabling the pan stops drags and scrollByWheel checks the flag, but the offset setters
    // still move the view.
    pan_->setEnabled(on);
}

// A top inset of 20 lets the offset reach y = -20, which leaves a 20-point gap above the content.
gfx::Point ScrollView::minimumContentOffset() const { return {-inset_.left, -inset_.top}; }

// Example: a content height of 1000, no bottom inset and a bounds height of 400 give a maximum y
// of 600. Content shorter than the bounds gives the minimum, so that axis has no range.
gfx::Point ScrollView::maximumContentOffset() const {
    const gfx::Point lo = minimumContentOffset();
    return {std::max(lo.x, contentSize_.width + inset_.right - bounds().width()),
            std::max(lo.y, contentSize_.height + inset_.bottom - bounds().height())};
}

bool ScrollView::scrollsHorizontally() const {
    // With alwaysBounceHorizontal the axis can be dragged even without a range; the drag then only
    // rubber-bands.
    return alwaysBounceHorizontal_ || maximumContentOffset().x > minimumContentOffset().x;
}

bool ScrollView::scrollsVertically() const {
    return alwaysBounceVertical_ || maximumContentOffset().y > minimumContentOffset().y;
}

gfx::Point ScrollView::clamped(gfx::Point offset) const {
    const gfx::Point lo = minimumContentOffset();
    const gfx::Point hi = maximumContentOffset();
    // std::clamp needs lo <= hi, which the std::max calls in maximumContentOffset guarantee.
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

void ScrollView::setContentOffset(gfx::Point offset) {
    // Only a programmatic animation is stopped. A settle or momentum motion keeps running and
    // moves the offset again on its next frame.
    if (motion_ && motion_->kind == Motion::Kind::Animation) stopMotion();
    applyOffset(offset);
}

void ScrollView::setContentOffsetAnimated(gfx::Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    // The animated target is not clamped here; scrollRectToVisible clamps before calling.
    stopMotion();
    Motion m;
    m.kind = Motion::Kind::Animation;
    m.from = contentOffset();
    m.to = offset;
    m.duration = kAnimationDuration;
    startMotion(m);
}

void ScrollView::applyOffset(gfx::Point offset) {
    const gfx::Point old = contentOffset();
    // An unchanged offset returns early, so the delegate never hears of a scroll that did not
    // happen.
    if (old.x == offset.x && old.y == offset.y) return;
    setBounds({offset, bounds().size});
    updateIndicators();
    contentOffsetDidChange();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

// Example: with y 0 to 400 visible and a rect from 450 to 500, target.y = min(450, 100) = 100, so
// the rect's bottom meets the bottom edge. For a rect from 100 to 600, min(100, 200) = 100 keeps
// its top in view.
void ScrollView::scrollRectToVisible(const gfx::Rect& rect, bool animated) {
    const gfx::Rect visible = bounds();
    gfx::Point target = contentOffset();
    if (rect.minX() < visible.minX())
        target.x = rect.minX();
    else if (rect.maxX() > visible.maxX())
        target.x = std::min(rect.minX(), rect.maxX() - visible.width());
    if (rect.minY() < visible.minY())
        target.y = rect.minY();
    else if (rect.maxY() > visible.maxY())
        target.y = std::min(rect.minY(), rect.maxY() - visible.height());
    setContentOffsetAnimated(clamped(target), animated);
}

bool ScrollView::scrollByWheel(double vertical, double horizontal) {
    if (!scrollEnabled_) return false;
    // Any drag motion or animation is dropped, so the wheel does not compete with it.
    stopMotion();
    gfx::Point target = contentOffset();
    // One notch moves 40 points. A positive vertical value lowers the offset and shows content
    // nearer the top; a positive horizontal value raises x.
    if (scrollsVertically()) target.y -= vertical * kWheelStep;
    if (scrollsHorizontally()) target.x += horizontal * kWheelStep;
    target = clamped(target);
    // This is measured before applyOffset, because afterwards the offset always equals the target.
    const bool moved = target.x != contentOffset().x || target.y != contentOffset().y;
    applyOffset(target);
    return moved;
}

std::shared_ptr<ScrollView> ScrollView::wheelTargetAt(gfx::Point screenPoint) {
    const auto windows = Application::shared().windows();
    // Windows are tried from the last in the list backwards, and hidden ones are skipped. The
    // first window with a hit decides: with no scrollable ancestor there, the result is null and
    // the windows behind are not tried.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const auto& window = *it;
        if (window->isHidden()) continue;
        // A nullptr view converts from screen coordinates into the window.
        ViewPtr hit = window->hitTest(window->convertPointFromView(screenPoint, nullptr), nullptr);
        if (!hit) continue;
        for (ViewPtr v = hit; v; v = v->superview()) {
            auto scroll = std::dynamic_pointer_cast<ScrollView>(v);
            if (scroll && scroll->scrollEnabled_ &&
                (scroll->scrollsVertically() || scroll->scrollsHorizontally()))
                return scroll;
        }
        return nullptr;
    }
    return nullptr;
}

bool ScrollView::scrollWheelAt(gfx::Point screenPoint, double vertical, double horizontal) {
    std::shared_ptr<ScrollView> target = wheelTargetAt(screenPoint);
    if (!target) return false;
    // The result is ignored: the wheel counts as taken even when the view is already at an edge.
    target->scrollByWheel(vertical, horizontal);
    return true;
}

// Dragging ---------------------------------------------------------------------------

bool ScrollView::touchesShouldCancelInContentView(View& view) {
    // Only a slider that is tracking keeps its touch; a drag may cancel any other view's touch.
    const auto* slider = dynamic_cast<const Slider*>(&view);
    return !(slider && slider->isTracking());
}

// Only touches on views inside this one count. Touches on the scroll view itself, or on views
// outside it, cannot block the drag, and no touches at all means the drag may begin.
bool ScrollView::mayScrollContentTouches() {
    for (const auto& touch : pan_->touches()) {
        ViewPtr content = touch->view();
        if (!content || content.get() == this || !content->isDescendantOfView(this)) continue;
        // When content touches cannot be cancelled, a touch that has already reached its view
        // stops the drag.
        if (!canCancelContentTouches_ && touch->hasReachedView()) return false;
        if (!touchesShouldCancelInContentView(*content)) return false;
    }
    return true;
}

void ScrollView::panned() {
    const GestureState state = pan_->state();
    // Measured in the window: this view's own coordinates move with the offset.
    const gfx::Point translation = pan_->translationInView(nullptr);
    // Recording the start offset and translation lets each Changed frame work from the start of
    // the drag, not by adding up per-frame deltas.
    if (state == GestureState::Began) {
        stopMotion();
        dragging_ = true;
        dragStartOffset_ = contentOffset();
        dragStartTranslation_ = translation;
        updateIndicators();
        if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
        return;
    }
    if (state == GestureState::Changed) {
        // Example: with a start offset y of 100 and a finger that has moved down 30, y = 70. Past
        // either end rubberBand halves the overshoot, or clamp stops it when bounces is off.
        const gfx::Point moved = {translation.x - dragStartTranslation_.x,
                                  translation.y - dragStartTranslation_.y};
        const gfx::Point lo = minimumContentOffset();
        const gfx::Point hi = maximumContentOffset();
        gfx::Point target = contentOffset();
        // An axis that cannot scroll keeps its current value.
        if (scrollsHorizontally()) {
            const double x = dragStartOffset_.x - moved.x;
            target.x = bounces_ ? rubberBand(x, lo.x, hi.x) : std::clamp(x, lo.x, hi.x);
        }
        if (scrollsVertically()) {
            const double y = dragStartOffset_.y - moved.y;
            target.y = bounces_ ? rubberBand(y, lo.y, hi.y) : std::clamp(y, lo.y, hi.y);
        }
        applyOffset(target);
        return;
    }
    // Any other state is ignored here.
    if (state != GestureState::Ended && state != GestureState::Cancelled) return;
    dragging_ = false;
    const gfx::Point v = pan_->velocityInView(nullptr);
    // The finger's velocity is negated because a finger moving down lowers the offset. An axis
    // that cannot scroll gets zero.
    gfx::Point velocity{scrollsHorizontally() ? -v.x : 0, scrollsVertically() ? -v.y : 0};
    // A cancelled drag does not fling, but it still settles back into range or onto a page.
    if (state == GestureState::Cancelled) velocity = {};
    Motion m;
    m.afterDrag = true;
    m.from = contentOffset();
    const gfx::Point rest = clamped(m.from);
    const bool outside = rest.x != m.from.x || rest.y != m.from.y;
    // Paging wins even when the offset is past an edge; pageTarget clamps its page into range.
    if (paging_) {
        m.kind = Motion::Kind::Settle;
        m.to = pageTarget(velocity);
        m.duration = kSettleDuration;
    } else if (outside) {
        m.kind = Motion::Kind::Settle;
        m.to = rest;
        m.duration = kSettleDuration;
    } else {
        m.velocity = velocity;
    }
    // A settle counts as decelerating only if it has somewhere to go; momentum counts only at 10
    // points per second or more.
    const bool decelerate = m.kind == Motion::Kind::Settle
                                ? (m.to.x != m.from.x || m.to.y != m.from.y)
                                : std::hypot(velocity.x, velocity.y) >= kStopSpeed;
    if (auto d = delegate()) d->scrollViewDidEndDragging(*this, decelerate);
    if (!decelerate) {
        // With no motion, the final offset is applied at once. updateIndicators is called
        // explicitly because applyOffset skips it when the offset is unchanged, and dragging_ is
        // now false, so the fade starts.
        applyOffset(m.kind == Motion::Kind::Settle ? m.to : m.from);
        updateIndicators();
        return;
    }
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    startMotion(m);
}

// Example: a page width of 320 and an offset of 500 give a position of 1.5625. With no flick this
// rounds to page 2 (640); at a velocity of 300 it is floor + 1 = 2; at -300 it is ceil - 1 = 1
// (320). A page length of zero keeps the offset.
gfx::Point ScrollView::pageTarget(gfx::Point velocity) const {
    const gfx::Point offset = contentOffset();
    const gfx::Size page = bounds().size;
    auto axis = [](double offset, double velocity, double pageLength, double start, double lo,
                   double hi) {
        if (pageLength <= 0) return offset;
        // Pages count from the start of the scrollable range.
        const double position = (offset - start) / pageLength;
        double index = std::round(position);
        if (velocity > kPageFlickSpeed)
            index = std::floor(position) + 1;
        else if (velocity < -kPageFlickSpeed)
            index = std::ceil(position) - 1;
        return std::clamp(start + index * pageLength, lo, hi);
    };
    const gfx::Point lo = minimumContentOffset();
    const gfx::Point hi = maximumContentOffset();
    return {
        scrollsHorizontally() ? axis(offset.x, velocity.x, page.width, lo.x, lo.x, hi.x) : offset.x,
        scrollsVertically() ? axis(offset.y, velocity.y, page.height, lo.y, lo.y, hi.y) : offset.y};
}

// Motion -----------------------------------------------------------------------------

void ScrollView::startMotion(Motion motion) {
    // last is the time of the previous frame; momentum uses it to work out each frame's dt.
    motion.start = motion.last = sys::RunLoop::main().now();
    motion_ = motion;
    // The link is created once and then only paused and resumed. The weak capture keeps it from
    // holding the view alive, and a frame after the view has gone does nothing.
    if (!link_) {
        std::weak_ptr<View> weak = weak_from_this();
        link_ = sys::DisplayLink::create(
            sys::DisplayLink::defaultFramesPerSecond, [weak](sys::DisplayLink&) {
                if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) self->step();
            });
    }
    link_->setPaused(false);
    updateIndicators();
}

void ScrollView::stopMotion() {
    // Clears the motion without any delegate call; finishMotion is the path that reports an end.
    motion_.reset();
    if (link_) link_->setPaused(true);
    updateIndicators();
}

void ScrollView::step() {
    if (!motion_) return;
    Motion& m = *motion_;
    const double now = sys::RunLoop::main().now();
    if (m.kind == Motion::Kind::Momentum) {
        const double dt = now - m.last;
        m.last = now;
        // The rate applies per millisecond: at dt ≈ 0.0167 s, 0.998^16.7 ≈ 0.967. Over one second
        // the velocity shrinks to about 0.135 of its value.
        const double decay = std::pow(decelerationRate_, dt * 1000);
        m.velocity = {m.velocity.x * decay, m.velocity.y * decay};
        gfx::Point next{contentOffset().x + m.velocity.x * dt,
                        contentOffset().y + m.velocity.y * dt};
        const gfx::Point rest = clamped(next);
        // Hitting an edge zeroes that axis's velocity, so momentum stops at the edge without
        // bouncing.
        if (rest.x != next.x) m.velocity.x = 0;
        if (rest.y != next.y) m.velocity.y = 0;
        applyOffset(rest);
        if (std::hypot(m.velocity.x, m.velocity.y) < kStopSpeed) finishMotion();
        return;
    }
    // A duration of zero jumps to the end on the first frame.
    const double fraction = m.duration > 0 ? std::min(1.0, (now - m.start) / m.duration) : 1;
    if (fraction >= 1) {
        applyOffset(m.to);
        finishMotion();
        return;
    }
    // Settles ease out, while programmatic animations ease in and out.
    const double p = curveProgress(m.kind == Motion::Kind::Settle ? AnimationCurve::EaseOut
                                                                  : AnimationCurve::EaseInOut,
                                   fraction);
    applyOffset({m.from.x + (m.to.x - m.from.x) * p, m.from.y + (m.to.y - m.from.y) * p});
}

void ScrollView::finishMotion() {
    if (!motion_) return;
    // Read before stopMotion, which resets motion_.
    const bool afterDrag = motion_->afterDrag;
    stopMotion();
    if (auto d = delegate()) {
        if (afterDrag)
            d->scrollViewDidEndDecelerating(*this);
        else
            d->scrollViewDidEndScrollingAnimation(*this);
    }
}

void ScrollView::flashScrollIndicators() {
    // The first call shows and places the indicators; the second, unless a drag or motion is
    // active, starts their linger and fade.
    flashing_ = true;
    updateIndicators();
    flashing_ = false;
    updateIndicators();
}

void ScrollView::updateIndicators() {
    // Indicators are visible while dragging, while any motion runs, or during a flash.
    const bool active = dragging_ || motion_.has_value() || flashing_;
    const gfx::Rect b = bounds();
    if (!active) {
        // They linger a moment after the motion, then fade.
        for (const ViewPtr& indicator : {verticalIndicator_, horizontalIndicator_}) {
            // Hidden or already fading indicators are skipped, so repeated calls do not restart
            // the fade. When the fade finishes, the indicator is hidden and its alpha set back to
            // 1, so the next show starts opaque.
            if (indicator->isHidden() || indicator->isAnimating()) continue;
            View::animate(
                kIndicatorFade, kIndicatorLinger, AnimationCurve::EaseOut,
                [indicator] { indicator->setAlpha(0); },
                [indicator](bool finished) {
                    if (!finished) return;
                    indicator->setHidden(true);
                    View::performWithoutAnimation([&] { indicator->setAlpha(1); });
                });
        }
        return;
    }
    // Sets alpha to 1 without animation, adds the indicator to this view when it is first needed,
    // and keeps it above the content.
    auto show = [&](const ViewPtr& indicator, bool wanted) {
        View::performWithoutAnimation([&] { indicator->setAlpha(1); });
        indicator->setHidden(!wanted);
        if (wanted && indicator->superview().get() != this) addSubview(indicator);
        if (wanted) bringSubviewToFront(indicator);
    };
    // The content's extent includes the insets on both sides.
    const double contentH = contentSize_.height + inset_.top + inset_.bottom;
    const double contentW = contentSize_.width + inset_.left + inset_.right;
    const bool vertical = showsVertical_ && contentH > b.height();
    const bool horizontal = showsHorizontal_ && contentW > b.width();
    show(verticalIndicator_, vertical);
    show(horizontalIndicator_, horizontal);
    if (vertical) {
        // Example: a bounds height of 400 and contentH of 1000 give a length of 160, travel of 240
        // and range of 600. An offset of 300 with no top inset is at 0.5, so the bar sits at 120.
        // The bar is never shorter than 20 points.
        const double length = std::max(20.0, b.height() * b.height() / contentH);
        const double travel = b.height() - length;
        const double range = std::max(1.0, contentH - b.height());
        const double at = std::clamp((b.minY() + inset_.top) / range, 0.0, 1.0) * travel;
        // Placed 2 points in from the right edge. The frame uses bounds coordinates, so the bar
        // moves with the offset and stays on screen.
        verticalIndicator_->setFrame(
            {b.maxX() - kIndicatorThickness - 2, b.minY() + at, kIndicatorThickness, length});
    }
    if (horizontal) {
        const double length = std::max(20.0, b.width() * b.width() / contentW);
        const double travel = b.width() - length;
        const double range = std::max(1.0, contentW - b.width());
        const double at = std::clamp((b.minX() + inset_.left) / range, 0.0, 1.0) * travel;
        // The same calculation across the width, with the bar placed 2 points above the bottom
        // edge.
        horizontalIndicator_->setFrame(
            {b.minX() + at, b.maxY() - kIndicatorThickness - 2, length, kIndicatorThickness});
    }
}

} // namespace ui
