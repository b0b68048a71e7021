#pragma once

// Internal to the view toolkit: how lists follow a finger on their cells.

#include "platform/gfx/Geometry.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

// What a list does with a finger on it: highlight at the start (a point in
// its content coordinates), then select or not at the end.
class CellTouchTarget {
public:
    virtual ~CellTouchTarget() = default;
    virtual void cellTouchBegan(gfx::Point contentPoint) = 0;
    virtual void cellTouchEnded(bool select) = 0;
};

// Follows one finger on a list. It never recognises, so it takes nothing
// from the cells' own controls and recognisers; a finger that starts on a
// control inside a cell, or moves 10 points, is not followed.
class CellTouchTracker : public GestureRecognizer {
public:
    CellTouchTracker(View& list, CellTouchTarget& target) : list_(list), target_(target) {
        setCancelsTouchesInView(false);
    }
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    void stop(bool select);
    View& list_;
    CellTouchTarget& target_;
    gfx::Point start_;
    bool following_ = false;
};

} // namespace ui
