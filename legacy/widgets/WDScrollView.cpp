/*
 * While the strip is gliding, any hit inside it is redirected to the scroll view itself, and the
 * touch that lands there halts the glide.
 */
#include "legacy/widgets/WDScrollView.h"

ui::ViewPtr WDScrollView::hitTest(gfx::Point point, const ui::Event* event) {
    ui::ViewPtr hit = ui::ScrollView::hitTest(point, event);
    if (hit && isDecelerating()) return shared_from_this();
    return hit;
}

void WDScrollView::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    ui::ScrollView::touchesBegan(touches, event);
    // Stops the glide where it is.
    if (isDecelerating()) setContentOffsetAnimated(contentOffset(), true);
}
