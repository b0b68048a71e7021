/*
 * Lays out and runs the full colour picker. viewDidLoad sizes the view, then buildControls places
 * the wheel, the comparator, the square's container, the forwarding strip and the hidden alpha
 * slider. applyInitialSettings runs after that, because it wires up controls that must already
 * exist, and then picks the start colour. Every value action builds a new colour from the present
 * one and passes it through setColor, which refreshes each control. clickConfirm hands color_ to
 * the callback, and close pops or dismisses the screen.
 */
#include "screens/PXColorPickerViewController.h"

#include "base/DeviceData.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "screens/ColorComponents.h"
#include "screens/ColorValueEvents.h"
#include "screens/PadPopoverSize.h"
#include "screens/WDColorComparator.h"
#include "screens/WDColorSlider.h"
#include "screens/WDColorSquare.h"
#include "screens/WDColorWheel.h"
#include "screens/WDEventForwardingView.h"

#include <algorithm>

PXColorPickerViewController::PXColorPickerViewController() { setPrefersStatusBarHidden(true); }

PXColorPickerViewController::~PXColorPickerViewController() = default;

void PXColorPickerViewController::viewDidLoad() {
    const auto& root = view();
    root->setBackgroundColour(ui::Colour::grey(kBackgroundWhite));
    // buildControls reads the root's frame and bounds for its layout, so any sizing has to happen
    // before it.
    sizeForPadPopover(*this);
    buildControls();
    applyInitialSettings();
}

void PXColorPickerViewController::buildControls() {
    const auto& root = view();
    const gfx::Rect frame = root->frame();
    const gfx::Size screen = ui::Screen::main().bounds().size;
    // The layout is upright on any pad, and on a phone when the view is at least as tall as it is
    // wide, so a square view counts as upright.
    vertical_ = isPadIdiom() || root->bounds().height() >= root->bounds().width();
    // A phone whose shorter screen side is under 321 points gets the smaller share; an upright
    // 320-wide view gives D = 320 × 0.675 = 216 instead of 240.
    const double share = !isPadIdiom() && std::min(screen.width, screen.height) < 321
                             ? kSmallPhoneControlShare
                             : kControlShare;
    // D is taken along the width when upright and along the height when lying, so the two controls
    // fit stacked or side by side.
    const double D = (vertical_ ? frame.width() : frame.height()) * share;
    controlSize_ = D;

    gfx::Rect wheelFrame, containerFrame, squareFrame;
    if (vertical_) {
        // Below the top inset, and never under the navigation bar, which
        // would hide the top of the ring and take its touches.
        const double inset = DeviceData::Instance()->safeAreaInsets().top;
        const auto navigation = navigationController();
        const bool barShown = navigation && !navigation->isNavigationBarHidden();
        // The top is the larger of inset plus gap and, when the bar shows, inset plus bar height
        // plus 8.
        const double top = std::max(
            inset + kGap, barShown ? inset + ui::NavigationBar::kHeight + kGapBelowBar : 0);
        wheelFrame = {(frame.width() - D) / 2, top, D, D};
        containerFrame = {(frame.width() - D) / 2, wheelFrame.maxY() + kGap, D, D};
        // The square takes the top 80% of the container, leaving the bottom for the forwarding
        // strip at D - 32.
        squareFrame = {0, 0, D, 0.8 * D};
    } else {
        const gfx::Size size = root->bounds().size;
        // When lying, the two D-sized controls and the gap between them are centred across; with a
        // width of 568 and D of 240, x0 = (568 - 500) / 2 = 34.
        const double x0 = (size.width - (2 * D + kGap)) / 2;
        wheelFrame = {x0, (size.height - D) / 2, D, D};
        containerFrame = {x0 + D + kGap, (size.height - D) / 2, D, D};
        squareFrame = {0, (D - 0.8 * D) / 2, D, 0.8 * D}; // centred in the container
    }

    colorWheel_ = WDColorWheel::create(wheelFrame);
    colorWheel_->setBackgroundColour(ui::Colour::clear());
    root->addSubview(colorWheel_);
    // The comparator's side is 0.48 D, centred in the wheel; with D of 240 the inset is 62.4 and
    // the side 115.2.
    const double inset = (D - kComparatorShare * D) / 2;
    colorComparator_ = WDColorComparator::create(colorWheel_->bounds().insetBy(inset, inset));
    colorWheel_->addSubview(colorComparator_);

    container_ = ui::View::create(containerFrame);
    root->addSubview(container_);
    // The square can be empty; the container and the strip are still added.
    colorSquare_ = WDColorSquare::create(squareFrame);
    if (colorSquare_) container_->addSubview(colorSquare_);
    forwardingStrip_ =
        std::make_shared<WDEventForwardingView>(gfx::Rect{0, D - kStripHeight, D, kStripHeight});
    container_->addSubview(forwardingStrip_);
    // Kept in step with the colour, not shown.
    alphaSlider_ = WDColorSlider::create(forwardingStrip_->bounds().insetBy(0, 8));

    if (auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(true);
    // shared_from_this needs the controller to be owned by a shared_ptr by now. The weak capture
    // keeps the bar buttons from owning their controller.
    const std::weak_ptr<PXColorPickerViewController> weak =
        std::static_pointer_cast<PXColorPickerViewController>(shared_from_this());
    navigationItem().setLeftBarButtonItem(
        ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Cancel, [weak](auto&) {
            if (auto self = weak.lock()) self->clickCancel();
        }));
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Done, [weak](auto&) {
            if (auto self = weak.lock()) self->clickConfirm();
        }));
}

