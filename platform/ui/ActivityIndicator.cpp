/*
 * Draws a ring of kSpokes spokes whose brightness falls off behind a moving phase. While
 * animating, a repeating timer advances phase_ each kTick and asks for a redraw. The timer holds
 * the indicator only weakly and invalidates itself once the indicator is gone; the destructor also
 * invalidates it. setStyle resets both size and colour, so a colour set earlier is lost on a style
 * change.
 */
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
    // The indicator starts hidden, matching hidesWhenStopped_'s default of true.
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
    // While animating, visibility is left alone; the setting applies when stopAnimating runs.
    if (!isAnimating()) setHidden(hides);
}

void ActivityIndicator::startAnimating() {
    // A second start while running is ignored, so only one timer ever ticks.
    if (timer_) return;
    setHidden(false);
    std::weak_ptr<View> weak = weak_from_this();
    timer_ = sys::Timer::scheduled(kTick, true, [weak](sys::Timer& timer) {
        auto self = std::static_pointer_cast<ActivityIndicator>(weak.lock());
        if (!self) {
            timer.invalidate();
            return;
        }
        // The phase wraps around, going from 11 back to 0 with twelve spokes.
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
    // For a 20-point indicator: outer is 10, inner is 4.5, and width is max(1.5, 1.8) = 1.8.
    const double width = std::max(1.5, outer * 0.18);
    // White spokes are meant to show on a dark ground, which is not always
    // dark enough: a translucent disc over a light screen, a white painting.
    // A dark edge around light spokes keeps them readable on any ground.
    const double lightness = 0.2126 * colour_.red + 0.7152 * colour_.green + 0.0722 * colour_.blue;
    // Lightness uses the Rec. 709 luminance weights. White gives 1.0, which exceeds 0.6, so it
    // gets a dark edge.
    const bool edged = lightness > 0.6;
    const double edge = edged ? std::max(1.0, width * 0.35) : 0;
    // The tip is pulled in so the round cap and edge stay inside the outer radius. For white at 20
    // points, edge is max(1, 0.63) = 1 and tip is 10 - max(1.5, 0.9 + 1) = 8.1.
    const double tip = outer - std::max(1.5, width / 2 + edge);
    context.setLineCap(gfx::LineCap::Round);
    const auto spoke = [&](int i) {
        // The angle is offset by a quarter turn so that spoke 0 sits at -90 degrees.
        const double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
        const gfx::Point dir{std::cos(angle), std::sin(angle)};
        gfx::Path path;
        path.moveTo(c + dir * inner);
        path.lineTo(c + dir * tip);
        return path;
    };
    // The spoke at the phase is brightest; those behind it fade.
    const auto fade = [&](int i) {
        // Age counts the steps a spoke lies behind the phase. Age 0 gets alpha 1.0, and the
        // oldest, age 11, gets 1 - 0.8 = 0.2.
        const int age = (phase_ - i + kSpokes) % kSpokes;
        return 1.0 - 0.8 * age / double(kSpokes - 1);
    };
    // Every edge first: near the hub an edge reaches the next spoke.
    if (edged) {
        context.setLineWidth(width + 2 * edge);
        for (int i = 0; i < kSpokes; ++i) {
            // The edge's darkness follows the same fade and the colour's own alpha, so faint
            // spokes get faint edges.
            context.setStrokeColor(Colour{0, 0, 0, 0.55 * fade(i) * colour_.alpha});
            context.strokePath(spoke(i));
        }
    }
    context.setLineWidth(width);
    for (int i = 0; i < kSpokes; ++i) {
        Colour colour = colour_;
        colour.alpha *= fade(i);
        context.setStrokeColor(colour);
        context.strokePath(spoke(i));
    }
}

} // namespace ui
