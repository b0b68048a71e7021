#pragma once

// The icon of a gradient stop handle: its colour fills it and its image
// (the opacity stop's picture) lies over the fill at alpha 1 − 0.5 ×
// opacity, so an opaque stop shows the picture at half strength and a
// transparent one shows it fully. A selected icon has a blue border; a
// round one keeps its corner radius at half its width. Takes no touches.

#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

#include <optional>

class PIcon : public ui::View {
public:
    static constexpr double kCornerRadius = 8;
    static constexpr double kSelectedBorderWidth = 2;
    static constexpr ui::Colour kSelectedBorderColour{0, 0, 1, 1};

    explicit PIcon(const gfx::Rect& frame);

    [[nodiscard]] bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    [[nodiscard]] bool isRound() const { return round_; }
    void setRound(bool round);
    [[nodiscard]] const std::optional<ui::Colour>& color() const { return color_; }
    void setColor(std::optional<ui::Colour> color);
    [[nodiscard]] double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    [[nodiscard]] const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image);

    void setFrame(const gfx::Rect& frame) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    bool selected_ = false;
    bool round_ = false;
    std::optional<ui::Colour> color_;
    double opacity_ = 1.0;
    gfx::ImagePtr image_;
};
