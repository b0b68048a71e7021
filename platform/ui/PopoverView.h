#pragma once

// Internal to the view toolkit: the frame around a popover's content, where
// it goes, and the catcher of touches outside it. Shared by both ways of
// showing a popover.

#include "platform/gfx/Geometry.h"
#include "platform/ui/View.h"

#include <functional>

namespace ui {

struct PopoverPlacement {
    gfx::Rect frame;          // the popover with its arrow, in the area's coordinates
    gfx::Rect contentFrame;   // the content, in the popover's coordinates
    unsigned arrow = 0;       // a PopoverArrowDirection
    double arrowPosition = 0; // the arrow tip along its edge, in the popover's coordinates
};

// Places content of a size next to an anchor within an area: the first of the
// permitted directions (up, down, left, right) with room, else the one with
// the most room, the content shrunk to fit.
[[nodiscard]] PopoverPlacement placePopover(const gfx::Rect& anchor, gfx::Size contentSize,
                                            const gfx::Rect& area, unsigned permitted);

// The popover's frame and arrow; the content view is its only subview.
class PopoverView : public View {
public:
    static constexpr double kArrowHeight = 13;
    static constexpr double kArrowBase = 26;
    static constexpr double kScreenMargin = 10;
    static constexpr double kCornerRadius = 8;

    explicit PopoverView(const ViewPtr& content);
    void setPlacement(const PopoverPlacement& placement);
    [[nodiscard]] const PopoverPlacement& placement() const { return placement_; }
    [[nodiscard]] const ViewPtr& content() const { return content_; }
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
    bool pointInside(gfx::Point point, const Event* event) const override;

private:
    ViewPtr content_;
    ViewPtr clip_;
    PopoverPlacement placement_;
};

// Fills the window behind a popover: a touch outside the popover begins
// here, goes no further, and closes the popover.
class PopoverBackgroundView : public View {
public:
    explicit PopoverBackgroundView(const gfx::Rect& frame) : View(frame) { setOpaque(false); }
    std::function<void()> touchedOutside;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
};

} // namespace ui
