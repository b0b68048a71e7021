/*
 * Draws the popover's rounded body and arrow, and hosts the content inside a clip view with
 * rounded corners, both laid out from a PopoverPlacement. Also holds the catcher's hit testing and
 * touch handling: a hit on the catcher itself gives way to a pass-through view under the point,
 * and otherwise the catcher takes the touch and runs touchedOutside.
 */
#include "platform/ui/PopoverView.h"

#include "platform/ui/PopoverBackgroundView.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/ui/PopoverPresentationController.h"

namespace ui {

PopoverView::PopoverView(const ViewPtr& content) : content_(content) {
    setOpaque(false);
    setShadowOpacity(0.3);
    setShadowRadius(12);
    setShadowOffset({0, 4});
}

void PopoverView::setPlacement(const PopoverPlacement& placement) {
    placement_ = placement;
    setFrame(placement.frame);
    // The clip view and the content are attached once, at the first placement; later placements
    // only move them.
    if (!clip_) {
        clip_ = View::create();
        clip_->setClipsToBounds(true);
        clip_->setCornerRadius(kCornerRadius);
        addSubview(clip_);
        if (content_) clip_->addSubview(content_);
    }
    clip_->setFrame(placement.contentFrame);
    if (content_) content_->setFrame({{0, 0}, placement.contentFrame.size});
    setNeedsDisplay();
}

bool PopoverView::pointInside(gfx::Point point, const Event*) const {
    // Only the body counts as inside, so a touch on the arrow or on the frame's transparent rest
    // falls to the catcher behind and closes the popover.
    return placement_.contentFrame.contains(point);
}

void PopoverView::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect body = placement_.contentFrame;
    gfx::Path path;
    path.addRoundedRect(body, kCornerRadius);
    const double tip = placement_.arrowPosition;
    const double half = kArrowBase / 2;
    switch (placement_.arrow) {
    case PopoverArrowDirectionUp:
        path.moveTo({tip - half, body.minY()});
        // The tip is at y 0, the popover's top edge, since for Up the body starts kArrowHeight
        // down.
        path.lineTo({tip, 0});
        path.lineTo({tip + half, body.minY()});
        break;
    case PopoverArrowDirectionDown:
        path.moveTo({tip - half, body.maxY()});
        path.lineTo({tip, body.maxY() + kArrowHeight});
        path.lineTo({tip + half, body.maxY()});
        break;
    case PopoverArrowDirectionLeft:
        path.moveTo({body.minX(), tip - half});
        path.lineTo({0, tip});
        path.lineTo({body.minX(), tip + half});
        break;
    case PopoverArrowDirectionRight:
        path.moveTo({body.maxX(), tip - half});
        path.lineTo({body.maxX() + kArrowHeight, tip});
        path.lineTo({body.maxX(), tip + half});
        break;
    default:
        // Placed over its anchor: no arrow.
        break;
    }
    path.closeSubpath();
    context.setFillColor(Colour::grey(0.97));
    context.fillPath(path);
}

ViewPtr PopoverBackgroundView::hitTest(gfx::Point point, const Event* event) {
    ViewPtr hit = View::hitTest(point, event);
    // The popover itself stays in front of everything.
    if (!hit || hit.get() != this) return hit;
    for (const auto& weak : passthroughViews) {
        ViewPtr view = weak.lock();
        if (!view || view->window() != window()) continue;
        // Returning null leaves the catcher unhit, so the touch reaches the views beneath as if no
        // popover were shown.
        if (view->hitTest(convertPointToView(point, view.get()), event)) return nullptr;
    }
    return hit;
}

// The handler is copied before it runs, so it stays alive even though close, which it calls,
// clears touchedOutside.
void PopoverBackgroundView::touchesBegan(const TouchSet&, const Event&) {
    // Taken, not passed on: a tap outside only closes the popover.
    if (auto handler = touchedOutside) handler();
}

} // namespace ui
