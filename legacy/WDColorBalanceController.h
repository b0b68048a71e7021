#pragma once

// The colour balance panel: three sliders between cyan and red, magenta
// and green, yellow and blue preview a live adjustment on the active layer;
// Accept records it as one change.

#include "legacy/WDColorAdjustmentController.h"

class WDColorSlider;
class WDEtchedLine;
namespace ui {
class Control;
class Label;
} // namespace ui

class WDColorBalanceController : public WDColorAdjustmentController {
public:
    WDColorBalanceController();

    void takeShiftFrom(ui::Control& control);
    void takeFinalShiftFrom(ui::Control& control);
    void performAdjustment();
    void resetShiftsToZero() override;
    void accept() override;
    void viewDidLoad() override;

    [[nodiscard]] float redShift() const { return redShift_; }
    [[nodiscard]] float greenShift() const { return greenShift_; }
    [[nodiscard]] float blueShift() const { return blueShift_; }

    // Outlets of the interface file.
    std::shared_ptr<WDColorSlider> redSlider_;
    std::shared_ptr<WDColorSlider> greenSlider_;
    std::shared_ptr<WDColorSlider> blueSlider_;
    std::shared_ptr<ui::Label> redLabel_;
    std::shared_ptr<ui::Label> greenLabel_;
    std::shared_ptr<ui::Label> blueLabel_;
    std::shared_ptr<WDEtchedLine> etchedLine_;

protected:
    ui::ViewPtr loadInterfaceFile() override;

private:
    float redShift_ = 0;
    float greenShift_ = 0;
    float blueShift_ = 0;
};
