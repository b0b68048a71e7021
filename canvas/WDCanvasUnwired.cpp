// WDCanvas: the operations no recogniser, caller or notification reaches.

#include "base/DeviceTests.h"
#include "brush/WDActiveState.h"
#include "canvas/PartView.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDCanvasHost.h"
#include "canvas/WDTool.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/Event.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

// If the active tool cannot take touches, the whole gesture is dropped after the message, end
// phases included, so currentlyPainting_ and the notifications are left alone. Otherwise Began
// posts WDGestureBegan and sets the flag before the tool sees the touch, and Ended and Cancelled
// both post WDGestureEnded and clear the flag.
void WDCanvas::handlePanGesture(ui::GestureRecognizer& recognizer) {
    if (!canSendTouchToActiveTool()) {
        showCannotEditMessage();
        return;
    }
    const auto tool = WDActiveState::sharedInstance().activeTool();
    auto& centre = sys::NotificationCenter::defaultCenter();
    switch (recognizer.state()) {
    case ui::GestureState::Began:
        centre.post(WDGestureBegan, nullptr);
        currentlyPainting_ = true;
        if (tool) tool->gestureBegan(recognizer);
        break;
    case ui::GestureState::Changed:
        if (tool) tool->gestureMoved(recognizer);
        break;
    case ui::GestureState::Ended:
    case ui::GestureState::Cancelled:
        centre.post(WDGestureEnded, nullptr);
        currentlyPainting_ = false;
        // The notification and the flag are reset before this check, so painting still ends when
        // no tool is active; only the tool call is skipped.
        if (!tool) break;
        if (recognizer.state() == ui::GestureState::Ended) {
            tool->gestureEnded(recognizer);
        } else {
            tool->gestureCanceled(recognizer);
        }
        break;
    default:
        break;
    }
}

// controller_ is weak, so once the controller is gone the lock yields null and the swipe does
// nothing; undo also needs the controller to be editing.
void WDCanvas::swipeLeft() {
    const auto controller = controller_.lock();
    if (controller && controller->isEditing()) controller->undo();
}

// Same rule as the left swipe: redo runs only with a live controller that is editing.
void WDCanvas::swipeRight() {
    const auto controller = controller_.lock();
    if (controller && controller->isEditing()) controller->redo();
}

void WDCanvas::clearShape() {
    // The overlay's own clearing comes with its drawing; its state goes now.
    shapeView_->setState(0);
    shapeView_->setNeedsDisplay();
}

// Maps to document coordinates, then divides by the screen scale; a document point (300, 150) on a
// scale-2 screen gives (150, 75).
gfx::Point WDCanvas::convertPointToShapeView(gfx::Point viewPoint) const {
    const gfx::Point d = convertPointToDocument(viewPoint);
    const double ss = ui::Screen::main().scale();
    return {d.x / ss, d.y / ss};
}

void WDCanvas::shapeViewShapeType(int64_t type) { shapeView_->setPartType(type); }

// The factor is a ratio, so 1.25 is shown as 125%.
void WDCanvas::selfScaleBy(double factor) { showSelfZoomMessage(float(factor * 100)); }

void WDCanvas::showSelfZoomMessage(float percent) {
    const auto controller = controller_.lock();
    // The message appears only on the phone idiom or while the interface is hidden; on a tablet
    // with the interface showing this returns early.
    if (!isPhoneIdiom() && !(controller && controller->interfaceHidden())) return;
    char text[32];
    // Rounds to the nearest whole percent, so 124.6 becomes "125%".
    std::snprintf(text, sizeof text, "%d%%", int(std::lround(percent)));
    const auto parent = superview();
    // Centred on the superview when there is one, else on the canvas's own bounds.
    const double midX = parent ? parent->bounds().midX() : bounds().midX();
    const bool pad = ui::Screen::main().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad;
    // The label sits at y 220 on a pad and 160 otherwise, and auto-hides after 0.5.
    showMessageAutoHidePositionDuration(text, true, {midX, pad ? 220.0 : 160.0}, 0.5f);
}

// Returns null for every point.
std::shared_ptr<WDColor> WDCanvas::colorAtPoint(gfx::Point) const { return nullptr; }

// Only the painting's bounds reach create; a null painting gives an empty rect.
std::shared_ptr<WDCanvas> WDCanvas::initWithPainting(const std::shared_ptr<WDPainting>& painting) {
    return create(painting ? painting->bounds() : gfx::Rect{});
}

// Non-pinch recognisers are ignored. The device-space pivot is y-flipped (height minus y), while
// the user-space pivot converts the unflipped location.
void WDCanvas::handlePinchGesture(ui::GestureRecognizer& recognizer) {
    const auto* pinch = dynamic_cast<ui::PinchGestureRecognizer*>(&recognizer);
    if (!pinch) return;
    const auto controller = controller_.lock();
    const gfx::Point location = recognizer.locationInView(this);
    const gfx::Point flipped{location.x, height() - location.y};
    switch (recognizer.state()) {
    case ui::GestureState::Began:
        view_.deviceSpacePivot = flipped;
        view_.userSpacePivot = convertPointToDocument(location);
        lastTouchCount_ = recognizer.numberOfTouches();
        correction_ = {};
        isZooming_ = true;
        // Remembers whether the interface was already hidden, so Ended brings it back only if this
        // gesture hid it.
        interfaceWasHidden_ = controller && controller->interfaceHidden();
        if (controller) controller->hideInterface();
        break;
    case ui::GestureState::Changed:
        // Lifting or adding a finger makes the centroid jump; correction_ keeps the pivot still.
        // With the pivot at (100, 200) and the new point at (130, 200), correction is (-30, 0) and
        // the pivot stays at (100, 200).
        if (recognizer.numberOfTouches() != lastTouchCount_) {
            correction_ = view_.deviceSpacePivot - flipped;
            lastTouchCount_ = recognizer.numberOfTouches();
        }
        view_.deviceSpacePivot = flipped + correction_;
        // scaleBy takes the step since the last event: a previous scale of 1.2 and a current one
        // of 1.5 give 1.25.
        scaleBy(pinch->scale() / previousScale_);
        break;
    case ui::GestureState::Ended:
        isZooming_ = false;
        nixMessageLabel();
        if (!interfaceWasHidden_ && controller) controller->showInterface();
        if (painting_) painting_->setFlattenMode(false);
        break;
    default:
        break;
    }
    // Set in every state, Began included, so the first Changed divides by the scale recorded at
    // Began.
    previousScale_ = float(pinch->scale());
}

