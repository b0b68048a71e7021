/*
 * A transparent full-size control that keeps a placement transform in document space and changes
 * it from pinch, rotation and pan recognisers that all may run at once. Each gesture change hides
 * the control, concatenates a step onto transform_, and schedules one deferred value-changed
 * action on the main run loop, which merges bursts. The end of a gesture shows the control again.
 * Bars are built lazily on layout, their buttons reach the instance weakly, accept and cancel run
 * caller-supplied blocks, and drawing only strokes the optional scissor path dashed.
 */
#include "canvas/WDTransformOverlay.h"

#include "canvas/WDCanvas.h"
#include "engine/WDPainting.h"
#include "platform/gfx/Context.h"
#include "platform/sys/Localized.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/ImageView.h"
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

constexpr float kPi = std::numbers::pi_v<float>;

// Chains a shift of p to the origin, the operation, and the shift back, so the operation pivots on
// p.
gfx::AffineTransform about(gfx::Point p, const gfx::AffineTransform& operation) {
    return gfx::AffineTransform::translation(-p.x, -p.y)
        .concat(operation)
        .concat(gfx::AffineTransform::translation(p.x, p.y));
}

// Works only once the object is owned by a shared_ptr, which is why create builds the recognisers
// after make_shared.
template <typename Self> std::weak_ptr<Self> weakOf(Self& self) {
    return std::static_pointer_cast<Self>(self.shared_from_this());
}

} // namespace

WDTransformOverlay::WDTransformOverlay(const gfx::Rect& frame) : ui::Control(frame) {
    setOpaque(false);
    // No background and not opaque, so the canvas shows through everywhere except the drawn path
    // and the bars.
    setBackgroundColour(std::nullopt);
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
}

// Drops any deferred update still registered for this object.
WDTransformOverlay::~WDTransformOverlay() { sys::RunLoop::main().cancelPerforms(this); }

std::shared_ptr<WDTransformOverlay> WDTransformOverlay::create(const gfx::Rect& frame) {
    auto overlay = std::make_shared<WDTransformOverlay>(frame);
    // The image view fills the bounds. The recognisers are made here rather than in the
    // constructor because they need shared_from_this.
    overlay->imageView_ = std::make_shared<ui::ImageView>(overlay->bounds());
    overlay->addSubview(overlay->imageView_);
    overlay->createGestureRecognizers();
    return overlay;
}

void WDTransformOverlay::createGestureRecognizers() {
    const std::weak_ptr<WDTransformOverlay> weak =
        std::static_pointer_cast<WDTransformOverlay>(shared_from_this());
    // The overlay is its own delegate and allows every recogniser to run alongside the others.
    const std::weak_ptr<ui::GestureRecognizerDelegate> delegate = weak.lock();
    // Gesture locations are taken in canvas view coordinates when a canvas is set, and in the
    // overlay's own coordinates otherwise.
    const auto canvasLocation = [](WDTransformOverlay& self, ui::GestureRecognizer& g) {
        auto canvas = self.canvas();
        return g.locationInView(canvas ? static_cast<ui::View*>(canvas.get()) : &self);
    };
    std::vector<std::shared_ptr<ui::GestureRecognizer>> all{
        std::make_shared<ui::PinchGestureRecognizer>([weak,
                                                      canvasLocation](ui::GestureRecognizer& g) {
            if (auto self = weak.lock())
                self->handlePinch(g.state(), static_cast<ui::PinchGestureRecognizer&>(g).scale(),
                                  canvasLocation(*self, g));
        }),
        std::make_shared<ui::RotationGestureRecognizer>(
            [weak, canvasLocation](ui::GestureRecognizer& g) {
                if (auto self = weak.lock())
                    self->handleRotation(g.state(),
                                         static_cast<ui::RotationGestureRecognizer&>(g).rotation(),
                                         canvasLocation(*self, g));
            }),
        std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& g) {
            auto self = weak.lock();
            auto canvas = self ? self->canvas() : nullptr;
            if (!canvas) return;
            auto& pan = static_cast<ui::PanGestureRecognizer&>(g);
            // The translation is read before it is reset. Resetting it on each change makes every
            // callback deliver only the step since the previous one; on other states the
            // cumulative value is passed but handlePan ignores it.
            const gfx::Point t = pan.translationInView(canvas.get());
            if (g.state() == ui::GestureState::Changed) pan.setTranslation({0, 0}, canvas.get());
            self->handlePan(g.state(), t);
        })};
    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        // A recognised double tap accepts the placement.
        if (auto self = weak.lock(); self && g.state() == ui::GestureRecognized) self->accept();
    });
    doubleTap->setNumberOfTapsRequired(2);
    all.push_back(doubleTap);
    for (const auto& recognizer : all) {
        recognizer->setDelegate(delegate);
        addGestureRecognizer(recognizer);
    }
}

void WDTransformOverlay::setTitle(std::string title) {
    title_ = std::move(title);
    if (navItem_) navItem_->setTitle(title_);
}

