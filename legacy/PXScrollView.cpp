/*
 * Makes every `ui::Button` touch cancelable for scrolling, and leaves other views to the base
 * rule.
 */
#include "legacy/PXScrollView.h"

#include "platform/ui/Button.h"

PXScrollView::PXScrollView() {
    setCanCancelContentTouches(true);
    setDelaysContentTouches(false);
}

PXScrollView::PXScrollView(const gfx::Rect& frame) : ui::ScrollView(frame) {}

bool PXScrollView::touchesShouldCancelInContentView(ui::View& view) {
    if (dynamic_cast<ui::Button*>(&view)) return true;
    return ui::ScrollView::touchesShouldCancelInContentView(view);
}
