#pragma once

// A rounded colour swatch, as the palette's cells draw it: filled with its
// colour over whatever lies behind, optionally outlined in red, and marked
// with a plus (mode 1) or a minus (mode 2).

#include "platform/gfx/Path.h"
#include "platform/ui/View.h"

#include <memory>

class WDColor;

class PXColorSwatch : public ui::View {
public:
    static constexpr double kCornerRadius = 9;

    explicit PXColorSwatch(const gfx::Rect& frame);

    [[nodiscard]] const std::shared_ptr<WDColor>& color() const { return color_; }
    // None stores white.
    void setColor(std::shared_ptr<WDColor> color);
    [[nodiscard]] unsigned roundedCorners() const { return corners_; }
    void setRoundedCorners(unsigned corners);
    [[nodiscard]] bool border() const { return border_; }
    void setBorder(bool border);
    [[nodiscard]] int mode() const { return mode_; }
    void setMode(int mode);

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::shared_ptr<WDColor> color_;
    unsigned corners_ = 0;
    bool border_ = false;
    int mode_ = 0;
};
