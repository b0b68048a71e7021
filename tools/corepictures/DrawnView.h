#pragma once

// A view whose content is a drawing given as a function: the painted
// backdrop of a scene, or the hand over it.

#include "platform/gfx/Context.h"
#include "platform/ui/View.h"

#include <functional>

namespace corepictures {

class DrawnView : public ui::View {
public:
    using Draw = std::function<void(gfx::Context&, const gfx::Rect& bounds)>;
    DrawnView(const gfx::Rect& frame, Draw draw);
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    Draw draw_;
};

} // namespace corepictures
