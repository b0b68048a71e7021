// WDCanvas: the operations no recogniser, caller or notification reaches.

#include "base/DeviceTests.h"
#include "brush/WDActiveState.h"
#include "canvas/PartView.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDCanvasController.h"
#include "canvas/WDTool.h"
#include "engine/WDPaintingNotifications.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <cstdio>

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

void WDCanvas::swipeLeft() {
    const auto controller = controller_.lock();
    if (controller && controller->isEditing()) controller->undo();
}

void WDCanvas::swipeRight() {
    const auto controller = controller_.lock();
    if (controller && controller->isEditing()) controller->redo();
}

void WDCanvas::clearShape() {
    // The overlay's own clearing comes with its drawing; its state goes now.
    shapeView_->setState(0);
    shapeView_->setNeedsDisplay();
}

gfx::Point WDCanvas::convertPointToShapeView(gfx::Point viewPoint) const {
    const gfx::Point d = convertPointToDocument(viewPoint);
    const double ss = ui::Screen::main().scale();
    return {d.x / ss, d.y / ss};
}

void WDCanvas::shapeViewShapeType(int64_t type) { shapeView_->setPartType(type); }

void WDCanvas::selfScaleBy(double factor) { showSelfZoomMessage(float(factor * 100)); }

void WDCanvas::showSelfZoomMessage(float percent) {
    const auto controller = controller_.lock();
    if (!isPhoneIdiom() && !(controller && controller->interfaceHidden())) return;
    char text[32];
    std::snprintf(text, sizeof text, "%d%%", int(std::lround(percent)));
    const auto parent = superview();
    const double midX = parent ? parent->bounds().midX() : bounds().midX();
    const bool pad = ui::Screen::main().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad;
    showMessageAutoHidePositionDuration(text, true, {midX, pad ? 220.0 : 160.0}, 0.5f);
}

std::shared_ptr<WDColor> WDCanvas::colorAtPoint(gfx::Point) const { return nullptr; }
