/*
 * Runs the colour balance panel. Each of the three sliders feeds takeShiftFrom, which turns the
 * slider position into a shift between -1 and 1, stores it in that channel's field and recolours
 * the slider. It then writes a rounded percentage into the matching label and pushes all three
 * shifts to the active layer as a live preview. Accept runs the base panel's accept first, then
 * records the layer's balance as one document change.
 */
#include "legacy/WDColorBalanceController.h"

#include "base/DeviceTests.h"
#include "base/WDColor.h"
#include "document/ChangeDocument.h"
#include "document/WDChangeColorBalance.h"
#include "engine/WDColorBalance.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "legacy/AdjustmentInterfaceFiles.h"
#include "legacy/InterfaceFile.h"
#include "legacy/widgets/WDEtchedLine.h"
#include "platform/ui/Label.h"
#include "screens/ColorValueEvents.h"
#include "screens/WDColorSlider.h"

#include <cmath>

namespace {

// The ends of each slider: cyan to red, magenta to green, yellow to blue.
std::shared_ptr<WDColor> blend(int64_t tag, float fraction) {
    // Tags 0 and 1 pick the first two pairs; any other tag falls through to yellow and blue, and a
    // fraction of 0.5 gives the midpoint colour.
    if (tag == 0)
        return WDColor::cyanColor()->blendedColorWithFraction(fraction, *WDColor::redColor());
    if (tag == 1)
        return WDColor::magentaColor()->blendedColorWithFraction(fraction, *WDColor::greenColor());
    return WDColor::yellowColor()->blendedColorWithFraction(fraction, *WDColor::blueColor());
}

} // namespace

WDColorBalanceController::WDColorBalanceController() {
    // The interface files must be registered before the view is loaded from "ColorBalance".
    registerAdjustmentInterfaceFiles();
    setDefaultsName("color balance");
}

ui::ViewPtr WDColorBalanceController::loadInterfaceFile() {
    return InterfaceFile::loadControllerView("ColorBalance", *this);
}

void WDColorBalanceController::viewDidLoad() {
    WDColorAdjustmentController::viewDidLoad();
    // One mode per slider, in red, green, blue order.
    const int modes[3] = {7, 8, 9};
    const std::shared_ptr<WDColorSlider> sliders[3] = {redSlider_, greenSlider_, blueSlider_};
    // Targets hold only a weak reference, so the sliders never keep the panel alive and a call
    // after it is gone does nothing.
    const std::weak_ptr<WDColorBalanceController> weak =
        std::static_pointer_cast<WDColorBalanceController>(shared_from_this());
    for (int i = 0; i < 3; ++i) {
        // A missing outlet is skipped.
        if (!sliders[i]) continue;
        sliders[i]->setMode(modes[i]);
        // Every live value change previews at once, and touch-up applies the same shifts once
        // more.
        sliders[i]->addTarget(
            "takeShiftFrom",
            [weak](ui::Control& sender, const ui::Event*) {
                if (auto self = weak.lock()) self->takeShiftFrom(sender);
            },
            kColorValueEvents);
        sliders[i]->addTarget(
            "takeFinalShiftFrom",
            [weak](ui::Control& sender, const ui::Event*) {
                if (auto self = weak.lock()) self->takeFinalShiftFrom(sender);
            },
            ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside);
    }
    // The etched line shows only on system version 7 or later.
    if (etchedLine_ && !isSystemVersion7OrLater()) etchedLine_->setHidden(true);
}

void WDColorBalanceController::takeShiftFrom(ui::Control& control) {
    auto* slider = dynamic_cast<WDColorSlider*>(&control);
    // A control that is not a slider reads as the midpoint, so its shift is 0.
    const float v = slider ? slider->floatValue() : 0.5f;
    // Any tag other than 0 or 1 acts as the blue channel.
    const int64_t tag = control.tag() == 0 || control.tag() == 1 ? control.tag() : 2;
    if (slider) slider->setColor(blend(tag, v));
    // Maps 0..1 to -1..1: a value of 0.75 gives 0.5, shown as "+50"; 0 gives -1, shown as "-100".
    const float shift = (v - 0.5f) * 2;
    std::shared_ptr<ui::Label> label;
    if (tag == 0) {
        redShift_ = shift;
        label = redLabel_;
    } else if (tag == 1) {
        greenShift_ = shift;
        label = greenLabel_;
    } else {
        blueShift_ = shift;
        label = blueLabel_;
    }
    if (label) label->setText(formatter(std::round(double(shift) * 100)));
    performAdjustment();
}

void WDColorBalanceController::takeFinalShiftFrom(ui::Control&) { performAdjustment(); }

void WDColorBalanceController::performAdjustment() {
    const auto p = painting();
    const auto layer = p ? p->activeLayer() : nullptr;
    // With no painting or no active layer, nothing is previewed.
    if (!layer) return;
    layer->setColorBalance(WDColorBalance::colorBalanceWithRed(redShift_, greenShift_, blueShift_));
}

void WDColorBalanceController::resetShiftsToZero() {
    // Zeroes the stored shifts, recolours each slider to its midpoint and sets each label to "0";
    // it does not apply anything to the layer.
    redShift_ = greenShift_ = blueShift_ = 0;
    const std::shared_ptr<WDColorSlider> sliders[3] = {redSlider_, greenSlider_, blueSlider_};
    for (int i = 0; i < 3; ++i)
        if (sliders[i]) sliders[i]->setColor(blend(i, 0.5f));
    for (const auto& label : {redLabel_, greenLabel_, blueLabel_})
        if (label) label->setText(formatter(0));
}

void WDColorBalanceController::accept() {
    WDColorAdjustmentController::accept();
    const auto p = painting();
    const auto layer = p ? p->activeLayer() : nullptr;
    // Nothing is recorded when there is no painting or active layer.
    if (!layer) return;
    // The layer's balance as last previewed becomes the recorded change.
    changeDocument(*p, WDChangeColorBalance::changeColorBalance(layer->colorBalance(), layer));
}
