#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/ui/Event.h"
#include "platform/ui/Forward.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };
// A discrete gesture (a tap, a swipe) goes straight to this state.
inline constexpr GestureState GestureRecognized = GestureState::Ended;

// Optional answers a recogniser asks of its delegate; the defaults allow
// everything but recognising together with another recogniser.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) {
        return true;
    }
    virtual bool
    gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&,
                                                                        GestureRecognizer&) {
        return false;
    }
};

// Watches the touches of its view (and of the view's subviews) before the
// view sees them, and turns them into a gesture through a state machine:
// possible, then began / changed / ended (continuous gestures) or recognised
// (discrete ones), or failed / cancelled. Targets are called at began,
// changed, ended (recognised) and cancelled.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;
    using TargetId = uint64_t;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action) { addTarget(std::move(action)); }
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    TargetId addTarget(Action action);
    void removeTarget(TargetId id);
    void removeAllTargets() { targets_.clear(); }

    [[nodiscard]] GestureState state() const { return state_; }
    [[nodiscard]] ViewPtr view() const { return view_.lock(); }
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    // Disabling cancels a gesture in progress and ignores touches until
    // enabled again.
    void setEnabled(bool enabled);
    [[nodiscard]] bool cancelsTouchesInView() const { return cancelsTouches_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouches_ = cancels; }
    [[nodiscard]] std::shared_ptr<GestureRecognizerDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // This recogniser recognises only once `other` has failed, and fails when
    // `other` recognises.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    // The centroid of the touches followed (or of the last ones, once they
    // have lifted), in a view's coordinates; null gives the root's.
    [[nodiscard]] gfx::Point locationInView(const View* view) const;
    [[nodiscard]] gfx::Point locationOfTouchInView(size_t index, const View* view) const;
    [[nodiscard]] size_t numberOfTouches() const { return touches_.size(); }
    [[nodiscard]] const TouchSet& touches() const { return touches_; }

    // Subclasses follow touches here; the touches are already in touches().
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
    // Back to the possible state after a gesture, ready for the next.
    virtual void reset() {}

protected:
    // Asked before the recogniser begins or recognises, after its delegate:
    // a subclass may refuse (the recogniser then fails).
    [[nodiscard]] virtual bool canBegin() { return true; }
    // Moves the state machine; a move to began or recognised may be refused
    // (the delegate, a recogniser that must fail first, one that already
    // holds the touches) and then leaves the recogniser failed or waiting.
    void setState(GestureState state);
    // Runs work after a delay on the run loop's clock unless the recogniser
    // has been reset (or the timer restarted) meanwhile, including by the
    // input still waiting in the host's queue, which is read first.
    void startTimer(double delay, std::function<void()> work);
    void cancelTimer() { ++timerGeneration_; }
    // The centroid of the followed touches in root coordinates.
    [[nodiscard]] gfx::Point rootCentroid() const;

private:
    friend class TouchDispatcher;
    friend class View;

    void attachToView(std::weak_ptr<View> view) { view_ = std::move(view); }
    // Off its view: a gesture in progress is cancelled and the touches let go.
    void detachFromView();
    // Whether a new touch may join: enabled, not finished, not waiting.
    [[nodiscard]] bool acceptsNewTouches() const;
    [[nodiscard]] bool isFinished() const {
        return state_ == GestureState::Ended || state_ == GestureState::Cancelled ||
               state_ == GestureState::Failed;
    }
    [[nodiscard]] bool isWaiting() const { return pending_.has_value(); }
    [[nodiscard]] bool isEngaged() const { return engaged_; }
    void addTouch(const std::shared_ptr<Touch>& touch);
    void removeFinishedTouches();
    void addPeer(const std::shared_ptr<GestureRecognizer>& peer);
    [[nodiscard]] bool simultaneousWith(GestureRecognizer& other);
    void tryToStart(GestureState target);
    void commit(GestureState state);
    void sendActions();
    void requiredFailed();
    void requiredRecognized();
    void resetIfDone();
    void resetNow();

    GestureState state_ = GestureState::Possible;
    std::weak_ptr<View> view_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<std::pair<TargetId, Action>> targets_;
    TargetId nextTarget_ = 1;
    bool enabled_ = true;
    bool cancelsTouches_ = true;
    bool engaged_ = false;
    std::optional<GestureState> pending_;
    TouchSet touches_;
    gfx::Point lastCentroid_;
    std::vector<std::weak_ptr<GestureRecognizer>> peers_;
    std::vector<std::weak_ptr<GestureRecognizer>> mustFail_;
    std::vector<std::weak_ptr<GestureRecognizer>> dependents_;
    uint64_t timerGeneration_ = 0;
};

} // namespace ui
