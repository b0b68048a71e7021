/*
 * Builds the canvas and keeps its view transform: the scale, true scale, angle and two pivots held
 * in view_, which map document pixels to the canvas's y-up device space. create() constructs the
 * object and only then runs setUp(), which wires gesture recognisers, the shape and pen overlays
 * and a paused display link to the canvas through weak references. setPainting swaps the bound
 * painting, resets the view state and makes a fresh GL region for the new painting. Most transform
 * changes end in rebuildViewTransformAndRedraw, which rebuilds view_ and invalidates the pen
 * overlay; zoom animations step view_ through eased values and redraw once at the end.
 */
#include "canvas/WDCanvas.h"

#include "base/DeviceData.h"
#include "base/DeviceTests.h"
#include "brush/WDActiveState.h"
#include "canvas/FramebufferBindingGuard.h"
#include "canvas/PartView.h"
#include "canvas/WDCanvasHost.h"
#include "canvas/WDEyedropper.h"
#include "canvas/WDLabel.h"
#include "canvas/WDPenCanvas.h"
#include "document/WDPaintingManager.h"
#include "engine/WDGLRegion.h"
#include "engine/WDPainting.h"
#include "engine/WDShadowQuad.h"
#include "platform/sys/DisplayLink.h"
#include "platform/sys/Log.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/Timer.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>
#include <cstdio>

std::shared_ptr<WDCanvas> WDCanvas::create(const gfx::Rect& frame) {
    std::shared_ptr<WDCanvas> canvas(new WDCanvas(frame));
    // shared_from_this() works only once a shared_ptr owns the object, so setUp cannot run from
    // the constructor.
    canvas->setUp();
    return canvas;
}

WDCanvas::WDCanvas(const gfx::Rect& frame) : ui::GLView(frame) {
    view_.scale = 1;
    view_.angle = 0;
    viewBounds_ = bounds();
}

void WDCanvas::setUp() {
    setMultipleTouchEnabled(true);
    setExclusiveTouch(true);
    setOpaque(true);
    setContentScaleFactor(ui::Screen::main().scale());
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    setBackgroundColour(ui::Colour::grey(0.95));

    // The recognisers' actions capture only a weak reference, so they do not keep the canvas
    // alive, and do nothing once it is gone.
    const std::weak_ptr<WDCanvas> weak = std::static_pointer_cast<WDCanvas>(shared_from_this());
    const auto delegate = std::static_pointer_cast<WDCanvas>(shared_from_this());
    auto longPress =
        std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& r) {
            if (auto self = weak.lock()) self->longPress(r);
        });
    // The colour-sampling long press fires only after a touch has been held for 1.3 seconds.
    longPress->setMinimumPressDuration(1.3);
    longPress->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(delegate));
    addGestureRecognizer(longPress);
    longPress_ = longPress;
    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (auto self = weak.lock()) self->oneFingerDoubleTap(r);
    });
    doubleTap->setNumberOfTapsRequired(2);
    doubleTap->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(delegate));
    addGestureRecognizer(doubleTap);
    auto twoFinger = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (auto self = weak.lock()) self->twoFingerDoubleTap(r);
    });
    twoFinger->setNumberOfTapsRequired(2);
    twoFinger->setNumberOfTouchesRequired(2);
    twoFinger->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(delegate));
    addGestureRecognizer(twoFinger);
    twoFingerDoubleTap_ = twoFinger;

    shapeView_ = std::make_shared<PartView>(bounds());
    shapeView_->setCanvas(delegate);
    shapeView_->setDelegate(delegate);
    penCanvas_ = std::make_shared<WDPenCanvas>(bounds());
    penCanvas_->setCanvas(delegate);
    // Both overlays follow the canvas's size and take no touches, so every touch on them reaches
    // the canvas's own handlers.
    for (const auto& overlay : {std::static_pointer_cast<ui::View>(shapeView_),
                                std::static_pointer_cast<ui::View>(penCanvas_)}) {
        overlay->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                     ui::AutoresizingFlexibleHeight);
        overlay->setUserInteractionEnabled(false);
        addSubview(overlay);
    }

    // The display link starts paused; updateArea runs only after something unpauses it.
    areaUpdateDisplayLink_ = sys::DisplayLink::create(2, [weak](sys::DisplayLink&) {
        if (auto self = weak.lock()) self->updateArea();
    });
    areaUpdateDisplayLink_->setPaused(true);
}

