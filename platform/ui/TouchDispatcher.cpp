/*
 * Turns each batch of host touch changes into Touch objects and delivers them first to gesture
 * recognisers and then to views. dispatch updates the touches already in active_, keyed by
 * identifier, and makes new ones for Began changes. It hands the new ones to beginTouch, which
 * hit-tests them, binds each to a view, enrols the recognisers of that view and its ancestors, and
 * may hold the start back for an enclosing scroll view. Each phase then reaches recognisers in
 * join order and views grouped by view, and lifted touches leave active_. Each touch keeps a raw
 * dispatcher_ pointer, which is cleared whenever the touch leaves active_ or the dispatcher is
 * destroyed.
 */
#include "platform/ui/TouchDispatcher.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LoopTime.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace ui {

namespace {

// The nearest scroll view around a view (not the view itself).
ScrollView* enclosingScrollView(const View& view) {
    // The walk starts at the superview, so a scroll view that is itself hit does not enclose
    // itself; the nearest ScrollView up the chain wins.
    for (ViewPtr v = view.superview(); v; v = v->superview())
        if (auto* scroll = dynamic_cast<ScrollView*>(v.get())) return scroll;
    return nullptr;
}

} // namespace

TouchDispatcher::TouchDispatcher(ViewPtr root) : root_(std::move(root)) {}

// Touches can outlive the dispatcher, held by recognisers or by a pending delayed release.
// Clearing dispatcher_ makes that release return early instead of using a destroyed dispatcher.
TouchDispatcher::~TouchDispatcher() {
    for (auto& [id, touch] : active_)
        touch->dispatcher_ = nullptr;
}

int TouchDispatcher::tapCountFor(const RawTouch& raw) {
    if (lastTapLocation_ && raw.timestamp - lastTapEnd_ <= kMultiTapInterval &&
        lastTapLocation_->distanceTo(raw.location) <= kMultiTapDistance) {
        return lastTapCount_ + 1;
    }
    return 1;
}

// Only live touches that have a view and are not ignored count. A second touch on the same view
// needs multiple touch enabled there, and a touch on another view blocks this one if either view
// is exclusive.
bool TouchDispatcher::viewMayTakeTouch(const View& view) const {
    for (const auto& [id, other] : active_) {
        ViewPtr otherView = other->view();
        if (!otherView || other->ignoredByView_) continue;
        if (otherView.get() == &view) {
            if (!view.isMultipleTouchEnabled()) return false;
        } else if (view.isExclusiveTouch() || otherView->isExclusiveTouch()) {
            return false;
        }
    }
    return true;
}

