#pragma once

// The horizontal slider of the brush panel: a white thumb on a track that
// maps its position to a value between a minimum and a maximum, maximum at
// the left when reversed. The track is drawn by mode: the colour tracks of the
// colour sliders (modes 0 to 9; mode 6 over a checkerboard) or, in mode 10, a
// stroke in the paint colour tapering from the maximum end to the minimum
// end. A grey veil covers it while it is disabled.

#include "screens/ColorTrackShading.h"

#include "platform/ui/Control.h"

#include <memory>
#include <optional>

class WDColor;

class PXSlider : public ui::Control {
public:
    static constexpr double kThumbWidth = 12;
    // The track's usable part leaves this much at either end.
    static constexpr double kTrackInset = 6;
    // The track mode that draws the brush-size stroke.
    static constexpr int kSizeMode = 10;

    explicit PXSlider(const gfx::Rect& frame);
    // With its thumb and veil; the thumb stands at the right end.
    static std::shared_ptr<PXSlider> create(const gfx::Rect& frame);

    // minimum + (maximum − minimum) × the position, counted from the right
    // end when reversed. Not clamped to the range.
    [[nodiscard]] float value() const;
    // Moves the thumb. Equal limits put it at the left end (logged).
    void setValue(float value);
    [[nodiscard]] float minimumValue() const { return minimumValue_; }
    [[nodiscard]] float maximumValue() const { return maximumValue_; }
    // Stored only: the owner sets the value again afterwards.
    void setMinimumValue(float minimum) { minimumValue_ = minimum; }
    void setMaximumValue(float maximum) { maximumValue_ = maximum; }

    void setEnabled(bool enabled) override;

    [[nodiscard]] int mode() const { return mode_; }
    void setMode(int mode);
    [[nodiscard]] const std::shared_ptr<WDColor>& color() const { return color_; }
    // Modes 0 to 9 also move the thumb to the colour's component.
    void setColor(std::shared_ptr<WDColor> color);
    [[nodiscard]] bool reversed() const { return reversed_; }
    // Stored only: the next mode or colour change redraws.
    void setReversed(bool reversed) { reversed_ = reversed; }

    // Where the thumb stands, 0 at the left end of the track, 1 at the right.
    [[nodiscard]] float position() const { return t_; }
    [[nodiscard]] const ui::ViewPtr& thumb() const { return thumb_; }
    [[nodiscard]] const ui::ViewPtr& veil() const { return veil_; }
    [[nodiscard]] bool hasCachedShading() const { return shading_.has_value(); }

    bool beginTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) override;
    bool continueTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) override;
    void setFrame(const gfx::Rect& frame) override;
    void setBounds(const gfx::Rect& bounds) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void buildSubviews();
    [[nodiscard]] gfx::Rect usableTrack() const;
    [[nodiscard]] float computetouchValue(gfx::Point point) const;
    [[nodiscard]] double indicatorCenterX() const;
    void positionIndicator();
    void trackTouch(const ui::Touch& touch);
    void dropShadingUnlessHue();
    void drawSizeStroke(gfx::Context& context, double w, double h) const;
    void drawShading(gfx::Context& context);

    float t_ = 1;
    float minimumValue_ = 0;
    float maximumValue_ = 1;
    bool reversed_ = false;
    int mode_ = 0;
    std::shared_ptr<WDColor> color_;
    ui::ViewPtr thumb_;
    ui::ViewPtr veil_;
    std::optional<ColorTrackShading> shading_;
};
