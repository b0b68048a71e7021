#include "legacy/WDColorPickerController.h"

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
    // Laid out below a navigation bar, never under it.
    setExtendsUnderTopBar(false);
}

void WDColorPickerController::loadView() {
    // The pad layout: the ring round the square, then the comparator (a
    // round picture of its own) beside the alpha slider, and two rows of
    // swatches.
    auto root = ui::View::create({{0, 0}, kSize});
    colorWheel = WDColorWheel::create({10, 10, 300, 300});
    colorSquare = WDColorSquare::create({85, 85, 150, 150});
    colorComparator = WDColorComparator::create({10, 322, 64, 64});
    alphaSlider = WDColorSlider::create({86, 337, 224, 34});
    swatches = std::make_shared<WDSwatches>(gfx::Rect{25, 404, 270, 90});
    for (const ui::ViewPtr& v : std::initializer_list<ui::ViewPtr>{
             colorWheel, colorSquare, colorComparator, alphaSlider, swatches})
        if (v) root->addSubview(v);
    setView(root);
}

void WDColorPickerController::viewDidLoad() {
    view()->setBackgroundColour(gfx::Color{0.95, 0.95, 0.95, 1});
    setPreferredContentSize(view()->frame().size);
    const std::weak_ptr<WDColorPickerController> weak =
        std::static_pointer_cast<WDColorPickerController>(shared_from_this());
    if (colorComparator)
        colorComparator->setAction([weak](WDColorComparator& sender) {
            if (auto self = weak.lock()) self->takeColorFromComparator(sender);
        });
    if (colorWheel) {
        colorWheel->setBackgroundColour(std::nullopt);
        colorWheel->addTarget(
            "takeHueFrom",
            [weak](ui::Control& sender, const ui::Event*) {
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
        alphaSlider->setMode(6);
        alphaSlider->addTarget(
            "takeAlphaFrom",
            [weak](ui::Control& sender, const ui::Event*) {
                if (auto self = weak.lock())
                    self->takeAlphaFrom(static_cast<WDColorSlider&>(sender));
            },
            kColorValueEvents);
    }
    setInitialColor(WDActiveState::sharedInstance().paintColor());
}

void WDColorPickerController::setInitialColor(const std::shared_ptr<WDColor>& color) {
    if (!color) return;
    view();
    if (colorComparator) colorComparator->setInitialColor(color);
    setColor_(color);
}

void WDColorPickerController::setColor_(const std::shared_ptr<WDColor>& color) {
    if (!color) return;
    color_ = color;
    if (colorWheel) colorWheel->setColor(color);
    if (colorComparator) colorComparator->setCurrentColor(color);
    if (colorSquare) colorSquare->setColor(color);
    if (alphaSlider) alphaSlider->setColor(color);
}

void WDColorPickerController::setColor(const std::shared_ptr<WDColor>& color) {
    if (!color) return;
    setColor_(color);
    WDActiveState::sharedInstance().setPaintColor(color);
}

void WDColorPickerController::doubleTapped(WDSwatches&) {
    if (auto d = delegate()) d->dismissViewController(*this);
}

void WDColorPickerController::takeHueFrom(WDColorWheel& wheel) {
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
    if (auto picked = comparator.color()) setColor(picked);
}
