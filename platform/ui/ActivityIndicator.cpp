#include "platform/ui/ActivityIndicator.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"

#include <cmath>
#include <numbers>

namespace ui {

namespace {

double sideFor(ActivityIndicatorStyle style) {
    return style == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
}

Colour colourFor(ActivityIndicatorStyle style) {
    return style == ActivityIndicatorStyle::Grey ? Colour::grey(0.5) : Colour::white();
}

} // namespace

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style)
    : View({0, 0, sideFor(style), sideFor(style)}), style_(style), colour_(colourFor(style)) {
    setOpaque(false);
    setUserInteractionEnabled(false);
    setHidden(true);
}

ActivityIndicator::~ActivityIndicator() {
    if (timer_) timer_->invalidate();
}

void ActivityIndicator::setStyle(ActivityIndicatorStyle style) {
    style_ = style;
    colour_ = colourFor(style);
    setBounds({0, 0, sideFor(style), sideFor(style)});
    setNeedsDisplay();
}

void ActivityIndicator::setColour(const Colour& colour) {
    colour_ = colour;
    setNeedsDisplay();
}

void ActivityIndicator::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    if (!isAnimating()) setHidden(hides);
}

void ActivityIndicator::startAnimating() {
    if (timer_) return;
    setHidden(false);
    std::weak_ptr<View> weak = weak_from_this();
    timer_ = sys::Timer::scheduled(kTick, true, [weak](sys::Timer& timer) {
        auto self = std::static_pointer_cast<ActivityIndicator>(weak.lock());
        if (!self) {
            timer.invalidate();
            return;
        }
        self->phase_ = (self->phase_ + 1) % kSpokes;
        self->setNeedsDisplay();
    });
}

void ActivityIndicator::stopAnimating() {
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicator::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    const gfx::Point c = b.center();
    const double outer = std::min(b.width(), b.height()) / 2;
    const double inner = outer * 0.45;
    context.setLineWidth(std::max(1.5, outer * 0.18));
    context.setLineCap(gfx::LineCap::Round);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the phase is brightest; those behind it fade.
        const int age = (phase_ - i + kSpokes) % kSpokes;
        Colour colour = colour_;
        colour.alpha *= 1.0 - 0.8 * age / double(kSpokes - 1);
        const double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
        const gfx::Point dir{std::cos(angle), std::sin(angle)};
        gfx::Path spoke;
        spoke.moveTo(c + dir * inner);
        spoke.lineTo(c + dir * (outer - 1.5));
        context.setStrokeColor(colour);
        context.strokePath(spoke);
    }
}

} // namespace ui
