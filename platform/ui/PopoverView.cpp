#include "platform/ui/PopoverView.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/ui/PopoverPresentationController.h"

#include <algorithm>
#include <array>

namespace ui {

namespace {

constexpr double kArrowH = PopoverView::kArrowHeight;
constexpr double kMargin = PopoverView::kScreenMargin;

// Room for the popover on one side of the anchor, along the arrow's axis.
double roomFor(unsigned direction, const gfx::Rect& anchor, const gfx::Rect& area) {
    switch (direction) {
    case PopoverArrowDirectionUp:
        return area.maxY() - kMargin - anchor.maxY();
    case PopoverArrowDirectionDown:
        return anchor.minY() - area.minY() - kMargin;
    case PopoverArrowDirectionLeft:
        return area.maxX() - kMargin - anchor.maxX();
    default:
        return anchor.minX() - area.minX() - kMargin;
    }
}

double clampStart(double wanted, double length, double lo, double hi) {
    return std::max(lo, std::min(wanted, hi - length));
}

} // namespace

PopoverPlacement placePopover(const gfx::Rect& anchor, gfx::Size contentSize, const gfx::Rect& area,
                              unsigned permitted) {
    constexpr std::array<unsigned, 4> order = {PopoverArrowDirectionUp, PopoverArrowDirectionDown,
                                               PopoverArrowDirectionLeft,
                                               PopoverArrowDirectionRight};
    if ((permitted & PopoverArrowDirectionAny) == 0) permitted = PopoverArrowDirectionAny;
    unsigned chosen = 0;
    unsigned roomiest = 0;
    double mostRoom = -1e300;
    for (unsigned direction : order) {
        if ((permitted & direction) == 0) continue;
        const bool vertical = direction <= PopoverArrowDirectionDown;
        const double need = (vertical ? contentSize.height : contentSize.width) + kArrowH;
        const double room = roomFor(direction, anchor, area);
        if (room >= need) {
            chosen = direction;
            break;
        }
        if (room > mostRoom) {
            mostRoom = room;
            roomiest = direction;
        }
    }
    if (chosen == 0) chosen = roomiest;

    const bool vertical = chosen <= PopoverArrowDirectionDown;
    const double room = std::max(0.0, roomFor(chosen, anchor, area) - kArrowH);
    double w = std::min(contentSize.width, area.width() - 2 * kMargin);
    double h = std::min(contentSize.height, area.height() - 2 * kMargin);
    if (vertical)
        h = std::min(h, room);
    else
        w = std::min(w, room);
    w = std::max(w, 0.0);
    h = std::max(h, 0.0);

    PopoverPlacement p;
    p.arrow = chosen;
    const double minArrow = PopoverView::kCornerRadius + PopoverView::kArrowBase / 2;
    if (vertical) {
        const double x =
            clampStart(anchor.midX() - w / 2, w, area.minX() + kMargin, area.maxX() - kMargin);
        const double y =
            chosen == PopoverArrowDirectionUp ? anchor.maxY() : anchor.minY() - h - kArrowH;
        p.frame = {x, y, w, h + kArrowH};
        p.contentFrame = {0, chosen == PopoverArrowDirectionUp ? kArrowH : 0, w, h};
        p.arrowPosition = std::clamp(anchor.midX() - x, minArrow, std::max(minArrow, w - minArrow));
    } else {
        const double y =
            clampStart(anchor.midY() - h / 2, h, area.minY() + kMargin, area.maxY() - kMargin);
        const double x =
            chosen == PopoverArrowDirectionLeft ? anchor.maxX() : anchor.minX() - w - kArrowH;
        p.frame = {x, y, w + kArrowH, h};
        p.contentFrame = {chosen == PopoverArrowDirectionLeft ? kArrowH : 0, 0, w, h};
        p.arrowPosition = std::clamp(anchor.midY() - y, minArrow, std::max(minArrow, h - minArrow));
    }
    return p;
}

PopoverView::PopoverView(const ViewPtr& content) : content_(content) {
    setOpaque(false);
    setShadowOpacity(0.3);
    setShadowRadius(12);
    setShadowOffset({0, 4});
}

void PopoverView::setPlacement(const PopoverPlacement& placement) {
    placement_ = placement;
    setFrame(placement.frame);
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
    default:
        path.moveTo({body.maxX(), tip - half});
        path.lineTo({body.maxX() + kArrowHeight, tip});
        path.lineTo({body.maxX(), tip + half});
        break;
    }
    path.closeSubpath();
    context.setFillColor(Colour::grey(0.97));
    context.fillPath(path);
}

void PopoverBackgroundView::touchesBegan(const TouchSet&, const Event&) {
    // Taken, not passed on: a tap outside only closes the popover.
    if (auto handler = touchedOutside) handler();
}

} // namespace ui
