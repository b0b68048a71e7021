#pragma once

// The label of the canvas's message bubble: a dark rounded bubble with a
// white border behind the label's text.

#include "platform/ui/Label.h"

class WDLabel : public ui::Label {
public:
    using ui::Label::Label;

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
};
