#pragma once

// A change of a view's whole look shown as a cross-fade: the old look is
// pictured over the view, the change is made at once beneath, and the
// picture fades out over the duration. It stands in for the page-curl and
// flip transitions a desktop compositor does not draw.

#include "platform/ui/Forward.h"

#include <functional>

namespace ui {

// The completion runs once the picture has gone (true when the fade ran to
// its end); without a GL context to picture the view, after the duration.
void transitionWithView(const ViewPtr& view, double duration, const std::function<void()>& changes,
                        std::function<void(bool)> completion = {});

} // namespace ui
