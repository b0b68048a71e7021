#pragma once

#include "platform/gfx/Geometry.h"

#include <functional>
#include <memory>

namespace sys {
class DisplayLink;
}

namespace ui {

class ScrollView;
class View;

// Scrolls a list while a finger dragging something in it is held near its
// top or bottom edge: within the band the list moves at a speed that grows
// linearly towards the edge, one step per frame of the run loop's clock,
// and stops at the content's ends. The list's visible part is its bounds
// less its top and bottom content insets. After each step the owner's
// callback lets the dragged thing follow the finger.
class EdgeAutoscroll {
public:
    using Step = std::function<void()>;

    // The band and the speed at the edge that lists use unless they need
    // others.
    static constexpr double kDefaultBand = 50;
    static constexpr double kDefaultSpeed = 600;

    // band: how near an edge the finger scrolls, in points; speed: points a
    // second with the finger on the edge itself.
    explicit EdgeAutoscroll(double band = kDefaultBand, double speed = kDefaultSpeed);
    ~EdgeAutoscroll();
    EdgeAutoscroll(const EdgeAutoscroll&) = delete;
    EdgeAutoscroll& operator=(const EdgeAutoscroll&) = delete;

    // The finger, in window coordinates, has moved over the list: scrolling
    // starts, goes on or stops.
    void follow(ScrollView& list, gfx::Point fingerInWindow, Step step);
    void stop();
    [[nodiscard]] bool isScrolling() const;
    // Signed: negative towards the top, 0 outside the bands.
    [[nodiscard]] double speedFor(const ScrollView& list, gfx::Point fingerInWindow) const;

private:
    void tick();

    double band_;
    double speed_;
    std::weak_ptr<View> list_;
    gfx::Point finger_;
    Step step_;
    std::shared_ptr<sys::DisplayLink> link_;
    double last_ = 0;
    // Frames delivered after the owner is gone do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace ui
