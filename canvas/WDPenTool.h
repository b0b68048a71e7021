#pragma once

// The tool that draws pen paths; its pen type is the shape it draws.

#include "canvas/WDTool.h"

#include <cstdint>

class WDPenTool : public WDTool {
public:
    WDPenTool() = default;

    static std::shared_ptr<WDPenTool> tool() { return std::make_shared<WDPenTool>(); }

    [[nodiscard]] int32_t penType() const { return penType_; }
    void setPenType(int32_t type) { penType_ = type; }

    [[nodiscard]] std::string className() const override { return "WDPenTool"; }

private:
    int32_t penType_ = 0;
};
