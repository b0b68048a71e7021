#pragma once

#include "platform/ui/Control.h"

namespace ui {

// A row of dots, one per page, the current page's dot filled. A tap right
// of the current dot moves one page on, left of it one page back, and
// sends value-changed. With the current page's display deferred, a tap
// leaves the dots as they are until updateCurrentPageDisplay.
class PageControl : public Control {
public:
    static constexpr double kDotSpacing = 16;
    static constexpr double kDotSize = 7;

    explicit PageControl(const gfx::Rect& frame = {});

    [[nodiscard]] int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    // Kept within the pages.
    [[nodiscard]] int currentPage() const { return current_; }
    void setCurrentPage(int page);
    [[nodiscard]] bool defersCurrentPageDisplay() const { return defers_; }
    void setDefersCurrentPageDisplay(bool defers) { defers_ = defers; }
    void updateCurrentPageDisplay();
    [[nodiscard]] int displayedPage() const { return displayed_; }
    void setPageIndicatorTintColour(const Colour& colour);
    void setCurrentPageIndicatorTintColour(const Colour& colour);

    [[nodiscard]] gfx::Size sizeForNumberOfPages(int pages) const;
    void sizeToFit();
    // The centre of a page's dot, in the control's coordinates.
    [[nodiscard]] gfx::Point dotCentre(int page) const;

    void endTrackingWithTouch(const Touch* touch, const Event* event) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    int pages_ = 0;
    int current_ = 0;
    int displayed_ = 0;
    bool defers_ = false;
    Colour dot_ = Colour::grey(1, 0.5);
    Colour currentDot_ = Colour::white();
};

} // namespace ui
