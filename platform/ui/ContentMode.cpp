/*
 * Places content of one size inside bounds for each content mode, and holds View's content-mode
 * setter, which redraws when that placement rule changes.
 */
#include "platform/ui/ContentMode.h"

#include "platform/ui/View.h"

#include <algorithm>

namespace ui {

gfx::Rect contentModeRect(ContentMode mode, gfx::Size contentSize, const gfx::Rect& bounds) {
    const gfx::Rect b = bounds.standardized();
    const gfx::Point mid = b.center();
    // The negated comparisons also send NaN sizes here, so zero, negative and NaN sizes all give
    // the empty centred rectangle.
    if (!(contentSize.width > 0) || !(contentSize.height > 0)) return {mid, {0, 0}};
    auto centred = [&](double w, double h) {
        return gfx::Rect{mid.x - w / 2, mid.y - h / 2, w, h};
    };
    switch (mode) {
    case ContentMode::ScaleToFill:
        return b;
    case ContentMode::ScaleAspectFit: {
        // For 200×100 content in 100×100 bounds, fit takes s = min(0.5, 1) = 0.5 and gives 100×50,
        // centred; fill takes the max, 1, and gives 200×100, overflowing sideways.
        const double s = std::min(b.width() / contentSize.width, b.height() / contentSize.height);
        return centred(contentSize.width * s, contentSize.height * s);
    }
    case ContentMode::ScaleAspectFill: {
        const double s = std::max(b.width() / contentSize.width, b.height() / contentSize.height);
        return centred(contentSize.width * s, contentSize.height * s);
    }
    case ContentMode::Center:
        return centred(contentSize.width, contentSize.height);
    }
    return b;
}

// Kept here with the placement it drives.
void View::setContentMode(ContentMode mode) {
    if (mode == contentMode_) return;
    contentMode_ = mode;
    setNeedsDisplay();
}

} // namespace ui
