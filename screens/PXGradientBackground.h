#pragma once

// The gradient tool: a clear overlay over the whole main screen that fills
// the active layer (or the visible selection area) with a linear gradient.
// It holds the stop editor strip, the on-canvas frame with the gradient
// line, a compact colour picker and an opacity slider on a dimming layer
// (shown while a stop is being edited), and Cancel and Done.
//
// Every change of the stops or of the end points renders the whole
// gradient into the painting's active paint texture, cut to the visible
// selection area, and posts "WDStrokeAddedNotification" so that the canvas
// shows it over the layer at once. Done commits it into the active layer
// as one undoable step; Cancel leaves the texture for the owner to clear.
// Both tell the delegate and hide the overlay.
//
// The strip stands beside the frame, or above it when the overlay is too
// narrow; the frame has the painting's aspect. Made with create(frame);
// main thread only.

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"
#include "screens/ControlDelegate.h"

#include <memory>

class PXColorPicker;
class PXGradientColorControl;
class PXGradientControl;
class WDPainting;
namespace ui {
class Button;
class Slider;
} // namespace ui

// The owner of the gradient tool, told after Cancel and after Done's commit.
class PXGradientDelegate {
public:
    virtual ~PXGradientDelegate() = default;
    virtual void gradientAdjustCancel() = 0;
    virtual void gradientAdjustDone() = 0;
};

class PXGradientBackground : public ui::View,
                             public ControlDelegate,
                             public ui::GestureRecognizerDelegate {
public:
    static constexpr double kPickerSide = 200;
    static constexpr double kSliderThickness = 30;
    static constexpr double kButtonWidth = 65;
    static constexpr double kButtonHeight = 40;
    static constexpr double kButtonCornerRadius = 6;
    static constexpr ui::Colour kCancelColour = ui::Colour::grey(2.0 / 3);
    static constexpr ui::Colour kDoneColour{1, 0, 0, 1};
    static constexpr ui::Colour kMaskColour = ui::Colour::grey(0.1, 0.2);
    static constexpr int32_t kGradientBrushType = 2083;

    // The strip's thickness and length for the device: a pad, a phone whose
    // shorter screen side is under 321 points, any other phone.
    struct StripSize {
        double breadth = 0;
        double length = 0;
    };
    [[nodiscard]] static StripSize stripSize();

    explicit PXGradientBackground(const gfx::Rect& frame);
    // Builds every control, laid out for the last opened painting's aspect.
    static std::shared_ptr<PXGradientBackground> create(const gfx::Rect& frame);

    [[nodiscard]] const std::shared_ptr<PXGradientColorControl>& gradientControlTool() const {
        return gradientControlTool_;
    }
    [[nodiscard]] const std::shared_ptr<PXGradientControl>& gradientControl() const {
        return gradientControl_;
    }
    [[nodiscard]] const std::shared_ptr<ui::View>& gradientAdjustMaskView() const {
        return gradientAdjustMaskView_;
    }
    [[nodiscard]] const std::shared_ptr<PXColorPicker>& gradientColorPicker() const {
        return gradientColorPicker_;
    }
    [[nodiscard]] const std::shared_ptr<ui::Slider>& opacitySlider() const {
        return opacitySlider_;
    }
    [[nodiscard]] const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    [[nodiscard]] const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }
    [[nodiscard]] std::shared_ptr<WDPainting> painting() const { return painting_.lock(); }
    // Keeps the painting (weakly) and lays out for its aspect.
    void setPainting(const std::shared_ptr<WDPainting>& painting);
    [[nodiscard]] std::shared_ptr<PXGradientDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PXGradientDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The on-canvas frame in the superview's coordinates, its y measured
    // from the superview's bottom edge (single precision): where the canvas
    // must put the painting.
    [[nodiscard]] gfx::Rect panelRect() const;

    // Lays out again once built (which resets the stops and the end points).
    void setFrame(const gfx::Rect& frame) override;
    // Lays out for the painting's aspect, else the open painting size.
    void updateUIs();
    // The first colour stop takes the paint colour; the gradient renders.
    void updateGradient();

    // ControlDelegate.
    void positionOnSelected(UIPositionButton& handle) override;
    void positionOnUpdated(const std::optional<GradientEndPoints>& endPoints) override;
    void startBtnOnTap() override;
    void endBtnOnTap() override;

    // Actions.
    void clickCancelBtn();
    void clickDoneBtn();
    void tapPickerMaskView();

    // The mask's tap leaves touches on the picker and the slider alone.
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                             const ui::Touch& touch) override;

private:
    void build();
    void layoutForAspect(gfx::Size aspect);
    [[nodiscard]] std::shared_ptr<PXGradientBackground> self();

    std::shared_ptr<PXGradientColorControl> gradientControlTool_;
    std::shared_ptr<PXGradientControl> gradientControl_;
    std::shared_ptr<ui::View> gradientAdjustMaskView_;
    std::shared_ptr<PXColorPicker> gradientColorPicker_;
    std::shared_ptr<ui::Slider> opacitySlider_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::Button> doneButton_;
    std::weak_ptr<WDPainting> painting_;
    std::weak_ptr<PXGradientDelegate> delegate_;
};
