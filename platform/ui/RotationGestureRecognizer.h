#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Two fingers turning: the rotation in radians (clockwise on screen is
// positive, y pointing down) since they went down.
class RotationGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    [[nodiscard]] double rotation() const { return rotation_; }
    void setRotation(double radians);
    // Radians per second.
    [[nodiscard]] double velocity() const { return velocity_; }

    static constexpr double kHysteresis = 0.07;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    [[nodiscard]] double angle() const;

    double startAngle_ = 0;
    double rotation_ = 0;
    double velocity_ = 0;
    double lastTime_ = 0;
};

} // namespace ui
