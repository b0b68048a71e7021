#pragma once

// The white bubble of the more menu: a rounded body with an arrow on one of
// its sides, pointing at the button that opened it. Whatever the bubble
// shows is clipped to that outline.

#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "platform/ui/View.h"

#include <optional>

class PXPopperView : public ui::View {
public:
    // The arrow's width along its side and its depth into the view.
    static constexpr double kArrowWidth = 12;
    static constexpr double kArrowDepth = 6;
    static constexpr double kCornerRadius = 4;

    explicit PXPopperView(const gfx::Rect& frame = {});

    [[nodiscard]] const std::optional<ui::Colour>& color() const { return color_; }
    void setColor(const ui::Colour& color);
    [[nodiscard]] const gfx::ImagePtr& bubbleImage() const { return bubbleImage_; }
    void setBubbleImage(gfx::ImagePtr image);
    // Where the arrow sits, as fractions of the width and height: x 0 or 1
    // puts it on the left or right side at height y, y 0 or 1 on the top or
    // bottom at x; (0, 0) and any other point mean no arrow.
    [[nodiscard]] gfx::Point arrowPos() const { return arrowPos_; }
    void setArrowPos(gfx::Point position);

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

    // A 1 × 1 image of the colour.
    [[nodiscard]] static gfx::ImagePtr imageWithColor(const ui::Colour& color);
    // The outline of a bubble of that size with the arrow at the position.
    [[nodiscard]] static gfx::Path bubblePath(gfx::Size size, gfx::Point arrowPos);
    // The image stretched over the frame, clipped to the bubble's outline.
    static void drawImage(gfx::Context& context, const gfx::Image& image, const gfx::Rect& frame,
                          gfx::Point arrowPos);

private:
    std::optional<ui::Colour> color_;
    gfx::ImagePtr bubbleImage_;
    gfx::Point arrowPos_;
};
