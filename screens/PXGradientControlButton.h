#pragma once

// An end handle of the on-canvas gradient line: a white ring with a thin
// black edge around a disc of the handle's colour (grey until one is set).

#include "platform/ui/View.h"

#include <memory>
#include <optional>

namespace ui {
class Label;
}

class PXGradientControlButton : public ui::View {
public:
    static constexpr double kSide = 40;
    static constexpr double kRing = 3;
    static constexpr ui::Colour kNoColour = ui::Colour::grey(0.5);

    explicit PXGradientControlButton(const gfx::Rect& frame);

    [[nodiscard]] const std::optional<ui::Colour>& color() const { return color_; }
    // Also colours the inner disc.
    void setColor(const ui::Colour& color);
    [[nodiscard]] const std::shared_ptr<ui::Label>& colorView() const { return colorView_; }

private:
    std::optional<ui::Colour> color_;
    std::shared_ptr<ui::Label> colorView_;
};
