/*
 * When hidden it tests like any view; otherwise the first direct subview whose own pointInside
 * accepts the point, mapped through its inverted transform, wins.
 */
#include "app/PXOverTouchView.h"

ui::ViewPtr PXOverTouchView::hitTest(gfx::Point point, const ui::Event* event) {
    if (isHidden()) return ui::View::hitTest(point, event);
    for (const auto& subview : subviews()) {
        const auto inverse = subview->transformToSuperview().inverted();
        // A subview whose transform cannot be inverted, such as one scaled by 0, is skipped.
        if (!inverse) continue;
        if (subview->pointInside(inverse->apply(point), event)) return subview;
    }
    return ui::View::hitTest(point, event);
}
