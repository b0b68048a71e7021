/*
 * Shows a floating color-adjustment panel modally over a canvas. runModalOverView covers the
 * screen with a blocking view, places the panel at a remembered or centered origin, turns off
 * canvas gestures and hides the canvas controller's interface. accept and cancel both end in
 * dismissAnimated, which reverses those steps and drops the loaded views so they load again next
 * time. Dragging the title bar moves or throws the panel, and its final origin is stored in user
 * defaults under defaultsName_ as "{x, y}" text, read back by pointFromString.
 */
#include "legacy/WDColorAdjustmentController.h"

#include "base/ViewAdditions.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDCanvasHost.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "legacy/WDTouchEatingView.h"
#include "legacy/widgets/WDBlockingView.h"
#include "legacy/widgets/WDModalTitleBar.h"
#include "legacy/widgets/WDPaletteBackgroundView.h"
#include "platform/gfx/Path.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Rounds to the nearest whole number and adds a sign, with zero and non-finite values giving "0":
// 2.6 gives "+3", -0.4 gives "0", -7.5 gives "-8" (llround rounds halves away from zero).
std::string WDColorAdjustmentController::formatter(double value) {
    if (!std::isfinite(value)) return "0";
    const long long whole = std::llround(value);
    if (whole == 0) return "0";
    return (whole > 0 ? "+" : "-") + std::to_string(std::llabs(whole));
}

std::optional<gfx::Point> WDColorAdjustmentController::pointFromString(const std::string& text) {
    double x = 0, y = 0;
    char close = 0;
    int used = 0;
    // Accepts optional leading space, "{", a number, a comma with optional spaces around it, a
    // number, then "}" as the next non-space character; the result must be 3 because %n is not
    // counted. "{12, 40}" gives (12, 40).
    if (std::sscanf(text.c_str(), " {%lf , %lf %c%n", &x, &y, &close, &used) != 3 || close != '}')
        return std::nullopt;
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    // used marks where "}" ended, so any non-space text after it, as in "{1,2}x", rejects the
    // whole string.
    for (size_t i = size_t(used); i < text.size(); ++i)
        if (!std::isspace(static_cast<unsigned char>(text[i]))) return std::nullopt;
    return gfx::Point{x, y};
}

std::string WDColorAdjustmentController::stringFromPoint(gfx::Point point) {
    char text[64];
    // 17 significant digits let every double read back unchanged through pointFromString.
    std::snprintf(text, sizeof text, "{%.17g, %.17g}", point.x, point.y);
    return text;
}

void WDColorAdjustmentController::loadView() {
    // The base view is used only when the interface file cannot be loaded.
    if (!loadInterfaceFile()) ui::ViewController::loadView();
}

void WDColorAdjustmentController::viewDidLoad() {
    const ui::ViewPtr& root = view();
    if (navBar_) {
        // The drag handle covers the title bar except 75 points at each end; its width is held at
        // zero for bars narrower than 150.
        gfx::Rect handle = navBar_->frame();
        handle.origin.x += 75;
        handle.size.width = std::max(0.0, handle.size.width - 150);
        auto eater = std::make_shared<WDTouchEatingView>(handle);
        eater->setBackgroundColour(std::nullopt);
        eater->setOpaque(false);
        eater->setExclusiveTouch(true);
        // The recognizer holds only a weak pointer, so it never keeps the controller alive.
        const std::weak_ptr<WDColorAdjustmentController> weak =
            std::static_pointer_cast<WDColorAdjustmentController>(shared_from_this());
        auto pan = std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& r) {
            if (auto self = weak.lock())
                self->handlePanGesture(static_cast<ui::PanGestureRecognizer&>(r));
        });
        eater->addGestureRecognizer(pan);
        root->addSubview(eater);
        // Rounded top corners on the bar and bottom corners on the background give, together, the
        // 7-point rounded outline the shadow path uses.
        navBar_->setCornerRadius(7);
        navBar_->setRoundedCorners(gfx::TopLeft | gfx::TopRight);
    }
    if (background_) {
        background_->setCornerRadius(7);
        background_->setRoundedCorners(gfx::BottomLeft | gfx::BottomRight);
    }
    root->setBackgroundColour(std::nullopt);
    root->setOpaque(false);
    gfx::Path shadow;
    shadow.addRoundedRect(root->bounds(), 7);
    // The shadow path is taken from the bounds at load time.
    root->setShadowPath(std::make_shared<const gfx::Path>(shadow));
    root->setShadowOpacity(0.4);
    root->setShadowRadius(2);
    root->setShadowOffset({0, 0});
}

