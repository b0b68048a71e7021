#pragma once

// The strip of the snapping pickers. A touch on a gliding strip stops it and
// never presses the item under the finger: while the strip glides it takes
// the touch itself.

#include "platform/ui/ScrollView.h"

class WDScrollView : public ui::ScrollView {
public:
    using ui::ScrollView::ScrollView;

    ui::ViewPtr hitTest(gfx::Point point, const ui::Event* event) override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
};