WDCanvas::~WDCanvas() {
    // Observers and the pending pen-overlay perform keyed to this object are dropped first, so no
    // callback reaches a half-destroyed canvas.
    stopObserving();
    if (areaUpdateDisplayLink_) areaUpdateDisplayLink_->invalidate();
    sys::RunLoop::main().cancelPerforms(this);
    // The painting's context is made current before the shadow segments and the region's GL
    // resources are freed, since those GL objects belong to that context.
    if (painting_) painting_->makeContextCurrent();
    freeShadowSegments();
    nixMessageLabel();
    nixImageMessageView();
    stopActivity();
    if (mainRegion_) mainRegion_->freeGLResources();
}

float WDCanvas::screenScale() const { return float(ui::Screen::main().scale()); }

void WDCanvas::setPainting(const std::shared_ptr<WDPainting>& painting) {
    // Binding the same painting again returns at once and keeps the current zoom, pivots and
    // region.
    if (painting == painting_) return;
    moving_ = 0;
    areaEnable_ = false;
    canUpdateArea_ = true;
    previousScale_ = 1;
    view_.scale = view_.trueViewScale = 1;
    view_.angle = 0;
    view_.canvasTransform = gfx::AffineTransform::identity();
    viewBounds_ = bounds();
    correction_ = {};
    hasEverBeenScaledToFit_ = false;
    view_.userSpacePivot = view_.deviceSpacePivot = bounds().center();

    const auto old = painting_;
    if (old) {
        stopObserving();
        old->makeContextCurrent();
        freeShadowSegments();
        // A new painting gets a region of its own.
        if (mainRegion_) mainRegion_->freeGLResources();
        mainRegion_ = nullptr;
    }
    // With no painting, the aspect counts as 0: binding a first painting of aspect 0.75 compares 0
    // with 0.75, so the pivots are set and the transform rebuilt without a redraw.
    const float oldAspect = old ? old->aspectRatio() : 0;
    const float newAspect = painting ? painting->aspectRatio() : 0;
    if (oldAspect != newAspect) {
        view_.deviceSpacePivot =
            old ? gfx::Point{old->dimensions().width / 2, old->dimensions().height / 2}
                : gfx::Point{};
        view_.userSpacePivot = painting ? painting->center() : gfx::Point{};
        rebuildViewTransformAndRedraw(false);
    }
    painting_ = painting;
    WDPaintingManager::sharedInstance().setEditingPainting(painting_);
    if (painting_) {
        registerNotifications();
        painting_->makeContextCurrent();
        const FramebufferBindingGuard binding;
        mainRegion_ = WDGLRegion::regionWithContext(
            painting_->context(), std::static_pointer_cast<ui::GLView>(shared_from_this()));
        // inLayout_ makes the layout that the region's resize sets off return early from
        // layoutSubviews.
        inLayout_ = true;
        mainRegion_->resize();
        inLayout_ = false;
        WDActiveState::sharedInstance().setOpenPaintingSize(painting_->dimensions());
        DeviceData::Instance()->setLastOpenPaintingSize(painting_->dimensions());
        setNeedsLayout();
    }
    // Without a painting the shape view gets a zero size.
    shapeView_->setPaintingSize(painting_ ? painting_->dimensions() : gfx::Size{});
    scheduleStrokeWarmUp();
}

// View transform.

void WDCanvas::setScale(float scale) {
    view_.scale = scale;
    invalidatePenCanvas();
}

void WDCanvas::setTrueViewScale(float scale) {
    view_.trueViewScale = scale;
    setScale(scale);
}

// The scale as a rounded percentage: a scale of 1.234 gives 123.
float WDCanvas::displayableScale() const { return std::round(view_.scale * 100); }

gfx::Rect WDCanvas::visibleRect() const {
    const auto inverse = view_.canvasTransform.inverted();
    // A transform that cannot be inverted, such as one of scale 0, falls back to the view's own
    // bounds.
    return inverse ? inverse->apply(bounds()) : bounds();
}

gfx::Point WDCanvas::convertPointToDocument(gfx::Point viewPoint) const {
    return view_.documentFromView(viewPoint, height());
}

gfx::Point WDCanvas::convertPointFromDocument(gfx::Point documentPoint) const {
    return view_.viewFromDocument(documentPoint, height());
}

gfx::Rect WDCanvas::convertRectFromDocument(const gfx::Rect& documentRect) const {
    return view_.canvasTransform.apply(documentRect);
}

