#pragma once

// The current-colour button of the older painting screen's bottom bar: a
// rounded rectangle filled with the colour, ringed in white, with a small
// shadow; translucent colours show the black-and-white triangle behind.

#include "platform/gfx/Path.h"
#include "platform/ui/Control.h"

#include <memory>

class WDColor;

class WDColorWell : public ui::Control {
public:
    explicit WDColorWell(const gfx::Rect& frame);

    [[nodiscard]] const std::shared_ptr<WDColor>& color() const { return color_; }
    void setColor(std::shared_ptr<WDColor> color);
    [[nodiscard]] bool phoneLandscapeMode() const { return phoneLandscapeMode_; }
    void setPhoneLandscapeMode(bool on);
    [[nodiscard]] const gfx::Path& shape() const { return shape_; }
    // The shape's rounded rectangle.
    [[nodiscard]] gfx::Rect shapeRect() const;

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void buildShape();

    bool phoneLandscapeMode_ = false;
    std::shared_ptr<WDColor> color_;
    gfx::Path shape_;
};
