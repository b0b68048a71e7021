#include "platform/ui/LongPressGestureRecognizer.h"

namespace ui {

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
    for (const auto& t : touches)
        starts_[t.get()] = t->rootLocation();
    if (state() != GestureState::Possible) return;
    if (numberOfTouches() > size_t(touchesRequired_)) return setState(GestureState::Failed);
    if (numberOfTouches() == size_t(touchesRequired_)) {
        startTimer(minimumDuration_, [this] {
            if (state() == GestureState::Possible) setState(GestureState::Began);
        });
    }
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
    if (state() == GestureState::Possible) {
        for (const auto& t : touches) {
            auto start = starts_.find(t.get());
            if (start != starts_.end() &&
                start->second.distanceTo(t->rootLocation()) > allowableMovement_) {
                return setState(GestureState::Failed);
            }
        }
        return;
    }
    setState(GestureState::Changed);
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    if (state() == GestureState::Possible) return setState(GestureState::Failed);
    setState(GestureState::Ended);
}

} // namespace ui