gfx::AffineTransform WDCanvas::convertFromDocumentTransform() const {
    // The flip matrix maps y to height − y, turning the canvas's y-up device space into the view's
    // y-down points; with a height of 1024, y = 0 becomes 1024.
    return view_.canvasTransform.concat({1, 0, 0, -1, 0, height()});
}

gfx::AffineTransform WDCanvas::convertToDocumentTransform() const {
    // A transform that cannot be inverted gives the identity rather than failing.
    return convertFromDocumentTransform().inverted().value_or(gfx::AffineTransform::identity());
}

float WDCanvas::lengthOfDocumentToViewFromPoint(gfx::Point a, gfx::Point b) const {
    return view_.viewLength(a, b);
}

gfx::Size WDCanvas::documentSize() const {
    return painting_ ? painting_->dimensions() : gfx::Size{};
}

void WDCanvas::rebuildViewTransformAndRedraw(bool redraw) {
    view_.rebuild(screenScale());
    if (redraw) drawView();
    // The pen overlay draws in view points: it follows every view change.
    invalidatePenCanvas();
}

void WDCanvas::resetUserSpacePivot() {
    view_.userSpacePivot = convertPointToDocument(bounds().center());
}

void WDCanvas::resetDeviceSpacePivot() {
    view_.deviceSpacePivot = bounds().center();
    rebuildViewTransformAndRedraw(true);
}

// The document point at the old bounds' centre becomes the user pivot and the new frame's centre
// the device pivot, so the same part of the painting stays centred; a 768×1024 frame puts the
// device pivot at (384, 512).
void WDCanvas::setFrame(const gfx::Rect& frame) {
    if (painting_) {
        resetUserSpacePivot();
        view_.deviceSpacePivot = {frame.size.width / 2, frame.size.height / 2};
        rebuildViewTransformAndRedraw(false);
    }
    ui::GLView::setFrame(frame);
}

void WDCanvas::layoutSubviews() {
    ui::GLView::layoutSubviews();
    // The region's resize lays the view out again; once is enough.
    if (inLayout_) return;
    inLayout_ = true;
    if (mainRegion_) {
        const FramebufferBindingGuard binding;
        mainRegion_->resize();
    }
    inLayout_ = false;
    // viewBounds_ and the full redraw follow every real layout pass, after the region has been
    // resized.
    viewBounds_ = bounds();
    drawView();
    invalidatePenCanvas();
}

float WDCanvas::fitScale() const {
    // Without a painting the fit scale is 1.
    if (!painting_) return 1;
    return CanvasViewTransform::fitScale(bounds().size, screenScale(), painting_->dimensions());
}

bool WDCanvas::isScaledToFit() const {
    if (!painting_) return false;
    // The scales are compared exactly, so a true scale that differs from fitScale by any rounding
    // counts as not fitted.
    return view_.userSpacePivot == painting_->center() &&
           view_.deviceSpacePivot == bounds().center() && view_.trueViewScale == fitScale();
}

void WDCanvas::scaleDocumentToFit(bool animated) {
    if (!painting_) return;
    hasEverBeenScaledToFit_ = true;
    // The animated path already sets the pivots and redraws; the steps below set the same values
    // and redraw once more.
    if (animated) {
        animateViewToScale(fitScale());
    } else {
        setTrueViewScale(fitScale());
    }
    view_.angle = 0;
    view_.userSpacePivot = painting_->center();
    view_.deviceSpacePivot = bounds().center();
    rebuildViewTransformAndRedraw(true);
}

void WDCanvas::scaleToFitRect(const gfx::Rect& rect, bool) {
    if (!painting_) return;
    const gfx::Size dims = painting_->dimensions();
    // The painting is fitted into the rectangle keeping its aspect: a 2048×1536 painting in a
    // 1000×600 rectangle gives fit = min(0.488, 0.391) = 0.391 and a fitted size of 800×600.
    const double fit = std::min(rect.width() / dims.width, rect.height() / dims.height);
    const gfx::Size fitted{dims.width * fit, dims.height * fit};
    const gfx::Rect fittedRect{rect.midX() - fitted.width / 2, rect.midY() - fitted.height / 2,
                               fitted.width, fitted.height};
    // The target scale counts device pixels per document pixel: 800 points at a screen scale of 2
    // over 2048 pixels gives about 0.78.
    const float target = float(fitted.width * screenScale() / dims.width);
    view_.userSpacePivot = painting_->center();
    // The pivot glides from where the painting's centre is now to the centre of the fitted
    // rectangle while the scale eases toward the target.
    const gfx::Point start = view_.deviceFromDocument(view_.userSpacePivot);
    const gfx::Point end = fittedRect.center();
    const float fromScale = view_.scale;
    const float startAngle = view_.angle;
    // The angle turns by this delta over the steps; the exact 0 is set after the loop.
    const float delta = CanvasViewTransform::straighteningDelta(startAngle);
    animateSteps([&](float m) {
        view_.scale = fromScale + m * (target - fromScale);
        view_.angle = startAngle + m * delta;
        view_.deviceSpacePivot = {start.x + m * (end.x - start.x), start.y + m * (end.y - start.y)};
    });
    view_.angle = 0;
    view_.deviceSpacePivot = end;
    setTrueViewScale(target);
    rebuildViewTransformAndRedraw(true);
}

