#pragma once

// The small triangle of a gradient stop handle that points at the bar:
// direction 0 left, 1 up, 2 right, 3 down (any other draws nothing), in its
// colour or, without one, white 0.4 at alpha 0.15. Takes no touches.

#include "platform/ui/View.h"

#include <cstdint>
#include <optional>
#include <vector>

class PArrow : public ui::View {
public:
    static constexpr ui::Colour kDefaultColour = ui::Colour::grey(0.4, 0.15);

    explicit PArrow(const gfx::Rect& frame);

    [[nodiscard]] int32_t direction() const { return direction_; }
    void setDirection(int32_t direction);
    [[nodiscard]] const std::optional<ui::Colour>& color() const { return color_; }
    void setColor(std::optional<ui::Colour> color);

    // The triangle's corners in the bounds, none for an unknown direction.
    [[nodiscard]] std::vector<gfx::Point> triangle() const;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    int32_t direction_ = 3;
    std::optional<ui::Colour> color_;
};
