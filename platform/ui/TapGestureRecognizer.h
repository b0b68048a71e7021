#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <map>

namespace ui {

// A discrete gesture: a number of taps, each with a number of fingers, the
// taps following each other closely in time and place.
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    [[nodiscard]] int numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(int taps) { taps_ = taps < 1 ? 1 : taps; }
    [[nodiscard]] int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int n) { touchesRequired_ = n < 1 ? 1 : n; }

    // How far a finger may move during a tap, and how long the next tap may
    // take to begin after the last lifted.
    static constexpr double kAllowableMovement = 10;
    static constexpr double kMaximumTapInterval = 0.35;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    int taps_ = 1;
    int touchesRequired_ = 1;
    int tapsDone_ = 0;
    size_t mostTouches_ = 0;
    std::optional<gfx::Point> firstTapLocation_;
    std::map<const Touch*, gfx::Point> starts_;
};

} // namespace ui
