#pragma once

// What a view that takes dropped colours answers while a colour is dragged
// over it from a colour source. Every step is optional: the defaults answer
// that the view does not take part.

#include "platform/gfx/Geometry.h"

#include <optional>

class WDColorSourceView;
class WDDragChip;
namespace ui {
class Touch;
}

class WDColorDragging {
public:
    virtual ~WDColorDragging() = default;

    // The dragged colour is over the view. Answers whether the view takes
    // part in the drag (the default does not).
    virtual bool dragMoved(const ui::Touch& /*touch*/, WDDragChip& /*chip*/,
                           WDColorSourceView& /*source*/) {
        return false;
    }
    // The dragged colour has left the view.
    virtual void dragExited() {}
    // The colour was dropped on the view: true accepts it and fills in where
    // the chip flies to (in the chip's window); none when the view does not
    // take drops.
    virtual std::optional<bool> dragEnded(const ui::Touch& /*touch*/, WDDragChip& /*chip*/,
                                          WDColorSourceView& /*source*/,
                                          gfx::Point& /*destination*/) {
        return std::nullopt;
    }
};
