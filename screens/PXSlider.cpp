/*
 * Implements the brush panel slider. t_ holds the thumb position, from 0 at the track's left end
 * to 1 at its right, and value, setValue and setColor convert between t_ and outside values,
 * flipping it when reversed. Touch tracking writes t_ straight from the finger's x. Every change
 * to t_ ends in positionIndicator, which moves the thumb. drawRect draws the track by mode, and
 * the colour shading stays cached in shading_ until a mode, colour or width change drops it. The
 * bare constructor leaves the slider without its thumb and veil, which only create adds.
 */
#include "screens/PXSlider.h"

#include "base/TransparencyDrawing.h"
#include "base/WDColor.h"
#include "platform/gfx/Path.h"
#include "platform/sys/Log.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

PXSlider::PXSlider(const gfx::Rect& frame) : ui::Control(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    setClipsToBounds(true);
}

std::shared_ptr<PXSlider> PXSlider::create(const gfx::Rect& frame) {
    auto slider = std::make_shared<PXSlider>(frame);
    slider->buildSubviews();
    return slider;
}

void PXSlider::buildSubviews() {
    // The thumb is as tall as the slider and ignores touches, so tracking stays with the slider.
    thumb_ = ui::View::create({0, 0, kThumbWidth, bounds().height()});
    thumb_->setBackgroundColour(gfx::Color::white());
    thumb_->setCornerRadius(4);
    thumb_->setShadowColour(gfx::Color::grey(1.0 / 3.0));
    thumb_->setShadowOffset({0, 0});
    thumb_->setShadowRadius(4);
    thumb_->setShadowOpacity(0.6);
    thumb_->setUserInteractionEnabled(false);
    addSubview(thumb_);

    // Above the thumb, so a disabled slider is veiled as a whole.
    veil_ = ui::View::create(bounds());
    veil_->setBackgroundColour(gfx::Color::grey(0.1, 0.3));
    // The veil shows from the start only if the slider is already disabled.
    veil_->setHidden(isEnabled());
    veil_->setUserInteractionEnabled(false);
    addSubview(veil_);

    // Places the thumb at t_, which starts at 1, the right end.
    positionIndicator();
}

// Value and position ------------------------------------------------------------

float PXSlider::value() const {
    // With min 1, max 50 and t_ 0.2, the value is 1 + 49 × 0.2 = 10.8. Reversed, the same thumb
    // gives 1 + 49 × 0.8 = 40.2.
    const float t = reversed_ ? 1 - t_ : t_;
    return minimumValue_ + (maximumValue_ - minimumValue_) * t;
}

void PXSlider::setValue(float value) {
    // Guards the division below. A value outside the limits isn't clamped, so t_ can fall outside
    // 0–1.
    if (maximumValue_ == minimumValue_) {
        sys::log("error: value");
        t_ = 0;
    } else {
        t_ = (value - minimumValue_) / (maximumValue_ - minimumValue_);
        if (reversed_) t_ = 1 - t_;
    }
    positionIndicator();
}

gfx::Rect PXSlider::usableTrack() const { return bounds().insetBy(kTrackInset, 0); }

// Maps x within the inset track to 0–1 and clamps touches past either end; a track with no width
// gives 0. With width 112 the track is 6–106, so x 56 gives 0.5.
float PXSlider::computetouchValue(gfx::Point point) const {
    const gfx::Rect track = usableTrack();
    if (track.width() <= 0) return 0;
    const double t = (point.x - track.minX()) / track.width();
    return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

double PXSlider::indicatorCenterX() const {
    const gfx::Rect track = usableTrack();
    // The centre is rounded to a whole coordinate.
    return std::round(track.minX() + t_ * track.width());
}

void PXSlider::positionIndicator() {
    if (!thumb_) return;
    thumb_->setCenter({indicatorCenterX(), thumb_->center().y});
}

// Tracking ------------------------------------------------------------------------

void PXSlider::trackTouch(const ui::Touch& touch) {
    // Touches set t_ as a raw position, and reversal is applied only when value() reads it.
    t_ = computetouchValue(touch.locationInView(this));
    positionIndicator();
}

bool PXSlider::beginTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) {
    trackTouch(touch);
    // The base class's answer decides whether tracking goes on.
    return ui::Control::beginTrackingWithTouch(touch, event);
}

bool PXSlider::continueTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) {
    trackTouch(touch);
    return ui::Control::continueTrackingWithTouch(touch, event);
}

