// WDCanvas: keeping the screen and the tool choice in step with the painting
// and the active state.

#include "base/Quad.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "canvas/PaintingStrokeCalls.h"
#include "canvas/PartView.h"
#include "canvas/SharedGLState.h"
#include "canvas/WDAreaTool.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDPenTool.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "geometry/WDPath.h"
#include "platform/gfx/Context.h"

#include <cmath>

namespace {

// A missing "active" entry, or one that is not a boolean, counts as inactive.
bool isActive(const sys::Notification& notification) {
    const sys::Value* value = notification.userInfo().find("active");
    return value && value->boolValue().value_or(false);
}

} // namespace

// Drops every stored observation token.
void WDCanvas::stopObserving() { observations_.clear(); }

// Clears earlier observations first, so calling this again does not register handlers twice. Every
// handler reaches the canvas through a weak reference and is skipped once the canvas is gone.
void WDCanvas::registerNotifications() {
    stopObserving();
    auto& centre = sys::NotificationCenter::defaultCenter();
    const std::weak_ptr<WDCanvas> weak = std::static_pointer_cast<WDCanvas>(shared_from_this());
    auto observe = [&](std::string_view name, const void* object,
                       void (WDCanvas::*handler)(const sys::Notification&)) {
        observations_.push_back(
            centre.observe(name, object, [weak, handler](const sys::Notification& n) {
                if (auto self = weak.lock()) ((*self).*handler)(n);
            }));
    };
    // The layer and stroke notifications are filtered to the painting held at this moment. After
    // the painting is replaced, this must run again to follow the new one. Observations given a
    // null object accept any sender.
    const void* painting = painting_.get();
    for (std::string_view name :
         {WDLayersReorderedNotification, WDLayerAddedNotification, WDLayerDeletedNotification,
          WDLayerContentsChangedNotification, WDLayerVisibilityChanged, WDLayerOpacityChanged,
          WDLayerBlendModeChanged, WDStrokeAddedNotification,
          WDLayerTransformChangedNotification}) {
        observe(name, painting, &WDCanvas::invalidateFromNotification);
    }
    for (std::string_view name :
         {"WDCompoundPathChangedNotification", "WDCompoundSubPathChangedNotification",
          "WDCompoundPathAddedNotification", "WDCompoundPathDeletedNotification"}) {
        observe(name, nullptr, &WDCanvas::penPathChangedNotification);
    }
    observe("WDCompoundPathSubPathActivatedNotification", nullptr,
            &WDCanvas::subPathActiveNotification);
    observe(WDAreaActiveNotification, nullptr, &WDCanvas::areaActiveNotification);
    observe("WDCompoundPathActiveNotification", nullptr, &WDCanvas::penPathActiveNotification);
    observe("qvOilPointNotice", nullptr, &WDCanvas::oilPatingGetColor);
    observe(WDShapeStrokeAddedNotification, painting, &WDCanvas::shapeStrokeNotification);
    observe(WDLayerFilterUpdateNotification, painting, &WDCanvas::invalidateWaitNotification);
    observe(WDActiveToolDidChange, nullptr, &WDCanvas::activeToolChanged);
    observe(WDActiveBrushDidChange, nullptr, &WDCanvas::brushDidChanged);
    observe(WDColorFillTypeChangedNotification, nullptr, &WDCanvas::colorFillTypeChanged);
}

void WDCanvas::penPathChangedNotification(const sys::Notification&) { invalidatePenCanvas(); }

// Only activation switches to the pen tool; deactivation leaves the tool as it is.
void WDCanvas::subPathActiveNotification(const sys::Notification& notification) {
    if (!isActive(notification)) return;
    auto& state = WDActiveState::sharedInstance();
    state.setActiveTool(state.penTool());
}

// Active switches to the pen tool. Inactive returns to the brush, unless the area tool is current.
// The pen overlay is redrawn in either case.
void WDCanvas::penPathActiveNotification(const sys::Notification& notification) {
    auto& state = WDActiveState::sharedInstance();
    if (isActive(notification)) {
        state.setActiveTool(state.penTool());
    } else if (!state.isToolArea()) {
        state.activateBrushTool();
    }
    invalidatePenCanvas();
}

