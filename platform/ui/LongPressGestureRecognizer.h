#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <map>
#include <optional>

namespace ui {

// A continuous gesture: fingers held still for a minimum time begin it;
// moving them then changes it, lifting them ends it. Held still means by
// the touches' own times, not by when they are handled: a move made before
// the time is up fails the press even when it is heard later, and a move or
// lift made after it finds the press begun.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    [[nodiscard]] double minimumPressDuration() const { return minimumDuration_; }
    void setMinimumPressDuration(double seconds) { minimumDuration_ = seconds; }
    [[nodiscard]] int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int n) { touchesRequired_ = n < 1 ? 1 : n; }
    [[nodiscard]] double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override {
        starts_.clear();
        heldUntil_.reset();
    }

private:
    // Whether the press has lasted its time by the latest of these touches.
    [[nodiscard]] bool heldUntilTimeBy(const TouchSet& touches) const;

    double minimumDuration_ = 0.5;
    int touchesRequired_ = 1;
    double allowableMovement_ = 10;
    std::map<const Touch*, gfx::Point> starts_;
    // When the press has lasted its time, on the touches' clock; none until
    // the required fingers are down.
    std::optional<double> heldUntil_;
};

} // namespace ui
