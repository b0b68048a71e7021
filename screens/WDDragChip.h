#pragma once

// The small rounded colour tile that floats above the finger while a colour
// is dragged.

#include "platform/ui/View.h"

#include <memory>

class WDColor;

class WDDragChip : public ui::View {
public:
    static constexpr double kSide = 50;
    static constexpr double kCornerRadius = 5;

    explicit WDDragChip(const gfx::Rect& frame);

    [[nodiscard]] const std::shared_ptr<WDColor>& color() const { return color_; }
    // Stored; the chip is drawn once shown.
    void setColor(std::shared_ptr<WDColor> color) { color_ = std::move(color); }

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::shared_ptr<WDColor> color_;
};
