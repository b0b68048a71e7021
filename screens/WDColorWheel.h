#pragma once

// The hue ring of the full colour pickers: a ring painted with the hue
// circle on which the user drags a marker. Hue 0 lies to the right of the
// centre and grows counter-clockwise on the screen. The owner listens to
// touch down, drag inside and drag outside (the value is already updated
// when they go out) and reads hue() or color().
//
// Made with create(), which sets the ring up once from its frame: the
// radius stays what it was then.

#include "platform/ui/Control.h"

#include <memory>

class WDColor;
class WDColorIndicator;

class WDColorWheel : public ui::Control {
public:
    static constexpr int kWheelWidth = 35;
    static constexpr double kIndicatorSide = 24;
    static constexpr const char* kImageName = "color_wheel.png";

    explicit WDColorWheel(const gfx::Rect& frame);
    static std::shared_ptr<WDColorWheel> create(const gfx::Rect& frame);

    // Half the frame's smaller side at set-up, rounded down.
    [[nodiscard]] int radius() const { return radius_; }
    [[nodiscard]] int wheelWidth() const { return kWheelWidth; }
    // The hue of the direction from the centre to the value point, in [0, 1).
    [[nodiscard]] float hue() const;
    // The last colour given, with hue(), and alpha 1.
    [[nodiscard]] std::shared_ptr<WDColor> color() const;
    // Moves the marker to the colour's hue; sends no control event.
    void setColor(std::shared_ptr<WDColor> color);
    // The point of the ring's middle line in the direction of `point` (the
    // centre itself for the centre).
    [[nodiscard]] gfx::Point hueConstrainPoint(gfx::Point point) const;
    [[nodiscard]] gfx::Point valuePoint() const { return value_; }
    [[nodiscard]] const std::shared_ptr<WDColorIndicator>& indicator() const { return indicator_; }

    // A touch starts only inside the outer circle.
    bool beginTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) override;
    bool continueTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    [[nodiscard]] gfx::Point centre() const;
    void moveValueTo(gfx::Point point);

    int radius_ = 0;
    gfx::Point value_;
    std::shared_ptr<WDColor> color_;
    std::shared_ptr<WDColorIndicator> indicator_;
};
