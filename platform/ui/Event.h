#pragma once

#include "platform/ui/Forward.h"
#include "platform/ui/Touch.h"

#include <memory>
#include <vector>

namespace ui {

using TouchSet = std::vector<std::shared_ptr<Touch>>;

// One moment of input: every touch on the screen, changed or not.
class Event {
public:
    Event(double timestamp, TouchSet touches)
        : timestamp_(timestamp), touches_(std::move(touches)) {}

    [[nodiscard]] double timestamp() const { return timestamp_; }
    [[nodiscard]] const TouchSet& allTouches() const { return touches_; }
    // The touches that began in a view.
    [[nodiscard]] TouchSet touchesForView(const View* view) const;
    // The touches a gesture recogniser is following.
    [[nodiscard]] TouchSet touchesForGestureRecognizer(const GestureRecognizer& recognizer) const;

private:
    double timestamp_;
    TouchSet touches_;
};

} // namespace ui
