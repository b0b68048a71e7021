/*
 * Shows the old colour in a top-left circle and the current colour in a larger lower-right circle,
 * with an inner-shadow image laid over both. The circles are fixed from the bounds at
 * construction, and create then renders the shadow overlay from them once. A touch records the
 * colour under it in tappedColor_; a touch that ends without moving runs action_ instead of the
 * base class's end handling.
 */
#include "screens/WDColorComparator.h"

#include "base/TransparencyDrawing.h"
#include "base/WDColor.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"

#include <cmath>

namespace {

// A shadow falling inward from the edge of the oval in `rect`.
void drawInnerShadow(gfx::Context& context, const gfx::Rect& rect) {
    context.save();
    context.clipToPath(gfx::Path::ellipse(rect));
    context.setShadow({0, 4}, 8);
    // Filling everything outside the oval with the even-odd rule casts the shadow inward, while
    // the clip keeps the filled area itself out of sight.
    gfx::Path outside = gfx::Path::rect(rect.insetBy(-20, -20));
    outside.addEllipseInRect(rect.insetBy(-1, -1));
    context.fillPath(outside, gfx::FillRule::EvenOdd);
    context.restore();
}

void drawColorInCircle(gfx::Context& context, const WDColor& color, const gfx::Rect& circle) {
    const gfx::Path oval = gfx::Path::ellipse(circle);
    // A translucent colour is filled over a checkerboard clipped to the circle; an opaque colour
    // is filled directly.
    if (color.alpha() < 1) {
        context.save();
        context.clipToPath(oval);
        drawTransparencyCheckerboard(context, WDColorComparator::kCheckerSize, circle);
        context.setFillColor(color.UIColor());
        context.fillRect(circle);
        context.restore();
        return;
    }
    context.setFillColor(color.opaqueUIColor());
    context.fillPath(oval);
}

} // namespace

WDColorComparator::WDColorComparator(const gfx::Rect& frame)
    : WDColorSourceView(frame), initialColor_(WDColor::whiteColor()),
      currentColor_(WDColor::whiteColor()) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    const gfx::Rect a = bounds().insetBy(1, 1);
    leftCircle_ = {a.minX(), a.minY(), a.width() / 2, a.height() / 2};
    // For a 100-point square: a = {1, 1, 98, 98}, the left circle is {1, 1, 49, 49}, s =
    // floor(12.25) = 12 and the right circle is {25, 25, 74, 74}.
    const double s = std::floor(static_cast<float>(a.width() * 0.125));
    rightCircle_ = {a.minX() + 2 * s, a.minY() + 2 * s, a.width() - 2 * s, a.height() - 2 * s};
}

std::shared_ptr<WDColorComparator> WDColorComparator::create(const gfx::Rect& frame) {
    auto comparator = std::make_shared<WDColorComparator>(frame);
    comparator->buildShadowOverlay();
    return comparator;
}

void WDColorComparator::buildShadowOverlay() {
    auto context = gfx::Context::imageContext(bounds().size, ui::Screen::main().scale());
    drawInnerShadow(*context, leftCircle_);
    context->save();
    context->setBlendMode(gfx::BlendMode::Clear);
    // Clears the left circle's shadow within 3 points beyond the right circle, so that shadow does
    // not darken the new colour.
    context->fillPath(gfx::Path::ellipse(rightCircle_.insetBy(-3, -3)));
    context->restore();
    drawInnerShadow(*context, rightCircle_.insetBy(1, 1));
    shadowOverlay_ = std::make_shared<ui::ImageView>(context->makeImage());
    shadowOverlay_->setFrame(bounds());
    // The overlay takes no touches, so they reach the comparator.
    shadowOverlay_->setUserInteractionEnabled(false);
    addSubview(shadowOverlay_);
}

// Unlike setOldColor, asks for no redraw; the colour shows at the next draw.
void WDColorComparator::setInitialColor(std::shared_ptr<WDColor> color) {
    initialColor_ = std::move(color);
}

void WDColorComparator::setOldColor(std::shared_ptr<WDColor> color) {
    initialColor_ = std::move(color);
    setNeedsDisplay();
}

void WDColorComparator::setCurrentColor(std::shared_ptr<WDColor> color) {
    currentColor_ = std::move(color);
    setNeedsDisplay();
}

void WDColorComparator::takeColorFrom(const WDColorSourceView& sender) {
    if (auto color = sender.color()) setCurrentColor(std::move(color));
}

void WDColorComparator::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    if (touches.empty()) return;
    const gfx::Point p = touches.front()->locationInView(this);
    const gfx::Rect b = bounds();
    const gfx::Rect oldQuarter{b.minX(), b.minY(), b.width() / 2, b.height() / 2};
    // The quarter test uses the whole bounds, not the circles, so a touch inside the quarter where
    // the circles overlap picks the old colour.
    tappedColor_ = oldQuarter.contains(p) ? initialColor_ : currentColor_;
    WDColorSourceView::touchesBegan(touches, event);
}

void WDColorComparator::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    if (moved()) {
        WDColorSourceView::touchesEnded(touches, event);
        return;
    }
    if (action_) action_(*this);
}

void WDColorComparator::drawRect(gfx::Context& context, const gfx::Rect&) {
    if (initialColor_) drawColorInCircle(context, *initialColor_, leftCircle_);
    if (currentColor_) drawColorInCircle(context, *currentColor_, rightCircle_);
    // A transparent ring parts the new colour from the old.
    context.save();
    context.setBlendMode(gfx::BlendMode::Clear);
    context.setLineWidth(kRingWidth);
    // Drawn after both circles, so the cleared ring, 1 point outside the new colour's circle, also
    // cuts through the old circle beneath it.
    context.strokePath(gfx::Path::ellipse(rightCircle_.insetBy(-1, -1)));
    context.restore();
}
