#pragma once

// The sticky shape of the gallery's trash count: a filled path between the
// circle left behind and the dragged label, in this view's coordinates.

#include "platform/gfx/Path.h"
#include "platform/ui/View.h"

class PXGlueShapeView : public ui::View {
public:
    using ui::View::View;

    [[nodiscard]] const gfx::Path& path() const { return path_; }
    void setPath(gfx::Path path);
    [[nodiscard]] const ui::Colour& fillColour() const { return fill_; }
    void setFillColour(const ui::Colour& colour);

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    gfx::Path path_;
    ui::Colour fill_{1, 0.23, 0.19, 1};
};