void TouchDispatcher::beginTouch(const std::shared_ptr<Touch>& touch, const Event* event) {
    // The hit test uses root coordinates and the probe event. A touch that hits nothing never
    // enters active_, so dispatch drops it from changed, and its later moves and ends are ignored.
    ViewPtr hit = root_ ? root_->hitTest(touch->rootLocation(), event) : nullptr;
    if (!hit) return;
    // A view that takes one touch at a time, or a touch kept off by an
    // exclusive view, does not see it; the recognisers still do.
    touch->ignoredByView_ = !viewMayTakeTouch(*hit);
    touch->view_ = hit;
    // The friend GestureRecognizer reaches cancelTouchForView through this pointer, and the
    // delayed release uses it to find the dispatcher.
    touch->dispatcher_ = this;
    if (!touch->ignoredByView_) {
        const ScrollView* scroll = enclosingScrollView(*hit);
        if (scroll && scroll->delaysContentTouches()) {
            touch->heldBack_ = true;
            // The callback holds the touch weakly, so it never keeps it alive. It does nothing
            // once the touch is gone, has left the dispatcher, or was already released by lifting;
            // the heldBack_ check makes the start reach the view at most once.
            std::weak_ptr<Touch> weak = touch;
            loop::after(ScrollView::kContentTouchDelay, [weak] {
                auto held = weak.lock();
                if (!held || !held->dispatcher_ || !held->heldBack_) return;
                TouchDispatcher& dispatcher = *held->dispatcher_;
                // The timer fires outside any dispatch, so the event is rebuilt from every active
                // touch at this touch's last timestamp.
                TouchSet all;
                for (const auto& [id, t] : dispatcher.active_)
                    all.push_back(t);
                dispatcher.releaseHeldTouch(held, Event(held->timestamp(), all));
            });
        }
    }
    std::vector<std::shared_ptr<GestureRecognizer>> joined;
    // The walk goes from the hit view up to the root, so the recognisers nearest the touch come
    // first in recognizers_ and in delivery order. Ignored touches still join recognisers.
    for (ViewPtr v = hit; v; v = v->superview()) {
        for (const auto& r : v->gestureRecognizers()) {
            if (!r->acceptsNewTouches()) continue;
            auto d = r->delegate();
            if (d && !d->gestureRecognizerShouldReceiveTouch(*r, *touch)) continue;
            r->addTouch(touch);
            touch->recognizers_.push_back(r);
            joined.push_back(r);
        }
    }
    // Every recogniser this touch joined is made a peer of each other one. It is also paired, both
    // ways, with the recognisers following touches already on screen. The new touch is not yet in
    // active_, so that loop sees only the other touches.
    for (const auto& a : joined) {
        for (const auto& b : joined)
            a->addPeer(b);
        // Recognisers still following other touches of the same gesture.
        for (const auto& [id, other] : active_) {
            for (const auto& w : other->recognizers_) {
                if (auto r = w.lock()) {
                    a->addPeer(r);
                    r->addPeer(a);
                }
            }
        }
    }
    // The touch is registered last so that viewMayTakeTouch and the peer loop above see only the
    // other touches. While it stays here, a further Began with this identifier is skipped.
    active_[touch->identifier()] = touch;
}

