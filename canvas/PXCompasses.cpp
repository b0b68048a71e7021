/*
 * Drives a round guide view from touches. touchesBegan records where the fingers and the disc
 * start. touchesMoved moves the centre by the fingers' travel, clamped to the inset canvas area;
 * with two fingers it also rescales by the change in finger spacing and turns by each move's
 * change in finger direction. Scale and rotation are kept in scale_ and rotation_ and reach the
 * screen only through applyTransform. A long press fades the view, then hands the owner a brush
 * that switches the guide off, and drawRect paints the ring, tick marks and, while a stroke is
 * drawn, two spokes.
 */
#include "canvas/PXCompasses.h"

#include "base/DeviceData.h"
#include "brush/WDBrush.h"
#include "canvas/GuideGeometry.h"
#include "canvas/GuideTouches.h"
#include "canvas/PXGuideOwner.h"
#include "platform/gfx/Context.h"
#include "platform/sys/Log.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Depth of the shaded outer band in points; long ticks span all of it, short ones 5 points.
constexpr double kRingWidth = 12;
constexpr double kSmallestScale = 0.5;
constexpr double kLargestScale = 3;

gfx::Point midpoint(gfx::Point a, gfx::Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

} // namespace

PXCompasses::PXCompasses(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColour(gfx::Color::grey(1, 0.9));
    setClipsToBounds(true);
    // Half the height as corner radius makes the view a disc when the frame is square, and
    // clipping keeps the background inside it.
    setCornerRadius(bounds().height() / 2);
    setMultipleTouchEnabled(true);
    // Matches scale_ = 1, so scaleRadius_ equals width / 2 until setScale changes it.
    scaleRadius_ = bounds().width() / 2;
}

std::shared_ptr<PXCompasses> PXCompasses::create(const gfx::Rect& frame) {
    auto compasses = std::make_shared<PXCompasses>(frame);
    std::weak_ptr<PXCompasses> weak = compasses;
    // The closure holds only a weak pointer, so the recognizer does not keep the view alive, and a
    // press after the view is gone does nothing. Only the Began state calls longPress, so one
    // press fades the view once.
    compasses->addGestureRecognizer(
        std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
            if (g.state() != ui::GestureState::Began) return;
            if (auto self = weak.lock()) self->longPress();
        }));
    return compasses;
}

// Only the disc takes touches; the corners of the square frame belong to the
// canvas below.
bool PXCompasses::pointInside(gfx::Point point, const ui::Event*) const {
    const auto& b = bounds();
    // Measured in bounds coordinates, so the scale transform does not change the test. Example:
    // width 200, point (190, 190) lies 127 from (100, 100), more than 100, so the touch goes to
    // the canvas.
    return std::hypot(point.x - b.midX(), point.y - b.midY()) <= b.width() / 2;
}

void PXCompasses::applyTransform() {
    setTransform(gfx::AffineTransform::scale(scale_, scale_)
                     .concat(gfx::AffineTransform::rotation(rotation_)));
}

void PXCompasses::setRotation(double radians) {
    rotation_ = guides::snapRotation(radians, std::numbers::pi / 2);
    applyTransform();
}

void PXCompasses::setScale(double scale) {
    // Example: a pinch asking for 4 gets 3, and on a 200-wide view scaleRadius_ becomes 300.
    scale_ = std::clamp(scale, kSmallestScale, kLargestScale);
    scaleRadius_ = scale_ * bounds().width() / 2;
    applyTransform();
}

void PXCompasses::setHidden(bool hidden) {
    ui::View::setHidden(hidden);
    // compassesOn_ follows visibility so the canvas can ask whether the guide is active.
    compassesOn_ = !hidden;
}

