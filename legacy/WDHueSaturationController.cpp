/*
 * Drives a live hue, saturation and brightness preview on the active layer of the painting and
 * records it as one document change on accept. Each of the three controls reports its value
 * through takeShiftFrom, which turns it into a shift, shows the shift in its label and reapplies
 * all three shifts together. The three shift fields are the only state the preview reads, so
 * performAdjustment and accept always use the latest value from every control. resetShiftsToZero
 * brings the fields, the slider colours and the labels back to their neutral state.
 */
#include "legacy/WDHueSaturationController.h"

#include "base/DeviceTests.h"
#include "base/WDColor.h"
#include "canvas/WDCanvas.h"
#include "document/ChangeDocument.h"
#include "document/WDChangeHueSaturation.h"
#include "engine/WDHueSaturation.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "legacy/AdjustmentInterfaceFiles.h"
#include "legacy/InterfaceFile.h"
#include "legacy/widgets/WDEtchedLine.h"
#include "legacy/widgets/WDHueShifter.h"
#include "platform/ui/Label.h"
#include "screens/ColorValueEvents.h"
#include "screens/WDColorSlider.h"

#include <cmath>

WDHueSaturationController::WDHueSaturationController() {
    registerAdjustmentInterfaceFiles();
    setDefaultsName("hue/saturation");
}

ui::ViewPtr WDHueSaturationController::loadInterfaceFile() {
    return InterfaceFile::loadControllerView("HueSaturation", *this);
}

void WDHueSaturationController::viewDidLoad() {
    // The base class loads the outlets first, so the null checks below cover controls missing from
    // the interface file.
    WDColorAdjustmentController::viewDidLoad();
    if (saturationSlider_) saturationSlider_->setMode(1);
    if (brightnessSlider_) brightnessSlider_->setMode(2);
    // The callbacks hold only a weak reference, so the controls do not keep the controller alive,
    // and an event that arrives after it is gone does nothing.
    const std::weak_ptr<WDHueSaturationController> weak =
        std::static_pointer_cast<WDHueSaturationController>(shared_from_this());
    for (ui::Control* control : {static_cast<ui::Control*>(hueShifter_.get()),
                                 static_cast<ui::Control*>(saturationSlider_.get()),
                                 static_cast<ui::Control*>(brightnessSlider_.get())}) {
        if (!control) continue;
        control->addTarget(
            "takeShiftFrom",
            [weak](ui::Control& sender, const ui::Event*) {
                if (auto self = weak.lock()) self->takeShiftFrom(sender);
            },
            kColorValueEvents);
        control->addTarget(
            "takeFinalShiftFrom",
            [weak](ui::Control& sender, const ui::Event*) {
                if (auto self = weak.lock()) self->takeFinalShiftFrom(sender);
            },
            ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside);
    }
    // The etched line is hidden on systems before version 7.
    if (etchedLine_ && !isSystemVersion7OrLater()) etchedLine_->setHidden(true);
}

void WDHueSaturationController::takeShiftFrom(ui::Control& control) {
    // The tag chooses the shift: 0 is hue, 1 is saturation, and any other tag is brightness.
    if (control.tag() == 0) {
        const float v = hueShifter_ ? hueShifter_->floatValue() : 0;
        // The hue shift is half the shifter's value, and the label shows it in degrees; for
        // example, 0.5 gives a shift of 0.25 and the label reads 90.
        hueShift_ = v * 0.5f;
        if (hueLabel_) hueLabel_->setText(formatter(std::round(double(hueShift_) * 360)));
    } else {
        auto* slider = dynamic_cast<WDColorSlider*>(&control);
        // A control that is not a WDColorSlider counts as the midpoint 0.5, which gives a shift of
        // 0.
        const float v = slider ? slider->floatValue() : 0.5f;
        if (control.tag() == 1) {
            // The slider is tinted with its own value, so the track shows the saturation it
            // selects.
            if (slider) slider->setColor(WDColor::colorWithHue(0.5, v, 1, 1));
            // The midpoint maps to zero and the ends to -1 and +1; for example, 0.75 gives 0.5,
            // and the label reads 50.
            saturationShift_ = (v - 0.5f) * 2;
            if (saturationLabel_)
                saturationLabel_->setText(formatter(std::round(double(saturationShift_) * 100)));
        } else {
            if (slider) slider->setColor(WDColor::colorWithHue(0, 0, v, 1));
            brightnessShift_ = (v - 0.5f) * 2;
            if (brightnessLabel_)
                brightnessLabel_->setText(formatter(std::round(double(brightnessShift_) * 100)));
        }
    }
    // The preview is reapplied on every value event, not only when the drag ends.
    performAdjustment();
}

// This runs on touch up, inside or outside the control, and applies the current shifts once more.
void WDHueSaturationController::takeFinalShiftFrom(ui::Control&) { performAdjustment(); }

void WDHueSaturationController::performAdjustment() {
    const auto p = painting();
    const auto layer = p ? p->activeLayer() : nullptr;
    if (!layer) return;
    // Saturation and brightness are passed as factors around 1, so a shift of 0.5 becomes 1.5 and
    // a shift of -1 becomes 0.
    layer->setHueSaturation(WDHueSaturation::hueSaturationWithHue(hueShift_, 1 + saturationShift_,
                                                                  1 + brightnessShift_));
    // The canvas is redrawn so the preview shows at once.
    if (auto c = canvas()) c->drawView();
}

void WDHueSaturationController::resetShiftsToZero() {
    hueShift_ = saturationShift_ = brightnessShift_ = 0;
    if (hueShifter_) hueShifter_->setFloatValue(0);
    // These tints are the ones takeShiftFrom would set for a slider value of 0.5, the neutral
    // position.
    if (saturationSlider_) saturationSlider_->setColor(WDColor::colorWithHue(0.5, 0.5, 1, 1));
    if (brightnessSlider_) brightnessSlider_->setColor(WDColor::colorWithHue(0, 0, 0.5, 1));
    for (const auto& label : {hueLabel_, saturationLabel_, brightnessLabel_})
        if (label) label->setText(formatter(0));
}

void WDHueSaturationController::accept() {
    // The base class runs first, then the layer's current hue/saturation is recorded as a change
    // to the painting.
    WDColorAdjustmentController::accept();
    const auto p = painting();
    const auto layer = p ? p->activeLayer() : nullptr;
    if (!layer) return;
    changeDocument(*p, WDChangeHueSaturation::changeHueSaturation(layer->hueSaturation(), layer));
}
