/*
 * Draws one dot per page and turns taps into single-page steps. current_ is the page the control
 * reports, and displayed_ is the page whose dot is drawn filled. They differ only while display is
 * deferred after a tap. updateCurrentPageDisplay, setCurrentPage or a page-count change copies
 * current_ across.
 */
#include "platform/ui/PageControl.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/ui/Touch.h"

#include <algorithm>

namespace ui {

PageControl::PageControl(const gfx::Rect& frame) : Control(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
}

void PageControl::setNumberOfPages(int pages) {
    pages_ = std::max(0, pages);
    // Re-clamps the current page to the new count; this also resets the displayed page, so a
    // deferred display is dropped.
    setCurrentPage(current_);
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    current_ = pages_ == 0 ? 0 : std::clamp(page, 0, pages_ - 1);
    displayed_ = current_;
    setNeedsDisplay();
}

void PageControl::updateCurrentPageDisplay() {
    displayed_ = current_;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColour(const Colour& colour) {
    dot_ = colour;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColour(const Colour& colour) {
    currentDot_ = colour;
    setNeedsDisplay();
}

gfx::Size PageControl::sizeForNumberOfPages(int pages) const {
    // The width grows 16 points per page and the height is fixed: 5 pages give 80 by 36.
    return {std::max(0, pages) * kDotSpacing, 36};
}

void PageControl::sizeToFit() {
    const gfx::Rect f = frame();
    setFrame({f.origin, sizeForNumberOfPages(pages_)});
}

gfx::Point PageControl::dotCentre(int page) const {
    const gfx::Rect b = bounds();
    // The dots are centred as a row. With bounds 100 wide and 5 pages, left is 50 - 40 = 10, so
    // page 0 sits at x 18 and page 2 at the middle, x 50.
    const double left = b.midX() - pages_ * kDotSpacing / 2;
    return {left + (page + 0.5) * kDotSpacing, b.midY()};
}

void PageControl::endTrackingWithTouch(const Touch* touch, const Event* event) {
    const bool inside = isTouchInside();
    Control::endTrackingWithTouch(touch, event);
    if (!inside || !touch || touch->phase() != TouchPhase::Ended || pages_ == 0) return;
    const double x = touch->locationInView(this).x;
    // The side is judged against the dot that is drawn, but the step is taken from current_. So
    // with deferred display, repeated taps keep stepping on from the reported page.
    const int page = x > dotCentre(displayed_).x ? current_ + 1 : current_ - 1;
    if (page < 0 || page >= pages_) return;
    current_ = page;
    if (!defers_) displayed_ = page;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventValueChanged, event);
}

void PageControl::drawRect(gfx::Context& context, const gfx::Rect&) {
    for (int page = 0; page < pages_; ++page) {
        const gfx::Point c = dotCentre(page);
        gfx::Path dot;
        dot.addEllipseInRect({c.x - kDotSize / 2, c.y - kDotSize / 2, kDotSize, kDotSize});
        context.setFillColor(page == displayed_ ? currentDot_ : dot_);
        context.fillPath(dot);
    }
}

} // namespace ui
