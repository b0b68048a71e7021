/*
 * Implements a full-screen control for placing an object with an affine transform. Gestures on a
 * transparent subview, the step-adjustment pad, double taps and long presses each fold an
 * operation into transform_, pivoting about a document point. Changes schedule updateTransform
 * through delayedUpdateTransform, which moves the pivot marker and sends a value-changed event;
 * alignTransform gives the change made since configViewTransform. A toolbar toggle sends pinch,
 * rotation and pan to the canvas's own view transform instead. Objects come from create(), because
 * setUp needs shared_from_this; the bars and tip are built on first layout.
 */
#include "canvas/WDFullTransformerOverlay.h"

#include "base/BundleImage.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDPlaceStepAdjustmentView.h"
#include "canvas/WDTransformOverlay.h"
#include "engine/WDPainting.h"
#include "platform/gfx/Font.h"
#include "platform/sys/Localized.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Toolbar.h"

#include <cmath>
#include <numbers>

namespace {

// The key passed with the delayed transform update.
constexpr const char* kUpdateKey = "updateTransform";
constexpr double kPi = std::numbers::pi;

bool isPad() { return ui::Screen::main().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad; }

// True when the screen's shorter side is under 321 points.
bool smallScreen() {
    const gfx::Size size = ui::Screen::main().bounds().size;
    return std::min(size.width, size.height) < 321;
}

// An operation about document point g: translate by −g, operate, back.
gfx::AffineTransform about(gfx::Point g, const gfx::AffineTransform& operation) {
    return gfx::AffineTransform::translation(-g.x, -g.y)
        .concat(operation)
        .concat(gfx::AffineTransform::translation(g.x, g.y));
}

// Began and Changed count as running; every other state counts as idle.
bool isRunning(ui::GestureState state) {
    return state == ui::GestureState::Began || state == ui::GestureState::Changed;
}

} // namespace

// Only view properties are set here. Subviews and recognizers need shared_from_this, which is not
// usable inside a constructor, so create() calls setUp afterwards.
WDFullTransformerOverlay::WDFullTransformerOverlay(const gfx::Rect& frame) : ui::Control(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
}

// Cancels any pending delayed update queued for this object, so none can run after it is gone.
WDFullTransformerOverlay::~WDFullTransformerOverlay() { sys::RunLoop::main().cancelPerforms(this); }

std::shared_ptr<WDFullTransformerOverlay> WDFullTransformerOverlay::create(const gfx::Rect& frame) {
    auto overlay = std::make_shared<WDFullTransformerOverlay>(frame);
    overlay->setUp();
    return overlay;
}

std::shared_ptr<WDScissorTransformOverlay>
WDScissorTransformOverlay::create(const gfx::Rect& frame) {
    auto overlay = std::make_shared<WDScissorTransformOverlay>(frame);
    overlay->setUp();
    return overlay;
}

// The transparent view fills the overlay and carries every recognizer. The pivot marker ignores
// touches until setEnableAdjustPivot turns them on.
void WDFullTransformerOverlay::setUp() {
    const gfx::Rect b = bounds();
    transparentView_ = std::make_shared<ui::View>(b);
    transparentView_->setBackgroundColour(gfx::Color{0, 0, 0, 0});
    transparentView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                          ui::AutoresizingFlexibleHeight);
    addSubview(transparentView_);
    pivotView_ = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 12, 12});
    pivotView_->setImage(bundleImageNamed("cursor"));
    pivotView_->setUserInteractionEnabled(false);
    addSubview(pivotView_);

    // The pad's side is 180 points on a tablet, 120 on a small screen and 140 otherwise.
    const double u = isPad() ? 180 : (smallScreen() ? 120 : 140);
    adjustmentView_ = WDPlaceStepAdjustmentView::create({0, 0, u, u});
    adjustmentView_->setBackgroundColour(gfx::Color{1, 1, 1, 0.9});
    adjustmentView_->setCornerRadius(6);
    adjustmentView_->setBorderColour({0, 0, 0, 1});
    adjustmentView_->setBorderWidth(1);
    adjustmentView_->setNeedRotate(true);
    adjustmentView_->setNeedScale(true);
    adjustmentView_->setNeedFlip(true);
    adjustmentView_->setNeedReset(true);
    // The pad reports its steps to this overlay as its delegate.
    adjustmentView_->setDelegate(std::static_pointer_cast<WDFullTransformerOverlay>(
        std::static_pointer_cast<ui::View>(shared_from_this())));
    const double bottom = ui::Screen::main().safeAreaInsets().bottom;
    // Centred horizontally, with its bottom 10 points above the bottom safe-area inset.
    adjustmentView_->setCenter(
        {b.width() / 2, b.height() - adjustmentView_->bounds().height() / 2 - bottom - 10});
    // Centred and kept off the bottom as the window's size changes.
    adjustmentView_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin |
                                         ui::AutoresizingFlexibleRightMargin |
                                         ui::AutoresizingFlexibleTopMargin);
    addSubview(adjustmentView_);
    addRecognizers();
}

