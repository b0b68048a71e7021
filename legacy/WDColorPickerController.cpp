/*
 * Drives the older colour picker around a single current colour. The wheel, square, alpha slider
 * and comparator call take* handlers, and each derives a new colour from the current one and
 * passes it to setColor. setColor updates every control and writes the shared paint colour.
 * Opening the view seeds the controls from the paint colour, so the comparator starts from that
 * colour as its initial one. On a phone the view also gets a bottom bar with a dismiss button and
 * a grid of the two halves, which is re-laid for each orientation.
 */
#include "legacy/WDColorPickerController.h"

#include "base/BundleImage.h"
#include "base/DeviceTests.h"
#include "legacy/ColorPickerInterfaceFiles.h"
#include "legacy/InterfaceFile.h"
#include "legacy/PhoneBars.h"
#include "legacy/widgets/WDBar.h"
#include "legacy/widgets/WDBarItem.h"
#include "legacy/widgets/WDMatrix.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "legacy/WDPanelDismissDelegate.h"
#include "legacy/widgets/WDSwatches.h"
#include "screens/ColorComponents.h"
#include "screens/ColorValueEvents.h"
#include "screens/WDColorComparator.h"
#include "screens/WDColorSlider.h"
#include "screens/WDColorSquare.h"
#include "screens/WDColorWheel.h"

WDColorPickerController::WDColorPickerController() {
    // The interface files must be registered before loadView looks them up.
    registerColorPickerInterfaceFiles();
    // Laid out below a navigation bar, never under it.
    setExtendsUnderTopBar(false);
}

void WDColorPickerController::loadView() {
    // A 568-point phone has a file of its own; other phones load the phone
    // variant of "ColorPicker".
    const char* file = isFourInchPhone() ? "ColorPicker~iphone5" : "ColorPicker";
    // If the interface file cannot be loaded, the plain default view is used instead.
    if (!InterfaceFile::loadControllerView(file, *this)) ui::ViewController::loadView();
}

void WDColorPickerController::viewDidLoad() {
    view()->setBackgroundColour(gfx::Color{0.95, 0.95, 0.95, 1});
    // The preferred size is the size of the loaded view.
    setPreferredContentSize(view()->frame().size);
    const std::weak_ptr<WDColorPickerController> weak =
        std::static_pointer_cast<WDColorPickerController>(shared_from_this());
    // Only the phone gets the bar and the grid; on a tablet matrix_ stays empty, so
    // configureForOrientation does nothing.
    if (isPhoneIdiom()) {
        auto bar = bottomBar();
        bar->setItems(
            {WDBarItem::flexibleItem(), dismissItem([weak](ui::Control&, const ui::Event*) {
                 if (auto self = weak.lock()) self->dismiss();
             })});
        bar->setOrientation(ui::Screen::main().interfaceOrientation());
        const gfx::Rect frame = view()->frame();
        // The 4-inch phone's grid fills the view; other phones inset it 10 points on each side.
        matrix_ = std::make_shared<WDMatrix>(isFourInchPhone() ? frame : frame.insetBy(10, 10));
        matrix_->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                     ui::AutoresizingFlexibleHeight);
        // Index 0 puts the grid behind every view the file loaded.
        view()->insertSubviewAtIndex(matrix_, 0);
        matrix_->setColumns(1);
        matrix_->setRows(2);
        // The phone layout uses secondCell and alphaSlider without checking for null. Clearing
        // their backgrounds lets the grid show through.
        secondCell->setBackgroundColour(std::nullopt);
        secondCell->setOpaque(false);
        if (auto row = alphaSlider->superview()) row->setBackgroundColour(std::nullopt);
        matrix_->setCellViews({firstCell, secondCell});
    }
    if (colorComparator)
        colorComparator->setAction([weak](WDColorComparator& sender) {
            if (auto self = weak.lock()) self->takeColorFromComparator(sender);
        });
    if (colorWheel) {
        colorWheel->setBackgroundColour(std::nullopt);
        colorWheel->addTarget(
            "takeHueFrom",
            [weak](ui::Control& sender, const ui::Event*) {
                // This target is only attached to the wheel, which makes the cast hold.
                if (auto self = weak.lock()) self->takeHueFrom(static_cast<WDColorWheel&>(sender));
            },
            kColorValueEvents);
    }
    if (colorSquare)
        colorSquare->addTarget(
            "takeBrightnessAndSaturationFrom",
            [weak](ui::Control& sender, const ui::Event*) {
                if (auto self = weak.lock())
                    self->takeBrightnessAndSaturationFrom(static_cast<WDColorSquare&>(sender));
            },
            kColorValueEvents);
    if (swatches) swatches->setDelegate(weak);
    if (alphaSlider) {
        // The alpha slider gets its own display mode.
        alphaSlider->setMode(6);
        alphaSlider->addTarget(
            "takeAlphaFrom",
            [weak](ui::Control& sender, const ui::Event*) {
                if (auto self = weak.lock())
                    self->takeAlphaFrom(static_cast<WDColorSlider&>(sender));
            },
            kColorValueEvents);
    }
    // Seeds both the comparator's initial colour and the controls from the current paint colour,
    // without writing the paint colour back.
    setInitialColor(WDActiveState::sharedInstance().paintColor());
}

