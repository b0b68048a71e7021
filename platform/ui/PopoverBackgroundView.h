#pragma once

// Internal to the view toolkit: the catcher of touches outside a popover.

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// Fills the window behind a popover: a touch outside the popover begins
// here, goes no further, and closes the popover; except a touch on a
// pass-through view, which reaches that view as if no popover were shown.
class PopoverBackgroundView : public View {
public:
    explicit PopoverBackgroundView(const gfx::Rect& frame) : View(frame) { setOpaque(false); }
    std::function<void()> touchedOutside;
    std::vector<std::weak_ptr<View>> passthroughViews;
    ViewPtr hitTest(gfx::Point point, const Event* event) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
};

} // namespace ui