void WDFullTransformerOverlay::addRecognizers() {
    // Each recognizer callback captures the overlay weakly, so the callbacks, held under the
    // overlay's own subview, do not keep it alive. A callback that fires after the overlay is gone
    // does nothing.
    const std::weak_ptr<WDFullTransformerOverlay> weak =
        std::static_pointer_cast<WDFullTransformerOverlay>(
            std::static_pointer_cast<ui::View>(shared_from_this()));
    const std::weak_ptr<ui::GestureRecognizerDelegate> delegate = weak.lock();
    // Pan, pinch, rotation and the long presses hide the overlay while they run.
    const auto hideWhile = [](WDFullTransformerOverlay& self, ui::GestureState state) {
        self.setAlpha(isRunning(state) ? 0 : 1);
    };
    auto add = [&](std::shared_ptr<ui::GestureRecognizer> recognizer) {
        recognizer->setDelegate(delegate);
        transparentView_->addGestureRecognizer(recognizer);
    };
    // In canvas mode the pinch scales the canvas. Otherwise it scales the object about the pinch
    // location in canvas coordinates.
    add(std::make_shared<ui::PinchGestureRecognizer>([weak, hideWhile](ui::GestureRecognizer& g) {
        auto self = weak.lock();
        if (!self) return;
        hideWhile(*self, g.state());
        const double scale = static_cast<ui::PinchGestureRecognizer&>(g).scale();
        if (self->scaleCanvas_) {
            self->handleCanvasPinch(g.state(), scale);
        } else if (auto canvas = self->canvas()) {
            self->handlePathPinch(g.state(), scale, g.locationInView(canvas.get()));
        }
    }));
    add(std::make_shared<ui::RotationGestureRecognizer>(
        [weak, hideWhile](ui::GestureRecognizer& g) {
            auto self = weak.lock();
            if (!self) return;
            hideWhile(*self, g.state());
            const double rotation = static_cast<ui::RotationGestureRecognizer&>(g).rotation();
            if (self->scaleCanvas_) {
                self->handleCanvasRotation(g.state(), rotation);
            } else if (auto canvas = self->canvas()) {
                self->handlePathRotation(g.state(), rotation, g.locationInView(canvas.get()));
            }
        }));
    // In canvas mode the translation is measured in the canvas's superview. Otherwise it is
    // measured in the canvas and reset to zero on each change, so handlePathPan always receives
    // the step since the previous call.
    add(std::make_shared<ui::PanGestureRecognizer>([weak, hideWhile](ui::GestureRecognizer& g) {
        auto self = weak.lock();
        auto canvas = self ? self->canvas() : nullptr;
        if (!canvas) return;
        hideWhile(*self, g.state());
        auto& pan = static_cast<ui::PanGestureRecognizer&>(g);
        if (self->scaleCanvas_) {
            self->handleCanvasPan(g.state(), pan.translationInView(canvas->superview().get()));
            return;
        }
        const gfx::Point t = pan.translationInView(canvas.get());
        if (g.state() == ui::GestureState::Changed) pan.setTranslation({0, 0}, canvas.get());
        self->handlePathPan(g.state(), t);
    }));
    // Double taps and long presses are each made for one and for two fingers. The finger count
    // picks the rotation direction, or a shrink versus a grow.
    for (int fingers : {1, 2}) {
        auto tap =
            std::make_shared<ui::TapGestureRecognizer>([weak, fingers](ui::GestureRecognizer& g) {
                auto self = weak.lock();
                if (!self || g.state() != ui::GestureRecognized) return;
                // One finger turns by −90°, two by +90°.
                self->placeAdjustWithResult({0, fingers == 1 ? 5 : 6, 90});
            });
        tap->setNumberOfTapsRequired(2);
        tap->setNumberOfTouchesRequired(fingers);
        add(tap);
        auto press = std::make_shared<ui::LongPressGestureRecognizer>(
            [weak, fingers, hideWhile](ui::GestureRecognizer& g) {
                auto self = weak.lock();
                if (!self) return;
                hideWhile(*self, g.state());
                // One finger shrinks and two grow: the adjust value 10 gives a factor of 0.9 or
                // 1.1.
                self->longPress(g.state(), g.locationInView(self.get()), fingers == 1 ? 7 : 8);
            });
        press->setNumberOfTouchesRequired(fingers);
        add(press);
    }
}