void WDColorPickerController::setInitialColor(const std::shared_ptr<WDColor>& color) {
    // A null colour is ignored.
    if (!color) return;
    // Touching view() loads it first, so the outlets exist before they are set.
    view();
    if (colorComparator) colorComparator->setInitialColor(color);
    setColor_(color);
}

void WDColorPickerController::setColor_(const std::shared_ptr<WDColor>& color) {
    if (!color) return;
    // Stores the colour and pushes it to each control that exists, without touching the paint
    // colour.
    color_ = color;
    if (colorWheel) colorWheel->setColor(color);
    if (colorComparator) colorComparator->setCurrentColor(color);
    if (colorSquare) colorSquare->setColor(color);
    if (alphaSlider) alphaSlider->setColor(color);
}

void WDColorPickerController::setColor(const std::shared_ptr<WDColor>& color) {
    if (!color) return;
    setColor_(color);
    // Every user edit reaches the paint colour through here.
    WDActiveState::sharedInstance().setPaintColor(color);
}

void WDColorPickerController::doubleTapped(WDSwatches&) {
    // If there is no delegate, a double tap does nothing.
    if (auto d = delegate()) d->dismissViewController(*this);
}

void WDColorPickerController::takeHueFrom(WDColorWheel& wheel) {
    // The handlers need a current colour: before one is set, every edit is ignored.
    if (color_) setColor(colorcomponents::withHue(*color_, wheel.hue()));
}

void WDColorPickerController::takeBrightnessAndSaturationFrom(WDColorSquare& square) {
    if (color_)
        setColor(colorcomponents::withSaturationAndBrightness(*color_, square.saturation(),
                                                              square.brightness()));
}

void WDColorPickerController::takeAlphaFrom(WDColorSlider& slider) {
    if (color_) setColor(colorcomponents::withAlpha(*color_, slider.floatValue()));
}

void WDColorPickerController::takeBrightnessFrom(WDColorSlider& slider) {
    if (color_) setColor(colorcomponents::withBrightness(*color_, slider.floatValue()));
}

void WDColorPickerController::takeSaturationFrom(WDColorSlider& slider) {
    if (color_) setColor(colorcomponents::withSaturation(*color_, slider.floatValue()));
}

void WDColorPickerController::takeColorFromComparator(WDColorComparator& comparator) {
    // A comparator with no colour changes nothing.
    if (auto picked = comparator.color()) setColor(picked);
}

// The phone -----------------------------------------------------------------------

std::shared_ptr<WDBar> WDColorPickerController::bottomBar() {
    // The bar is made on first use and reused afterwards. Tight hit testing applies from the
    // start.
    if (!bottomBar_) {
        bottomBar_ = addBottomBar(*view());
        bottomBar_->setTightHitTest(true);
    }
    return bottomBar_;
}

void WDColorPickerController::dismiss() {
    // This is a dismissal without animation, and it does nothing if nothing presented the picker.
    if (auto presenting = presentingViewController())
        presenting->dismissViewControllerAnimated(false);
}

void WDColorPickerController::configureForOrientation(ui::InterfaceOrientation orientation) {
    // There is no grid on a tablet, so there is nothing to frame.
    if (!matrix_) return;
    const bool portrait = orientation == ui::InterfaceOrientation::Portrait ||
                          orientation == ui::InterfaceOrientation::PortraitUpsideDown;
    // Clear of the bottom bar and of the screen's safe area.
    gfx::Rect frame = view()->frame();
    const auto safe = safeAreaInsets();
    frame.origin.y += safe.top;
    // Example: a height of 568 with a safe top of 20, no bottom inset and a 44-point bar leaves
    // 504.
    frame.size.height -= safe.top + safe.bottom + (bottomBar_ ? bottomBar_->frame().height() : 0);
    if (isFourInchPhone()) {
        // On a 4-inch phone the frame loses 20 at the top and bottom, then moves up 15 in portrait
        // or 5 in landscape. In portrait that leaves it 5 below where it started and 40 shorter.
        frame = frame.insetBy(5, 20);
        frame.origin.y -= portrait ? 15 : 5;
    } else if (portrait) {
        // Insetting by 5 and then moving up 5 keeps the top edge where it was and takes 10 off the
        // bottom.
        frame = frame.insetBy(0, 5);
        frame.origin.y -= 5;
    }
    matrix_->setFrame(frame);
    // Upright orientations stack the halves in one column; any other orientation puts them side by
    // side.
    matrix_->setColumns(portrait ? 1 : 2);
    matrix_->setRows(portrait ? 2 : 1);
}

void WDColorPickerController::viewWillAppear(bool) {
    // Tablets skip this. Phones hide the navigation bar and lay out the grid for the current
    // orientation.
    if (!isPhoneIdiom()) return;
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
    configureForOrientation(ui::Screen::main().interfaceOrientation());
}

void WDColorPickerController::viewDidLayoutSubviews() {
    // Every layout pass keeps the bar matched to the screen's orientation.
    if (bottomBar_) bottomBar_->setOrientation(ui::Screen::main().interfaceOrientation());
}

void WDColorPickerController::willAnimateRotationToInterfaceOrientation(
    ui::InterfaceOrientation orientation, double) {
    if (!isPhoneIdiom()) return;
    // Both the grid and the bar follow the new orientation.
    configureForOrientation(orientation);
    if (bottomBar_) bottomBar_->setOrientation(orientation);
}
