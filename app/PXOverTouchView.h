#pragma once

// The bottom tool bar's container. A touch that lands on any of its direct
// subviews goes to that subview itself, even where the subview reaches
// outside the bar, and never to the subview's own parts.

#include "platform/ui/View.h"

class PXOverTouchView : public ui::View {
public:
    using ui::View::View;

    ui::ViewPtr hitTest(gfx::Point point, const ui::Event* event) override;
};