// The document pivot starts at the painting's centre, and the marker is placed at that point's
// view position.
void WDFullTransformerOverlay::setCanvas(const std::shared_ptr<WDCanvas>& canvas) {
    canvas_ = canvas;
    if (canvas && canvas->painting()) {
        documentPivot_ = canvas->painting()->center();
        setViewPivot(canvas->convertPointFromDocument(documentPivot_));
    }
    setNeedsLayout();
}

// The prompt is always kept, but it reaches the navigation item only on non-tablet screens.
void WDFullTransformerOverlay::setPrompt(std::string prompt) {
    prompt_ = std::move(prompt);
    if (navItem_ && !isPad()) navItem_->setPrompt(prompt_);
}

void WDFullTransformerOverlay::setTitle(std::string title) {
    title_ = std::move(title);
    if (navItem_) navItem_->setTitle(title_);
}

// Enabling adds a new pan recognizer to the pivot marker and lets it take touches. Disabling
// removes the stored recognizer and makes the marker ignore touches again.
void WDFullTransformerOverlay::setEnableAdjustPivot(bool enable) {
    enableAdjustPivot_ = enable;
    if (enable) {
        const std::weak_ptr<WDFullTransformerOverlay> weak =
            std::static_pointer_cast<WDFullTransformerOverlay>(
                std::static_pointer_cast<ui::View>(shared_from_this()));
        pivotPanGesture_ =
            std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& g) {
                auto self = weak.lock();
                if (!self) return;
                // The location is in the overlay's superview, so it stays steady while the marker
                // itself moves.
                self->panPivot(g.state(), g.locationInView(self->superview().get()));
            });
        pivotView_->addGestureRecognizer(pivotPanGesture_);
    } else if (pivotPanGesture_) {
        pivotView_->removeGestureRecognizer(pivotPanGesture_);
    }
    pivotView_->setUserInteractionEnabled(enable);
}

void WDFullTransformerOverlay::setViewPivot(gfx::Point p) {
    viewPivot_ = p;
    pivotView_->setCenter(p);
}

// Sets both the reference and the current transform, so alignTransform reads as the identity until
// the next change.
void WDFullTransformerOverlay::configViewTransform(const gfx::AffineTransform& t) {
    configTransform_ = t;
    transform_ = t;
}

// Returns the object to its configured placement.
void WDFullTransformerOverlay::resetViewTransform() {
    transform_ = configTransform_;
    delayedUpdateTransform();
}

// The current transform with the configured one undone. If the configured transform has no
// inverse, transform_ is used alone.
gfx::AffineTransform WDFullTransformerOverlay::alignTransform() const {
    const auto inverse = configTransform_.inverted().value_or(gfx::AffineTransform::identity());
    return inverse.concat(transform_);
}