void PXColorPickerViewController::applyInitialSettings() {
    const std::weak_ptr<PXColorPickerViewController> weak =
        std::static_pointer_cast<PXColorPickerViewController>(shared_from_this());
    colorComparator_->setAction([weak](WDColorComparator& sender) {
        if (auto self = weak.lock()) self->takeColorFromComparator(sender);
    });
    colorWheel_->addTarget(
        "takeHueFrom:",
        [weak](ui::Control& sender, const ui::Event*) {
            if (auto self = weak.lock()) self->takeHueFrom(static_cast<WDColorWheel&>(sender));
        },
        kColorValueEvents);
    if (colorSquare_)
        colorSquare_->addTarget(
            "takeBrightnessAndSaturationFrom:",
            [weak](ui::Control& sender, const ui::Event*) {
                if (auto self = weak.lock())
                    self->takeBrightnessAndSaturationFrom(static_cast<WDColorSquare&>(sender));
            },
            kColorValueEvents);
    alphaSlider_->setMode(6);
    alphaSlider_->addTarget(
        "takeAlphaFrom:",
        [weak](ui::Control& sender, const ui::Event*) {
            if (auto self = weak.lock()) self->takeAlphaFrom(static_cast<WDColorSlider&>(sender));
        },
        kColorValueEvents);

    // The start colour is selectColor if one is given, otherwise the active paint colour, and
    // failing both the default paint colour.
    std::shared_ptr<WDColor> start = selectColor_ ? WDColor::colorWithUIColor(*selectColor_)
                                                  : WDActiveState::sharedInstance().paintColor();
    // setColor ignores none, so without this fallback color_ would stay empty and every take
    // action would do nothing.
    if (!start) start = WDActiveState::defaultPaintColor();
    setInitialColor(start);
}

// The colour ----------------------------------------------------------------------

void PXColorPickerViewController::setInitialColor(const std::shared_ptr<WDColor>& color) {
    // The comparator's old colour is set only here; later setColor calls change only its current
    // colour.
    if (colorComparator_) colorComparator_->setInitialColor(color);
    setColor(color);
}

void PXColorPickerViewController::setColor(const std::shared_ptr<WDColor>& color) {
    // None leaves the present colour and every control unchanged.
    if (!color) return;
    color_ = color;
    // Each control is checked because setColor is public and may run before buildControls; in that
    // case only color_ changes, and applyInitialSettings later replaces it.
    if (colorWheel_) colorWheel_->setColor(color);
    if (colorComparator_) colorComparator_->setCurrentColor(color);
    if (colorSquare_) colorSquare_->setColor(color);
    if (alphaSlider_) alphaSlider_->setColor(color);
}

void PXColorPickerViewController::takeHueFrom(WDColorWheel& wheel) {
    // Until a start colour exists, moves of the controls are ignored; afterwards only the hue
    // changes and saturation, brightness and alpha are kept.
    if (color_) setColor(colorcomponents::withHue(*color_, wheel.hue()));
}

void PXColorPickerViewController::takeBrightnessAndSaturationFrom(WDColorSquare& square) {
    if (color_)
        setColor(colorcomponents::withSaturationAndBrightness(*color_, square.saturation(),
                                                              square.brightness()));
}

void PXColorPickerViewController::takeAlphaFrom(WDColorSlider& slider) {
    // The slider's float value becomes the alpha, with the other components kept.
    if (color_) setColor(colorcomponents::withAlpha(*color_, slider.floatValue()));
}

void PXColorPickerViewController::takeBrightnessFrom(WDColorSlider& slider) {
    if (color_) setColor(colorcomponents::withBrightness(*color_, slider.floatValue()));
}

void PXColorPickerViewController::takeSaturationFrom(WDColorSlider& slider) {
    if (color_) setColor(colorcomponents::withSaturation(*color_, slider.floatValue()));
}

void PXColorPickerViewController::takeColorFromComparator(WDColorComparator& comparator) {
    // A comparator with no colour changes nothing.
    if (auto color = comparator.color()) setColor(color);
}

// Closing ---------------------------------------------------------------------------

void PXColorPickerViewController::clickConfirm() {
    // The callback is optional; the screen closes whether or not one was given.
    if (pickerBlock_) pickerBlock_(color_);
    close();
}

void PXColorPickerViewController::clickCancel() { close(); }

void PXColorPickerViewController::close() {
    const auto navigation = navigationController();
    // If the first controller on the stack is another one, this screen was pushed and is popped.
    // As the root, or with no navigation controller, it was presented and is dismissed.
    if (navigation && !navigation->viewControllers().empty() &&
        navigation->viewControllers().front().get() != this) {
        navigation->popViewControllerAnimated(true);
        return;
    }
    dismissViewControllerAnimated(true);
}