// Returns the current transform unchanged when there is no canvas, painting or photo, or when the
// photo size is not positive. For example, a 1000×500 painting (ratio 2) and a 400×400 photo
// (ratio 1) take the first branch: s = 500/400 = 1.25 and x = (1000 − 500)/2 = 250, so the
// 500-wide photo is centred.
gfx::AffineTransform WDTransformOverlay::configureInitialPhotoTransform() {
    auto canvas = this->canvas();
    if (!canvas || !canvas->painting() || !canvas->photo()) return transform_;
    const float W = canvas->painting()->width(), H = canvas->painting()->height();
    const float w = float(canvas->photo()->size().width), h = float(canvas->photo()->size().height);
    if (w <= 0 || h <= 0) return transform_;
    const float g = w / h;
    if (W / H >= g) {
        const float s = H / h;
        transform_ = gfx::AffineTransform::scale(s, s).concat(
            gfx::AffineTransform::translation((W - H * g) / 2, 0));
    } else {
        const float s = W / w;
        transform_ = gfx::AffineTransform::scale(s, s).concat(
            gfx::AffineTransform::translation(0, (H - W / g) / 2));
    }
    return transform_;
}

float WDTransformOverlay::cleanAngle(float radians) {
    // fmod keeps the sign, so negative angles are lifted into 0–360. For example, −0.5° becomes
    // 359.5 and snaps to 0, and −90° snaps to 3π/2 rather than −π/2.
    float degrees = std::fmod(radians * 180 / kPi, 360.0f);
    if (degrees < 0) degrees += 360;
    if (degrees > 89 && degrees < 91) return kPi / 2;
    if (degrees > 179 && degrees < 181) return kPi;
    if (degrees > 269 && degrees < 271) return 3 * kPi / 2;
    if (degrees < 1 || degrees > 359) return 0;
    // An angle that does not snap comes back exactly as given, not normalised.
    return radians;
}

gfx::AffineTransform WDTransformOverlay::alignedTransform() const {
    // Angle and uniform scale are read from the first column (a, b). The rebuilt transform keeps
    // the translation but drops any skew or non-uniform scale.
    const float angle = float(std::atan2(transform_.b, transform_.a));
    const float clean = cleanAngle(angle);
    // Exact equality works here because cleanAngle returns its input unchanged when it does not
    // snap.
    if (clean == angle) return transform_;
    const float scale = std::sqrt(float(transform_.a * transform_.a + transform_.b * transform_.b));
    return gfx::AffineTransform::rotation(clean)
        .concat(gfx::AffineTransform::scale(scale, scale))
        .concat(gfx::AffineTransform::translation(transform_.tx, transform_.ty));
}

void WDTransformOverlay::updateTransform() {
    // Listeners receive value-changed and read transform() and the flip flags themselves.
    sendActionsForControlEvents(ui::ControlEventValueChanged);
}

void WDTransformOverlay::delayedUpdateTransform() {
    // Cancelling first means a burst of gesture callbacks within one run-loop pass yields a single
    // zero-delay update.
    sys::RunLoop::main().cancelPerforms(this);
    const auto weak = weakOf(*this);
    sys::RunLoop::main().performAfterDelay(this, "updateTransform", 0, [weak] {
        if (auto self = weak.lock())
            std::static_pointer_cast<WDTransformOverlay>(self)->updateTransform();
    });
}

gfx::Point WDTransformOverlay::documentPoint(gfx::Point viewPoint) const {
    auto canvas = this->canvas();
    return canvas ? canvas->convertPointToDocument(viewPoint) : viewPoint;
}

void WDTransformOverlay::handlePan(ui::GestureState state, gfx::Point t) {
    if (state == ui::GestureState::Changed) {
        setAlpha(0);
        auto canvas = this->canvas();
        // Zoom falls back to 1 without a canvas or with a non-positive scale. With a screen scale
        // of 2 and a zoom of 4, k is 0.5, so a 10-point drag moves 5 document units.
        const double zoom = canvas && canvas->scale() > 0 ? canvas->scale() : 1;
        const double k = ui::Screen::main().scale() / zoom;
        transform_ = transform_.concat(gfx::AffineTransform::translation(t.x * k, t.y * k));
        delayedUpdateTransform();
        // Only the pan path requests a redraw here.
        setNeedsDisplay();
    } else if (state == ui::GestureState::Ended || state == ui::GestureState::Cancelled) {
        setAlpha(1);
    }
}

void WDTransformOverlay::handlePinch(ui::GestureState state, double scale, gfx::Point location) {
    if (state == ui::GestureState::Began) {
        // The recogniser's scale is cumulative since the gesture began, so remembering the last
        // value lets each change apply only the ratio. For example, scales 1.0, 1.2 and 1.5 apply
        // 1.2 and then 1.25.
        initialScale_ = float(scale);
        setAlpha(0);
    } else if (state == ui::GestureState::Changed) {
        const float r = float(scale) / initialScale_;
        // A zero ratio is skipped so the transform is never scaled to nothing.
        if (r == 0) return;
        setAlpha(0);
        transform_ =
            transform_.concat(about(documentPoint(location), gfx::AffineTransform::scale(r, r)));
        delayedUpdateTransform();
        initialScale_ = float(scale);
    } else if (state == ui::GestureState::Ended || state == ui::GestureState::Cancelled) {
        setAlpha(1);
    }
}