void WDColorAdjustmentController::placeAtOrigin(gfx::Point origin) {
    const gfx::Size size = view()->frame().size;
    // Turns a top-left origin into a center: a 200 by 100 panel at (10, 20) is centered at (110,
    // 70).
    setSharpCenter(*view(), {origin.x + size.width / 2, origin.y + size.height / 2});
}

void WDColorAdjustmentController::runModalOverView(const std::shared_ptr<WDCanvas>& canvas) {
    if (!canvas) return;
    // Already shown: the panel stays where it is.
    if (blockingView_) return;
    const ui::ViewPtr& panel = view();
    // The blocking view spans the main screen and lets touches through only to the panel; a touch
    // anywhere else calls blockingViewTapped.
    blockingView_ = std::make_shared<WDBlockingView>(ui::Screen::main().bounds());
    blockingView_->setPassthroughViews({panel});
    const std::weak_ptr<WDColorAdjustmentController> weak =
        std::static_pointer_cast<WDColorAdjustmentController>(shared_from_this());
    blockingView_->setAction([weak](WDBlockingView&, const ui::Event*) {
        if (auto self = weak.lock()) self->blockingViewTapped();
    });
    if (auto window = ui::Application::shared().keyWindow()) window->addSubview(blockingView_);

    std::optional<gfx::Point> origin;
    // A stored origin is used only when it parses; otherwise the panel is centered on the canvas
    // and floored, so a 300 by 200 panel on a 1024 by 768 canvas lands at (362, 284).
    if (auto stored = sys::UserDefaults::standard().stringForKey(defaultsName_))
        origin = pointFromString(*stored);
    if (!origin) {
        const gfx::Rect b = canvas->bounds();
        const gfx::Size size = panel->frame().size;
        origin = gfx::Point{std::floor(b.midX() - size.width / 2),
                            std::floor(b.midY() - size.height / 2)};
    }
    placeAtOrigin(*origin);
    // Appearance callbacks bracket adding the panel beside the canvas; bringOnScreenAnimated runs
    // last because it needs the superview and pulls a stored origin that now falls outside back
    // in.
    resetShiftsToZero();
    viewWillAppear(false);
    if (auto parent = canvas->superview()) parent->addSubview(panel);
    viewDidAppear(false);
    bringOnScreenAnimated(false);

    // The canvas is kept so dismissal can turn its gestures back on and show its controller's
    // interface again.
    canvas_ = canvas;
    canvas->setGesturesDisabled(true);
    if (auto controller = canvas->controller()) controller->hideInterface();
}

void WDColorAdjustmentController::accept() { dismissAnimated(false); }

void WDColorAdjustmentController::cancel() {
    // Cancel throws away the active layer's pending color adjustments and redraws before
    // dismissing; accept keeps them.
    if (auto p = painting())
        if (auto layer = p->activeLayer()) layer->tossColorAdjustments();
    if (auto c = canvas()) c->drawView();
    dismissAnimated(false);
}

void WDColorAdjustmentController::dismissAnimated(bool animated) {
    // The blocking view goes at once, even when the panel fades out.
    if (blockingView_) blockingView_->removeFromSuperview();
    blockingView_ = nullptr;
    viewWillDisappear(animated);
    const std::weak_ptr<WDColorAdjustmentController> weak =
        std::static_pointer_cast<WDColorAdjustmentController>(shared_from_this());
    // finish runs right away or after the 0.2-second fade, and does nothing if the controller is
    // gone or its view already unloaded.
    auto finish = [weak](bool animatedEnd) {
        auto self = weak.lock();
        if (!self || !self->isViewLoaded()) return;
        self->view()->removeFromSuperview();
        self->viewDidDisappear(animatedEnd);
        if (auto c = self->canvas()) c->setGesturesDisabled(false);
        // Loaded afresh from the interface file at the next showing.
        self->navBar_ = nullptr;
        self->background_ = nullptr;
        self->titleItem_ = nullptr;
        self->setView(nullptr);
    };
    if (animated && isViewLoaded()) {
        const ui::ViewPtr panel = view();
        ui::View::animate(
            0.2, 0, ui::AnimationCurve::EaseOut, [panel] { panel->setAlpha(0); },
            [finish](bool) { finish(true); });
    } else {
        finish(false);
    }
    // The canvas interface comes back at once, before an animated fade ends.
    if (auto c = canvas())
        if (auto controller = c->controller()) controller->showInterface();
}

