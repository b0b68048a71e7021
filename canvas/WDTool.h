#pragma once

// A drawing tool: what receives the canvas's touches while it is the active
// state's active tool. The active state tells a tool when it becomes active
// and when it stops being active; the base tool does nothing either time.
// Every hook gets the canvas and a point in document pixels; a tool never
// keeps the canvas.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/sys/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WDCanvas;
class WDEvent;
namespace ui {
class Event;
class GestureRecognizer;
class Touch;
using TouchSet = std::vector<std::shared_ptr<Touch>>;
} // namespace ui

class WDTool : public sys::Object {
public:
    WDTool() = default;

    static std::shared_ptr<WDTool> tool() { return std::make_shared<WDTool>(); }

    [[nodiscard]] virtual std::optional<std::string> iconName() const { return std::nullopt; }
    [[nodiscard]] virtual std::optional<std::string> landscapeIconName() const {
        return std::nullopt;
    }
    // Loaded from the bundle on each call; nullptr without a name.
    [[nodiscard]] gfx::ImagePtr icon() const;
    [[nodiscard]] gfx::ImagePtr landscapeIcon() const;

    virtual void activated() {}
    virtual void deactivated() {}
    virtual void buttonDoubleTapped() {}

    // The recogniser-driven path (its view is the canvas).
    virtual void gestureBegan(ui::GestureRecognizer& recognizer);
    virtual void gestureMoved(ui::GestureRecognizer& recognizer);
    virtual void gestureEnded(ui::GestureRecognizer&) {}
    virtual void gestureCanceled(ui::GestureRecognizer&) {}

    virtual void touchBegan(WDCanvas& canvas, gfx::Point location);
    virtual void touchMoved(WDCanvas& canvas, gfx::Point location);
    virtual void touchEnd(WDCanvas& canvas, gfx::Point location);
    virtual void touchCancel(WDCanvas& canvas, gfx::Point location);

    virtual void longPressBegin(WDCanvas& canvas, gfx::Point location);
    virtual void longPressMove(WDCanvas& canvas, gfx::Point location);
    virtual void longPressEnd(WDCanvas& canvas, gfx::Point location);
    virtual void doubleTap(WDCanvas& canvas, gfx::Point location);

    // The event path: raw touch sets of one primary touch turned into
    // events (document locations, snapped to the active pen path) and fed
    // to the touch hooks. Nothing in the canvas uses it.
    [[nodiscard]] std::shared_ptr<WDEvent> genericEventForTouch(const ui::Touch& touch,
                                                                WDCanvas& canvas) const;
    [[nodiscard]] gfx::Point snappedPointForPoint(gfx::Point point, WDCanvas& canvas) const;
    virtual void beginWithEvent(const WDEvent& event, WDCanvas& canvas);
    virtual void moveWithEvent(const WDEvent& event, WDCanvas& canvas);
    virtual void endWithEvent(const WDEvent& event, WDCanvas& canvas);
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event, WDCanvas& canvas);
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event, WDCanvas& canvas);
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event, WDCanvas& canvas);
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event, WDCanvas& canvas);
    [[nodiscard]] std::shared_ptr<ui::Touch> primaryTouch() const { return primaryTouch_.lock(); }
    [[nodiscard]] bool primaryTouchEnded() const { return primaryTouchEnded_; }
    [[nodiscard]] const std::shared_ptr<WDEvent>& initialEvent() const { return initialEvent_; }
    [[nodiscard]] const std::shared_ptr<WDEvent>& previousEvent() const { return previousEvent_; }

    // NO when a touch begins, YES once it has moved.
    [[nodiscard]] bool moved() const { return moved_; }
    [[nodiscard]] int64_t maxTouchCount() const { return maxTouchCount_; }
    void setMaxTouchCount(int64_t count) { maxTouchCount_ = count; }
    // Bit 8: two or more other touches were down when the primary touch
    // stayed (the event path only).
    [[nodiscard]] int32_t flags() const { return flags_; }

    [[nodiscard]] std::string className() const override { return "WDTool"; }

protected:
    void setMoved(bool moved) { moved_ = moved; }

private:
    bool moved_ = false;
    int64_t maxTouchCount_ = 1;
    int32_t flags_ = 0;
    std::weak_ptr<ui::Touch> primaryTouch_;
    bool primaryTouchEnded_ = false;
    std::shared_ptr<WDEvent> initialEvent_;
    std::shared_ptr<WDEvent> previousEvent_;
};