// Moves the marker to where the document pivot lands under the change, then tells targets of the
// value change.
void WDFullTransformerOverlay::updateTransform() {
    if (auto canvas = canvas_.lock())
        setViewPivot(canvas->convertPointFromDocument(alignTransform().apply(documentPivot_)));
    sendActionsForControlEvents(ui::ControlEventValueChanged);
}

// Cancelling the pending perform first means that several changes made in one run-loop pass cause
// a single update, run at zero delay.
void WDFullTransformerOverlay::delayedUpdateTransform() {
    sys::RunLoop::main().cancelPerforms(this);
    const std::weak_ptr<ui::View> weak = shared_from_this();
    sys::RunLoop::main().performAfterDelay(this, kUpdateKey, 0, [weak] {
        if (auto self = std::static_pointer_cast<WDFullTransformerOverlay>(weak.lock()))
            self->updateTransform();
    });
}

gfx::Point WDFullTransformerOverlay::documentPoint(gfx::Point viewPoint) const {
    auto canvas = canvas_.lock();
    return canvas ? canvas->convertPointToDocument(viewPoint) : viewPoint;
}

// A view pivot at (0, 0) is taken as unset, so the overlay's centre is used instead.
gfx::Point WDFullTransformerOverlay::stepPivot() const {
    const gfx::Point view =
        viewPivot_ == gfx::Point{0, 0} ? gfx::Point{bounds().midX(), bounds().midY()} : viewPivot_;
    return documentPoint(view);
}

void WDFullTransformerOverlay::applyAbout(gfx::Point g, const gfx::AffineTransform& operation) {
    transform_ = transform_.concat(about(g, operation));
}

float WDFullTransformerOverlay::cleanAngle(float radians) {
    // The same landing rule as the older overlay's.
    return WDTransformOverlay::cleanAngle(radians);
}

// The step is 2 screen pixels in document units, never less than 1. For example, screen scale 2 at
// zoom 4 gives max(1, 1) = 1, and at zoom 1 it gives 4. Directions 0 to 3 move left, up, right and
// down; any other direction adds a zero translation.
void WDFullTransformerOverlay::placeStepAdjustment(int64_t direction) {
    const auto canvas = canvas_.lock();
    const double zoom = canvas && canvas->scale() > 0 ? canvas->scale() : 1;
    const double d = std::max(2 * ui::Screen::main().scale() / zoom, 1.0);
    gfx::Point step;
    switch (direction) {
    case 0:
        step = {-d, 0};
        break;
    case 1:
        step = {0, -d};
        break;
    case 2:
        step = {d, 0};
        break;
    case 3:
        step = {0, d};
        break;
    default:
        break;
    }
    transform_ = transform_.concat(gfx::AffineTransform::translation(step.x, step.y));
    delayedUpdateTransform();
}

// Turns by one degree about the step pivot.
void WDFullTransformerOverlay::placeRotateAdjustment(bool positive) {
    const float degree = float(kPi / 180);
    applyAbout(stepPivot(), gfx::AffineTransform::rotation(positive ? degree : -degree));
    delayedUpdateTransform();
}

void WDFullTransformerOverlay::placeScaleAdjustment(bool up) {
    // Scales by 1% up or down about the step pivot; the factors pass through float first.
    const double factor = up ? double(1.01f) : double(0.99f);
    applyAbout(stepPivot(), gfx::AffineTransform::scale(factor, factor));
    delayedUpdateTransform();
}

