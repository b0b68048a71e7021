#pragma once

// A see-through handle over an adjustment panel's title bar: touches that
// start on it stop there (the bar under it never hears of them), while the
// gesture recognisers attached to it still see them.

#include "platform/ui/View.h"

class WDTouchEatingView : public ui::View {
public:
    using ui::View::View;
    void touchesBegan(const ui::TouchSet&, const ui::Event&) override {}
    void touchesMoved(const ui::TouchSet&, const ui::Event&) override {}
    void touchesEnded(const ui::TouchSet&, const ui::Event&) override {}
};
