#pragma once

// The preview tile of the size pager: white running to light grey from top
// to bottom with the swoosh picture fitted inside and a soft shadow, kept
// centred on its pivot at whole points.

#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

class WDGradientView : public ui::View {
public:
    explicit WDGradientView(const gfx::Rect& frame = {});
    [[nodiscard]] gfx::Point pivot() const { return pivot_; }
    void setPivot(gfx::Point pivot);
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    gfx::Point pivot_;
    gfx::ImagePtr swoosh_;
};
