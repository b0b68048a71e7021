/*
 * Turns touches on a ring into a hue and paints that ring. A touch goes through hueConstrainPoint
 * onto the middle line of the ring and is stored as value_; hue() reads only the direction of
 * value_ from the centre. setColor() works the other way: it turns the colour's hue back into a
 * point at full radius. Saturation and brightness are never set by touch; color() takes them from
 * the last colour given. The radius is fixed in the constructor, so later frame changes move the
 * centre but not the ring size used for hit testing and placement.
 */
#include "screens/WDColorWheel.h"

#include "base/BundleImage.h"
#include "base/ViewAdditions.h"
#include "base/WDColor.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/ui/Touch.h"
#include "screens/WDColorIndicator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

} // namespace

WDColorWheel::WDColorWheel(const gfx::Rect& frame) : ui::Control(frame) {
    const gfx::Size size = frame.size;
    // For example, a 200 × 150 frame gives radius 75 and a 151 × 151 frame gives 75.
    radius_ =
        static_cast<int>(std::floor(static_cast<float>(std::min(size.width, size.height)) / 2.0f));
}

std::shared_ptr<WDColorWheel> WDColorWheel::create(const gfx::Rect& frame) {
    auto wheel = std::make_shared<WDColorWheel>(frame);
    wheel->indicator_ = WDColorIndicator::create({0, 0, kIndicatorSide, kIndicatorSide});
    // Before any colour is set, the marker sits on the middle line in the direction of the bounds
    // point (0, 1).
    setSharpCenter(*wheel->indicator_, wheel->hueConstrainPoint({0, 1}));
    wheel->indicator_->setOpaque(false);
    wheel->indicator_->setColor(nullptr);
    wheel->addSubview(wheel->indicator_);
    return wheel;
}

gfx::Point WDColorWheel::centre() const { return bounds().center(); }

gfx::Point WDColorWheel::hueConstrainPoint(gfx::Point point) const {
    const gfx::Point c = centre();
    double dx = point.x - c.x, dy = point.y - c.y;
    const double length = std::hypot(dx, dy);
    // A point exactly at the centre has no direction, so the centre itself is returned rather than
    // dividing by zero.
    if (length > 0) {
        dx /= length;
        dy /= length;
    } else {
        dx = dy = 0;
    }
    // The ring is drawn from the bounds inset by 1 with width kWheelWidth, so its middle line lies
    // 1 + 17.5 inside the radius. With radius 100 that is 81.5.
    const double middle = radius_ - (kWheelWidth / 2.0 + 1);
    return {c.x + dx * middle, c.y + dy * middle};
}

float WDColorWheel::hue() const {
    const gfx::Point c = centre();
    double a = std::atan2(value_.y - c.y, value_.x - c.x);
    // In screen coordinates y grows downward, so atan2 is negated to make hue grow
    // counter-clockwise. A point straight above gives atan2 −π/2, which becomes π/2, 90° and hue
    // 0.25. A point straight below gives π/2, which becomes 2π − π/2, 270° and hue 0.75.
    a = a > 0 ? 2 * kPi - a : -a;
    const double degrees = std::fmod(a * 180 / kPi, 360.0);
    return static_cast<float>(degrees / 360);
}

std::shared_ptr<WDColor> WDColorWheel::color() const {
    // With no colour given, saturation and brightness are 0, so the result is black for every hue.
    const double saturation = color_ ? color_->saturation() : 0;
    const double brightness = color_ ? color_->brightness() : 0;
    return WDColor::colorWithHue(hue(), saturation, brightness, 1);
}

void WDColorWheel::setColor(std::shared_ptr<WDColor> color) {
    color_ = std::move(color);
    const double h = color_ ? color_->hue() : 0;
    const gfx::Point c = centre();
    // The angle −2πh is the inverse of hue(): h 0.25 gives cos 0 and sin −1, a point above the
    // centre, which hue() reads back as 0.25. value_ lies on the outer edge here, while the marker
    // goes to the middle line.
    value_ = {c.x + std::cos(-2 * kPi * h) * radius_, c.y + std::sin(-2 * kPi * h) * radius_};
    if (indicator_) setSharpCenter(*indicator_, hueConstrainPoint(value_));
}

void WDColorWheel::moveValueTo(gfx::Point point) {
    value_ = hueConstrainPoint(point);
    if (indicator_) setSharpCenter(*indicator_, value_);
}

bool WDColorWheel::beginTrackingWithTouch(const ui::Touch& touch, const ui::Event*) {
    const gfx::Point p = touch.locationInView(this);
    const gfx::Point c = centre();
    // The distance is measured in radii. A zero radius with a touch at the centre gives 0/0, which
    // counts as 0 and is accepted. The hole inside the ring also accepts a touch, and the value
    // then jumps to the ring.
    double d = std::hypot(p.x - c.x, p.y - c.y) / radius_;
    if (std::isnan(d)) d = 0;
    if (!(d < 1)) return false;
    moveValueTo(p);
    return true;
}

bool WDColorWheel::continueTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) {
    // The value follows the finger even outside the wheel; only the base class decides whether
    // tracking goes on.
    moveValueTo(touch.locationInView(this));
    return ui::Control::continueTrackingWithTouch(touch, event);
}

void WDColorWheel::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect r = bounds().insetBy(1, 1);
    const gfx::Rect inner = r.insetBy(kWheelWidth, kWheelWidth);
    context.save();
    gfx::Path ring = gfx::Path::ellipse(r);
    ring.addEllipseInRect(inner);
    // The outer ellipse and the inner ellipse, filled even-odd, leave only the ring, so the hue
    // image shows nowhere else.
    context.clipToPath(ring, gfx::FillRule::EvenOdd);
    if (auto image = bundleImageNamed(kImageName)) context.drawImage(*image, bounds());

    // An inner shadow: the shapes filled lie outside the clip, so only
    // their shadow falls on the ring.
    context.setShadow({0, 4}, 8);
    gfx::Path outside = gfx::Path::rect(r.insetBy(-20, -20));
    // With even-odd filling, the three shapes fill the band beyond the outer edge and the hole
    // inside the inner edge, each 1 point clear of the ring. Shifted 4 down, the shadow falls
    // inward from the top of each edge.
    outside.addEllipseInRect(r.insetBy(-1, -1));
    outside.addEllipseInRect(r.insetBy(kWheelWidth + 1, kWheelWidth + 1));
    context.fillPath(outside, gfx::FillRule::EvenOdd);
    context.restore();

    // These strokes come after restore(), so they are not clipped and outline both edges of the
    // ring fully.
    context.setStrokeColor(gfx::Color::white());
    context.setLineWidth(1.5);
    context.strokePath(gfx::Path::ellipse(r));
    context.strokePath(gfx::Path::ellipse(inner));
}
