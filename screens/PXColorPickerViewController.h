#pragma once

// The full colour picker: a hue ring with the old-and-new comparator in its
// middle, and a saturation and brightness square. Done hands the chosen
// colour to the picker callback and closes the screen (popping it when it
// was pushed, dismissing it otherwise); Cancel only closes it. An alpha
// slider is built and kept in step but not shown, so the chosen colour
// keeps the alpha of the start colour.
//
// Made with std::make_shared, given selectColor and the callback, then shown
// inside a navigation controller (as its root, or pushed onto it).

#include "platform/gfx/Color.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>

class WDColor;
class WDColorComparator;
class WDColorSlider;
class WDColorSquare;
class WDColorWheel;
class WDEventForwardingView;
namespace ui {
class View;
}

class PXColorPickerViewController : public ui::ViewController {
public:
    using PickerBlock = std::function<void(const std::shared_ptr<WDColor>&)>;

    static constexpr double kBackgroundWhite = 0.95;
    // The controls' size D as a part of the view's width (upright) or height.
    static constexpr double kControlShare = 0.75;
    static constexpr double kSmallPhoneControlShare = 0.675;
    // The comparator's side as a part of D; the gap between the controls.
    static constexpr double kComparatorShare = 0.48;
    static constexpr double kGap = 20;
    static constexpr double kGapBelowBar = 8;
    // The strip under the square where touches pass to it.
    static constexpr double kStripHeight = 32;

    PXColorPickerViewController();
    ~PXColorPickerViewController() override;

    [[nodiscard]] const std::optional<gfx::Color>& selectColor() const { return selectColor_; }
    // The colour to start from; without one the paint colour.
    void setSelectColor(std::optional<gfx::Color> color) { selectColor_ = color; }
    [[nodiscard]] const PickerBlock& pickerBlock() const { return pickerBlock_; }
    void setPickerBlock(PickerBlock block) { pickerBlock_ = std::move(block); }

    [[nodiscard]] const std::shared_ptr<WDColor>& color() const { return color_; }
    // Shows the colour on every control.
    void setColor(const std::shared_ptr<WDColor>& color);
    // The comparator's old colour, then the present colour.
    void setInitialColor(const std::shared_ptr<WDColor>& color);

    [[nodiscard]] const std::shared_ptr<WDColorWheel>& colorWheel() const { return colorWheel_; }
    [[nodiscard]] const std::shared_ptr<WDColorComparator>& colorComparator() const {
        return colorComparator_;
    }
    // None when there was no GL context to draw it with.
    [[nodiscard]] const std::shared_ptr<WDColorSquare>& colorSquare() const { return colorSquare_; }
    [[nodiscard]] const std::shared_ptr<WDColorSlider>& alphaSlider() const { return alphaSlider_; }
    [[nodiscard]] const std::shared_ptr<ui::View>& squareContainer() const { return container_; }
    [[nodiscard]] const std::shared_ptr<WDEventForwardingView>& forwardingStrip() const {
        return forwardingStrip_;
    }
    // The controls' side D, and whether they stand one above the other.
    [[nodiscard]] double controlSize() const { return controlSize_; }
    [[nodiscard]] bool isVerticalLayout() const { return vertical_; }

    // Value actions: each makes a new colour from the sender and the rest of
    // the present colour.
    void takeHueFrom(WDColorWheel& wheel);
    void takeBrightnessAndSaturationFrom(WDColorSquare& square);
    void takeAlphaFrom(WDColorSlider& slider);
    void takeBrightnessFrom(WDColorSlider& slider);
    void takeSaturationFrom(WDColorSlider& slider);
    void takeColorFromComparator(WDColorComparator& comparator);

    void clickConfirm();
    void clickCancel();

    void viewDidLoad() override;

private:
    void buildControls();
    void applyInitialSettings();
    void close();

    std::shared_ptr<WDColor> color_;
    std::optional<gfx::Color> selectColor_;
    PickerBlock pickerBlock_;
    std::shared_ptr<WDColorWheel> colorWheel_;
    std::shared_ptr<WDColorComparator> colorComparator_;
    std::shared_ptr<WDColorSquare> colorSquare_;
    std::shared_ptr<WDColorSlider> alphaSlider_;
    std::shared_ptr<ui::View> container_;
    std::shared_ptr<WDEventForwardingView> forwardingStrip_;
    double controlSize_ = 0;
    bool vertical_ = true;
};
