#pragma once

// The tool that draws selection areas; its pen type is the area's shape.

#include "canvas/WDTool.h"

#include <cstdint>

class WDAreaTool : public WDTool {
public:
    WDAreaTool() = default;

    static std::shared_ptr<WDAreaTool> tool() { return std::make_shared<WDAreaTool>(); }

    [[nodiscard]] int32_t penType() const { return penType_; }
    void setPenType(int32_t type) { penType_ = type; }

    [[nodiscard]] std::string className() const override { return "WDAreaTool"; }

private:
    int32_t penType_ = 0;
};
