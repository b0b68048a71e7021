// WDTool: the event path, from raw touch sets of one primary touch to the
// touch hooks.

#include "canvas/WDCanvas.h"
#include "canvas/WDEvent.h"
#include "canvas/WDTool.h"
#include "engine/WDPainting.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPickResult.h"
#include "platform/ui/Event.h"

#include <algorithm>

namespace {

// Anchors and edges, with the pen-path snapping bits.
constexpr uint32_t kEventSnapFlags = 0x51;

// Compares raw pointers, so a touch counts as held only when that very object is in the set.
bool contains(const ui::TouchSet& touches, const ui::Touch* touch) {
    return std::any_of(touches.begin(), touches.end(),
                       [touch](const auto& held) { return held.get() == touch; });
}

} // namespace

// The location is the touch position in canvas view coordinates converted into the document. A
// negative tap count is clamped to 0 before it is stored unsigned.
std::shared_ptr<WDEvent> WDTool::genericEventForTouch(const ui::Touch& touch,
                                                      WDCanvas& canvas) const {
    auto event = std::make_shared<WDEvent>();
    event->location = canvas.convertPointToDocument(touch.locationInView(&canvas));
    event->snappedLocation = snappedPointForPoint(event->location, canvas);
    event->count = uint64_t(std::max(touch.tapCount(), 0));
    return event;
}

// Without a painting or an active pen path, the point comes back unchanged. Otherwise it is
// snapped to the path at the canvas scale, and the input is returned when no snap took place.
gfx::Point WDTool::snappedPointForPoint(gfx::Point point, WDCanvas& canvas) const {
    const auto& painting = canvas.painting();
    const auto penPath = painting ? painting->activePenPath() : nullptr;
    if (!penPath) return point;
    const auto snap = penPath->snappedPoint(point, canvas.scale(), kEventSnapFlags);
    return snap && snap->snapped() ? snap->snappedPoint() : point;
}

void WDTool::beginWithEvent(const WDEvent& event, WDCanvas& canvas) {
    touchBegan(canvas, event.location);
}

void WDTool::moveWithEvent(const WDEvent& event, WDCanvas& canvas) {
    touchMoved(canvas, event.location);
}

void WDTool::endWithEvent(const WDEvent& event, WDCanvas& canvas) {
    touchEnd(canvas, event.location);
}

void WDTool::touchesBegan(const ui::TouchSet& touches, const ui::Event& event, WDCanvas& canvas) {
    // Tracking starts only when this touch is the first and only one down. A finger landing later,
    // or a begin with two touches, leaves the current state as it is.
    if (event.allTouches().size() != 1 || touches.size() != 1) return;
    primaryTouch_ = touches.front();
    moved_ = false;
    primaryTouchEnded_ = false;
    // Per-gesture state is reset before the begin hook runs, so the hook sees moved() false and no
    // flags.
    flags_ = 0;
    const auto began = genericEventForTouch(*touches.front(), canvas);
    // The initial and previous events are the same object until the first move.
    initialEvent_ = began;
    beginWithEvent(*began, canvas);
    previousEvent_ = began;
}

// The passed set is ignored. The location is read from the remembered primary touch, which is held
// weakly, so the method returns quietly once that touch is gone.
void WDTool::touchesMoved(const ui::TouchSet&, const ui::Event&, WDCanvas& canvas) {
    if (primaryTouchEnded_) return;
    const auto touch = primaryTouch_.lock();
    if (!touch) return;
    const auto moved = genericEventForTouch(*touch, canvas);
    moveWithEvent(*moved, canvas);
    previousEvent_ = moved;
    // Set after the hook, so moved() still reads false inside the first moveWithEvent.
    moved_ = true;
}

void WDTool::touchesEnded(const ui::TouchSet& touches, const ui::Event& event, WDCanvas& canvas) {
    if (primaryTouchEnded_) return;
    const auto touch = primaryTouch_.lock();
    // When the primary touch is among the ended ones, the end hook runs and all tracking is
    // cleared. Later moves and ends do nothing until a new single-touch begin.
    if (touch && contains(touches, touch.get())) {
        endWithEvent(*genericEventForTouch(*touch, canvas), canvas);
        initialEvent_ = nullptr;
        previousEvent_ = nullptr;
        primaryTouchEnded_ = true;
        primaryTouch_.reset();
        return;
    }
    if (!touch) return;
    // The primary touch stays: note whether two or more others remain.
    size_t remaining = 0;
    // The count includes the primary touch itself. For example, with the primary, A and B down and
    // A ending, the remaining count is 2 (primary and B), so flags become 8.
    for (const auto& held : event.allTouches())
        remaining += !contains(touches, held.get());
    flags_ = remaining >= 2 ? 8 : 0;
}

void WDTool::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event,
                              WDCanvas& canvas) {
    // A cancel runs the same path as an end, including the end hook.
    touchesEnded(touches, event, canvas);
}
