/*
 * Drives a straight guide view: touches move its centre and, with two fingers, turn it. Every move
 * goes through viewChanged, which lets guides::placeRuler choose the final centre and the tick
 * offset moveDistance_. rotaion_ and the centre feed updateRuler, which recomputes the line and
 * its crossings of the superview area for the canvas to read. drawRect paints edge bands, ticks
 * slid by moveDistance_, stroke markers and an angle label at anchorPoint_. A long press fades the
 * view and hands the owner a brush that switches the guide off.
 */
#include "canvas/PXRulerView.h"

#include "base/DeviceData.h"
#include "brush/WDBrush.h"
#include "canvas/GuideTouches.h"
#include "canvas/PXGuideOwner.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Text.h"
#include "platform/sys/Log.h"
#include "platform/ui/LongPressGestureRecognizer.h"

#include <cmath>
#include <numbers>

namespace {

// Height of the shaded bands along the top and bottom edges.
constexpr double kBandHeight = 12;
const gfx::Color kTickColour = gfx::Color::grey(0.1, 0.9);

gfx::Point midpoint(gfx::Point a, gfx::Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

} // namespace

PXRulerView::PXRulerView(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColour(gfx::Color::grey(1, 0.9));
    setMultipleTouchEnabled(true);
    // The angle label sits mid-view until fingers place it.
    anchorPoint_ = {bounds().width() / 2, bounds().height() / 2};
}

std::shared_ptr<PXRulerView> PXRulerView::create(const gfx::Rect& frame) {
    auto ruler = std::make_shared<PXRulerView>(frame);
    // A weak capture keeps the recognizer from holding the view alive; only Began calls longPress.
    std::weak_ptr<PXRulerView> weak = ruler;
    ruler->addGestureRecognizer(
        std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
            if (g.state() != ui::GestureState::Began) return;
            if (auto self = weak.lock()) self->longPress();
        }));
    return ruler;
}

void PXRulerView::setRotaion(double radians) {
    // Unlike setRotation(radians, distance), this snaps and recomputes the line, so the canvas
    // sees the new slope.
    rotaion_ = guides::snapRotation(radians, std::numbers::pi / 4);
    setTransform(gfx::AffineTransform::rotation(rotaion_));
    updateRuler();
}

void PXRulerView::setRotation(double radians, double distance) {
    rotaion_ = radians;
    moveDistance_ = distance;
    setTransform(gfx::AffineTransform::rotation(rotaion_));
}

void PXRulerView::setCenter(gfx::Point center) {
    // Every move, including those made through viewChanged, keeps line_ and the crossings in step
    // with the position.
    ui::View::setCenter(center);
    updateRuler();
}

void PXRulerView::setHidden(bool hidden) {
    ui::View::setHidden(hidden);
    // rulerOn_ follows visibility.
    rulerOn_ = !hidden;
}

void PXRulerView::setMoveDistance(double distance) {
    moveDistance_ = distance;
    setNeedsDisplay();
}

gfx::Size PXRulerView::areaSize() const {
    // No superview gives zero size, which crossings, placement and clamping then use.
    if (auto parent = superview()) return parent->bounds().size;
    return {};
}

gfx::Point PXRulerView::clamped(gfx::Point p) const {
    const auto& insets = DeviceData::Instance()->canvasTouchInsets();
    return guides::clampToInsetArea(p, areaSize(), insets.top, insets.left, insets.bottom,
                                    insets.right);
}

void PXRulerView::updateRuler() {
    line_ = guides::rulerLine(rotaion_, center());
    // Vertical and horizontal lines skip the crossings, so m0_ and m1_ keep the values from the
    // last slanted line.
    if (!line_.isVertical() && line_.k != 0) {
        const auto [m0, m1] = guides::lineCrossings(line_, areaSize());
        m0_ = m0;
        m1_ = m1;
    }
}

void PXRulerView::viewChanged(gfx::Point, gfx::Point center) {
    // Placement reads the rotation already set, so callers turn the ruler before calling this.
    const auto placement = guides::placeRuler(rotaion_, center, areaSize());
    moveDistance_ = placement.moveDistance;
    // This class's setCenter also runs updateRuler; the redraw is needed because moveDistance_
    // slides the ticks.
    setCenter(placement.center);
    setNeedsDisplay();
}

void PXRulerView::touchesBegan(const ui::TouchSet&, const ui::Event& event) {
    const auto fingers = guides::fingersOn(*this, event);
    if (fingers.empty()) return;
    const auto parent = superview();
    if (fingers.size() >= 2) {
        beginLocation1_ = fingers[0]->locationInView(parent.get());
        beginLocation2_ = fingers[1]->locationInView(parent.get());
        beginLocation_ = midpoint(beginLocation1_, beginLocation2_);
        // The label goes midway between the fingers along the ruler, in its own coordinates, at
        // mid-height.
        anchorPoint_ = {(fingers[0]->locationInView(this).x + fingers[1]->locationInView(this).x) /
                            2,
                        bounds().height() / 2};
        touchesCount_ = 2;
    } else {
        beginLocation_ = beginLocation1_ = fingers[0]->locationInView(parent.get());
        touchesCount_ = 1;
    }
    beginAngle_ = rotaion_;
    beginCenter_ = center();
    showAngle_ = true;
    sys::logDebugf("begin center = [%f %f] count=%d", beginCenter_.x, beginCenter_.y,
                   static_cast<int>(touchesCount_));
}

