#pragma once

// A freehand tool that erases: while it is active the active state is in
// erase mode and paints with its erase brush.

#include "canvas/WDFreehandTool.h"

class WDEraserTool : public WDFreehandTool {
public:
    WDEraserTool() = default;

    static std::shared_ptr<WDEraserTool> tool() { return std::make_shared<WDEraserTool>(); }

    [[nodiscard]] std::string className() const override { return "WDEraserTool"; }
};
