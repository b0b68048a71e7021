// A view's own content: drawn on request into a cached image.

#include "platform/gfx/Context.h"
#include "platform/ui/View.h"

#include <cmath>

namespace ui {

void View::setNeedsDisplay() {
    needsDisplay_ = true;
    noteVisualChange();
}

void View::setNeedsDisplayInRect(const gfx::Rect&) {
    // The whole content is redrawn; the cache is small enough per view.
    setNeedsDisplay();
}

void View::drawRect(gfx::Context&, const gfx::Rect&) {
    // Not overridden: the view has no content of its own.
    defaultDrawRan_ = true;
}

bool View::displayIfNeeded() {
    if (!needsDisplay_) return content_ != nullptr;
    needsDisplay_ = false;
    const gfx::Size size = bounds_.size;
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || !(contentScale_ > 0)) {
        content_.reset();
        return false;
    }
    const long pixelsWide = std::lround(std::ceil(size.width * contentScale_));
    const long pixelsHigh = std::lround(std::ceil(size.height * contentScale_));
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > 16384 || pixelsHigh > 16384) {
        content_.reset();
        return false;
    }
    auto context = gfx::Context::imageContext(size, contentScale_);
    if (!context) {
        content_.reset();
        return false;
    }
    defaultDrawRan_ = false;
    // The bounds' origin is the top-left of the content.
    context->translate(-bounds_.origin.x, -bounds_.origin.y);
    drawRect(*context, bounds_);
    if (defaultDrawRan_) {
        content_.reset();
        return false;
    }
    content_ = context->makeImage();
    ++contentGeneration_;
    return content_ != nullptr;
}

} // namespace ui