gfx::Point PXCompasses::clamped(gfx::Point p) const {
    const auto parent = superview();
    // With no superview the area has zero size, and the point is clamped into that.
    const gfx::Size area = parent ? parent->bounds().size : gfx::Size{};
    const auto& insets = DeviceData::Instance()->canvasTouchInsets();
    return guides::clampToInsetArea(p, area, insets.top, insets.left, insets.bottom, insets.right);
}

void PXCompasses::touchesBegan(const ui::TouchSet&, const ui::Event& event) {
    const auto fingers = guides::fingersOn(*this, event);
    if (fingers.empty()) return;
    const auto parent = superview();
    if (fingers.size() >= 2) {
        beginLocation1_ = fingers[0]->locationInView(parent.get());
        beginLocation2_ = fingers[1]->locationInView(parent.get());
        beginLocation_ = midpoint(beginLocation1_, beginLocation2_);
        beginDistance_ = std::hypot(beginLocation2_.x - beginLocation1_.x,
                                    beginLocation2_.y - beginLocation1_.y);
        // Two fingers landing together jump the centre to their midpoint; beginCenter_ is read
        // after this, so later moves start from the new centre.
        ui::View::setCenter(beginLocation_);
        touchesCount_ = 2;
    } else {
        beginLocation_ = beginLocation1_ = fingers[0]->locationInView(parent.get());
        beginDistance_ = 0;
        touchesCount_ = 1;
    }
    beginScale_ = scale_;
    beginAngle_ = rotation_;
    beginCenter_ = center();
}

void PXCompasses::touchesMoved(const ui::TouchSet&, const ui::Event& event) {
    const auto fingers = guides::fingersOn(*this, event);
    if (fingers.empty()) return;
    const auto parent = superview();
    if (fingers.size() >= 2) {
        const auto p1 = fingers[0]->locationInView(parent.get());
        const auto p2 = fingers[1]->locationInView(parent.get());
        const auto m = midpoint(p1, p2);
        const double distance = std::hypot(p2.x - p1.x, p2.y - p1.y);
        // A second finger joined mid-gesture: its positions become the new baseline, so the scale
        // ratio starts at 1 and the disc does not jump.
        if (touchesCount_ == 1) {
            beginLocation_ = m;
            beginLocation1_ = p1;
            beginLocation2_ = p2;
            beginDistance_ = distance;
            beginScale_ = scale_;
        }
        ui::View::setCenter(clamped(m));
        const gfx::Point v{beginLocation2_.x - beginLocation1_.x,
                           beginLocation2_.y - beginLocation1_.y};
        const gfx::Point w{p2.x - p1.x, p2.y - p1.y};
        // Scale is the ratio of current spacing to the spacing at gesture start, times the scale
        // then. Example: start spacing 100 at scale 1, now 150, gives 1.5. A zero start spacing
        // keeps the starting scale instead of dividing by zero.
        setScale(beginDistance_ != 0 ? distance * beginScale_ / beginDistance_ : beginScale_);
        // v is the finger vector from the previous event, because beginLocation1_ and
        // beginLocation2_ are overwritten just below, so each move adds only its own turn to the
        // rotation.
        setRotation(rotation_ + guides::fingerTurn(v, w));
        beginLocation1_ = p1;
        beginLocation2_ = p2;
        touchesCount_ = 2;
    } else {
        const auto p = fingers[0]->locationInView(parent.get());
        // One finger lifted: the remaining finger's position becomes the drag reference.
        if (touchesCount_ == 2) {
            beginLocation_ = p;
            beginAngle_ = rotation_;
        }
        beginDistance_ = 0;
        beginScale_ = scale_;
        beginLocation1_ = p;
        // The centre moves by the finger's travel since beginLocation_, applied to beginCenter_.
        // Example: finger from (100, 100) to (130, 90) with beginCenter_ (300, 300) gives (330,
        // 290) before clamping.
        ui::View::setCenter(clamped(
            {p.x - beginLocation_.x + beginCenter_.x, p.y - beginLocation_.y + beginCenter_.y}));
        touchesCount_ = 1;
    }
}

