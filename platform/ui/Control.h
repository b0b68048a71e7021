#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// A control's state: normal is no bit; the others combine.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

// What a control reports to its targets.
enum ControlEvents : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchDownRepeat = 1 << 1,
    ControlEventTouchDragInside = 1 << 2,
    ControlEventTouchDragOutside = 1 << 3,
    ControlEventTouchDragEnter = 1 << 4,
    ControlEventTouchDragExit = 1 << 5,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventTouchUpOutside = 1 << 7,
    ControlEventTouchCancel = 1 << 8,
    ControlEventValueChanged = 1 << 12,
    ControlEventEditingDidBegin = 1 << 16,
    ControlEventEditingChanged = 1 << 17,
    ControlEventEditingDidEnd = 1 << 18,
    ControlEventEditingDidEndOnExit = 1 << 19,
    ControlEventAllTouchEvents = 0x0fff,
    ControlEventAllEvents = 0xffffffff,
};

// A view that tracks one touch and reports what happens to it as control
// events to any number of targets. Subclasses refine tracking through the
// four tracking hooks.
class Control : public View {
public:
    // Called with the control that sent it and the event of the touch (null
    // when the event was sent by code).
    using Action = std::function<void(Control& sender, const Event* event)>;

    // How far outside its bounds a tracked touch still counts as inside: a
    // finger is wide, so a small slip off the control does not cancel it.
    static constexpr double kTrackingMargin = 70;

    explicit Control(const gfx::Rect& frame = {});

    [[nodiscard]] unsigned state() const;
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    [[nodiscard]] bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    [[nodiscard]] bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    [[nodiscard]] bool isTracking() const { return tracking_; }
    [[nodiscard]] bool isTouchInside() const { return touchInside_; }

    // Adds an action for the events; the same id for the same events is
    // kept once. The id names the action so that it can be removed or
    // compared.
    void addTarget(std::string actionId, Action action, unsigned events);
    // Removes the action's registrations for the events; an empty id
    // removes every action for them.
    void removeTarget(const std::string& actionId, unsigned events);
    // The ids of the actions registered for any of the events, in order.
    [[nodiscard]] std::vector<std::string> actionsForControlEvents(unsigned events) const;
    [[nodiscard]] unsigned allControlEvents() const;
    // Calls every action registered for any of the events, in the order
    // they were added, each once.
    void sendActionsForControlEvents(unsigned events, const Event* event = nullptr);

    // Tracking hooks. begin answers whether to follow the touch; continue
    // answers whether to keep following it.
    virtual bool beginTrackingWithTouch(const Touch& touch, const Event* event);
    virtual bool continueTrackingWithTouch(const Touch& touch, const Event* event);
    virtual void endTrackingWithTouch(const Touch* touch, const Event* event);
    virtual void cancelTrackingWithEvent(const Event* event);

    ViewPtr hitTest(gfx::Point point, const Event* event) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    // Called after the state changed; the default redraws and lays out.
    virtual void stateDidChange();
    // Whether a tracked touch at a point (in the control's coordinates)
    // counts as inside.
    [[nodiscard]] virtual bool isTouchPointInside(gfx::Point point) const;

private:
    struct Target {
        std::string id;
        // Shared, so that the copy of the list taken while sending calls the
        // very callables registered (with their own state), not copies.
        std::shared_ptr<Action> action;
        unsigned events = 0;
    };
    [[nodiscard]] const Touch* followedIn(const TouchSet& touches) const;
    void finishTracking();

    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    // The touch followed from touch down to up, tracked or not.
    std::optional<uint64_t> trackedTouch_;
    std::vector<Target> targets_;
};

} // namespace ui