float WDCanvas::minimumZoom() const {
    // Without a painting, the zoom limits come from the screen alone.
    const auto dims = painting_ ? std::optional(painting_->dimensions()) : std::nullopt;
    return CanvasViewTransform::minimumZoom(ui::Screen::main().bounds().size, screenScale(), dims);
}

float WDCanvas::maximumZoom() const {
    const auto dims = painting_ ? std::optional(painting_->dimensions()) : std::nullopt;
    return CanvasViewTransform::maximumZoom(ui::Screen::main().bounds().size, dims);
}

void WDCanvas::scaleByAutoHideAnimate(double factor, bool autoHide, bool animate) {
    // The factor is clamped against the current scale and the zoom limits, then applied to the
    // true scale rather than to the scale.
    factor = CanvasViewTransform::clampFactor(factor, view_.scale, minimumZoom(), maximumZoom());
    const float target = float(factor * view_.trueViewScale);
    if (animate) {
        doScaleAnimation(view_.scale, target);
    } else {
        setTrueViewScale(target);
        rebuildViewTransformAndRedraw(true);
    }
    showZoomMessage(autoHide);
}

void WDCanvas::animateSteps(const std::function<void(float)>& step) {
    // The steps run in one turn of the main loop, and the canvas draws into
    // its own framebuffer, which is shown only when the window composites
    // after this turn: a step's picture could never be seen, and each would
    // cost a whole redraw. The view passes through every step; the caller's
    // final redraw is the one that shows.
    for (float m : CanvasViewTransform::easedSteps()) {
        step(m);
        rebuildViewTransformAndRedraw(false);
    }
}

void WDCanvas::doScaleAnimation(float from, float to) {
    // The lambda captures by reference; this is sound because animateSteps runs every step before
    // returning.
    animateSteps([&](float m) { view_.scale = from + m * (to - from); });
    setTrueViewScale(to);
    rebuildViewTransformAndRedraw(true);
    if (painting_) painting_->setFlattenMode(false);
}

void WDCanvas::animateViewToScale(float target) {
    if (painting_) view_.userSpacePivot = painting_->center();
    const gfx::Point viewCentre = convertPointFromDocument(view_.userSpacePivot);
    // The view point has y down from the top; height − y turns it into the device space that the
    // pivot uses.
    const gfx::Point start{viewCentre.x, height() - viewCentre.y};
    const gfx::Point end = bounds().center();
    const float from = view_.scale;
    const float startAngle = view_.angle;
    const float delta = CanvasViewTransform::straighteningDelta(startAngle);
    animateSteps([&](float m) {
        view_.scale = from + m * (target - from);
        view_.angle = startAngle + m * delta;
        view_.deviceSpacePivot = {start.x + m * (end.x - start.x), start.y + m * (end.y - start.y)};
    });
    view_.angle = 0;
    view_.deviceSpacePivot = end;
    setTrueViewScale(target);
    rebuildViewTransformAndRedraw(true);
    if (painting_) painting_->setFlattenMode(false);
    showZoomMessage(true);
}

void WDCanvas::showZoomMessage(bool autoHide) {
    const auto controller = controller_.lock();
    const bool phone = isPhoneIdiom();
    // With auto-hide on a non-phone idiom, no message is shown while the host's interface is
    // visible.
    if (autoHide && !phone && controller && !controller->interfaceHidden()) return;
    char text[32];
    // The rounded percentage with a percent sign, such as "150%"; 32 bytes hold any int.
    std::snprintf(text, sizeof text, "%d%%", int(std::lround(displayableScale())));
    const auto parent = superview();
    const double midX = parent ? parent->bounds().midX() : bounds().midX();
    // The message sits 80 points from the top when the host runs on a phone, otherwise 128,
    // centred on the superview's width.
    const double top = controller && controller->runningOnPhone() ? 80 : 128;
    showMessageAutoHidePositionDuration(text, autoHide, {midX, top}, 0.5f);
}

