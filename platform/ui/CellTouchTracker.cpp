/*
 * Drives a CellTouchTarget from raw touches. A single touch that is not on a control inside a cell
 * starts following and reports its point in the list. Moving past the pan hysteresis, or a cancel,
 * stops without selecting; lifting the finger stops with selection. stop always moves the
 * recogniser to Failed. Both stop and reset end a follow only while one is open, so each
 * cellTouchBegan gets one cellTouchEnded.
 */
#include "platform/ui/CellTouchTracker.h"

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Control.h"
#include "platform/ui/PanGestureRecognizer.h"

namespace ui {

void CellTouchTracker::touchesBegan(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    // A second finger, or a new touch while one is already followed, ends the current follow
    // unselected.
    if (numberOfTouches() != 1 || following_) {
        stop(false);
        return;
    }
    const auto& touch = touches.front();
    // A control inside a cell keeps its touch to itself.
    for (ViewPtr v = touch->view(); v && v.get() != &list_; v = v->superview()) {
        if (dynamic_cast<CollectionViewCell*>(v.get())) break;
        if (dynamic_cast<Control*>(v.get())) {
            setState(GestureState::Failed);
            return;
        }
    }
    start_ = touch->rootLocation();
    following_ = true;
    target_.cellTouchBegan(touch->locationInView(&list_));
}

void CellTouchTracker::touchesMoved(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesMoved(touches, event);
    if (!following_ || touches.empty()) return;
    if ((touches.front()->rootLocation() - start_).length() >= PanGestureRecognizer::kHysteresis)
        stop(false);
}

void CellTouchTracker::touchesEnded(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesEnded(touches, event);
    // Selects only if a follow is still open; otherwise stop just fails the recogniser.
    stop(true);
}

void CellTouchTracker::touchesCancelled(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesCancelled(touches, event);
    stop(false);
}

void CellTouchTracker::reset() {
    if (following_) target_.cellTouchEnded(false);
    following_ = false;
}

void CellTouchTracker::stop(bool select) {
    if (following_) target_.cellTouchEnded(select);
    following_ = false;
    setState(GestureState::Failed);
}

} // namespace ui
