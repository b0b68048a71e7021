#pragma once

// The tool that draws selection areas: a drag adds (or removes, by the
// active state's area mode) a shape or a free-form outline to the
// painting's active selection area. Area type 0 paints as the freehand
// tool underneath.

#include "canvas/WDFreehandTool.h"

#include <cstdint>
#include <vector>

class WDPath;

class WDAreaTool : public WDFreehandTool {
public:
    WDAreaTool() = default;

    static std::shared_ptr<WDAreaTool> tool() { return std::make_shared<WDAreaTool>(); }

    [[nodiscard]] std::optional<std::string> iconName() const override { return "pen.png"; }

    [[nodiscard]] int32_t penType() const { return penType_; }
    void setPenType(int32_t type) { penType_ = type; }
    [[nodiscard]] float alpha() const { return alpha_; }
    void setAlpha(float alpha) { alpha_ = alpha; }

    void touchBegan(WDCanvas& canvas, gfx::Point location) override;
    void touchMoved(WDCanvas& canvas, gfx::Point location) override;
    void touchEnd(WDCanvas& canvas, gfx::Point location) override;
    void touchCancel(WDCanvas& canvas, gfx::Point location) override;
    void longPressBegin(WDCanvas&, gfx::Point) override {}

    // The free-form outline being drawn, for the overlay (which also holds
    // the shape preview).
    [[nodiscard]] const std::shared_ptr<WDPath>& freehandPath() const { return freehandPath_; }
    [[nodiscard]] bool isClick() const { return isClick_; }

    [[nodiscard]] std::string className() const override { return "WDAreaTool"; }

private:
    void addFreeformSample(gfx::Point location);
    void commitOutline(WDCanvas& canvas);
    void commitShape(WDCanvas& canvas, gfx::Point location);
    void commitScratchToArea(WDCanvas& canvas, const gfx::Rect& bounds);

    int32_t penType_ = 0;
    float alpha_ = 1.0f;
    gfx::Point touchDownPoint_;
    int32_t touchMovedCount_ = 0;
    float angleBias_ = 0;
    float distanceBias_ = 0;
    bool isClick_ = false;
    std::shared_ptr<WDPath> freehandPath_;
};
