// WDFreehandTool: painting from a pan recogniser whose view is the canvas.

#include "base/GeometryUtilities.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "canvas/PaintingStrokeCalls.h"
#include "canvas/SharedGLState.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDFreehandTool.h"
#include "canvas/WDPanGestureRecognizer.h"
#include "canvas/WDStylusManager.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/WDNodeList.h"
#include "geometry/WDPath.h"
#include "platform/ui/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace {

// The canvas is the recognizer's own view. This returns null when that view is not a WDCanvas, and
// the handlers then skip painting.
std::shared_ptr<WDCanvas> canvasOf(ui::GestureRecognizer& recognizer) {
    return std::dynamic_pointer_cast<WDCanvas>(recognizer.view());
}

// Only a WDPanGestureRecognizer exposes touches here; other recognizers, or a pan with no touches,
// give null.
const ui::Touch* anyTouch(ui::GestureRecognizer& recognizer) {
    const auto* pan = dynamic_cast<WDPanGestureRecognizer*>(&recognizer);
    if (!pan || pan->touches().empty()) return nullptr;
    return pan->touches().front().get();
}

std::shared_ptr<WDPath> pathOf(const std::vector<FreehandNodeWindow::Node>& nodes) {
    auto list = std::make_shared<WDNodeList>();
    for (const auto& node : nodes)
        list->push_back(node);
    return WDPath::pathWithNodes(list);
}

} // namespace

// Converts to document coordinates when the view is a canvas; otherwise the view's own coordinates
// come back unchanged.
gfx::Point WDFreehandTool::documentLocationFromRecognizer(ui::GestureRecognizer& recognizer) {
    const auto view = recognizer.view();
    const auto canvas = std::dynamic_pointer_cast<WDCanvas>(view);
    const gfx::Point p = recognizer.locationInView(view.get());
    return canvas ? canvas->convertPointToDocument(p) : p;
}

void WDFreehandTool::gestureBegan(ui::GestureRecognizer& recognizer) {
    WDTool::gestureBegan(recognizer);
    const gfx::Point location = documentLocationFromRecognizer(recognizer);
    strokeBounds_ = {};
    lastLocation_ = location;
    clearBuffer_ = true;
    window_.begin(location);
    // Reset here, then set by the stylus manager through the out-pointer. It decides for the whole
    // gesture whether moves read stylus pressure or derive it from speed.
    realPressure_ = false;
    if (dynamic_cast<WDPanGestureRecognizer*>(&recognizer)) {
        window_.setFirstPressure(WDStylusManager::sharedStylusManager().pressureForTouch(
            anyTouch(recognizer), &realPressure_));
    }
}

void WDFreehandTool::gestureMoved(ui::GestureRecognizer& recognizer) {
    WDTool::gestureMoved(recognizer);
    const auto canvas = canvasOf(recognizer);
    if (!canvas) return;
    const gfx::Point location = documentLocationFromRecognizer(recognizer);
    lastLocation_ = location;
    float pressure = 1;
    if (realPressure_) {
        pressure =
            WDStylusManager::sharedStylusManager().pressureForTouch(anyTouch(recognizer), nullptr);
    } else if (const auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer)) {
        // Velocity is in canvas points per second. A NaN speed counts as 0.
        const gfx::Point v = pan->velocityInView(canvas.get());
        float speed = float(std::hypot(v.x, v.y));
        if (std::isnan(speed)) speed = 0;
        // Speed is capped at 3000 and mapped onto 1…0 before easing. For example, 1500 gives 1 −
        // sineEase(0.5), and any speed of 3000 or more gives 1 − sineEase(0).
        pressure = 1 - sineEase(1 - std::min(speed / 1000.0f, 3.0f) / 3.0f);
    }
    // The window yields a piece only once it has one ready; until then the sample is only
    // buffered.
    if (auto piece = window_.addSampleWithPressure(location, pressure)) paintPiece(*piece, *canvas);
}

void WDFreehandTool::gestureEnded(ui::GestureRecognizer& recognizer) {
    const auto canvas = canvasOf(recognizer);
    if (canvas) {
        if (moved()) {
            paintPiece(window_.finish(), *canvas);
        } else {
            // A gesture without movement paints the window's tap piece at the recognizer's
            // location.
            auto piece = window_.tap(documentLocationFromRecognizer(recognizer));
            auto path = pathOf(piece.nodes);
            path->setEnding(false);
            paintPath(path, *canvas);
        }
        const auto& painting = canvas->painting();
        // The commit happens only when the stroke's bounds meet the painting; otherwise the stroke
        // is neither recorded nor committed.
        if (painting && strokeBounds_.intersects(painting->bounds())) {
            // A fractional rectangle would leave edge pixels out of the
            // commit and its undo fragment.
            strokeBounds_ = strokeBounds_.integral();
            auto& state = WDActiveState::sharedInstance();
            const auto color = state.paintColor();
            if (!window_.accumulatedPoints().empty()) {
                auto path = pathOf(window_.accumulatedPoints());
                path->setColor(color);
                if (const auto brush = state.brush())
                    path->setBrush(std::static_pointer_cast<WDBrush>(brush->copy()));
                recordStroke({path, eraseMode_, painting->activeLayer(), painting});
            }
            // The painting's context is made current and the shared GL state reset before the
            // layer commit. Black stands in when no paint colour is set.
            if (const auto layer = painting->activeLayer()) {
                painting->makeContextCurrent();
                resetSharedGLState();
                const auto paint = color ? color : WDColor::colorWithRed(0, 0, 0, 1);
                layer->commitStrokeColorEraseUndoable(strokeBounds_, *paint, eraseMode_, true);
            }
        }
        // The active path is cleared whether or not anything was committed.
        if (painting) painting->setActivePath(nullptr);
    }
    WDTool::gestureEnded(recognizer);
}

void WDFreehandTool::gestureCanceled(ui::GestureRecognizer& recognizer) {
    if (const auto canvas = canvasOf(recognizer)) {
        // A cancelled gesture clears the active path and redraws without recording or committing.
        if (const auto& painting = canvas->painting()) painting->setActivePath(nullptr);
        canvas->drawView();
    }
    WDTool::gestureCanceled(recognizer);
}