void TouchDispatcher::dispatch(const std::vector<RawTouch>& changes) {
    if (changes.empty()) return;
    // The whole batch, and both events built from it, carry the timestamp of the last change.
    const double timestamp = changes.back().timestamp;
    TouchSet changed;
    for (const RawTouch& raw : changes) {
        auto found = active_.find(raw.identifier);
        if (raw.phase == TouchPhase::Began) {
            if (found != active_.end()) continue;
            // The new touch is not put into active_ here. So a Began and then a Moved for the same
            // identifier in one batch loses the Moved, because the lookup above finds nothing.
            auto touch = std::make_shared<Touch>(raw.identifier, raw.type);
            touch->phase_ = TouchPhase::Began;
            touch->timestamp_ = raw.timestamp;
            // previous_ starts equal to location_, so a touch that has just begun shows no
            // movement.
            touch->location_ = touch->previous_ = raw.location;
            touch->majorRadius_ = raw.majorRadius;
            touch->tapCount_ = tapCountFor(raw);
            changed.push_back(touch);
            continue;
        }
        if (found == active_.end()) continue;
        auto& touch = found->second;
        touch->phase_ = raw.phase;
        touch->timestamp_ = raw.timestamp;
        touch->previous_ = touch->location_;
        touch->location_ = raw.location;
        touch->majorRadius_ = raw.majorRadius;
        // A touch named twice in one batch appears once in changed and keeps its last phase and
        // location; previous_ then holds the location before the last.
        if (std::find(changed.begin(), changed.end(), touch) == changed.end())
            changed.push_back(touch);
    }
    // Touches the batch does not name become stationary, with previous_ equal to location_, so
    // they report no movement.
    for (auto& [id, touch] : active_) {
        if (std::find(changed.begin(), changed.end(), touch) == changed.end()) {
            touch->phase_ = TouchPhase::Stationary;
            touch->previous_ = touch->location_;
        }
    }

    // Hit-test the new touches against the tree as it stands.
    TouchSet all;
    // The probe lists the touches on screen plus the new ones, so hit tests see the whole set of
    // touches.
    for (const auto& [id, t] : active_)
        all.push_back(t);
    for (const auto& t : changed) {
        if (t->phase() == TouchPhase::Began) all.push_back(t);
    }
    Event probe(timestamp, all);
    for (const auto& t : changed) {
        if (t->phase() == TouchPhase::Began) beginTouch(t, &probe);
    }
    // This drops the new touches that beginTouch did not register because they hit nothing.
    std::erase_if(changed, [&](const auto& t) { return !active_.count(t->identifier()); });
    if (changed.empty()) return;
    // The list is rebuilt so that the delivered event includes the touches just registered.
    all.clear();
    for (const auto& [id, t] : active_)
        all.push_back(t);
    const Event event(timestamp, all);

    // Recognisers first, in the order the touches joined them.
    std::vector<std::shared_ptr<GestureRecognizer>> involved;
    for (const auto& t : changed) {
        for (const auto& w : t->recognizers_) {
            auto r = w.lock();
            if (r && std::find(involved.begin(), involved.end(), r) == involved.end())
                involved.push_back(r);
        }
    }
    // A phase's subset holds the touches changed in this batch with that phase that r still
    // follows.
    auto phaseSubset = [&](const GestureRecognizer& r, TouchPhase phase) {
        TouchSet subset;
        for (const auto& t : changed) {
            if (t->phase() != phase) continue;
            if (std::find(r.touches().begin(), r.touches().end(), t) != r.touches().end())
                subset.push_back(t);
        }
        return subset;
    };
    for (const auto& r : involved) {
        for (TouchPhase phase :
             {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled}) {
            // This is checked before every phase because r's own callbacks may finish it, set it
            // waiting, disable it or detach it. After that it gets no later phase of this batch.
            if (!r->isEnabled() || r->isFinished() || r->isWaiting() || !r->view()) break;
            TouchSet subset = phaseSubset(*r, phase);
            if (subset.empty()) continue;
            switch (phase) {
            case TouchPhase::Began:
                r->touchesBegan(subset, event);
                break;
            case TouchPhase::Moved:
                r->touchesMoved(subset, event);
                break;
            case TouchPhase::Ended:
                r->touchesEnded(subset, event);
                break;
            default:
                r->touchesCancelled(subset, event);
                break;
            }
        }
    }

    // Then the views, grouped by view and phase.
    std::vector<ViewPtr> views;
    // Views are ordered by their first changed touch.
    for (const auto& t : changed) {
        ViewPtr v = t->view();
        if (v && std::find(views.begin(), views.end(), v) == views.end()) views.push_back(v);
    }
    for (const ViewPtr& v : views) {
        for (TouchPhase phase :
             {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled}) {
            TouchSet subset;
            for (const auto& t : changed) {
                // A view never sees a touch that was ignored or that a recogniser cancelled for
                // it, and its later phases go only to touches whose Began reached it.
                if (t->phase() != phase || t->view() != v || t->cancelledForView_ ||
                    t->ignoredByView_)
                    continue;
                if (phase != TouchPhase::Began && !t->deliveredToView_) continue;
                subset.push_back(t);
            }
            // A delayed start is sent when the touch lifts first.
            if (phase == TouchPhase::Ended) {
                for (const auto& t : changed)
                    if (t->phase() == phase && t->view() == v && t->heldBack_ &&
                        !t->cancelledForView_ && !t->ignoredByView_)
                        releaseHeldTouch(t, event);
                subset.clear();
                for (const auto& t : changed)
                    if (t->phase() == phase && t->view() == v && t->deliveredToView_ &&
                        !t->cancelledForView_ && !t->ignoredByView_)
                        subset.push_back(t);
            }
            // Each new touch under a scroll view is offered to touchesShouldBegin, which may mark
            // it ignored. Held-back and ignored touches are then removed; held ones start later
            // through releaseHeldTouch.
            if (phase == TouchPhase::Began) {
                for (const auto& t : subset)
                    askScrollViewToBegin(t, event);
                std::erase_if(subset,
                              [](const auto& t) { return t->heldBack_ || t->ignoredByView_; });
            }
            if (subset.empty()) continue;
            switch (phase) {
            case TouchPhase::Began:
                // Marking the touches delivered lets their later phases pass the check above and
                // makes cancelTouchForView send a cancel.
                for (const auto& t : subset)
                    t->deliveredToView_ = true;
                v->touchesBegan(subset, event);
                break;
            case TouchPhase::Moved:
                v->touchesMoved(subset, event);
                break;
            case TouchPhase::Ended:
                v->touchesEnded(subset, event);
                break;
            default:
                v->touchesCancelled(subset, event);
                break;
            }
        }
    }

    // Lifted touches leave the screen and their recognisers.
    for (const auto& t : changed) {
        if (!t->isEnded()) continue;
        // Only a touch that ended, not one that was cancelled, becomes the last tap for
        // tapCountFor.
        if (t->phase() == TouchPhase::Ended) {
            lastTapLocation_ = t->rootLocation();
            lastTapEnd_ = t->timestamp();
            lastTapCount_ = t->tapCount();
        }
        // Clearing the pointer makes any pending delayed release ignore this touch.
        t->dispatcher_ = nullptr;
        active_.erase(t->identifier());
    }
    // Recognisers drop their finished touches and reset only after the views have seen the whole
    // batch.
    for (const auto& r : involved) {
        r->removeFinishedTouches();
        r->resetIfDone();
    }
}

