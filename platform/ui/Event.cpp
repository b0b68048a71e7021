/*
 * Picks out the event's touches by the view they belong to, or by a recogniser's own list, keeping
 * the event's order.
 */
#include "platform/ui/Event.h"

#include "platform/ui/GestureRecognizer.h"

#include <algorithm>

namespace ui {

TouchSet Event::touchesForView(const View* view) const {
    TouchSet found;
    for (const auto& t : touches_) {
        // Compares view identity, not equality.
        if (t->view().get() == view) found.push_back(t);
    }
    return found;
}

TouchSet Event::touchesForGestureRecognizer(const GestureRecognizer& recognizer) const {
    TouchSet found;
    for (const auto& t : touches_) {
        const auto& mine = recognizer.touches();
        // Linear search per touch, matching shared pointers by identity.
        if (std::find(mine.begin(), mine.end(), t) != mine.end()) found.push_back(t);
    }
    return found;
}

} // namespace ui