void PXSlider::setEnabled(bool enabled) {
    ui::Control::setEnabled(enabled);
    if (veil_) veil_->setHidden(enabled);
}

// Look ------------------------------------------------------------------------------

void PXSlider::dropShadingUnlessHue() {
    // Mode 0 keeps its cached shading across mode and colour changes; any other mode rebuilds it
    // on the next draw.
    if (mode_ != 0) shading_.reset();
}

void PXSlider::setMode(int mode) {
    mode_ = mode;
    dropShadingUnlessHue();
    setNeedsDisplay();
}

void PXSlider::setColor(std::shared_ptr<WDColor> color) {
    if (!color) return;
    // The thumb follows the colour only when colorTrackComponent yields a component and the mode
    // is 9 or below, flipped when reversed.
    if (const auto component = colorTrackComponent(mode_, *color); component && mode_ <= 9)
        t_ = reversed_ ? 1 - *component : *component;
    // The old colour is compared before color_ is replaced. The track redraws only if the new
    // colour changes this mode's track.
    if (colorChangesTrack(mode_, color_.get(), *color)) {
        dropShadingUnlessHue();
        setNeedsDisplay();
    }
    color_ = std::move(color);
    positionIndicator();
}

void PXSlider::setFrame(const gfx::Rect& frame) {
    ui::Control::setFrame(frame);
    // Shading is built for one width, so a width change drops it and a height-only change keeps
    // it.
    if (shading_ && shading_->width != bounds().width()) shading_.reset();
}

void PXSlider::setBounds(const gfx::Rect& bounds) {
    ui::Control::setBounds(bounds);
    if (shading_ && shading_->width != bounds.width()) shading_.reset();
}

void PXSlider::drawShading(gfx::Context& context) {
    // Built lazily from the current mode, colour, width and reversal.
    if (!shading_)
        shading_ = ColorTrackShading::make(mode_, color_.get(), bounds().width(), reversed_);
    shading_->draw(context);
}

void PXSlider::drawSizeStroke(gfx::Context& context, double w, double h) const {
    // The small radius is 0.1 of the height and the large one 0.35, so a height of 20 gives 2 and
    // 7. Reversed, a four-sided band joins the small circle at the right to the large one at the
    // left, 4 in. Otherwise only the two circles are filled, small at the left and large at the
    // right, 2 in.
    const double cy = h / 2, r = 0.1 * h, R = 0.35 * h;
    constexpr double kTurn = 2 * std::numbers::pi;
    gfx::Path path;
    if (reversed_) {
        // Large at the left (the maximum), small at the right.
        const double x1 = w - 4 - r;
        path.moveTo({x1, cy - r});
        path.lineTo({x1, cy + r});
        path.lineTo({R + 4, cy + R});
        path.lineTo({R + 4, cy - R});
        path.closeSubpath();
        context.fillPath(path);
        gfx::Path small;
        small.addArc({x1, cy}, r, 0, kTurn, false);
        context.fillPath(small);
        gfx::Path large;
        large.addArc({R + 4, cy}, R, 0, kTurn, false);
        context.fillPath(large);
        return;
    }
    path.addArc({r + 2, cy}, r, 0, kTurn, false);
    path.closeSubpath();
    path.addArc({w - R - 2, cy}, R, 0, kTurn, false);
    path.closeSubpath();
    context.fillPath(path);
}

void PXSlider::drawRect(gfx::Context& context, const gfx::Rect& /*rect*/) {
    const gfx::Rect b = bounds();
    gfx::Path rounded;
    // Everything is clipped to a rounded rect of radius 6. Mode 0 draws nothing, mode 6 lays the
    // shading over a checkerboard, and kSizeMode fills white and then draws the stroke if a colour
    // is set. Every other mode draws the shading alone.
    rounded.addRoundedRect(b, 6);
    context.save();
    context.clipToPath(rounded);
    switch (mode_) {
    case 0:
        break;
    case 6:
        drawTransparencyCheckerboard(context, 6, b);
        drawShading(context);
        break;
    case kSizeMode:
        context.setFillColor(gfx::Color::white());
        context.fillPath(rounded);
        if (color_) {
            context.setFillColor({color_->red(), color_->green(), color_->blue(), color_->alpha()});
            drawSizeStroke(context, b.width(), b.height());
        }
        break;
    default:
        drawShading(context);
        break;
    }
    context.restore();
}
