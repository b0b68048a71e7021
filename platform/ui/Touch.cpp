/*
 * Converts a touch's stored root locations into a view's coordinates; a null view returns them
 * unchanged.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace ui {

gfx::Point Touch::locationInView(const View* view) const {
    return view ? view->convertPointFromView(location_, nullptr) : location_;
}

gfx::Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertPointFromView(previous_, nullptr) : previous_;
}

} // namespace ui
