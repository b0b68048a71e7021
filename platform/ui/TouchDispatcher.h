#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/ui/Event.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Touch.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

// One touch as a host reports it, in the root view's coordinates.
struct RawTouch {
    uint64_t identifier = 0;
    TouchPhase phase = TouchPhase::Began;
    gfx::Point location;
    double timestamp = 0;
    TouchType type = TouchType::Direct;
    double majorRadius = 0;
};

// Turns a host's raw touches into touches and events for a view tree. A
// touch goes to the view hit at its start and stays with it until it ends
// or is cancelled; the gesture recognisers of that view and its ancestors see
// every touch before the view does, and one that recognises may cancel the
// touches for the view.
class TouchDispatcher {
public:
    explicit TouchDispatcher(ViewPtr root);
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    [[nodiscard]] const ViewPtr& root() const { return root_; }
    // One moment of input: the touches that changed. Touches on the screen
    // that are not mentioned are stationary. A touch that begins again under
    // a live identifier, or moves or ends without having begun, is ignored.
    void dispatch(const std::vector<RawTouch>& changes);
    // Cancels every touch on the screen (the window lost focus).
    void cancelAll(double timestamp);
    [[nodiscard]] size_t activeTouchCount() const { return active_.size(); }

    // Taps closer than this in time and distance count as one multiple tap.
    static constexpr double kMultiTapInterval = 0.35;
    static constexpr double kMultiTapDistance = 45;

private:
    friend class GestureRecognizer;

    void cancelTouchForView(const std::shared_ptr<Touch>& touch);
    // Whether a touch's start may reach its view now: a scroll view around
    // the view may delay it, or refuse it.
    [[nodiscard]] bool holdsBack(const Touch& touch) const;
    void askScrollViewToBegin(const std::shared_ptr<Touch>& touch, const Event& event);
    // A delayed start reaches its view (the touch rested, or lifted).
    void releaseHeldTouch(const std::shared_ptr<Touch>& touch, const Event& event);
    void beginTouch(const std::shared_ptr<Touch>& touch, const Event* event);
    [[nodiscard]] bool viewMayTakeTouch(const View& view) const;
    int tapCountFor(const RawTouch& raw);

    ViewPtr root_;
    std::map<uint64_t, std::shared_ptr<Touch>> active_;
    std::optional<gfx::Point> lastTapLocation_;
    double lastTapEnd_ = 0;
    int lastTapCount_ = 0;
    std::unique_ptr<Event> currentEvent_;
};

} // namespace ui
