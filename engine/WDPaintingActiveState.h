#pragma once

// What the painting and its layers read from and write to the active state
// (tool, area mode and reversal, area tool strength). A narrow seam: the
// active state installs itself here; until then the stand-in keeps the
// values it is given.

#include <cstdint>
#include <memory>

class WDPaintingActiveState {
public:
    virtual ~WDPaintingActiveState() = default;

    static WDPaintingActiveState& shared();
    static void install(std::shared_ptr<WDPaintingActiveState> state);

    virtual void setAreaMode(int32_t mode) { areaMode_ = mode; }
    [[nodiscard]] virtual int32_t areaMode() const { return areaMode_; }
    virtual void setAreaIsReversed(bool reversed) { areaIsReversed_ = reversed; }
    [[nodiscard]] virtual bool areaIsReversed() const { return areaIsReversed_; }
    [[nodiscard]] virtual bool isToolPen() const { return false; }
    [[nodiscard]] virtual bool isToolArea() const { return false; }
    // The active brush's type and alpha property value.
    [[nodiscard]] virtual int32_t activeBrushType() const { return activeBrushType_; }
    virtual void setActiveBrushType(int32_t type) { activeBrushType_ = type; }
    [[nodiscard]] virtual float activeBrushAlpha() const { return activeBrushAlpha_; }
    virtual void setActiveBrushAlpha(float alpha) { activeBrushAlpha_ = alpha; }
    // The selection strength of the area tool.
    [[nodiscard]] virtual float areaToolAlpha() const { return areaToolAlpha_; }
    virtual void setAreaToolAlpha(float alpha) { areaToolAlpha_ = alpha; }

private:
    int32_t areaMode_ = 0;
    bool areaIsReversed_ = false;
    float areaToolAlpha_ = 1;
    int32_t activeBrushType_ = 0;
    float activeBrushAlpha_ = 1;
};
