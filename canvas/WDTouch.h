/*
 * Wraps a platform touch with the point and time it started in a chosen view, the slop limits that
 * later movement and elapsed time are judged against, and flags the canvas sets for the gesture's
 * role. The begin values come from creation or reset(). The last values are refreshed by the slop
 * queries, update() and currentPoint(), while the remaining accessors forward to the platform
 * touch.
 */
#pragma once

// What the canvas remembers about one touch of the current gesture: where
// and when it came down, and the part it plays (painting, zooming).

#include "platform/gfx/Geometry.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

#include <memory>

class WDTouch {
public:
    // Distance, in the view's coordinates, beyond which isTouchOutOfSlop reports true.
    static constexpr double kTouchSlop = 20.0;
    // Elapsed time, in the units of the touch timestamps, beyond which isTimeOutOfSlop reports
    // true.
    static constexpr double kTimeSlop = 0.2;
    // A touch whose major radius is below this counts as a fingertip.
    static constexpr double kFingertipRadius = 80;

    // Measured in `view`, or in the touch's own view when none is given.
    static std::shared_ptr<WDTouch> touch(std::shared_ptr<ui::Touch> touch,
                                          const std::shared_ptr<ui::View>& view = nullptr);

    [[nodiscard]] const std::shared_ptr<ui::Touch>& uiTouch() const { return touch_; }
    [[nodiscard]] std::shared_ptr<ui::View> view() const { return view_.lock(); }

    [[nodiscard]] bool isPencil() const { return touch_->type() == ui::TouchType::Pencil; }
    [[nodiscard]] bool isFingertip() const { return isFingertipWithRadius(kFingertipRadius); }
    [[nodiscard]] bool isFingertipWithRadius(double radius) const {
        // Strict comparison: a radius equal to the limit is not a fingertip.
        return touch_->majorRadius() < radius;
    }
    // Each of these stores the current location or time first.
    bool isTouchOutOfSlop();
    bool isMoved();
    bool isTimeOutOfSlop();
    void reset();
    void update();
    // Returns the same stored value as beginPoint().
    [[nodiscard]] gfx::Point downPoint() const { return beginPoint_; }
    gfx::Point currentPoint();

    [[nodiscard]] ui::TouchPhase phase() const { return touch_->phase(); }
    [[nodiscard]] ui::TouchType type() const { return touch_->type(); }
    [[nodiscard]] gfx::Point locationInView(const ui::View* view) const {
        return touch_->locationInView(view);
    }
    [[nodiscard]] gfx::Point previousLocationInView(const ui::View* view) const {
        return touch_->previousLocationInView(view);
    }

    [[nodiscard]] double beginTimestamp() const { return beginTimestamp_; }
    [[nodiscard]] double lastTimestamp() const { return lastTimestamp_; }
    [[nodiscard]] double touchSlop() const { return touchSlop_; }
    [[nodiscard]] double timeSlop() const { return timeSlop_; }
    [[nodiscard]] gfx::Point beginPoint() const { return beginPoint_; }
    [[nodiscard]] gfx::Point lastPoint() const { return lastPoint_; }

    // Public fields set by callers. No method of this class reads or writes them.
    bool painting = false;
    bool zooming = false;
    bool selected = false;
    bool hasBegined = false;
    gfx::Point beginedConvertPoint;

private:
    [[nodiscard]] gfx::Point location() const;

    // The view is weak so the record does not keep it alive. touch_ must be non-null, since every
    // query dereferences it.
    std::weak_ptr<ui::View> view_;
    std::shared_ptr<ui::Touch> touch_;
    double beginTimestamp_ = 0;
    double lastTimestamp_ = 0;
    // Per-record copies of the constants. Nothing here changes them after construction.
    double touchSlop_ = kTouchSlop;
    double timeSlop_ = kTimeSlop;
    gfx::Point beginPoint_;
    gfx::Point lastPoint_;
};
