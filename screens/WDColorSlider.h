#pragma once

// A horizontal slider for one component of a colour. Its track shows the
// colours the component runs through for the present colour (modes as in
// ColorTrackShading.h; mode 0 is a hue picture) and a colour indicator
// marks the value. The owner gives it the colour, listens to touch down,
// drag inside and drag outside (mask 13; touch up inside and outside end an
// adjustment) and reads floatValue(), which runs from 0 at the left to 1 at
// the right whether or not the track is reversed.
//
// Made with create(), which adds the indicator.

#include "screens/ColorTrackShading.h"

#include "platform/gfx/Image.h"
#include "platform/ui/Control.h"

#include <memory>
#include <optional>

class WDColor;
class WDColorIndicator;

class WDColorSlider : public ui::Control {
public:
    // The usable track leaves this much at the left and the right.
    static constexpr double kTrackInset = 10;
    // Touches this far outside the bounds still count as on the slider.
    static constexpr double kTouchMargin = 10;
    static constexpr double kCornerRadius = 8;
    static constexpr int kCheckerSize = 8;
    static constexpr double kBorderLeftCap = 16;
    static constexpr const char* kBorderImageName = "slider_border.png";

    explicit WDColorSlider(const gfx::Rect& frame);
    static std::shared_ptr<WDColorSlider> create(const gfx::Rect& frame);

    [[nodiscard]] int mode() const { return mode_; }
    // Mode 6 turns the indicator's alpha mode on; any other off.
    void setMode(int mode);
    [[nodiscard]] float floatValue() const { return value_; }
    [[nodiscard]] const std::shared_ptr<WDColor>& color() const { return color_; }
    // Takes the mode's component as the value and places the indicator;
    // sends no control event. Alpha alone never changes the track.
    void setColor(std::shared_ptr<WDColor> color);
    [[nodiscard]] bool reversed() const { return reversed_; }
    // The track's ramp runs from the right (the hue picture never turns).
    void setReversed(bool reversed);
    [[nodiscard]] const std::shared_ptr<WDColorIndicator>& indicator() const { return indicator_; }

    // How often the track shading was built (tests).
    [[nodiscard]] int shadingBuildCount() const { return shadingBuilds_; }
    [[nodiscard]] bool hasCachedShading() const { return shading_.has_value(); }

    // The frame of the track, stretched from the bundle picture, shared by
    // every slider: rebuilt whenever a slider of another size asks.
    [[nodiscard]] static gfx::ImagePtr borderImage(gfx::Size size);

    void setFrame(const gfx::Rect& frame) override;
    void setBounds(const gfx::Rect& bounds) override;
    [[nodiscard]] bool pointInside(gfx::Point point, const ui::Event* event) const override;
    bool beginTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) override;
    bool continueTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    [[nodiscard]] gfx::Rect usableTrack() const;
    [[nodiscard]] float computeValue(gfx::Point point) const;
    [[nodiscard]] double indicatorCenterX() const;
    void positionIndicator();
    void trackTouch(const ui::Touch& touch);
    void dropShadingUnlessHue();
    void sizeMayHaveChanged(gfx::Size before);
    [[nodiscard]] const gfx::Image& hueImage();

    int mode_ = 0;
    float value_ = 0;
    bool reversed_ = false;
    std::shared_ptr<WDColor> color_;
    std::shared_ptr<WDColorIndicator> indicator_;
    std::optional<ColorTrackShading> shading_;
    int shadingBuilds_ = 0;
    gfx::ImagePtr hueImage_;
};
