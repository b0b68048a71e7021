#pragma once

// The page dots under a help page: one dot per page, 16 points apart, the
// current page's dot in the select colour. A single page shows no dots.

#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <vector>

class PXIntroControl : public ui::View {
public:
    static constexpr double kDotRadius = 3;
    static constexpr double kDotDistance = 16;

    PXIntroControl(const gfx::Rect& frame, int64_t count, int64_t index);

    [[nodiscard]] int64_t count() const { return count_; }
    void setCount(int64_t count);
    [[nodiscard]] int64_t index() const { return index_; }
    void setIndex(int64_t index);
    [[nodiscard]] const ui::Colour& dotColor() const { return dotColor_; }
    void setDotColor(const ui::Colour& colour);
    [[nodiscard]] const ui::Colour& selectColor() const { return selectColor_; }
    void setSelectColor(const ui::Colour& colour);

    // The dots' centres in an area of the size; none for one page or less.
    [[nodiscard]] std::vector<gfx::Point> dotCenters(gfx::Size size) const;

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    int64_t count_;
    int64_t index_;
    ui::Colour dotColor_ = ui::Colour::grey(0.8);
    ui::Colour selectColor_ = ui::Colour::grey(0.3);
};
