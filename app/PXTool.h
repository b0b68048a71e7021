#pragma once

// A plain view with an enable flag for its owner.

#include "platform/ui/View.h"

class PXTool : public ui::View {
public:
    using ui::View::View;

    [[nodiscard]] bool enable() const { return enable_; }
    void setEnable(bool enable) { enable_ = enable; }

private:
    bool enable_ = false;
};
