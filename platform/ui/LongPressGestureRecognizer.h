#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <map>

namespace ui {

// A continuous gesture: fingers held still for a minimum time begin it;
// moving them then changes it, lifting them ends it.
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
    void reset() override { starts_.clear(); }

private:
    double minimumDuration_ = 0.5;
    int touchesRequired_ = 1;
    double allowableMovement_ = 10;
    std::map<const Touch*, gfx::Point> starts_;
};

} // namespace ui
