#pragma once

// The older colour screen: a hue ring, a saturation and brightness square,
// an initial-versus-current comparator, an alpha slider and the swatch grid
// around one current colour. Every change the person makes becomes the
// paint colour at once; there is no Done or Cancel.

#include "legacy/widgets/WDSwatchesDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>

class WDColor;
class WDColorComparator;
class WDColorSlider;
class WDColorSquare;
class WDColorWheel;
class WDPanelDismissDelegate;
class WDSwatches;

class WDBar;
class WDMatrix;

class WDColorPickerController : public ui::ViewController, public WDSwatchesDelegate {
public:
    static constexpr gfx::Size kSize{320, 510};

    WDColorPickerController();

    [[nodiscard]] const std::shared_ptr<WDColor>& color() const { return color_; }
    // The comparator's initial colour and the controls; not the paint colour.
    void setInitialColor(const std::shared_ptr<WDColor>& color);
    // The controls only.
    void setColor_(const std::shared_ptr<WDColor>& color);
    // The controls and the paint colour.
    void setColor(const std::shared_ptr<WDColor>& color) override;
    void doubleTapped(WDSwatches& swatches) override;

    void takeHueFrom(WDColorWheel& wheel);
    void takeBrightnessAndSaturationFrom(WDColorSquare& square);
    void takeAlphaFrom(WDColorSlider& slider);
    void takeBrightnessFrom(WDColorSlider& slider);
    void takeSaturationFrom(WDColorSlider& slider);
    void takeColorFromComparator(WDColorComparator& comparator);

    [[nodiscard]] std::shared_ptr<WDPanelDismissDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<WDPanelDismissDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The phone's dismiss button: the presenting screen takes the picker away.
    void dismiss();
    // The phone's bottom bar (made on first use) and the grid of the two
    // halves of the screen; neither on a tablet.
    [[nodiscard]] std::shared_ptr<WDBar> bottomBar();
    [[nodiscard]] const std::shared_ptr<WDMatrix>& matrix() const { return matrix_; }
    // Frames the grid for the orientation: one column of two rows standing,
    // two columns lying.
    void configureForOrientation(ui::InterfaceOrientation orientation);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                   double duration) override;

    // The two halves of the phone layout.
    ui::ViewPtr firstCell;
    ui::ViewPtr secondCell;

    std::shared_ptr<WDColorComparator> colorComparator;
    std::shared_ptr<WDColorSquare> colorSquare;
    std::shared_ptr<WDColorWheel> colorWheel;
    std::shared_ptr<WDSwatches> swatches;
    std::shared_ptr<WDColorSlider> alphaSlider;

private:
    std::shared_ptr<WDColor> color_;
    std::shared_ptr<WDBar> bottomBar_;
    std::shared_ptr<WDMatrix> matrix_;
    std::weak_ptr<WDPanelDismissDelegate> delegate_;
};
