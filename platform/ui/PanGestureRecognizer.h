#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <climits>
#include <deque>

namespace ui {

// A continuous drag of one or more fingers: begins once the fingers' centroid
// has moved far enough, reports the translation since the start and the
// velocity, ends when the fingers lift.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    [[nodiscard]] size_t minimumNumberOfTouches() const { return minTouches_; }
    void setMinimumNumberOfTouches(size_t n) { minTouches_ = n < 1 ? 1 : n; }
    [[nodiscard]] size_t maximumNumberOfTouches() const { return maxTouches_; }
    void setMaximumNumberOfTouches(size_t n) { maxTouches_ = n; }

    // In a view's coordinates (null: the root's), as a vector.
    [[nodiscard]] gfx::Point translationInView(const View* view) const;
    void setTranslation(gfx::Point translation, const View* view);
    // Points per second over the last moves.
    [[nodiscard]] gfx::Point velocityInView(const View* view) const;

    static constexpr double kHysteresis = 10;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    void rebase(gfx::Point oldCentroid);
    void sample(double time);

    size_t minTouches_ = 1;
    size_t maxTouches_ = UINT_MAX;
    gfx::Point start_;   // root centroid that translation is measured from
    gfx::Point current_; // root centroid now
    std::deque<std::pair<double, gfx::Point>> samples_;
};

} // namespace ui
