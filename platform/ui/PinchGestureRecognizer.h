#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Two fingers moving apart or together: the scale is their distance over
// the distance when they went down.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    [[nodiscard]] double scale() const { return scale_; }
    void setScale(double scale);
    // Scale per second.
    [[nodiscard]] double velocity() const { return velocity_; }

    static constexpr double kHysteresis = 8;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    [[nodiscard]] double spread() const;

    double startSpread_ = 0;
    double scale_ = 1;
    double velocity_ = 0;
    double lastTime_ = 0;
};

} // namespace ui
