#pragma once

// A plain colour rectangle with a white edge and a choice of rounded corners.

#include "platform/ui/Control.h"

#include <memory>

class WDColor;

class WDColorSwatch : public ui::Control {
public:
    explicit WDColorSwatch(const gfx::Rect& frame);

    [[nodiscard]] const std::shared_ptr<WDColor>& color() const { return color_; }
    void setColor(std::shared_ptr<WDColor> color);
    [[nodiscard]] unsigned roundedCorners() const { return corners_; }
    // A mask of gfx::RectCorner values.
    void setRoundedCorners(unsigned corners);

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::shared_ptr<WDColor> color_;
    unsigned corners_ = 0;
};