void WDTransformOverlay::handleRotation(ui::GestureState state, double rotation,
                                        gfx::Point location) {
    if (state == ui::GestureState::Began) {
        // The rotation is cumulative too, so only the difference from the last value is applied
        // each time.
        initialAngle_ = float(rotation);
        setAlpha(0);
    } else if (state == ui::GestureState::Changed) {
        setAlpha(0);
        transform_ = transform_.concat(
            about(documentPoint(location),
                  gfx::AffineTransform::rotation(float(rotation) - initialAngle_)));
        delayedUpdateTransform();
        initialAngle_ = float(rotation);
    } else if (state == ui::GestureState::Ended || state == ui::GestureState::Cancelled) {
        setAlpha(1);
    }
}

void WDTransformOverlay::flipHorizontally() {
    // The flips only toggle a flag and notify at once. transform_ is left untouched, so listeners
    // must combine the flags with it.
    horizontalFlip_ = !horizontalFlip_;
    updateTransform();
}

void WDTransformOverlay::flipVertically() {
    verticalFlip_ = !verticalFlip_;
    updateTransform();
}

void WDTransformOverlay::cancel() {
    // Does nothing when no block was set, and the same holds for accept.
    if (cancelBlock_) cancelBlock_();
}

void WDTransformOverlay::accept() {
    if (acceptBlock_) acceptBlock_();
}

std::vector<ui::BarButtonItem::Ptr> WDTransformOverlay::toolbarItems() {
    const auto weak = weakOf(*this);
    // Each button calls a member function through the weak pointer, so a button that outlives the
    // overlay does nothing.
    const auto button = [weak](const char* title, void (WDTransformOverlay::*action)()) {
        return ui::BarButtonItem::withTitle(
            sys::localized(title), ui::BarButtonItemStyle::Bordered,
            [weak, action](ui::BarButtonItem&) {
                if (auto self = std::static_pointer_cast<WDTransformOverlay>(weak.lock()))
                    (self.get()->*action)();
            });
    };
    return {button("Flip Horizontally", &WDTransformOverlay::flipHorizontally),
            ui::BarButtonItem::flexibleSpace(),
            button("Flip Vertically", &WDTransformOverlay::flipVertically)};
}

void WDTransformOverlay::buildToolbar() {
    // Built once; later layouts return here.
    if (toolbar_) return;
    const gfx::Rect b = bounds();
    const double bottom = ui::Screen::main().safeAreaInsets().bottom;
    // 44 high, placed just above the bottom safe-area inset, and kept on the bottom edge on
    // resize.
    toolbar_ = std::make_shared<ui::Toolbar>(gfx::Rect{0, b.height() - 44 - bottom, b.width(), 44});
    toolbar_->setItems(toolbarItems());
    toolbar_->setAutoresizingMask(ui::AutoresizingFlexibleWidth |
                                  ui::AutoresizingFlexibleTopMargin);
    toolbar_->setTranslucent(true);
    addSubview(toolbar_);
}

void WDTransformOverlay::buildNavBar() {
    if (navbar_) return;
    navbar_ = std::make_shared<ui::NavigationBar>(gfx::Rect{0, 0, bounds().width(), 44});
    navbar_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    navbar_->setTranslucent(true);
    navItem_ = std::make_shared<ui::NavigationItem>();
    navItem_->setTitle(title_);
    const auto weak = weakOf(*this);
    navItem_->setLeftBarButtonItem(ui::BarButtonItem::withTitle(
        sys::localized("Cancel"), ui::BarButtonItemStyle::Bordered, [weak](ui::BarButtonItem&) {
            if (auto self = std::static_pointer_cast<WDTransformOverlay>(weak.lock()))
                self->cancel();
        }));
    navItem_->setRightBarButtonItem(ui::BarButtonItem::withTitle(
        sys::localized("Accept"), ui::BarButtonItemStyle::Bordered, [weak](ui::BarButtonItem&) {
            if (auto self = std::static_pointer_cast<WDTransformOverlay>(weak.lock()))
                self->accept();
        }));
    // Later title changes reach only the navigation item, through setTitle.
    navbar_->showItem(navItem_.get(), title_, std::nullopt);
    addSubview(navbar_);
}

void WDTransformOverlay::layoutSubviews() {
    buildNavBar();
    // The toolbar appears only if showToolbar was set before a layout. Clearing it afterwards does
    // not remove a toolbar already built.
    if (showToolbar_) buildToolbar();
}

void WDTransformOverlay::drawRect(gfx::Context& context, const gfx::Rect&) {
    // Nothing is drawn without a scissor path. The path is stroked with a 1-point black line
    // dashed from lineDash_ (4 on, 3 off).
    if (!scissorPath_) return;
    context.setStrokeColor({0, 0, 0, 1});
    context.setLineWidth(1);
    context.setLineJoin(gfx::LineJoin::Round);
    context.setLineDash(0, {lineDash_[0], lineDash_[1]});
    context.strokePath(*scissorPath_);
}