// The pen tool is never replaced in either direction. The area timer runs only while an area is
// active, and the area is updated in both cases.
void WDCanvas::areaActiveNotification(const sys::Notification& notification) {
    auto& state = WDActiveState::sharedInstance();
    if (isActive(notification)) {
        if (!state.isToolPen()) state.setActiveTool(state.areaTool());
        startAreaTimer();
    } else {
        stopAreaTimer();
        if (!state.isToolPen()) state.activateBrushTool();
    }
    updateAreaIfNeeded(true);
}

// Called for every active tool change, whichever tool was chosen.
void WDCanvas::activeToolChanged(const sys::Notification&) {
    // Selection areas and pen paths are not edited together.
    if (painting_ && WDActiveState::sharedInstance().isToolArea())
        painting_->activatePenPathAtIndex(-1);
    // The overlay draws for the pen and area tools only.
    invalidatePenCanvas();
}

// Handles two independent cases. The painting's current brush decides whether the path feeds the
// scissor outline, while the path's own brush decides whether it drives the shape preview. The
// active path is cleared at the end in every case, so each path is handled once.
void WDCanvas::shapeStrokeNotification(const sys::Notification&) {
    if (!painting_) return;
    const auto path = painting_->activePath();
    const auto& current = painting_->currentBrush();
    const int32_t currentType = current ? current->brushType() : 0;
    const bool lasso =
        currentType == 2040 || currentType == 2021 || currentType == 2003 || currentType == 2004;
    if (lasso && path) {
        // The outline is captured piece by piece in document coordinates and
        // shown through the canvas's view transform.
        if (path->starting()) {
            // The transform from document to view is captured only when the outline starts, so
            // later pieces use it unchanged.
            shapeView_->scissorTouchesBegin();
            shapeView_->setScissorTransform(convertFromDocumentTransform());
        }
        // Nodes are appended on each notification, so the outline grows piece by piece until the
        // path ends.
        if (const auto nodes = path->nodes()) shapeView_->addScissorNodes(*nodes);
        if (path->ending()) shapeView_->scissorTouchesEnd();
    }
    const auto brush = path ? path->brush() : nullptr;
    if (brush && brush->brushType() == 2060 && path->hasNodes()) {
        const auto toView = convertFromDocumentTransform();
        const auto& nodes = *path->nodes();
        // The first node fixes the start point in view coordinates and puts the shape view into
        // state 2. Later notifications treat the last node as the finger.
        if (path->starting()) {
            const auto& a = *nodes.front()->anchorPoint();
            const gfx::Point start = toView.apply(gfx::Point{a.x(), a.y()});
            shapeView_->setState(2);
            shapeView_->setDrawStartPoint(start);
            shapeView_->setStartPoint(start);
            shapeView_->setScale(view_.scale);
            shapeView_->setImageScale(1);
        } else {
            const auto& a = *nodes.back()->anchorPoint();
            const gfx::Point end = toView.apply(gfx::Point{a.x(), a.y()});
            const gfx::Point start = shapeView_->startPoint();
            // The 45 degrees are taken off so that a corner of the square, rather than the middle
            // of a side, points at the finger. A finger straight to the right of the start gives
            // atan2 0 and an angle of minus a quarter pi.
            const float angle =
                std::atan2(float(end.y - start.y), float(end.x - start.x)) - float(M_PI / 4);
            // The finger sits on a corner of the square centred on the start.
            const double side = 1.4142135623730951 * std::hypot(end.x - start.x, end.y - start.y);
            shapeView_->setImageAngle(angle);
            shapeView_->setImageRect({start.x - side / 2, start.y - side / 2, side, side});
            shapeView_->setEndPoint(end);
            shapeView_->setDrawEndPoint(end);
            shapeView_->setNeedsDisplay();
            // The stroke is committed to the layer only on the path's final notification.
            if (path->ending()) commitShapeStroke(*path);
        }
    }
    painting_->setActivePath(nullptr);
}

