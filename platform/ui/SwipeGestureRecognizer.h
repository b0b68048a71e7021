/*
 * Declares swipe directions as bit flags that combine into a single mask, and the recognizer's
 * settings: the mask of allowed directions, the number of touches required, and fixed distance and
 * time limits. The start centroid and time are recorded in touchesBegan and compared against on
 * every move.
 */
#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

enum SwipeDirection : unsigned {
    SwipeDirectionRight = 1 << 0,
    SwipeDirectionLeft = 1 << 1,
    SwipeDirectionUp = 1 << 2,
    SwipeDirectionDown = 1 << 3,
};

// A discrete, quick stroke of the fingers in one of the allowed directions.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    [[nodiscard]] unsigned direction() const { return direction_; }
    // A mask of SwipeDirection bits, for example Left | Right; by default only Right is allowed.
    void setDirection(unsigned direction) { direction_ = direction; }
    [[nodiscard]] size_t numberOfTouchesRequired() const { return touchesRequired_; }
    // Zero is raised to one.
    void setNumberOfTouchesRequired(size_t n) { touchesRequired_ = n < 1 ? 1 : n; }

    // Travel of the touches' centroid, in points.
    static constexpr double kMinimumDistance = 50;
    // In seconds, measured between event timestamps.
    static constexpr double kMaximumDuration = 0.5;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    unsigned direction_ = SwipeDirectionRight;
    size_t touchesRequired_ = 1;
    gfx::Point start_;
    double startTime_ = 0;
};

} // namespace ui
