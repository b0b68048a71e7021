#pragma once

// A drawing tool: what receives the canvas's touches while it is the active
// state's active tool. The active state tells a tool when it becomes active
// and when it stops being active; the base tool does nothing either time.

#include "platform/sys/Object.h"

#include <memory>
#include <string>

class WDTool : public sys::Object {
public:
    WDTool() = default;

    static std::shared_ptr<WDTool> tool() { return std::make_shared<WDTool>(); }

    virtual void activated() {}
    virtual void deactivated() {}

    [[nodiscard]] std::string className() const override { return "WDTool"; }
};