// Types 0, 9, 10 and 11 act at once and ignore the state. For the rest, state 1 stores the
// starting transform, and states 2 and 3 rebuild from that start using the pad's running value.
// Any other state adds to the current transform.
void WDFullTransformerOverlay::placeAdjustWithResult(const WDPlaceAdjustResult& result) {
    switch (result.type) {
    case 0:
        return;
    case 11:
        resetViewTransform();
        return;
    case 9:
        flipHorizontally();
        return;
    case 10:
        flipVertically();
        return;
    default:
        break;
    }
    const gfx::Point g = stepPivot();
    if (result.state == 1) {
        beginTransform_ = transform_;
        return;
    }
    // Only every third state-2 update is applied. Because each one starts again from
    // beginTransform_, a skipped update loses nothing.
    if (result.state == 2 && ++updateCount_ % 3 != 0) return;
    const gfx::AffineTransform base =
        (result.state == 2 || result.state == 3) ? beginTransform_ : transform_;
    auto canvas = canvas_.lock();
    const double zoom = canvas && canvas->scale() > 0 ? canvas->scale() : 1;
    const double maxZoom = canvas ? canvas->maximumZoom() : 1;
    const double v = result.value;
    // Moves are the value in document units, never below 1 / maximum zoom. For example, value 10
    // at zoom 2 with maximum zoom 8 gives max(5, 0.125) = 5.
    const float m = float(std::max(v / zoom, 1 / maxZoom));
    // Degrees are converted to radians and wrapped into one turn: 90 gives π/2, and 450 also gives
    // π/2.
    const double a = std::fmod(v * kPi / 180, 2 * kPi);
    // Scale steps are percentages: value 10 gives f = 0.1, so type 7 scales by 0.9 and type 8 by
    // 1.1.
    const float f = float(v * 0.01);
    gfx::AffineTransform operation;
    switch (result.type) {
    case 1:
        operation = gfx::AffineTransform::translation(-m, 0);
        break;
    case 2:
        operation = gfx::AffineTransform::translation(0, -m);
        break;
    case 3:
        operation = gfx::AffineTransform::translation(m, 0);
        break;
    case 4:
        operation = gfx::AffineTransform::translation(0, m);
        break;
    case 5:
        operation = gfx::AffineTransform::rotation(-a);
        break;
    case 6:
        operation = gfx::AffineTransform::rotation(a);
        break;
    case 7:
        // A factor at or below zero would flatten or invert the object (and
        // its pivot); the object stops at the last positive factor.
        if (1 - f <= 0) return;
        operation = gfx::AffineTransform::scale(1 - f, 1 - f);
        break;
    case 8:
        operation = gfx::AffineTransform::scale(1 + f, 1 + f);
        break;
    default:
        break;
    }
    transform_ = base.concat(about(g, operation));
    delayedUpdateTransform();
}

void WDFullTransformerOverlay::flipHorizontally() {
    // Mirrors about the current view pivot. The update is immediate rather than delayed.
    applyAbout(documentPoint(viewPivot_), gfx::AffineTransform::scale(-1, 1));
    updateTransform();
}

void WDFullTransformerOverlay::flipVertically() {
    applyAbout(documentPoint(viewPivot_), gfx::AffineTransform::scale(1, -1));
    updateTransform();
}

void WDFullTransformerOverlay::cancel() {
    if (cancelBlock_) cancelBlock_();
}

void WDFullTransformerOverlay::accept() {
    if (acceptBlock_) acceptBlock_();
}

// Only Changed moves the object. The step t is scaled by screen scale / zoom; for example, 10
// points at screen scale 2 and zoom 4 move 5.
void WDFullTransformerOverlay::handlePathPan(ui::GestureState state, gfx::Point t) {
    if (state != ui::GestureState::Changed) return;
    auto canvas = canvas_.lock();
    const double zoom = canvas && canvas->scale() > 0 ? canvas->scale() : 1;
    const float k = float(ui::Screen::main().scale() / zoom);
    transform_ = transform_.concat(gfx::AffineTransform::translation(t.x * k, t.y * k));
    delayedUpdateTransform();
    setNeedsDisplay();
}

void WDFullTransformerOverlay::handlePathPinch(ui::GestureState state, double scale,
                                               gfx::Point location) {
    if (state == ui::GestureState::Began) {
        initialScale_ = float(scale);
        return;
    }
    // The ratio to the previous scale makes each change incremental: moving from 1.2 to 1.5 scales
    // by 1.25. The stored scale is then updated for the next call.
    const float r = float(scale) / initialScale_;
    if (r == 0 || state != ui::GestureState::Changed) return;
    applyAbout(documentPoint(location), gfx::AffineTransform::scale(r, r));
    delayedUpdateTransform();
    initialScale_ = float(scale);
}

