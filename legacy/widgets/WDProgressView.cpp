/*
 * Draws a progress pie in two layers: an image view holds the disc, rendered once during layout,
 * and a path view above it holds the wedge. updateShape rebuilds the wedge whenever the progress
 * grows or is reset. setProgress keeps the value clamped and only rising, and in the decorated
 * style it fades the whole view out at completion; resetProgress brings the view back.
 */
#include "legacy/widgets/WDProgressView.h"

#include "legacy/widgets/WDPathView.h"
#include "platform/gfx/Context.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

WDProgressView::WDProgressView(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    imageView_ = std::make_shared<ui::ImageView>(bounds());
    pathView_ = std::make_shared<WDPathView>(bounds());
    // The plain pie's colour until a style is chosen.
    setDecoratedStyle(false);
}

std::shared_ptr<WDProgressView> WDProgressView::create(const gfx::Rect& frame) {
    auto view = std::make_shared<WDProgressView>(frame);
    // Added in this order so the pie is drawn over the disc.
    view->addSubview(view->imageView_);
    view->addSubview(view->pathView_);
    return view;
}

void WDProgressView::setProgress(float progress) {
    if (!std::isfinite(progress)) return;
    progress = std::clamp(progress, 0.0f, 1.0f);
    if (progress > progress_) {
        progress_ = progress;
        updateShape();
    }
    // Runs on every call once the progress is full, even when this call changed nothing, so a
    // repeated 1 starts the fade again.
    if (progress_ == 1 && decoratedStyle_) {
        auto self = shared_from_this();
        ui::View::animate(kFadeDuration, 0, ui::AnimationCurve::EaseInOut,
                          [self] { self->setAlpha(0); });
    }
}

void WDProgressView::resetProgress() {
    // The alpha returns to 1 at once, not animated, undoing the decorated fade.
    ui::View::performWithoutAnimation([this] { setAlpha(1); });
    progress_ = 0;
    updateShape();
}

void WDProgressView::setDecoratedStyle(bool decorated) {
    decoratedStyle_ = decorated;
    // Only the pie's colour changes here: half-transparent mid grey when decorated, opaque
    // otherwise. The disc image is not rebuilt.
    pathView_->setColor(ui::Colour::grey(0.5, decorated ? 0.5 : 1));
}

void WDProgressView::updateShape() {
    const gfx::Rect r = bounds().insetBy(1, 1);
    gfx::Path path;
    // Zero progress, or bounds too small to inset, give an empty path, which WDPathView skips
    // drawing.
    if (progress_ > 0 && !r.isNull()) {
        const gfx::Point c = r.center();
        // Example: 40-point bounds inset to 38 give a radius of 19 - 3 = 16 in the plain style, or
        // 14 when decorated, leaving a gap inside the disc's edge.
        const float radius = float(r.width()) / 2 - (decoratedStyle_ ? 5 : 3);
        const float top = -float(std::numbers::pi) / 2;
        // Example: progress 0.25 gives an end angle of 0, a quarter turn from the top at minus
        // pi/2 round to the right-hand side.
        const float end = progress_ * 2 * float(std::numbers::pi) - float(std::numbers::pi) / 2;
        path.moveTo(c);
        // Clockwise on the screen: the angle grows in this y-down space.
        path.addArc(c, std::max(0.0f, radius), top, end, false);
        path.closeSubpath();
    }
    pathView_->setPath(std::move(path));
}

void WDProgressView::layoutSubviews() {
    ui::View::layoutSubviews();
    // The disc is rendered only on the first layout with a usable size. Later size or style
    // changes keep the old image.
    if (!imageView_->image()) buildBackground();
}

void WDProgressView::buildBackground() {
    const gfx::Rect b = bounds();
    if (b.width() <= 0 || b.height() <= 0) return;
    const gfx::Rect r = b.insetBy(1, 1);
    if (r.isNull()) return;
    auto context = gfx::Context::imageContext(b.size, ui::Screen::main().scale());
    const gfx::Path disc = gfx::Path::ellipse(r);
    if (!decoratedStyle_) {
        context->setFillColor(gfx::Color::grey(0.8));
        context->fillPath(disc);
    } else {
        // An inner shadow: only the shadow of the ring round the disc falls
        // inside it.
        context->save();
        context->clipToPath(disc);
        // An ellipse 10 points larger on every side, together with the disc and filled even-odd,
        // leaves only the ring. Its 8-point shadow blurs into the clipped disc.
        gfx::Path ring = gfx::Path::ellipse(r.insetBy(-10, -10));
        ring.addPath(disc);
        context->setShadow({0, 0}, 8);
        context->setFillColor(gfx::Color::black());
        context->fillPath(ring, gfx::FillRule::EvenOdd);
        context->restore();
        context->setStrokeColor(gfx::Color::white());
        context->setLineWidth(1);
        context->strokePath(disc);
    }
    imageView_->setImage(context->makeImage());
}
