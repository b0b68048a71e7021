#pragma once

// Internal to the view toolkit: the catcher of touches outside a popover.

#include "platform/ui/View.h"

#include <functional>

namespace ui {

// Fills the window behind a popover: a touch outside the popover begins
// here, goes no further, and closes the popover.
class PopoverBackgroundView : public View {
public:
    explicit PopoverBackgroundView(const gfx::Rect& frame) : View(frame) { setOpaque(false); }
    std::function<void()> touchedOutside;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
};

} // namespace ui
