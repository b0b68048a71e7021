#pragma once

// The tool that paints strokes with the active state's brush.

#include "canvas/WDTool.h"

class WDFreehandTool : public WDTool {
public:
    WDFreehandTool() = default;

    static std::shared_ptr<WDFreehandTool> tool() { return std::make_shared<WDFreehandTool>(); }

    [[nodiscard]] std::string className() const override { return "WDFreehandTool"; }
};