void PXRulerView::touchesMoved(const ui::TouchSet&, const ui::Event& event) {
    const auto fingers = guides::fingersOn(*this, event);
    if (fingers.empty()) return;
    const auto parent = superview();
    if (fingers.size() >= 2) {
        const auto p1 = fingers[0]->locationInView(parent.get());
        const auto p2 = fingers[1]->locationInView(parent.get());
        const auto m = midpoint(p1, p2);
        // A second finger joined mid-gesture: its positions become the baseline, so nothing jumps.
        if (touchesCount_ == 1) {
            beginLocation_ = m;
            beginLocation1_ = p1;
            beginLocation2_ = p2;
        }
        const gfx::Point v{beginLocation2_.x - beginLocation1_.x,
                           beginLocation2_.y - beginLocation1_.y};
        const gfx::Point w{p2.x - p1.x, p2.y - p1.y};
        // Turning first lets placeRuler in viewChanged see the new angle; v is the previous
        // event's finger vector, so each move adds only its own turn.
        setRotaion(rotaion_ + guides::fingerTurn(v, w));
        // The midpoint's travel since beginLocation_, applied to the centre at touchesBegan,
        // clamped to the inset area.
        const auto c = clamped(
            {m.x - beginLocation_.x + beginCenter_.x, m.y - beginLocation_.y + beginCenter_.y});
        viewChanged({c.x - beginCenter_.x, c.y - beginCenter_.y}, c);
        beginLocation1_ = p1;
        beginLocation2_ = p2;
        anchorPoint_ = {(fingers[0]->locationInView(this).x + fingers[1]->locationInView(this).x) /
                            2,
                        bounds().height() / 2};
        touchesCount_ = 2;
    } else {
        const auto p = fingers[0]->locationInView(parent.get());
        // One finger lifted: the remaining finger's position becomes the drag reference.
        if (touchesCount_ == 2) {
            beginLocation_ = p;
            beginAngle_ = rotaion_;
        }
        beginLocation1_ = p;
        const auto c = clamped(
            {p.x - beginLocation_.x + beginCenter_.x, p.y - beginLocation_.y + beginCenter_.y});
        viewChanged({c.x - beginCenter_.x, c.y - beginCenter_.y}, c);
        touchesCount_ = 1;
    }
    // Redraws for the moved ticks, the label and its anchor.
    setNeedsDisplay();
}

void PXRulerView::longPress() {
    // shared_from_this needs the view held by a shared_ptr, as create provides; weak captures let
    // the fade finish if the view is gone.
    std::weak_ptr<PXRulerView> weak = std::static_pointer_cast<PXRulerView>(shared_from_this());
    ui::View::animate(
        0.3, 0, ui::AnimationCurve::EaseInOut,
        [weak] {
            if (auto self = weak.lock()) self->setAlpha(0);
        },
        [weak](bool) {
            if (auto self = weak.lock()) {
                self->hideTool();
                self->setAlpha(1);
            }
        });
}

void PXRulerView::hideTool() {
    auto owner = rootController();
    // Without an owner a long press only fades and restores the view.
    if (!owner) return;
    auto brush = WDBrush::create();
    brush->setToolType(3);
    brush->setBrushType(-1);
    owner->didSelectBrush(brush);
}

std::string PXRulerView::angleLabel() const {
    return std::to_string(guides::rulerAngleDegrees(rotaion_)) + "°";
}

void PXRulerView::drawRect(gfx::Context& context, const gfx::Rect&) {
    const double W = bounds().width();
    const double H = bounds().height();
    context.setFillColor(gfx::Color::grey(0.8, 0.15));
    context.fillRect({0, 0, W, kBandHeight});
    context.fillRect({0, H - kBandHeight, W, kBandHeight});

    gfx::Path ticks;
    const auto distance = static_cast<float>(moveDistance_);
    // The tick pattern repeats every 25 points, so only the offset within one period matters, and
    // trunc keeps its sign. Example: moveDistance_ 62 gives x = 12, and −30 gives −5.
    float x = distance - 25 * std::trunc(distance / 25);
    for (int i = 1; x < W; ++i, x += 5) {
        // i starts at 1, so long ticks fall 20 points after the first and then every 25. Example:
        // first tick at 12, long ones at 32, 57 and on.
        const double length = i % 5 == 0 ? 12 : 5;
        ticks.moveTo({x, 0});
        ticks.lineTo({x, length});
        // The same marks are mirrored on the bottom edge.
        ticks.moveTo({x, H});
        ticks.lineTo({x, H - length});
    }
    if (inDraw_) {
        for (const auto p : {start_, end_}) {
            ticks.moveTo(p);
            // Each marker runs vertically from the point to its mirror about mid-height. Example:
            // H 60 and p.y 10 give a line to y 50; fabs keeps points below the view at a positive
            // y.
            ticks.lineTo({p.x, std::fabs(H - p.y)});
        }
    }
    context.setStrokeColor(kTickColour);
    context.setLineWidth(1);
    context.strokePath(ticks);

    if (showAngle_) {
        const auto font = gfx::Font::systemFont(20);
        const auto text = angleLabel();
        const auto size = gfx::measureText(text, font);
        context.save();
        context.translate(anchorPoint_.x, H / 2);
        // Turning back by the view's own angle keeps the label level on screen, and save/restore
        // keep the shift and turn from reaching later drawing.
        context.rotate(-rotaion_);
        context.setFillColor(gfx::Color::grey(0.1, 0.8));
        // Offsetting by half the measured size centres the text on the anchor.
        context.drawText(text, {-size.width / 2, -size.height / 2}, font);
        context.restore();
    }
}
