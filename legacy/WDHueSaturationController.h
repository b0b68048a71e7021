#pragma once

// The hue/saturation panel: a hue shifter and saturation and brightness
// sliders preview a live adjustment on the active layer; Accept records it
// as one change.

#include "legacy/WDColorAdjustmentController.h"

class WDColorSlider;
class WDEtchedLine;
class WDHueShifter;
namespace ui {
class Control;
class Label;
} // namespace ui

class WDHueSaturationController : public WDColorAdjustmentController {
public:
    WDHueSaturationController();

    void takeShiftFrom(ui::Control& control);
    void takeFinalShiftFrom(ui::Control& control);
    void performAdjustment();
    void resetShiftsToZero() override;
    void accept() override;
    void viewDidLoad() override;

    [[nodiscard]] float hueShift() const { return hueShift_; }
    [[nodiscard]] float saturationShift() const { return saturationShift_; }
    [[nodiscard]] float brightnessShift() const { return brightnessShift_; }

    // Outlets of the interface file.
    std::shared_ptr<WDHueShifter> hueShifter_;
    std::shared_ptr<WDColorSlider> saturationSlider_;
    std::shared_ptr<WDColorSlider> brightnessSlider_;
    std::shared_ptr<ui::Label> hueLabel_;
    std::shared_ptr<ui::Label> saturationLabel_;
    std::shared_ptr<ui::Label> brightnessLabel_;
    std::shared_ptr<WDEtchedLine> etchedLine_;

protected:
    ui::ViewPtr loadInterfaceFile() override;

private:
    float hueShift_ = 0;
    float saturationShift_ = 0;
    float brightnessShift_ = 0;
};