// Uses the path brush's alpha, or 1 when it has none. A nonzero part type commits the drawn
// outline; otherwise the shape view's image is placed as a quad. The contents-changed notice
// carries the committed rect, which stays empty when nothing was drawn. The shape view is always
// reset to state 0.
void WDCanvas::commitShapeStroke(const WDPath& path) {
    const auto layer = painting_->activeLayer();
    const auto brush = path.brush();
    const float alpha = brush && brush->alphaProperty() ? brush->alphaProperty()->value() : 1.0f;
    gfx::Rect rect;
    if (shapeView_->partType() != 0) {
        if (layer) rect = commitDrawnShape(*layer, alpha);
    } else if (const auto& image = shapeView_->image(); layer && image) {
        const gfx::Rect box = shapeView_->imageRect();
        const gfx::Point c = box.center();
        // Turns the image about its box centre in view coordinates, then maps it into the
        // document. Each corner below is taken through this one transform, in the order top-left,
        // top-right, bottom-right, bottom-left.
        const auto place = gfx::AffineTransform::translation(-c.x, -c.y)
                               .concat(gfx::AffineTransform::rotation(shapeView_->imageAngle()))
                               .concat(gfx::AffineTransform::translation(c.x, c.y))
                               .concat(convertToDocumentTransform());
        const Quad quad{{place.apply(gfx::Point{box.minX(), box.minY()}),
                         place.apply(gfx::Point{box.maxX(), box.minY()}),
                         place.apply(gfx::Point{box.maxX(), box.maxY()}),
                         place.apply(gfx::Point{box.minX(), box.maxY()})}};
        rect = painting_->drawImage(image, quad, alpha, true).integral();
        resetSharedGLState();
        layer->commitStroke(rect, false, true);
    }
    if (layer && !painting_->isSuppressingNotifications()) {
        sys::NotificationCenter::defaultCenter().post(
            WDLayerContentsChangedNotification, painting_,
            {{"layer", sys::Value(layer)}, {"rect", boxedRect(rect)}});
    }
    if (layer) ::recordAnyChange(painting_);
    shapeView_->setState(0);
}

// Draws the outline in white into a buffer the painting's size, at scale 1, and draws that buffer
// over the whole painting. The result is committed to the layer as a mask in the paint colour, or
// black when none is set. Returns the committed rect.
gfx::Rect WDCanvas::commitDrawnShape(WDLayer& layer, float alpha) {
    const gfx::AffineTransform toDocument = convertToDocumentTransform();
    // The length of a view point in the document: the transform's x scale
    // alone is 0 when the view is turned by a right angle.
    const double k = std::hypot(toDocument.a, toDocument.b);
    const auto& brush = WDActiveState::sharedInstance().brush();
    const double weight = brush && brush->weight() ? brush->weight()->value() : 1.0;
    // The line width is computed in view points and then multiplied by k to get document units.
    // For example, weight 4, view scale 2 and screen scale 2 give w = 4; with k = 0.5 the stroke
    // is 2 document units wide.
    const double w = weight * view_.scale / screenScale();
    const gfx::Path outline = shapeView_->createPath(false).transformed(toDocument);
    const gfx::Size size = painting_->dimensions();
    auto context = gfx::Context::imageContext(size, 1);
    if (shapeView_->isFilledShape()) {
        context->setFillColor({1, 1, 1, 1});
        context->fillPath(outline);
    } else {
        context->setStrokeColor({1, 1, 1, 1});
        context->setLineWidth(k * w);
        context->strokePath(outline);
    }
    // The box is grown by the line width so that a stroked edge is not cut off. An empty outline
    // gives an empty box.
    const gfx::Rect box =
        outline.isEmpty() ? gfx::Rect{} : outline.boundingBox().insetBy(-k * w, -k * w);
    const gfx::Rect drawn =
        painting_->drawImage(context->makeImage(), quadWithRect({{0, 0}, size}), alpha, true);
    // The reported area is limited to what the image drawing touched inside the shape's box. A
    // null intersection becomes an empty rect.
    gfx::Rect rect = drawn.intersection(box);
    rect = rect.isNull() ? gfx::Rect{} : rect.integral();
    resetSharedGLState();
    const auto& paint = WDActiveState::sharedInstance().paintColor();
    layer.commitMaskTexture(painting_->activePaintTexture(), rect,
                            paint ? *paint : *WDColor::blackColor(), false, true);
    return rect;
}

// The fills sample cached layer pixels; another brush or fill type reads
// them afresh on its first fill.
void WDCanvas::brushDidChanged(const sys::Notification&) {
    // A brush change also schedules the stroke warm-up; a fill type change only drops the cached
    // fill data.
    if (painting_) painting_->setFillData(nullptr);
    scheduleStrokeWarmUp();
}

void WDCanvas::colorFillTypeChanged(const sys::Notification&) {
    if (painting_) painting_->setFillData(nullptr);
}
