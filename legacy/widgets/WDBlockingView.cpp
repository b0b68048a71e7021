#include "legacy/widgets/WDBlockingView.h"

#include "platform/gfx/Path.h"

WDBlockingView::WDBlockingView(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    // Still over the whole window after the window turns or is resized.
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
}

ui::ViewPtr WDBlockingView::hitTest(gfx::Point point, const ui::Event* event) {
    for (const ui::ViewPtr& view : passthrough_) {
        if (!view) continue;
        // Through the root the two share, so a view outside this overlay's
        // subtree answers in its own coordinates.
        const gfx::Point inRoot = convertPointToView(point, nullptr);
        if (&view->rootView() != &rootView()) continue;
        if (view->hitTest(view->convertPointFromView(inRoot, nullptr), event)) return nullptr;
    }
    return ui::View::hitTest(point, event);
}

void WDBlockingView::touchesBegan(const ui::TouchSet&, const ui::Event&) { sendAction_ = true; }

void WDBlockingView::touchesEnded(const ui::TouchSet&, const ui::Event& event) {
    if (!sendAction_ || !action_) return;
    auto keep = shared_from_this();
    Action action = action_;
    action(*this, &event);
}

void WDBlockingView::setShadowCenter(gfx::Point center, float radius) {
    setShadowOpacity(0.5);
    setShadowRadius(25);
    setShadowOffset({0, 0});
    const gfx::Rect b = bounds();
    // The outer rectangle runs the other way round than the circle, so
    // that under the non-zero rule the circle is a hole.
    const gfx::Path outer = gfx::Path::rect(b.insetBy(-50, -50));
    const gfx::AffineTransform flip = gfx::AffineTransform::translation(0, -b.midY())
                                          .concat(gfx::AffineTransform::scale(1, -1))
                                          .concat(gfx::AffineTransform::translation(0, b.midY()));
    auto path = std::make_shared<gfx::Path>(outer.transformed(flip));
    path->addEllipseInRect(
        {center.x - radius, center.y - radius, 2 * double(radius), 2 * double(radius)});
    setShadowPath(path);
}