void WDCanvas::transformWithAddingScale(float factor, float angle, gfx::Point delta) {
    // Rotation and panning are added to view_ first; scaleBy then rebuilds and redraws once for
    // all three.
    view_.angle += angle;
    view_.deviceSpacePivot = {view_.deviceSpacePivot.x + delta.x,
                              view_.deviceSpacePivot.y + delta.y};
    scaleBy(CanvasViewTransform::clampFactor(factor, view_.scale, minimumZoom(), maximumZoom()));
}

void WDCanvas::resetView() {
    // The pivots and scale reset here are overridden by scaleDocumentToFit at the end, so the view
    // always ends fitted and unrotated.
    willToGallary_ = false;
    resetUserSpacePivot();
    resetDeviceSpacePivot();
    setScale(1);
    previousScale_ = currentScale_ = 1;
    setTransform(gfx::AffineTransform::identity());
    scaleDocumentToFit(false);
}

sys::Dictionary WDCanvas::viewSettings() const {
    // The angle is not saved, so restoring these settings keeps whatever angle the canvas has.
    return sys::Dictionary{
        {"scale", sys::Value(view_.scale)},
        {"trueViewScale", sys::Value(view_.trueViewScale)},
        {"userSpacePivot", sys::Value(sys::Point{view_.userSpacePivot.x, view_.userSpacePivot.y})},
        {"deviceSpacePivot",
         sys::Value(sys::Point{view_.deviceSpacePivot.x, view_.deviceSpacePivot.y})}};
}

void WDCanvas::updateFromSettings(const sys::Dictionary& settings) {
    // A missing key or a value of the wrong type leaves the current value in place.
    if (const auto* v = settings.find("scale")) view_.scale = v->floatValue().value_or(view_.scale);
    if (const auto* v = settings.find("trueViewScale")) {
        view_.trueViewScale = v->floatValue().value_or(view_.trueViewScale);
    }
    if (const auto* v = settings.find("userSpacePivot"); v && v->pointValue()) {
        view_.userSpacePivot = {v->pointValue()->x, v->pointValue()->y};
    }
    if (const auto* v = settings.find("deviceSpacePivot"); v && v->pointValue()) {
        view_.deviceSpacePivot = {v->pointValue()->x, v->pointValue()->y};
    }
    rebuildViewTransformAndRedraw(true);
}

void WDCanvas::adjustForReplayScale(float factor) {
    // A factor of 2 doubles the user pivot, say (100, 50) to (200, 100), and halves the true scale
    // from 1 to 0.5, so a painting twice as large in pixels shows at the same size and place.
    if (factor == 1) return;
    view_.userSpacePivot = {view_.userSpacePivot.x * factor, view_.userSpacePivot.y * factor};
    setTrueViewScale(view_.trueViewScale / factor);
    rebuildViewTransformAndRedraw(false);
}

void WDCanvas::offsetUserSpacePivot(gfx::Point delta) {
    // Only the pivot moves; the caller must rebuild the transform for it to show.
    view_.userSpacePivot = {view_.userSpacePivot.x + delta.x, view_.userSpacePivot.y + delta.y};
}

void WDCanvas::offsetByDelta(gfx::Point delta) {
    view_.deviceSpacePivot = {view_.deviceSpacePivot.x + delta.x,
                              view_.deviceSpacePivot.y + delta.y};
    rebuildViewTransformAndRedraw(true);
}

void WDCanvas::invalidatePenCanvas() {
    if (penCanvas_) penCanvas_->setNeedsDisplay();
}

void WDCanvas::shakePenCanvas() {
    if (!penCanvas_) return;
    // The pen overlay is hidden for 0.85 seconds; the perform is keyed to this canvas, so the
    // destructor's cancelPerforms drops it, and it holds the overlay only weakly.
    penCanvas_->setHidden(true);
    const std::weak_ptr<ui::View> weak = penCanvas_;
    sys::RunLoop::main().performAfterDelay(this, "shakePenCanvas", 0.85, [weak] {
        if (auto view = weak.lock()) view->setHidden(false);
    });
}
