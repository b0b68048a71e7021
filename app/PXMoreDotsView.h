#pragma once

// The row of dots above a tool button whose tool has several variants.

#include "platform/ui/View.h"

#include <cstdint>

class PXMoreDotsView : public ui::View {
public:
    explicit PXMoreDotsView(const gfx::Rect& frame = {});

    [[nodiscard]] bool selected() const { return selected_; }
    void setSelected(bool selected);
    [[nodiscard]] int64_t dotCount() const { return dotCount_; }
    // Takes effect at the next redraw.
    void setDotCount(int64_t count) { dotCount_ = count; }
    [[nodiscard]] const ui::Colour& dotColor() const { return dotColor_; }
    void setDotColor(const ui::Colour& colour);
    [[nodiscard]] const ui::Colour& selectColor() const { return selectColor_; }
    void setSelectColor(const ui::Colour& colour);

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    bool selected_ = false;
    int64_t dotCount_ = 3;
    ui::Colour dotColor_{0.18, 0.15, 0.13, 1};
    ui::Colour selectColor_{0.95, 0.28, 0.12, 1};
};