void WDFullTransformerOverlay::handlePathRotation(ui::GestureState state, double rotation,
                                                  gfx::Point location) {
    if (state == ui::GestureState::Began) {
        initialAngle_ = float(rotation);
        return;
    }
    if (state != ui::GestureState::Changed) return;
    // Rotates by the angle change since the previous callback, about the gesture's location.
    const float delta = float(rotation) - initialAngle_;
    applyAbout(documentPoint(location), gfx::AffineTransform::rotation(delta));
    delayedUpdateTransform();
    initialAngle_ = float(rotation);
}

void WDFullTransformerOverlay::handleCanvasPan(ui::GestureState state, gfx::Point t) {
    if (state == ui::GestureState::Began) {
        initialTranslate_ = t;
        return;
    }
    if (state != ui::GestureState::Changed) return;
    // Passes the change since the previous translation to the canvas, with y negated.
    if (auto canvas = canvas_.lock())
        canvas->transformWithAddingScale(1, 0,
                                         {t.x - initialTranslate_.x, -(t.y - initialTranslate_.y)});
    initialTranslate_ = t;
    delayedUpdateTransform();
}

void WDFullTransformerOverlay::handleCanvasPinch(ui::GestureState state, double scale) {
    if (state == ui::GestureState::Began) {
        initialScale_ = float(scale);
        return;
    }
    const float r = float(scale) / initialScale_;
    if (r == 0 || state != ui::GestureState::Changed) return;
    // Scales the canvas by the ratio to the previous pinch scale, with no rotation or translation.
    if (auto canvas = canvas_.lock()) canvas->transformWithAddingScale(r, 0, {0, 0});
    initialScale_ = float(scale);
    delayedUpdateTransform();
}

void WDFullTransformerOverlay::handleCanvasRotation(ui::GestureState state, double rotation) {
    if (state == ui::GestureState::Began) {
        initialAngle_ = float(rotation);
        return;
    }
    if (state != ui::GestureState::Changed) return;
    const float delta = float(rotation) - initialAngle_;
    // The canvas is turned by the negated change in angle.
    if (auto canvas = canvas_.lock()) canvas->transformWithAddingScale(1, -delta, {0, 0});
    initialAngle_ = float(rotation);
    delayedUpdateTransform();
}

void WDFullTransformerOverlay::longPress(ui::GestureState state, gfx::Point location,
                                         int32_t type) {
    switch (state) {
    case ui::GestureState::Began:
        beginTouchPoint_ = location;
        longPressCanceled_ = false;
        break;
    case ui::GestureState::Changed: {
        // Moving more than 20 points from the press point cancels the step for this press. Ending
        // a press that was not cancelled applies one scale step of value 10.
        const float dx = float(location.x - beginTouchPoint_.x);
        const float dy = float(location.y - beginTouchPoint_.y);
        if (std::sqrt(dx * dx + dy * dy) > 20) longPressCanceled_ = true;
        break;
    }
    case ui::GestureState::Ended:
        if (!longPressCanceled_) placeAdjustWithResult({0, type, 10});
        break;
    default:
        break;
    }
}

void WDFullTransformerOverlay::panPivot(ui::GestureState state, gfx::Point location) {
    if (state == ui::GestureState::Began) {
        pivotPanBeginPoint_ = location;
        pivotBeginCenter_ = pivotView_->center();
        return;
    }
    // Moves the marker by the finger's offset from where the drag began.
    setViewPivot({pivotBeginCenter_.x + location.x - pivotPanBeginPoint_.x,
                  pivotBeginCenter_.y + location.y - pivotPanBeginPoint_.y});
    // The new document pivot is taken back through the inverse of the change, so that
    // updateTransform, which applies the change, puts the marker back where the user left it.
    const auto inverse = alignTransform().inverted().value_or(gfx::AffineTransform::identity());
    documentPivot_ = inverse.apply(documentPoint(viewPivot_));
}

