/*
 * Runs the colour drag. touchesBegan records the touch-down point and clears moved_. The first
 * touchesMoved with a colour to offer puts a chip on the key window, and each move places the chip
 * above the finger and asks the WDColorDragging view under the finger through dragMoved(). When
 * that target changes, the previous one gets dragExited(). touchesEnded asks the view under the
 * finger through dragEnded(), animates the chip to the destination or back to the touch-down
 * point, and removes it when the animation completes. Only the first touch of each set is
 * followed.
 */
#include "screens/WDColorSourceView.h"

#include "base/GeometryUtilities.h"
#include "base/ViewAdditions.h"
#include "base/WDColor.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "screens/WDColorDragging.h"
#include "screens/WDDragChip.h"

namespace {

// The view under the touch in the key window.
ui::ViewPtr viewUnder(const ui::Touch& touch, ui::Window& window) {
    return window.hitTest(touch.locationInView(&window), nullptr);
}

// The chip sits on the key window, so it turns with the interface only
// where the window does not: a window that keeps a portrait shape while the
// interface lies on its side. A window that takes the interface's own shape
// (the desktop window, any headless screen laid out for its orientation)
// shows the chip upright.
gfx::AffineTransform chipTurn(const ui::Window& window) {
    const int orientation = static_cast<int>(ui::Screen::main().interfaceOrientation());
    // Orientations 3 and 4 are counted as landscape here.
    const bool landscape = orientation == 3 || orientation == 4;
    const gfx::Rect bounds = window.bounds();
    // For example, in landscape a 1024 by 768 window has turned with the interface, so the chip
    // needs no transform; a 768 by 1024 window gets the orientation's rotation.
    const bool windowTurns = landscape == (bounds.size.width > bounds.size.height);
    return windowTurns ? gfx::AffineTransform() : transformForInterfaceOrientation(orientation);
}

} // namespace

WDColorSourceView::WDColorSourceView(const gfx::Rect& frame) : ui::View(frame) {}

void WDColorSourceView::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    // An empty set leaves the previous touch-down point and moved_ as they were.
    if (touches.empty()) return;
    initialTap_ = touches.front()->locationInView(this);
    moved_ = false;
}

void WDColorSourceView::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
    const auto offered = color();
    // With nothing to offer, or with no key window or no superview, no chip is made and the move
    // is ignored.
    if (!offered || touches.empty()) return;
    const auto window = ui::Application::shared().keyWindow();
    const auto parent = superview();
    if (!window || !parent) return;
    const ui::Touch& touch = *touches.front();
    const gfx::Point p = touch.locationInView(parent.get());

    // Only the first move makes the chip; later moves reuse it.
    if (!moved_) {
        moved_ = true;
        dragChip_ =
            std::make_shared<WDDragChip>(gfx::Rect{0, 0, WDDragChip::kSide, WDDragChip::kSide});
        dragChip_->setColor(offered);
        window->addSubview(dragChip_);
    }
    // A chip removed by a cancel stays gone until the next touchesBegan clears moved_.
    if (!dragChip_) return;
    // The lift is applied in the superview's coordinates and the point is then converted to the
    // window.
    setSharpCenter(*dragChip_, parent->convertPointToView({p.x, p.y - kChipLift}, window.get()));
    dragChip_->setTransform(chipTurn(*window));

    ui::ViewPtr target = viewUnder(touch, *window);
    auto* dropTarget = dynamic_cast<WDColorDragging*>(target.get());
    // A view that is no drop target, or one that declines, counts as no target, so moving from a
    // target onto it still sends dragExited().
    if (!dropTarget || !dropTarget->dragMoved(touch, *dragChip_, *this)) target = nullptr;
    const ui::ViewPtr last = lastTarget_.lock();
    if (target != last) {
        if (auto* previous = dynamic_cast<WDColorDragging*>(last.get())) previous->dragExited();
        lastTarget_ = target;
    }
}

void WDColorSourceView::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
    // A touch that ends with no chip returns here untouched.
    if (!color() || !dragChip_ || touches.empty()) return;
    const auto window = ui::Application::shared().keyWindow();
    const ui::Touch& touch = *touches.front();
    bool accepted = false;
    gfx::Point destination;
    if (window) {
        ui::ViewPtr target = viewUnder(touch, *window);
        if (auto* dropTarget = dynamic_cast<WDColorDragging*>(target.get()))
            accepted = dropTarget->dragEnded(touch, *dragChip_, *this, destination).value_or(false);
    }
    const auto chip = dragChip_;
    // The way home is the touch-down point in window coordinates; without a key window the chip
    // stays where it is and fades.
    const gfx::Point home = window ? convertPointToView(initialTap_, window.get()) : chip->center();
    const std::weak_ptr<WDColorSourceView> weak =
        std::static_pointer_cast<WDColorSourceView>(shared_from_this());
    ui::View::animate(
        kChipFlightDuration, 0, ui::AnimationCurve::EaseInOut,
        [&] {
            // Both outcomes fade the chip; an accepted chip also shrinks to a tenth of its size,
            // and dragEnded() runs inside the same animation block.
            chip->setAlpha(0);
            if (accepted) {
                chip->setCenter(destination);
                chip->setTransform(chip->transform().scaled(0.1, 0.1));
            } else {
                chip->setCenter(home);
            }
            dragEnded();
        },
        [weak, chip](bool) {
            chip->removeFromSuperview();
            if (auto self = weak.lock()) self->chipAnimationDidStop(*chip);
        });
}

void WDColorSourceView::touchesCancelled(const ui::TouchSet&, const ui::Event&) { removeChip(); }

void WDColorSourceView::chipAnimationDidStop(const WDDragChip& chip) {
    // A newer drag may have its own chip by now.
    if (dragChip_.get() == &chip) dragChip_ = nullptr;
}

void WDColorSourceView::removeChip() {
    if (dragChip_) dragChip_->removeFromSuperview();
    dragChip_ = nullptr;
}