void PXCompasses::longPress() {
    // shared_from_this needs the view held by a shared_ptr, as create provides; the weak captures
    // let the fade finish harmlessly if the view is gone.
    std::weak_ptr<PXCompasses> weak = std::static_pointer_cast<PXCompasses>(shared_from_this());
    ui::View::animate(
        0.3, 0, ui::AnimationCurve::EaseInOut,
        [weak] {
            if (auto self = weak.lock()) self->setAlpha(0);
        },
        [weak](bool) {
            if (auto self = weak.lock()) {
                self->hideTool();
                // Alpha returns to 1 after hiding, so the guide is opaque when shown again.
                self->setAlpha(1);
            }
        });
}

void PXCompasses::hideTool() {
    auto owner = rootController();
    // Without an owner a long press only fades and restores the view.
    if (!owner) return;
    auto brush = WDBrush::create();
    brush->setToolType(3);
    brush->setBrushType(-1);
    owner->didSelectBrush(brush);
}

void PXCompasses::drawRect(gfx::Context& context, const gfx::Rect&) {
    const double w = bounds().width();
    const double h = bounds().height();
    const double a = w / 2;
    const gfx::Point c{a, h / 2};
    const double pi = std::numbers::pi;

    gfx::Path ring;
    ring.addArc(c, a, 0, 2 * pi, false);
    ring.closeSubpath();
    // The inner arc runs the opposite way, so the fill covers only the band between radii a − 12
    // and a, leaving the centre empty.
    ring.addArc(c, a - kRingWidth, 0, 2 * pi, true);
    ring.closeSubpath();
    context.setFillColor(gfx::Color::grey(0.8, 0.15));
    context.fillPath(ring);

    gfx::Path dot;
    dot.addArc(c, 2, 0, 2 * pi, false);
    dot.closeSubpath();
    context.setFillColor({1, 0, 0, 0.3});
    context.fillPath(dot);

    gfx::Path ticks;
    // 120 steps of 3° cover the full circle, starting at rotation_.
    const auto step = static_cast<float>(3 * pi / 180);
    auto angle = static_cast<float>(rotation_);
    for (int i = 0; i < 120; ++i, angle += step) {
        const double dx = std::cos(angle), dy = std::sin(angle);
        // Every fifth tick, each 15°, spans the whole band.
        const double inner = i % 5 == 0 ? a - kRingWidth : a - 5;
        ticks.moveTo({c.x + a * dx, c.y + a * dy});
        ticks.lineTo({c.x + inner * dx, c.y + inner * dy});
        // At i = 0, 30, 60 and 90, the quarter turns, a short spoke from radius 4 to 12 also marks
        // out the centre dot.
        if (i % 30 == 0) {
            ticks.moveTo({c.x + 4 * dx, c.y + 4 * dy});
            ticks.lineTo({c.x + 12 * dx, c.y + 12 * dy});
        }
    }
    // While a stroke runs along the rim, start_ and end_, in the view's own coordinates, are
    // joined to the centre.
    if (inDraw_) {
        for (const auto p : {start_, end_}) {
            ticks.moveTo(p);
            ticks.lineTo(c);
        }
    }
    context.setStrokeColor(gfx::Color::grey(0.1, 0.9));
    context.setLineWidth(1);
    context.strokePath(ticks);
}

gfx::ImagePtr PXCompasses::snapShot() {
    const double scale = ui::Screen::main().scale();
    auto drawn = ui::renderToImage(*this, scale);
    if (!drawn) {
        sys::logf("compasses snapshot: %s", drawn.error().description().c_str());
        return nullptr;
    }
    // The rendering goes through PNG encoding and back at the same scale; any failing step gives
    // nullptr.
    auto png = (*drawn)->encodePNG();
    if (!png) return nullptr;
    auto decoded = gfx::Image::decode(*png, scale);
    return decoded ? *decoded : nullptr;
}
