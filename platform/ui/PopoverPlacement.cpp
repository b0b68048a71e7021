/*
 * Works out a popover's frame, content frame, arrow direction and arrow tip from an anchor, a
 * content size and an area, all in the area's coordinates. placePopover tries the permitted
 * directions in a fixed order, measuring each side with roomFor, and falls back to centredIn when
 * even the roomiest side is too tight. clampStart keeps the popover within the margins across the
 * arrow's axis.
 */
#include "platform/ui/PopoverPlacement.h"

#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/PopoverView.h"

#include <algorithm>
#include <array>

namespace ui {

namespace {

constexpr double kArrowH = PopoverView::kArrowHeight;
constexpr double kMargin = PopoverView::kScreenMargin;

// Room for the popover on one side of the anchor, along the arrow's axis.
double roomFor(unsigned direction, const gfx::Rect& anchor, const gfx::Rect& area) {
    // An arrow pointing up puts the popover below the anchor, so its room runs from the anchor's
    // bottom to the area's bottom margin. For example, area height 1000, anchor maxY 300 and
    // margin 10 give 690.
    switch (direction) {
    case PopoverArrowDirectionUp:
        return area.maxY() - kMargin - anchor.maxY();
    case PopoverArrowDirectionDown:
        return anchor.minY() - area.minY() - kMargin;
    case PopoverArrowDirectionLeft:
        return area.maxX() - kMargin - anchor.maxX();
    default:
        // Right, or any other value, measures the room to the anchor's left.
        return anchor.minX() - area.minX() - kMargin;
    }
}

double clampStart(double wanted, double length, double lo, double hi) {
    // The wanted start is pulled back so that the length ends by hi, and lo wins if the length is
    // longer than the span. For example, wanted 950, length 100, lo 10 and hi 990 give 890.
    return std::max(lo, std::min(wanted, hi - length));
}

PopoverPlacement centredIn(gfx::Size contentSize, const gfx::Rect& area) {
    // Limited to the margined area and never negative, even in an area narrower than two margins.
    const double w = std::max(0.0, std::min(contentSize.width, area.width() - 2 * kMargin));
    const double h = std::max(0.0, std::min(contentSize.height, area.height() - 2 * kMargin));
    PopoverPlacement p;
    p.arrow = PopoverArrowDirectionUnknown;
    p.frame = {area.midX() - w / 2, area.midY() - h / 2, w, h};
    p.contentFrame = {0, 0, w, h};
    return p;
}

} // namespace

PopoverPlacement placePopover(const gfx::Rect& anchor, gfx::Size contentSize, const gfx::Rect& area,
                              unsigned permitted) {
    constexpr std::array<unsigned, 4> order = {PopoverArrowDirectionUp, PopoverArrowDirectionDown,
                                               PopoverArrowDirectionLeft,
                                               PopoverArrowDirectionRight};
    // A mask with none of the four direction bits set counts as all four.
    if ((permitted & PopoverArrowDirectionAny) == 0) permitted = PopoverArrowDirectionAny;
    unsigned chosen = 0;
    unsigned roomiest = 0;
    // Starts below any real room, so the first permitted direction is recorded even when its room
    // is negative.
    double mostRoom = -1e300;
    for (unsigned direction : order) {
        if ((permitted & direction) == 0) continue;
        const bool vertical = direction <= PopoverArrowDirectionDown;
        const double need = (vertical ? contentSize.height : contentSize.width) + kArrowH;
        const double room = roomFor(direction, anchor, area);
        // The first direction in order with room for content plus arrow wins, and later directions
        // are not measured.
        if (room >= need) {
            chosen = direction;
            break;
        }
        if (room > mostRoom) {
            mostRoom = room;
            roomiest = direction;
        }
    }
    // When no side fits, the roomiest permitted side is used, with ties going to the earlier
    // direction.
    if (chosen == 0) chosen = roomiest;

    // An anchor that leaves no side with room for half the content (a whole
    // screen given as the anchor, say) gets the content over it, centred in
    // the area and without an arrow: squeezed beside it, it would be a
    // sliver, or nothing, at the area's edge.
    const bool chosenVertical = chosen <= PopoverArrowDirectionDown;
    const double chosenNeed = chosenVertical ? contentSize.height : contentSize.width;
    // For example, content 300 high with 150 of room below gives 150 − 13 = 137, which is under
    // 150, so the content is centred instead.
    if (roomFor(chosen, anchor, area) - kArrowH < chosenNeed / 2)
        return centredIn(contentSize, area);

    const bool vertical = chosen <= PopoverArrowDirectionDown;
    const double room = std::max(0.0, roomFor(chosen, anchor, area) - kArrowH);
    double w = std::min(contentSize.width, area.width() - 2 * kMargin);
    double h = std::min(contentSize.height, area.height() - 2 * kMargin);
    // Only the size along the arrow's axis shrinks to the room; the other is limited by the area's
    // margins alone.
    if (vertical)
        h = std::min(h, room);
    else
        w = std::min(w, room);
    w = std::max(w, 0.0);
    h = std::max(h, 0.0);

    PopoverPlacement p;
    p.arrow = chosen;
    // Keeps the arrow base clear of the rounded corners: the tip stays at least 8 + 13 = 21 from
    // each end, and a body narrower than 42 pins it at 21.
    const double minArrow = PopoverView::kCornerRadius + PopoverView::kArrowBase / 2;
    if (vertical) {
        const double x =
            clampStart(anchor.midX() - w / 2, w, area.minX() + kMargin, area.maxX() - kMargin);
        // Up starts the popover at the anchor's bottom, with the arrow in its first kArrowH; Down
        // ends it at the anchor's top.
        const double y =
            chosen == PopoverArrowDirectionUp ? anchor.maxY() : anchor.minY() - h - kArrowH;
        p.frame = {x, y, w, h + kArrowH};
        p.contentFrame = {0, chosen == PopoverArrowDirectionUp ? kArrowH : 0, w, h};
        // The tip lines up with the anchor's centre, measured from the popover's left edge.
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

} // namespace ui
