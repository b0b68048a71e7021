/*
 * Declares a see-through view that takes no touches and fills one path with one colour, black
 * until set; replacing either one redraws it.
 */
#pragma once

// A view that fills one path with one colour.

#include "platform/gfx/Path.h"
#include "platform/ui/View.h"

class WDPathView : public ui::View {
public:
    explicit WDPathView(const gfx::Rect& frame = {});

    [[nodiscard]] const ui::Colour& color() const { return color_; }
    void setColor(const ui::Colour& color);
    [[nodiscard]] const gfx::Path& path() const { return path_; }
    void setPath(gfx::Path path);

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    ui::Colour color_ = ui::Colour::black();
    gfx::Path path_;
};
