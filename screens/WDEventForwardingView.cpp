/*
 * Hands a hit on this view itself to the forward view and leaves hits on its subviews untouched.
 */
#include "screens/WDEventForwardingView.h"

WDEventForwardingView::WDEventForwardingView(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
}

ui::ViewPtr WDEventForwardingView::hitTest(gfx::Point point, const ui::Event* event) {
    ui::ViewPtr found = ui::View::hitTest(point, event);
    // Only the answer "this view" is swapped. Subview hits and misses pass through as the base hit
    // test gives them, and a null forward view turns a hit on the backdrop into none.
    if (found.get() == this) return forwardToView_;
    return found;
}
