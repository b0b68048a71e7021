/*
 * Turns touches into a gesture through a state machine. Subclasses call setState from their touch
 * callbacks, and a request to begin or recognise passes through tryToStart, which checks the
 * delegate, canBegin, any peer already in progress and any recogniser that must fail first. Each
 * check may fail the request or leave it pending. commit records the new state. On a start it
 * fails incompatible peers, cancels the view's touches and tells dependents. On failure or
 * cancellation it frees the dependents waiting on it, then calls the targets. Timers and resets
 * both rely on timerGeneration_, which is bumped to make older timer callbacks return early.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/Application.h"
#include "platform/ui/LoopTime.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace ui {

namespace {

// Drops weak references whose recogniser is gone, so the loops over peers_ and mustFail_ below see
// only live recognisers.
template <typename T> void pruneExpired(std::vector<std::weak_ptr<T>>& list) {
    std::erase_if(list, [](const std::weak_ptr<T>& w) { return w.expired(); });
}

} // namespace

GestureRecognizer::~GestureRecognizer() = default;

// Ids start at 1 and only grow, so a removed id is never handed out again: the first call returns
// 1 and the second returns 2.
GestureRecognizer::TargetId GestureRecognizer::addTarget(Action action) {
    const TargetId id = nextTarget_++;
    targets_.emplace_back(id, std::move(action));
    return id;
}

void GestureRecognizer::removeTarget(TargetId id) {
    // Removes every entry with this id; an unknown id changes nothing.
    std::erase_if(targets_, [id](const auto& t) { return t.first == id; });
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled) return;
    // This calls commit directly because setState returns at once when enabled_ is false, which it
    // already is here. Targets get the Cancelled call while touches_ still holds the touches.
    if (state_ == GestureState::Began || state_ == GestureState::Changed) {
        commit(GestureState::Cancelled);
    }
    touches_.clear();
    resetNow();
}

void GestureRecognizer::detachFromView() {
    // The cancellation runs before view_ is reset, so targets still see the view in their
    // Cancelled call.
    if (state_ == GestureState::Began || state_ == GestureState::Changed) {
        commit(GestureState::Cancelled);
    }
    view_.reset();
    touches_.clear();
    resetNow();
}

void GestureRecognizer::requireGestureRecognizerToFail(
    const std::shared_ptr<GestureRecognizer>& other) {
    // A null or self argument is ignored. Both sides hold only weak references, so neither keeps
    // the other alive, and calling twice with the same recogniser records it twice.
    if (!other || other.get() == this) return;
    mustFail_.push_back(other);
    other->dependents_.push_back(weak_from_this());
}

// This is the mean of the root locations, so touches at (0,0) and (10,20) give (5,10). With no
// touches it gives lastCentroid_.
gfx::Point GestureRecognizer::rootCentroid() const {
    if (touches_.empty()) return lastCentroid_;
    gfx::Point sum;
    for (const auto& t : touches_)
        sum += t->rootLocation();
    return sum / double(touches_.size());
}

gfx::Point GestureRecognizer::locationInView(const View* view) const {
    const gfx::Point root = rootCentroid();
    return view ? view->convertPointFromView(root, nullptr) : root;
}

gfx::Point GestureRecognizer::locationOfTouchInView(size_t index, const View* view) const {
    // An index past the last touch falls back to the centroid instead of failing.
    if (index >= touches_.size()) return locationInView(view);
    return touches_[index]->locationInView(view);
}

void GestureRecognizer::touchesBegan(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesMoved(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesEnded(const TouchSet&, const Event&) {}
// The default maps an outside cancellation to Cancelled for a gesture in progress and to Failed
// while it is still possible. It goes through setState, so a disabled recogniser ignores it.
void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    if (state_ == GestureState::Began || state_ == GestureState::Changed) {
        setState(GestureState::Cancelled);
    } else if (state_ == GestureState::Possible) {
        setState(GestureState::Failed);
    }
}

bool GestureRecognizer::acceptsNewTouches() const {
    return enabled_ && !isFinished() && !isWaiting();
}

// engaged_ marks that this recogniser has seen touches. tryToStart makes dependents wait on such a
// recogniser, and requiredRecognized and resetNow act on it.
void GestureRecognizer::addTouch(const std::shared_ptr<Touch>& touch) {
    touches_.push_back(touch);
    engaged_ = true;
    lastCentroid_ = rootCentroid();
}

void GestureRecognizer::removeFinishedTouches() {
    if (touches_.empty()) return;
    // The centroid is saved before the ended touches are removed, so once every touch has lifted
    // locationInView still reports where they were.
    lastCentroid_ = rootCentroid();
    std::erase_if(touches_, [](const auto& t) { return t->isEnded(); });
}

void GestureRecognizer::addPeer(const std::shared_ptr<GestureRecognizer>& peer) {
    // Self and duplicates are skipped. An expired entry never equals a live peer, so it does not
    // block adding that peer again.
    if (peer.get() == this) return;
    for (const auto& w : peers_) {
        if (w.lock() == peer) return;
    }
    peers_.push_back(peer);
}

// Either delegate may allow the pair. This recogniser's delegate is asked first, then the other's
// with the arguments swapped, and with no delegates the answer is false.
bool GestureRecognizer::simultaneousWith(GestureRecognizer& other) {
    auto mine = delegate();
    if (mine &&
        mine->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(*this, other))
        return true;
    auto theirs = other.delegate();
    return theirs && theirs->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
                         other, *this);
}

void GestureRecognizer::setState(GestureState state) {
    // While disabled, every request is ignored. Began or Ended from Possible go through the
    // checks. Ended also ends a gesture in progress, and Began asked again later is dropped.
    // Cancelled while still possible becomes Failed, and Failed counts only from Possible.
    if (!enabled_) return;
    switch (state) {
    case GestureState::Possible:
        resetNow();
        return;
    case GestureState::Began:
    case GestureState::Ended:
        if (state_ == GestureState::Possible) {
            tryToStart(state);
            return;
        }
        if (state == GestureState::Ended &&
            (state_ == GestureState::Began || state_ == GestureState::Changed)) {
            commit(state);
        }
        return;
    case GestureState::Changed:
        if (state_ == GestureState::Began || state_ == GestureState::Changed) commit(state);
        return;
    case GestureState::Cancelled:
        if (state_ == GestureState::Began || state_ == GestureState::Changed)
            commit(state);
        else if (state_ == GestureState::Possible)
            commit(GestureState::Failed);
        return;
    case GestureState::Failed:
        if (state_ == GestureState::Possible) commit(GestureState::Failed);
        return;
    }
}

void GestureRecognizer::tryToStart(GestureState target) {
    // Any earlier wait is cleared, so a retry from requiredFailed starts clean.
    pending_.reset();
    if (auto d = delegate(); d && !d->gestureRecognizerShouldBegin(*this)) {
        commit(GestureState::Failed);
        return;
    }
    if (!canBegin()) {
        commit(GestureState::Failed);
        return;
    }
    // Another recogniser already owns these touches.
    pruneExpired(peers_);
    for (const auto& w : peers_) {
        auto peer = w.lock();
        if (!peer || peer.get() == this) continue;
        // A peer that has begun and will not share the touches makes this recogniser fail.
        const bool active =
            peer->state_ == GestureState::Began || peer->state_ == GestureState::Changed;
        if (active && !simultaneousWith(*peer)) {
            commit(GestureState::Failed);
            return;
        }
    }
    // Recognisers that must fail first.
    pruneExpired(mustFail_);
    for (const auto& w : mustFail_) {
        auto other = w.lock();
        if (!other) continue;
        // A required recogniser that has begun or recognised makes this one fail. One that is
        // failed or cancelled, or still possible without touches, does not hold it back.
        if (other->state_ == GestureState::Began || other->state_ == GestureState::Changed ||
            other->state_ == GestureState::Ended) {
            commit(GestureState::Failed);
            return;
        }
        if (other->state_ == GestureState::Possible && other->engaged_) {
            pending_ = target; // wait for it to fail or recognise
            return;
        }
    }
    commit(target);
}

void GestureRecognizer::commit(GestureState state) {
    // The strong reference keeps this recogniser alive while actions and peers' callbacks run,
    // since those may drop its last owner.
    auto keep = shared_from_this();
    // This is worked out before state_ changes: only a move from Possible to Began or Ended counts
    // as a start.
    const bool starting = state_ == GestureState::Possible &&
                          (state == GestureState::Began || state == GestureState::Ended);
    state_ = state;
    if (starting) {
        // Recognising prevents every other recogniser of these touches that
        // may not recognise alongside this one.
        pruneExpired(peers_);
        const auto peers = peers_; // failing a peer may run other recognisers
        for (const auto& w : peers) {
            auto peer = w.lock();
            if (!peer || peer->state_ != GestureState::Possible) continue;
            if (simultaneousWith(*peer)) continue;
            // Clearing the peer's wait stops it from starting later when something it waits on
            // fails. resetIfDone returns it to Possible if it has no touches left.
            peer->pending_.reset();
            peer->commit(GestureState::Failed);
            peer->resetIfDone();
        }
        if (cancelsTouches_) {
            for (const auto& t : touches_) {
                if (t->dispatcher_) t->dispatcher_->cancelTouchForView(t);
            }
        }
        // The loop runs over a copy because the callbacks run other recognisers, which may add to
        // this list.
        const auto dependents = dependents_;
        for (const auto& w : dependents) {
            if (auto d = w.lock()) d->requiredRecognized();
        }
    }
    if (state == GestureState::Failed || state == GestureState::Cancelled) {
        cancelTimer();
        pending_.reset();
        const auto dependents = dependents_;
        for (const auto& w : dependents) {
            if (auto d = w.lock()) d->requiredFailed();
        }
    }
    // Targets hear every state except Failed. For Ended the timer is stopped only after they have
    // been called.
    if (state != GestureState::Failed) sendActions();
    if (state == GestureState::Ended) cancelTimer();
}

void GestureRecognizer::sendActions() {
    // The loop runs over a copy, so an action may add or remove targets. A target removed during
    // the loop is still called this round.
    const auto targets = targets_;
    for (const auto& [id, action] : targets) {
        if (action) action(*this);
    }
}

void GestureRecognizer::requiredFailed() {
    // This does nothing unless the recogniser is waiting. The stored target is tried again, and
    // another required recogniser still engaged simply makes it wait again.
    if (!pending_) return;
    const GestureState target = *pending_;
    tryToStart(target);
    resetIfDone();
}

void GestureRecognizer::requiredRecognized() {
    // Only a recogniser that is still possible and has touches fails here; an idle one is left as
    // it is.
    if (state_ != GestureState::Possible || !engaged_) return;
    pending_.reset();
    commit(GestureState::Failed);
    resetIfDone();
}

void GestureRecognizer::resetIfDone() {
    // A recognised gesture whose fingers are still down stays finished and takes no new touches
    // until they lift.
    if (isFinished() && touches_.empty()) resetNow();
}

void GestureRecognizer::resetNow() {
    const bool wasEngaged = engaged_;
    // This is worked out before state_ is overwritten, since it needs the old state.
    const bool failedWithoutNotice = state_ == GestureState::Possible && wasEngaged;
    state_ = GestureState::Possible;
    pending_.reset();
    engaged_ = false;
    touches_.clear();
    // Peers are forgotten, so the next gesture gathers its own.
    peers_.clear();
    cancelTimer();
    reset();
    // A recogniser that gave up silently still frees the ones waiting on it.
    if (failedWithoutNotice) {
        const auto dependents = dependents_;
        for (const auto& w : dependents) {
            if (auto d = w.lock()) d->requiredFailed();
        }
    }
}

void GestureRecognizer::startTimer(double delay, std::function<void()> work) {
    // Each start or cancelTimer bumps the generation. A callback from start 1 that runs after a
    // cancel sees 2 and returns.
    const uint64_t generation = ++timerGeneration_;
    std::weak_ptr<GestureRecognizer> weakSelf = weak_from_this();
    loop::after(delay, [weakSelf, generation, work = std::move(work)] {
        auto self = weakSelf.lock();
        if (!self || self->timerGeneration_ != generation) return;
        // Touches that changed before this time may still wait in the
        // host's queue (the run loop was busy): they are heard first, and
        // may settle the gesture (or reset it) before the clock does.
        Application::shared().readWaitingInput();
        // The generation is checked again because reading the waiting input may have reset the
        // recogniser or restarted its timer.
        if (self->timerGeneration_ != generation) return;
        work();
        self->resetIfDone();
    });
}

} // namespace ui
