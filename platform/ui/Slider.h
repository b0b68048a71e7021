#pragma once

#include "platform/ui/Control.h"

namespace ui {

// A value between a minimum and a maximum chosen by dragging a thumb along
// a horizontal track. Touches are read in the slider's own coordinates,
// so a slider turned by a transform tracks along its own axis.
class Slider : public Control {
public:
    // The thumb's diameter in points.
    static constexpr double kThumbSize = 28;

    explicit Slider(const gfx::Rect& frame = {});

    [[nodiscard]] double value() const { return value_; }
    // Clamped to the range; sends no event.
    void setValue(double value);
    [[nodiscard]] double minimumValue() const { return minimum_; }
    void setMinimumValue(double minimum);
    [[nodiscard]] double maximumValue() const { return maximum_; }
    void setMaximumValue(double maximum);
    // Continuous sliders report every change while dragged; others report
    // once when the touch lifts.
    [[nodiscard]] bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }

    [[nodiscard]] const Colour& minimumTrackTintColour() const { return minimumTint_; }
    void setMinimumTrackTintColour(const Colour& colour);
    [[nodiscard]] const Colour& maximumTrackTintColour() const { return maximumTint_; }
    void setMaximumTrackTintColour(const Colour& colour);
    [[nodiscard]] const Colour& thumbTintColour() const { return thumbTint_; }
    void setThumbTintColour(const Colour& colour);

    // Where the thumb and the track are drawn for the present value.
    [[nodiscard]] gfx::Rect thumbRect() const;
    [[nodiscard]] gfx::Rect trackRect() const;

    bool beginTrackingWithTouch(const Touch& touch, const Event* event) override;
    bool continueTrackingWithTouch(const Touch& touch, const Event* event) override;
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    [[nodiscard]] double valueForThumbCentre(double x) const;
    void clampValue();

    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 1;
    bool continuous_ = true;
    double grabOffset_ = 0;
    bool changedWhileTracking_ = false;
    Colour minimumTint_{0, 0.478, 1, 1};
    Colour maximumTint_{0.71, 0.71, 0.71, 1};
    Colour thumbTint_ = Colour::white();
};

} // namespace ui
