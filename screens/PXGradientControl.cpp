/*
 * Builds the on-canvas frame and its two draggable end handles. create makes the view and then two
 * PXGradientControlButton handles. Each handle has a tap recognizer and a one-touch pan
 * recognizer, and both hold only a weak pointer to the control. A tap goes to the delegate as
 * startBtnOnTap or endBtnOnTap. A pan moves its handle inside controlRect_ and reports the
 * normalised end points. Every change of geometry calls setNeedsDisplay, so that drawRect redraws
 * the frame and the line between the handles' centres.
 */
#include "screens/PXGradientControl.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "screens/ControlDelegate.h"
#include "screens/PXGradientControlButton.h"

#include <algorithm>

namespace {

constexpr double kSide = PXGradientControlButton::kSide;

} // namespace

PXGradientControl::PXGradientControl(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    setUserInteractionEnabled(true);
    // Example: a 400 by 300 view gets the rectangle {30, 30, 340, 240}.
    controlRect_ = bounds().insetBy(kInset, kInset);
}

std::shared_ptr<PXGradientControl> PXGradientControl::create(const gfx::Rect& frame) {
    auto control = std::make_shared<PXGradientControl>(frame);
    const std::weak_ptr<PXGradientControl> weak = control;
    const gfx::Rect r = control->controlRect_;
    const auto addHandle = [&](gfx::Point centre, std::function<void()> tapped) {
        auto handle = std::make_shared<PXGradientControlButton>(
            gfx::Rect{centre.x - kSide / 2, centre.y - kSide / 2, kSide, kSide});
        auto tap = std::make_shared<ui::TapGestureRecognizer>(
            [tapped = std::move(tapped)](ui::GestureRecognizer&) { tapped(); });
        // The pan acts on whichever handle carries it, so both handles share panView.
        auto pan = std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& g) {
            if (auto self = weak.lock()) self->panView(g);
        });
        pan->setMaximumNumberOfTouches(1);
        handle->addGestureRecognizer(tap);
        handle->addGestureRecognizer(pan);
        control->addSubview(handle);
        return handle;
    };
    // Example: with the rectangle {30, 30, 340, 240}, the start handle sits at (200, 30) and the
    // end handle at (200, 270).
    control->startButton_ = addHandle({r.midX(), r.minY()}, [weak] {
        if (auto self = weak.lock()) self->tapStartBtn();
    });
    // The start handle takes the paint colour only when one is set.
    if (const auto& paint = WDActiveState::sharedInstance().paintColor())
        control->startButton_->setColor(paint->UIColor());
    control->endButton_ = addHandle({r.midX(), r.maxY()}, [weak] {
        if (auto self = weak.lock()) self->tapEndBtn();
    });
    control->endButton_->setColor(ui::Colour::white());
    return control;
}

void PXGradientControl::setFrame(const gfx::Rect& frame) {
    ui::View::setFrame(frame);
    // Every new frame moves the handles back to the middle vertical line, undoing any drag.
    setControlRect(bounds().insetBy(kInset, kInset));
}

void PXGradientControl::setControlRect(const gfx::Rect& rect) {
    controlRect_ = rect;
    if (startButton_) startButton_->setCenter({rect.midX(), rect.minY()});
    if (endButton_) endButton_->setCenter({rect.midX(), rect.maxY()});
    setNeedsDisplay();
}

gfx::Point PXGradientControl::normalised(gfx::Point centre) const {
    const gfx::Rect& r = controlRect_;
    // A handle held on the far edge is exactly at 1, whatever the rounding
    // of minX + width.
    const auto along = [](double c, double min, double max, double length) {
        // Example: for the rectangle {30, 30, 340, 240}, the centre (200, 270) gives x = 170 / 340
        // = 0.5, and y is exactly 1 because it lies on maxY.
        return c == max ? 1.0 : (c - min) / length;
    };
    return {along(centre.x, r.minX(), r.maxX(), r.width()),
            along(centre.y, r.minY(), r.maxY(), r.height())};
}

GradientEndPoints PXGradientControl::getEndPoints() const {
    return {normalised(startButton_->center()), normalised(endButton_->center())};
}

void PXGradientControl::drawRect(gfx::Context& context, const gfx::Rect& /*rect*/) {
    context.setStrokeColor(kLineColour);
    context.setLineWidth(2);
    context.strokeRect(controlRect_);
    // The frame is drawn even before the handles exist; the line needs both of them.
    if (!startButton_ || !endButton_) return;
    context.setLineWidth(1);
    gfx::Path line;
    line.moveTo(startButton_->center());
    line.lineTo(endButton_->center());
    context.strokePath(line);
}

void PXGradientControl::panView(ui::GestureRecognizer& recognizer) {
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    const auto handle = recognizer.view();
    if (!handle) return;
    const gfx::Point moved = pan.translationInView(handle.get());
    const gfx::Rect& r = controlRect_;
    gfx::Point centre{handle->center().x + moved.x, handle->center().y + moved.y};
    // std::clamp needs its low bound no greater than its high bound; std::max keeps that true for
    // a rectangle of negative size. Example: a handle at (200, 30) dragged up by 15 stays at y =
    // 30.
    centre.x = std::clamp(centre.x, r.minX(), std::max(r.minX(), r.maxX()));
    centre.y = std::clamp(centre.y, r.minY(), std::max(r.minY(), r.maxY()));
    handle->setCenter(centre);
    // Zeroing the translation makes the next step report only its new movement; without it, each
    // step would add the whole drag again.
    pan.setTranslation({0, 0}, handle.get());
    setNeedsDisplay();
    // The end points are reported on every pan step, not only when the pan ends.
    if (const auto owner = delegate()) owner->positionOnUpdated(getEndPoints());
}

void PXGradientControl::tapStartBtn() {
    if (const auto owner = delegate()) owner->startBtnOnTap();
}

void PXGradientControl::tapEndBtn() {
    if (const auto owner = delegate()) owner->endBtnOnTap();
}
