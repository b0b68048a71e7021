#pragma once

// The active state as the painting and its layers see it: every question
// and every change of WDPaintingActiveState goes to the one WDActiveState
// (its area mode and reversal, active tool, active brush and area tool).
// The active state installs it when it starts.

#include "engine/WDPaintingActiveState.h"

class WDActiveStatePaintingSeam : public WDPaintingActiveState {
public:
    void setAreaMode(int32_t mode) override;
    [[nodiscard]] int32_t areaMode() const override;
    void setAreaIsReversed(bool reversed) override;
    [[nodiscard]] bool areaIsReversed() const override;
    [[nodiscard]] bool isToolPen() const override;
    [[nodiscard]] bool isToolArea() const override;
    // The active brush's type; setting one selects the first brush of that
    // type (nothing changes when the list has none).
    [[nodiscard]] int32_t activeBrushType() const override;
    void setActiveBrushType(int32_t type) override;
    // The value of the active brush's alpha property (1 without a brush or
    // property).
    [[nodiscard]] float activeBrushAlpha() const override;
    void setActiveBrushAlpha(float alpha) override;
    [[nodiscard]] float areaToolAlpha() const override;
    void setAreaToolAlpha(float alpha) override;
};