void TouchDispatcher::cancelAll(double timestamp) {
    // Each active touch gets a Cancelled change at its current location and goes through dispatch
    // like host input. With no touches the list is empty and dispatch returns at once.
    std::vector<RawTouch> changes;
    for (const auto& [id, t] : active_) {
        changes.push_back(
            {id, TouchPhase::Cancelled, t->rootLocation(), timestamp, t->type(), t->majorRadius()});
    }
    dispatch(changes);
}

void TouchDispatcher::askScrollViewToBegin(const std::shared_ptr<Touch>& touch,
                                           const Event& event) {
    // A held-back touch is asked when it is released; an ignored one has already been refused.
    if (touch->heldBack_ || touch->ignoredByView_) return;
    ViewPtr v = touch->view();
    ScrollView* scroll = v ? enclosingScrollView(*v) : nullptr;
    if (!scroll) return;
    TouchSet touches;
    touches.push_back(touch);
    // A refusal marks the touch ignored, so its view never sees any of its phases.
    if (!scroll->touchesShouldBegin(touches, &event, *v)) touch->ignoredByView_ = true;
}

void TouchDispatcher::releaseHeldTouch(const std::shared_ptr<Touch>& touch, const Event& event) {
    // The release happens at most once; a touch cancelled for the view meanwhile loses its delayed
    // start without any call.
    if (!touch->heldBack_) return;
    touch->heldBack_ = false;
    if (touch->cancelledForView_) return;
    askScrollViewToBegin(touch, event);
    ViewPtr v = touch->view();
    if (!v || touch->ignoredByView_) return;
    touch->deliveredToView_ = true;
    v->touchesBegan({touch}, event);
}

void TouchDispatcher::cancelTouchForView(const std::shared_ptr<Touch>& touch) {
    // Repeat calls do nothing, and the view hears a cancel only if it saw the start. The touch
    // stays in active_ and with its recognisers.
    if (touch->cancelledForView_) return;
    touch->cancelledForView_ = true;
    if (!touch->deliveredToView_) return;
    ViewPtr v = touch->view();
    if (!v) return;
    TouchSet all;
    for (const auto& [id, t] : active_)
        all.push_back(t);
    const Event event(touch->timestamp(), all);
    v->touchesCancelled({touch}, event);
}

} // namespace ui
