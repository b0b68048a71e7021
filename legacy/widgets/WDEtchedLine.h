#pragma once

// A hairline separator that looks etched into the surface: a dark line of
// one pixel over a light one. Placed in interface files.

#include "platform/ui/View.h"

class WDEtchedLine : public ui::View {
public:
    explicit WDEtchedLine(const gfx::Rect& frame = {});
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
};
