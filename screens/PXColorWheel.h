#pragma once

// The hue strip of the compact colour picker: a straight bar painted with
// the hue spectrum, upright when the frame is taller than wide (hue 0 at
// the top) and lying otherwise (hue 0 at the left), with an indicator at
// the chosen hue. The owner listens to touch down, drag inside and drag
// outside (mask 13) and reads hue().
//
// Made with create(), which builds the picture and the indicator.

#include "platform/ui/Control.h"

#include <memory>

class WDColor;
class WDColorIndicator;
namespace ui {
class ImageView;
}

class PXColorWheel : public ui::Control {
public:
    // The picture leaves this much on every side.
    static constexpr double kPictureInset = 12;
    static constexpr double kIndicatorSide = 24;
    static constexpr const char* kImageName = "color_wheel_horiz.png";

    explicit PXColorWheel(const gfx::Rect& frame);
    static std::shared_ptr<PXColorWheel> create(const gfx::Rect& frame);

    [[nodiscard]] bool isVertical() const { return vertical_; }
    [[nodiscard]] float hue() const { return hue_; }
    // Moves the indicator and gives it the pure hue.
    void setHue(float hue);
    [[nodiscard]] const std::shared_ptr<WDColor>& color() const { return color_; }
    // Takes the colour's hue (0 for none).
    void setColor(std::shared_ptr<WDColor> color);

    [[nodiscard]] gfx::Point centerForHue(float hue) const;
    [[nodiscard]] float hueForPoint(gfx::Point point) const;
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    [[nodiscard]] const std::shared_ptr<WDColorIndicator>& indicator() const { return indicator_; }

    bool beginTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) override;
    bool continueTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) override;

private:
    void trackTouch(const ui::Touch& touch);

    bool vertical_ = false;
    float hue_ = 0;
    std::shared_ptr<WDColor> color_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<WDColorIndicator> indicator_;
};
