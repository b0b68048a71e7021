#pragma once

// A screen change in a navigation controller in which one view seems to
// travel from the screen that leaves to the one that comes: the new screen
// fades in while a picture of the travelling view moves from where the
// leaving screen shows it to where the coming screen will.

#include "platform/ui/Forward.h"

namespace ui {

// A controller that takes part: a push or pop between two controllers of
// which one or both take part is a shared-view transition instead of a
// slide.
class SharedViewTransitionParticipant {
public:
    virtual ~SharedViewTransitionParticipant() = default;
    // The view that travels: one of the controller's views, or a stand-in
    // whose frame is in the coordinates of the controller's root view.
    // nullptr when nothing travels.
    virtual ViewPtr viewForSharedViewTransition() = 0;
    // Told once the transition has ended, after the appearance calls.
    virtual void sharedViewTransitionDidEnd() {}
};

} // namespace ui