void WDFullTransformerOverlay::scaleCanvas(ui::BarButtonItem& sender) {
    // Switches whether gestures move the canvas or the object. The button shows the mode a tap
    // would switch to.
    scaleCanvas_ = !scaleCanvas_;
    if (scaleCanvas_)
        sender.setTitle(scalingTitle_.empty() ? sys::localized("Scale Layer") : scalingTitle_);
    else
        sender.setTitle(sys::localized("Scale Canvas"));
}

std::vector<ui::BarButtonItem::Ptr> WDFullTransformerOverlay::toolbarItems() {
    const std::weak_ptr<ui::View> weak = shared_from_this();
    // The title button sits between two flexible spaces, which keep it centred.
    return {ui::BarButtonItem::flexibleSpace(),
            ui::BarButtonItem::withTitle(
                sys::localized("Scale Canvas"), ui::BarButtonItemStyle::Bordered,
                [weak](ui::BarButtonItem& item) {
                    if (auto self = std::static_pointer_cast<WDFullTransformerOverlay>(weak.lock()))
                        self->scaleCanvas(item);
                }),
            ui::BarButtonItem::flexibleSpace()};
}

void WDFullTransformerOverlay::buildNavigationBar() {
    const gfx::Rect b = bounds();
    const double top = ui::Screen::main().safeAreaInsets().top;
    // A tablet's bar shows no prompt.
    const bool prompted = !isPad() && !prompt_.empty();
    // The bar covers the top safe-area inset plus a 44-point bar, plus the prompt's height when a
    // prompt is shown.
    const double barHeight = top + 44 + (prompted ? ui::NavigationBar::kPromptHeight : 0);
    navbar_ = std::make_shared<ui::NavigationBar>(gfx::Rect{0, 0, b.width(), barHeight});
    navbar_->setTranslucent(true);
    navbar_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    navItem_ = std::make_shared<ui::NavigationItem>();
    navItem_->setTitle(title_);
    if (prompted) navItem_->setPrompt(prompt_);
    const std::weak_ptr<ui::View> weak = shared_from_this();
    navItem_->setLeftBarButtonItem(ui::BarButtonItem::withTitle(
        sys::localized("Cancel"), ui::BarButtonItemStyle::Bordered, [weak](ui::BarButtonItem&) {
            if (auto self = std::static_pointer_cast<WDFullTransformerOverlay>(weak.lock()))
                self->cancel();
        }));
    navItem_->setRightBarButtonItem(ui::BarButtonItem::withTitle(
        sys::localized("Accept"), ui::BarButtonItemStyle::Bordered, [weak](ui::BarButtonItem&) {
            if (auto self = std::static_pointer_cast<WDFullTransformerOverlay>(weak.lock()))
                self->accept();
        }));
    navbar_->showItem(navItem_.get(), title_, std::nullopt);
    addSubview(navbar_);

    // The tip's width is 480 points on a tablet, 260 on a small screen and 320 otherwise. It sits
    // just below the bar, 80 points tall.
    const double e = isPad() ? 480 : (smallScreen() ? 260 : 320);
    // On the dark rounded backing of the screens' other tips, so that it
    // reads over whatever picture lies under it, with its text kept off
    // the backing's edges as theirs is.
    tipBacking_ = ui::View::create({(b.width() - e) / 2, barHeight, e, 80});
    tipBacking_->setBackgroundColour(gfx::Color{0, 0, 0, 0.5});
    tipBacking_->setCornerRadius(9);
    tipBacking_->setClipsToBounds(true);
    tipBacking_->setUserInteractionEnabled(false);
    tipBacking_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin |
                                     ui::AutoresizingFlexibleRightMargin);
    tipLabel_ = std::make_shared<ui::Label>(tipBacking_->bounds().insetBy(10, 5));
    tipLabel_->setBackgroundColour(std::nullopt);
    tipLabel_->setOpaque(false);
    tipLabel_->setFont(gfx::Font::systemFont(12));
    tipLabel_->setTextAlignment(gfx::TextAlignment::Center);
    tipLabel_->setTextColour(ui::Colour::white());
    tipLabel_->setNumberOfLines(0);
    tipLabel_->setText(sys::localized("Gesture tips"));
    tipBacking_->addSubview(tipLabel_);
    addSubview(tipBacking_);
}

