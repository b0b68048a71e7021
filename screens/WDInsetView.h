#pragma once

// A sunken look for a rectangular colour area: an inner shadow along the top
// edge and a thin white frame. It takes no touches.

#include "platform/ui/View.h"

class WDInsetView : public ui::View {
public:
    explicit WDInsetView(const gfx::Rect& frame);

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
};