namespace {

// The first two of the event's touches on the view, in its coordinates.
std::optional<std::pair<gfx::Point, gfx::Point>> twoTouches(const ui::Event& event,
                                                            const ui::View* view) {
    const auto touches = event.touchesForView(view);
    // Fewer than two touches on the view yields nothing, and each caller then returns early.
    if (touches.size() < 2) return std::nullopt;
    return std::make_pair(touches[0]->locationInView(view), touches[1]->locationInView(view));
}

float distanceOf(std::pair<gfx::Point, gfx::Point> pair) {
    const float dx = float(pair.second.x - pair.first.x);
    const float dy = float(pair.second.y - pair.first.y);
    const float d = std::sqrt(dx * dx + dy * dy);
    // A NaN distance becomes 0, which the changed and end handlers treat as having no baseline.
    return std::isnan(d) ? 0.0f : d;
}

} // namespace

void WDCanvas::handlePinEventBegin(const ui::Event& event) {
    const auto pair = twoTouches(event, this);
    if (!pair) return;
    // An unset scale of 0 starts at 1, so later ratios never divide by zero.
    if (pinScale_ == 0) pinScale_ = 1;
    pinBeginScale_ = pinScale_;
    pinBeginDistance_ = distanceOf(*pair);
    const gfx::Point mid{(pair->first.x + pair->second.x) / 2,
                         (pair->first.y + pair->second.y) / 2};
    view_.deviceSpacePivot = {mid.x, height() - mid.y};
    view_.userSpacePivot = convertPointToDocument(pair->first);
    lastTouchCount_ = event.touchesForView(this).size();
    correction_ = {};
    isZooming_ = true;
    const auto controller = controller_.lock();
    interfaceWasHidden_ = controller && controller->interfaceHidden();
    if (controller) controller->hideInterface();
    previousScale_ = pinScale_;
}

void WDCanvas::handlePinEventChanged(const ui::Event& event) {
    const auto pair = twoTouches(event, this);
    // A zero starting distance, from coincident touches or NaN, would divide by zero, so the event
    // is skipped.
    if (!pair || pinBeginDistance_ == 0) return;
    // The scale is measured from the start of the pinch: a begin scale of 1 and a spread from 100
    // to 150 give 1.5.
    pinScale_ = pinBeginScale_ * distanceOf(*pair) / pinBeginDistance_;
    const gfx::Point mid{(pair->first.x + pair->second.x) / 2,
                         (pair->first.y + pair->second.y) / 2};
    const gfx::Point flipped{mid.x, height() - mid.y};
    const uint64_t count = event.touchesForView(this).size();
    if (count != lastTouchCount_) {
        correction_ = view_.deviceSpacePivot - flipped;
        lastTouchCount_ = count;
    }
    view_.deviceSpacePivot = flipped + correction_;
    scaleBy(pinScale_ / previousScale_);
    previousScale_ = pinScale_;
}

// When two touches remain, the final scale is taken from them before the same teardown as the
// pinch recogniser's Ended case.
void WDCanvas::handlePinEventEnd(const ui::Event& event) {
    if (const auto pair = twoTouches(event, this); pair && pinBeginDistance_ != 0)
        pinScale_ = pinBeginScale_ * distanceOf(*pair) / pinBeginDistance_;
    isZooming_ = false;
    nixMessageLabel();
    const auto controller = controller_.lock();
    if (!interfaceWasHidden_ && controller) controller->showInterface();
    if (painting_) painting_->setFlattenMode(false);
    previousScale_ = pinScale_;
}

void WDCanvas::twoFingerTap(ui::GestureRecognizer& recognizer) {
    // Two-finger taps always go to the controller's one-tap handling when the controller is alive.
    if (const auto controller = controller_.lock()) controller->oneTap(recognizer);
}

// Unless the controller is editing and the "WDTwoFingerInterfaceToggle" default is on, the tap
// goes to the controller. Otherwise it reaches the active tool as an immediate began-and-ended
// pair.
void WDCanvas::oneTap(ui::GestureRecognizer& recognizer) {
    const auto controller = controller_.lock();
    const bool editing = controller && controller->isEditing();
    if (!editing || !sys::UserDefaults::standard().boolForKey("WDTwoFingerInterfaceToggle")) {
        if (controller) controller->oneTap(recognizer);
        return;
    }
    if (!canSendTouchToActiveTool()) {
        showCannotEditMessage();
        return;
    }
    if (const auto tool = WDActiveState::sharedInstance().activeTool()) {
        tool->gestureBegan(recognizer);
        tool->gestureEnded(recognizer);
    }
}
