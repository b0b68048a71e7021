#pragma once

// The gradient behind a selected row of the older layer and brush lists:
// from the start colour at the top to the end colour at the bottom.

#include "platform/ui/View.h"

class WDCellSelectionView : public ui::View {
public:
    explicit WDCellSelectionView(const gfx::Rect& frame = {});

    [[nodiscard]] const gfx::Color& startColor() const { return startColor_; }
    void setStartColor(const gfx::Color& color);
    [[nodiscard]] const gfx::Color& endColor() const { return endColor_; }
    void setEndColor(const gfx::Color& color);

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void rebuildGradient() { setNeedsDisplay(); }

    gfx::Color startColor_{206.0 / 255, 216.0 / 255, 237.0 / 255, 1};
    gfx::Color endColor_{115.0 / 255, 137.0 / 255, 179.0 / 255, 1};
};