void WDFullTransformerOverlay::buildToolbar() {
    const gfx::Rect b = bounds();
    const double bottom = ui::Screen::main().safeAreaInsets().bottom;
    // The 44-point toolbar sits on the bottom safe-area inset. The pad then moves up so it stays
    // 10 points above the toolbar.
    toolbar_ = std::make_shared<ui::Toolbar>(gfx::Rect{0, b.height() - 44 - bottom, b.width(), 44});
    toolbar_->setItems(toolbarItems());
    toolbar_->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                  ui::AutoresizingFlexibleTopMargin);
    toolbar_->setTranslucent(true);
    addSubview(toolbar_);
    const double padHeight = adjustmentView_->bounds().height();
    adjustmentView_->setCenter(
        {adjustmentView_->center().x, b.height() - padHeight / 2 - bottom - 44 - 10});
}

// Bars are built on the first layout that needs them and kept afterwards. The toolbar appears only
// when showToolbar_ is set.
void WDFullTransformerOverlay::layoutSubviews() {
    if (!navbar_) buildNavigationBar();
    if (showToolbar_ && !toolbar_) buildToolbar();
}

std::vector<ui::BarButtonItem::Ptr> WDScissorTransformOverlay::toolbarItems() {
    const std::weak_ptr<ui::View> weak = shared_from_this();
    const auto button = [weak](const char* title, void (WDScissorTransformOverlay::*action)()) {
        return ui::BarButtonItem::withTitle(
            sys::localized(title), ui::BarButtonItemStyle::Bordered,
            [weak, action](ui::BarButtonItem&) {
                if (auto self = std::static_pointer_cast<WDScissorTransformOverlay>(weak.lock()))
                    (self.get()->*action)();
            });
    };
    // Dropping the leading space puts "Scale Canvas" first, followed by the remaining flexible
    // space.
    auto items = WDFullTransformerOverlay::toolbarItems();
    // The base items end with a flexible space after "Scale Canvas".
    items.erase(items.begin());
    auto canvas = this->canvas();
    const auto area = canvas && canvas->painting() ? canvas->painting()->activeArea() : nullptr;
    // The selection button appears only when the painting has an active area. That area is
    // remembered so the button can bring it back later.
    if (area) {
        activeArea_ = area;
        items.push_back(button("Selection", &WDScissorTransformOverlay::removeSelection));
        items.push_back(ui::BarButtonItem::flexibleSpace());
    }
    items.push_back(button("Undo", &WDScissorTransformOverlay::undo));
    items.push_back(ui::BarButtonItem::flexibleSpace());
    items.push_back(button("Redo", &WDScissorTransformOverlay::redo));
    items.push_back(ui::BarButtonItem::flexibleSpace());
    items.push_back(button("Paste", &WDScissorTransformOverlay::paste));
    return items;
}

void WDScissorTransformOverlay::undo() {
    if (auto canvas = this->canvas()) canvas->undoScissor();
}

void WDScissorTransformOverlay::redo() {
    if (auto canvas = this->canvas()) canvas->redoScissor();
}

void WDScissorTransformOverlay::paste() {
    if (auto canvas = this->canvas()) canvas->pasteScissorRegion();
}

// Toggles the selection: it clears the active area, or restores the remembered one. If the
// remembered area no longer exists, the restore sets null.
void WDScissorTransformOverlay::removeSelection() {
    auto canvas = this->canvas();
    if (!canvas || !canvas->painting()) return;
    const auto& painting = canvas->painting();
    if (painting->activeArea())
        painting->setActiveArea(nullptr);
    else
        painting->setActiveArea(activeArea_.lock());
}
