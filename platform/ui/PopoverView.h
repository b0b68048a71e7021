#pragma once

// Internal to the view toolkit: the frame around a popover's content,
// shared by both ways of showing a popover.

#include "platform/ui/PopoverPlacement.h"
#include "platform/ui/View.h"

namespace ui {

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

} // namespace ui