void WDColorAdjustmentController::blockingViewTapped() {
    if (!isViewLoaded()) return;
    const ui::ViewPtr panel = view();
    // A tap outside makes the panel pulse: down to 0.9, up to 1.1, then back to identity, 0.1
    // seconds each, chained through completions.
    ui::View::animate(
        0.1, 0, ui::AnimationCurve::EaseInOut,
        [panel] { panel->setTransform(gfx::AffineTransform::scale(0.9f, 0.9f)); },
        [panel](bool) {
            ui::View::animate(
                0.1, 0, ui::AnimationCurve::EaseInOut,
                [panel] { panel->setTransform(gfx::AffineTransform::scale(1.1f, 1.1f)); },
                [panel](bool) {
                    ui::View::animate(0.1, 0, ui::AnimationCurve::EaseInOut,
                                      [panel] { panel->setTransform(gfx::AffineTransform()); }, {});
                });
        });
}

// An empty rectangle when the view is not loaded or has no superview.
gfx::Rect WDColorAdjustmentController::constrainRect() {
    if (!isViewLoaded()) return {};
    const auto parent = view()->superview();
    return parent ? parent->bounds() : gfx::Rect{};
}

void WDColorAdjustmentController::constrainOriginToSuperview(gfx::Point origin, bool animated) {
    // Clamps the origin so the panel stays inside the superview inset by kEdgeMargin: with an area
    // starting at x 10 and 1004 wide and a panel 300 wide, x is held between 10 and 714.
    const gfx::Rect area = constrainRect().insetBy(kEdgeMargin, kEdgeMargin);
    const gfx::Size size = view()->frame().size;
    const auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
    const float x = clamp(float(origin.x), float(area.minX()),
                          float(area.minX() + (area.size.width - size.width)));
    const float y = clamp(float(origin.y), float(area.minY()),
                          float(area.minY() + (area.size.height - size.height)));
    if (animated) {
        ui::View::animate(0.3f, 0, ui::AnimationCurve::EaseOut,
                          [this, x, y] {
                              placeAtOrigin({x, y});
                          },
                          {});
    } else {
        placeAtOrigin({x, y});
    }
}

void WDColorAdjustmentController::bringOnScreenAnimated(bool animated) {
    // A panel that is not shown has nothing to keep inside (and its
    // interface file stays unloaded).
    if (!isViewLoaded() || !view()->superview()) return;
    const gfx::Rect frame = view()->frame();
    // A panel already fully inside is not moved.
    if (constrainRect().contains(frame)) return;
    constrainOriginToSuperview(frame.origin, animated);
}

void WDColorAdjustmentController::handlePanGesture(ui::PanGestureRecognizer& pan) {
    if (!isViewLoaded()) return;
    const ui::ViewPtr panel = view();
    const auto parent = panel->superview();
    if (!parent) return;
    const ui::GestureState state = pan.state();
    // While dragging, the center moves by the translation since the last event, and resetting the
    // translation to zero makes each event an increment.
    if (state == ui::GestureState::Began || state == ui::GestureState::Changed) {
        const gfx::Point delta = pan.translationInView(parent.get());
        const gfx::Point c = panel->center();
        setSharpCenter(*panel, {c.x + delta.x, c.y + delta.y});
        pan.setTranslation({0, 0}, parent.get());
        return;
    }
    if (state != ui::GestureState::Ended) return;
    const gfx::Point velocity = pan.velocityInView(parent.get());
    // The throw distance is the velocity's size raised to 0.85 with its sign kept: 1000 points per
    // second throws about 355 points.
    const auto throwOf = [](double v) {
        const float magnitude = std::pow(std::fabs(float(v)), 0.85f);
        return v < 0 ? -magnitude : magnitude;
    };
    const float px = throwOf(velocity.x), py = throwOf(velocity.y);
    float length = std::sqrt(px * px + py * py);
    // Guards a NaN length so the comparison below sees zero.
    if (std::isnan(length)) length = 0;
    // Faster than kThrowThreshold, the panel glides by the throw and is clamped inside; slower, it
    // is only pulled back if it sticks out.
    if (length > kThrowThreshold) {
        const gfx::Point origin = panel->frame().origin;
        constrainOriginToSuperview({origin.x + px, origin.y + py}, true);
    } else {
        bringOnScreenAnimated(true);
    }
    // The origin is saved and synchronized at the end of every drag.
    auto& defaults = sys::UserDefaults::standard();
    defaults.setString(stringFromPoint(panel->frame().origin), defaultsName_);
    defaults.synchronize();
}
