#pragma once

// The fingers on a guide at one event: those that began on it and have not
// lifted, in the order they went down (by identifier), so that "first" and
// "second" finger stay the same fingers through a gesture.

#include "platform/ui/Event.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace guides {

inline ui::TouchSet fingersOn(const ui::View& view, const ui::Event& event) {
    ui::TouchSet fingers;
    for (const auto& touch : event.touchesForView(&view))
        if (!touch->isEnded()) fingers.push_back(touch);
    std::sort(fingers.begin(), fingers.end(),
              [](const auto& a, const auto& b) { return a->identifier() < b->identifier(); });
    return fingers;
}

} // namespace guides
