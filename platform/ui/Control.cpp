/*
 * Turns touches into control events. The first touch landing on an enabled control is followed by
 * its identifier until it ends or is cancelled. Along the way the subclass tracking hooks are
 * consulted, and the highlight and inside state are updated before each report. Targets are shared
 * actions with event masks, and sending walks a snapshot of that list so actions may change it.
 * Every state setter goes through stateDidChange.
 */
#include "platform/ui/Control.h"

#include "platform/ui/Event.h"
#include "platform/ui/Touch.h"

#include <algorithm>

namespace ui {

Control::Control(const gfx::Rect& frame) : View(frame) {}

unsigned Control::state() const {
    unsigned s = ControlStateNormal;
    if (highlighted_) s |= ControlStateHighlighted;
    if (!enabled_) s |= ControlStateDisabled;
    if (selected_) s |= ControlStateSelected;
    return s;
}

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Disabling also clears the highlight, so the control does not stay highlighted;
    // stateDidChange then runs once for both changes.
    if (!enabled_) highlighted_ = false;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    stateDidChange();
}

void Control::stateDidChange() {
    setNeedsDisplay();
    setNeedsLayout();
}

// Targets ---------------------------------------------------------------------

void Control::addTarget(std::string actionId, Action action, unsigned events) {
    if (!action || events == 0) return;
    for (Target& t : targets_) {
        // An empty id never merges, so each empty-id add is its own entry; a named one merges only
        // with the same id and the exact same event mask.
        if (!actionId.empty() && t.id == actionId && t.events == events) {
            t.action = std::make_shared<Action>(std::move(action));
            return;
        }
    }
    targets_.push_back({std::move(actionId), std::make_shared<Action>(std::move(action)), events});
}

void Control::removeTarget(const std::string& actionId, unsigned events) {
    for (Target& t : targets_) {
        // Only the given bits are cleared, so an entry for TouchDown|TouchUpInside stripped of
        // TouchDown stays for TouchUpInside; entries left with no events are dropped.
        if (actionId.empty() || t.id == actionId) t.events &= ~events;
    }
    std::erase_if(targets_, [](const Target& t) { return t.events == 0; });
}

std::vector<std::string> Control::actionsForControlEvents(unsigned events) const {
    std::vector<std::string> ids;
    for (const Target& t : targets_) {
        if (t.events & events) ids.push_back(t.id);
    }
    return ids;
}

unsigned Control::allControlEvents() const {
    unsigned all = 0;
    for (const Target& t : targets_)
        all |= t.events;
    return all;
}

void Control::sendActionsForControlEvents(unsigned events, const Event* event) {
    // A copy: an action may add or remove targets, or drop the control.
    const std::vector<Target> targets = targets_;
    // A strong reference keeps the control alive while actions run, even if one detaches it. It is
    // empty when no shared pointer owns the control.
    ViewPtr keep = weak_from_this().lock();
    for (const Target& t : targets) {
        if (t.events & events) (*t.action)(*this, event);
    }
}

// Tracking ----------------------------------------------------------------------

bool Control::beginTrackingWithTouch(const Touch&, const Event*) { return true; }
bool Control::continueTrackingWithTouch(const Touch&, const Event*) { return true; }
void Control::endTrackingWithTouch(const Touch*, const Event*) {}
void Control::cancelTrackingWithEvent(const Event*) {}

bool Control::isTouchPointInside(gfx::Point point) const {
    // For bounds at the origin, 100 wide and 40 tall, a touch at (-60, 20) still counts as inside,
    // but one at (-71, 20) does not.
    return bounds().insetBy(-kTrackingMargin, -kTrackingMargin).contains(point);
}

ViewPtr Control::hitTest(gfx::Point point, const Event* event) {
    // A disabled control takes no touches; they fall through to what is
    // behind it.
    if (!enabled_) return nullptr;
    return View::hitTest(point, event);
}

const Touch* Control::followedIn(const TouchSet& touches) const {
    if (!trackedTouch_) return nullptr;
    for (const auto& t : touches) {
        if (t->identifier() == *trackedTouch_) return t.get();
    }
    return nullptr;
}

void Control::finishTracking() {
    tracking_ = false;
    touchInside_ = false;
    trackedTouch_.reset();
    setHighlighted(false);
}

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
    // While a touch is followed, new touches are ignored, and so is any touch on a disabled
    // control; only the first touch of the set is taken.
    if (trackedTouch_ || touches.empty() || !enabled_) return;
    const Touch& touch = *touches.front();
    ViewPtr keep = shared_from_this();
    trackedTouch_ = touch.identifier();
    touchInside_ = true;
    // The follow and the highlight start even when begin declines tracking; only the continue, end
    // and cancel hooks depend on tracking_.
    tracking_ = beginTrackingWithTouch(touch, &event);
    setHighlighted(true);
    unsigned events = ControlEventTouchDown;
    if (touch.tapCount() > 1) events |= ControlEventTouchDownRepeat;
    sendActionsForControlEvents(events, &event);
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
    const Touch* touch = followedIn(touches);
    if (!touch) return;
    ViewPtr keep = shared_from_this();
    const bool wasInside = touchInside_;
    touchInside_ = isTouchPointInside(touch->locationInView(this));
    setHighlighted(touchInside_);
    // Once continue answers false, tracking stays off for the rest of this touch, but drag events
    // are still sent.
    if (tracking_) tracking_ = continueTrackingWithTouch(*touch, &event);
    unsigned events = touchInside_ ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    if (touchInside_ && !wasInside) events |= ControlEventTouchDragEnter;
    if (!touchInside_ && wasInside) events |= ControlEventTouchDragExit;
    sendActionsForControlEvents(events, &event);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
    const Touch* touch = followedIn(touches);
    if (!touch) return;
    ViewPtr keep = shared_from_this();
    const bool inside = isTouchPointInside(touch->locationInView(this));
    // finishTracking resets state and clears the highlight before the actions run, so targets see
    // the control idle.
    if (tracking_) endTrackingWithTouch(touch, &event);
    finishTracking();
    sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside,
                                &event);
}

void Control::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (!followedIn(touches)) return;
    ViewPtr keep = shared_from_this();
    if (tracking_) cancelTrackingWithEvent(&event);
    finishTracking();
    sendActionsForControlEvents(ControlEventTouchCancel, &event);
}

} // namespace ui
