#pragma once

// The tool that draws selection areas; its pen type is the area's shape.
// Area type 0 draws freehand, so the tool is a freehand tool underneath.

#include "canvas/WDFreehandTool.h"

#include <cstdint>

class WDAreaTool : public WDFreehandTool {
public:
    WDAreaTool() = default;

    static std::shared_ptr<WDAreaTool> tool() { return std::make_shared<WDAreaTool>(); }

    [[nodiscard]] std::optional<std::string> iconName() const override { return "pen.png"; }

    [[nodiscard]] int32_t penType() const { return penType_; }
    void setPenType(int32_t type) { penType_ = type; }

    [[nodiscard]] std::string className() const override { return "WDAreaTool"; }

private:
    int32_t penType_ = 0;
};
