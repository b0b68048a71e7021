#pragma once

// The brush-size slider of the older bars: a capsule track and a capsule
// thumb showing the value. The track maps to the value exponentially (base
// 9), so small sizes get most of the track. While the thumb is dragged a
// size bubble previews the current brush's stamp. The value goes out once,
// as value-changed, when the drag or tap ends.

#include "platform/ui/Control.h"

#include <memory>

class WDBrushSizeOverlay;
namespace ui {
class Label;
}

class WDBarSlider : public ui::Control {
public:
    static constexpr double kLn9 = 2.1972245773362196;

    // Made through create, which puts the label on the thumb.
    explicit WDBarSlider(const gfx::Rect& frame = {});
    static std::shared_ptr<WDBarSlider> create(const gfx::Rect& frame);

    [[nodiscard]] float minimumValue() const { return minimumValue_; }
    void setMinimumValue(float value) { minimumValue_ = value; }
    [[nodiscard]] float maximumValue() const { return maximumValue_; }
    void setMaximumValue(float value) { maximumValue_ = value; }
    [[nodiscard]] float value() const { return value_; }
    // Clamped to the bounds; shows the whole number on the thumb. Sends
    // nothing.
    void setValue(float value);
    [[nodiscard]] unsigned thumbSize() const { return thumbSize_; }
    void setThumbSize(unsigned size) { thumbSize_ = size; }
    [[nodiscard]] float offset() const { return offset_; }
    [[nodiscard]] bool moved() const { return moved_; }
    [[nodiscard]] const std::shared_ptr<ui::Label>& label() const { return label_; }
    [[nodiscard]] const ui::ViewPtr& parentViewForOverlay() const { return parentViewForOverlay_; }
    void setParentViewForOverlay(ui::ViewPtr view) { parentViewForOverlay_ = std::move(view); }
    [[nodiscard]] const std::shared_ptr<WDBrushSizeOverlay>& overlay() const { return overlay_; }

    // The thumb's place along the track, 0 to 1.
    [[nodiscard]] float percentage() const;
    // The value for a horizontal position in the slider.
    void computeValue(gfx::Point point);
    [[nodiscard]] gfx::Rect thumbRect() const;
    [[nodiscard]] gfx::Rect trackRect() const;
    [[nodiscard]] gfx::Rect overlayFrame() const;
    void showOverlayAtPoint(gfx::Point point);

    bool beginTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) override;
    bool continueTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) override;
    void endTrackingWithTouch(const ui::Touch* touch, const ui::Event* event) override;
    void cancelTrackingWithEvent(const ui::Event* event) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void removeOverlay();
    [[nodiscard]] double halfThumb() const { return double(thumbSize_ / 2); }

    float minimumValue_ = 1;
    float maximumValue_ = 512;
    float value_ = 1;
    unsigned thumbSize_ = 38;
    float offset_ = 0;
    bool moved_ = false;
    std::shared_ptr<ui::Label> label_;
    ui::ViewPtr parentViewForOverlay_;
    std::shared_ptr<WDBrushSizeOverlay> overlay_;
};
