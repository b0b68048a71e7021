#pragma once

// The stop editor of the gradient tool: a gradient bar with two opacity
// stop handles on one side and two colour stop handles on the other. The
// strip is vertical (bar top to bottom, opacity handles on the left) when
// its frame is taller than wide, else horizontal (bar left to right,
// opacity handles above). A tap selects a handle; a drag moves it along the
// bar, never past its neighbour of the same kind nor beyond the bar's ends.
// After every change the bar shows the new stops and the owner is told, so
// that it reads them (getColors) and renders the gradient.
//
// Every new frame rebuilds the handles, which returns all four stops to
// their first values and places: the paint colour at the start and white
// at the end, both fully opaque.

#include "screens/GradientDescription.h"
#include "screens/PXColorPicker.h"
#include "screens/UIPositionButton.h"

#include "platform/ui/View.h"

#include <memory>
#include <vector>

class ControlDelegate;
class UIColorGradientView;
namespace ui {
class Slider;
}

class PXGradientColorControl : public ui::View,
                               public PositionChangedDelegate,
                               public PXColorPickerDelegate {
public:
    static constexpr double kCornerRadius = 6;
    static constexpr ui::Colour kBackground = ui::Colour::grey(0.92);
    // The fill of an opacity handle's icon on a vertical strip.
    static constexpr ui::Colour kOpacityFill = ui::Colour::grey(0.5);
    static constexpr const char* kOpacityImageName = "opacity_icon.png";

    explicit PXGradientColorControl(const gfx::Rect& frame);
    static std::shared_ptr<PXGradientColorControl> create(const gfx::Rect& frame);

    [[nodiscard]] bool vertical() const { return vertical_; }
    [[nodiscard]] const std::vector<std::shared_ptr<UIPositionButton>>& opacityControls() const {
        return opacityControls_;
    }
    [[nodiscard]] const std::vector<std::shared_ptr<UIPositionButton>>& colorControls() const {
        return colorControls_;
    }
    [[nodiscard]] const std::shared_ptr<UIColorGradientView>& gradientView() const {
        return gradientView_;
    }
    [[nodiscard]] std::shared_ptr<ControlDelegate> controlDelegate() const {
        return controlDelegate_.lock();
    }
    void setControlDelegate(std::weak_ptr<ControlDelegate> delegate) {
        controlDelegate_ = std::move(delegate);
    }

    // Applies the frame and, once the strip is built, rebuilds it.
    void setFrame(const gfx::Rect& frame) override;
    // Rebuilds the handles for the present frame; the bar only moves.
    void updateUIs();

    // The first colour stop takes the paint colour again.
    void updateColor();
    // The picker's colour, for every selected colour handle.
    void colorOnUpdate(const std::shared_ptr<WDColor>& color) override;
    // The slider's value as the opacity of every selected opacity handle.
    void sliderOnChanged(const ui::Slider& slider);

    void positionDidSelected(UIPositionButton& handle) override;
    gfx::Point positionWillChange(UIPositionButton& handle) override;
    void positionDidUpdated(UIPositionButton* handle) override;

    // The stops as they stand (no end points): opacities and colours with
    // their positions along the bar.
    [[nodiscard]] GradientDescription getColors() const;
    // Where the handle's centre lies along the bar, 0 at its start.
    [[nodiscard]] double positionOf(const UIPositionButton& handle) const;

private:
    void build();
    // The handle becomes the only selected one.
    void selectOnly(const UIPositionButton& handle);
    [[nodiscard]] std::shared_ptr<PXGradientColorControl> self();

    bool vertical_ = false;
    std::vector<std::shared_ptr<UIPositionButton>> opacityControls_;
    std::vector<std::shared_ptr<UIPositionButton>> colorControls_;
    std::shared_ptr<UIColorGradientView> gradientView_;
    std::weak_ptr<ControlDelegate> controlDelegate_;
};
