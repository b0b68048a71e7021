/*
 * Lays out, draws and tracks a horizontal slider whose value maps to the thumb's position through
 * a base-9 curve. setValue clamps, updates the label's text and frame, and asks for a redraw;
 * percentage and computeValue are the inverse pair linking value and position. While tracking,
 * begin records the finger's offset from the thumb centre. Continue turns the finger position into
 * a value and moves the size overlay. End either keeps the dragged value or steps by one for a
 * tap, then sends value-changed once. The overlay is made on the first move and removed at end or
 * cancel.
 */
#include "legacy/widgets/WDBarSlider.h"

#include "base/DeviceTests.h"
#include "base/ViewAdditions.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "canvas/WDBrushSizeOverlay.h"
#include "platform/gfx/Context.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A rounded-rectangle path, used for the track, its end caps and the thumb.
gfx::Path capsule(const gfx::Rect& rect, double radius) {
    gfx::Path path;
    path.addRoundedRect(rect, radius);
    return path;
}

} // namespace

WDBarSlider::WDBarSlider(const gfx::Rect& frame) : ui::Control(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    // The label is made here, but create is what puts it on the view.
    label_ = std::make_shared<ui::Label>(bounds());
    label_->setBackgroundColour(std::nullopt);
    label_->setOpaque(false);
    label_->setFont(gfx::Font::boldSystemFont(13));
    label_->setTextAlignment(gfx::TextAlignment::Center);
    label_->setTextColour(ui::Colour::white());
    label_->setUserInteractionEnabled(false);
}

std::shared_ptr<WDBarSlider> WDBarSlider::create(const gfx::Rect& frame) {
    auto slider = std::make_shared<WDBarSlider>(frame);
    slider->addSubview(slider->label_);
    // Calling setValue with the default value puts the label's text and frame on the thumb.
    slider->setValue(slider->value_);
    return slider;
}

void WDBarSlider::setValue(float value) {
    // The upper bound is never below the minimum, so a maximum set under the minimum clamps every
    // value to the minimum instead of giving std::clamp reversed bounds.
    value_ = std::clamp(value, minimumValue_, std::max(minimumValue_, maximumValue_));
    // The label truncates toward zero: 12.7 shows "12".
    label_->setText(std::to_string(int(value_)));
    label_->setFrame(thumbRect());
    setNeedsDisplay();
}

float WDBarSlider::percentage() const {
    const float range = maximumValue_ - minimumValue_;
    // Equal bounds have no track to move along.
    if (!(range > 0)) return 0;
    // ln(1 + 8·(v − min)/range)/ln 9 gives 0 at the minimum and 1 at the maximum; with 1 to 512, a
    // value of 64 gives ln(1.986)/2.197 ≈ 0.31.
    return float(std::log(1 + 8 * (value_ - minimumValue_) / range) / kLn9);
}

void WDBarSlider::computeValue(gfx::Point point) {
    // t runs 0 to 1 across the track inset by half a thumb, and the value is min + range·(9^t −
    // 1)/8. With 1 to 512, t = 0.5 gives 9^0.5 = 3, so the value is 1 + 511·0.25 = 128.75.
    const gfx::Rect track = trackRect().insetBy(halfThumb(), 0);
    double t = 0;
    // A null or zero-width track leaves t at 0, so the value becomes the minimum.
    if (!track.isNull() && track.width() > 0) t = (point.x - track.minX()) / track.width();
    t = std::clamp(t, 0.0, 1.0);
    setValue(float(minimumValue_ + (maximumValue_ - minimumValue_) * (std::pow(9.0, t) - 1) / 8));
    setNeedsDisplay();
}

gfx::Rect WDBarSlider::trackRect() const {
    const gfx::Rect b = bounds();
    // The track is 1 point in from each side and 12 from top and bottom; for tiny bounds its width
    // and height stay at zero, never negative.
    return {b.minX() + 1, b.minY() + 12, std::max(0.0, b.width() - 2),
            std::max(0.0, b.height() - 24)};
}

gfx::Rect WDBarSlider::thumbRect() const {
    const gfx::Rect track = trackRect();
    // x = 1 + (track width − thumb size)·percentage at the track's full height; a 200-point track,
    // a 38-point thumb and 0.5 give x 82.
    return {1 + (track.width() - thumbSize_) * percentage(), track.minY(), double(thumbSize_),
            track.height()};
}

gfx::Rect WDBarSlider::overlayFrame() const {
    return parentViewForOverlay_ ? gfx::Rect{0, 0, 200, 200} : gfx::Rect{0, 0, 200, 225};
}

void WDBarSlider::showOverlayAtPoint(gfx::Point point) {
    // The overlay is made once and kept until removeOverlay. With a parent view it is centred
    // there at whole points, and its flexible margins keep it centred as the parent resizes.
    // Otherwise it becomes a subview of the slider.
    if (!overlay_) {
        overlay_ = std::make_shared<WDBrushSizeOverlay>(overlayFrame());
        if (parentViewForOverlay_) {
            overlay_->setAutoresizingMask(
                ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
            parentViewForOverlay_->addSubview(overlay_);
            setSharpCenter(*overlay_, parentViewForOverlay_->bounds().center());
        } else {
            addSubview(overlay_);
        }
        // Previews the active brush's stamp only when the brush has a generator; otherwise the
        // overlay gets no preview image.
        auto brush = WDActiveState::sharedInstance().brush();
        if (brush && brush->generator())
            overlay_->setPreviewImage(brush->generator()->bigPreview());
    }
    // Placed only when the slider hosts it: centred on point.x, with its centre 104.5 above the
    // top. Half its 225-point height is 112.5, so its bottom overlaps the slider's top by 8
    // points.
    if (!parentViewForOverlay_) overlay_->setCenter({point.x, bounds().minY() - 112.5 + 8});
    overlay_->setValue(value_);
}

void WDBarSlider::removeOverlay() {
    if (overlay_) overlay_->removeFromSuperview();
    // Reset so that the next drag builds a new overlay with the brush's preview at that time.
    overlay_.reset();
}

bool WDBarSlider::beginTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) {
    // The offset is the finger's x less the thumb centre's x. Clearing moved_ makes a touch with
    // no moves count as a tap, and end reads the offset's sign to know which side of the thumb was
    // tapped.
    offset_ = float(touch.locationInView(this).x - thumbRect().center().x);
    moved_ = false;
    return ui::Control::beginTrackingWithTouch(touch, event);
}

bool WDBarSlider::continueTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) {
    const gfx::Point at = touch.locationInView(this);
    if (!moved_) {
        // The distance kept from the finger is the one it has once it moves.
        offset_ = float(at.x - thumbRect().center().x);
        moved_ = true;
    }
    // Subtracting the offset keeps the thumb at its distance from the finger, so it does not jump
    // under it.
    computeValue({at.x - offset_, at.y});
    // The overlay follows the thumb centre, not the finger.
    showOverlayAtPoint(thumbRect().center());
    return ui::Control::continueTrackingWithTouch(touch, event);
}

void WDBarSlider::endTrackingWithTouch(const ui::Touch* touch, const ui::Event* event) {
    // A tap steps the value by 1 toward the tapped side: right of the centre gives +1, on or left
    // of it gives −1. setValue clamps, so +1 at the maximum stays at the maximum.
    if (!moved_) setValue(value_ + (offset_ > 0 ? 1.0f : -1.0f));
    removeOverlay();
    // value-changed goes out only here, once per touch; cancel sends nothing.
    sendActionsForControlEvents(ui::ControlEventValueChanged, event);
    ui::Control::endTrackingWithTouch(touch, event);
}

void WDBarSlider::cancelTrackingWithEvent(const ui::Event* event) {
    // Cancel drops the overlay but keeps whatever value the drag had reached.
    removeOverlay();
    ui::Control::cancelTrackingWithEvent(event);
}

void WDBarSlider::drawRect(gfx::Context& context, const gfx::Rect&) {
    const bool phone = isPhoneIdiom();
    const gfx::Rect b = bounds();
    // The view's full height is the corner radius of every capsule.
    const double radius = b.height();
    // Phones get 2-point lines on a track inset by 1 and 5; other devices get 1-point lines on
    // half-point insets.
    const double lineWidth = phone ? 2 : 1;
    const gfx::Rect track = phone ? trackRect().insetBy(1, 5) : trackRect().insetBy(0.5, 4.5);
    // Nothing is drawn when the inset track is empty, as in a view too small for it.
    if (track.isNull()) return;
    context.setStrokeColor(gfx::Color::white());
    // A dark halo round everything drawn, so that the white reads on a
    // light painting too. (A shadow of the whole view would be its
    // rectangle: the view itself is see-through.)
    context.setShadow({0, 0}, 1, gfx::Color{0, 0, 0, 0.9});

    // Off phones: two faint 15-point end caps, a minus sign from x 6 to 12 at the left, and a plus
    // at the right made of a bar from r − 12 to r − 6 and an upright 6 points tall at r − 9.
    if (!phone) {
        context.setFillColor(gfx::Color{1, 1, 1, 0.1});
        context.fillPath(capsule({track.minX(), track.minY(), 15, track.height()}, radius));
        context.fillPath(capsule({track.maxX() - 15, track.minY(), 15, track.height()}, radius));
        const double m = track.midY();
        const double r = b.maxX();
        gfx::Path signs;
        signs.moveTo({6, m});
        signs.lineTo({12, m});
        signs.moveTo({r - 6, m});
        signs.lineTo({r - 12, m});
        signs.moveTo({r - 9, m - 3});
        signs.lineTo({r - 9, m + 3});
        context.setLineWidth(2);
        context.strokePath(signs);
    }

    context.setLineWidth(lineWidth);
    context.strokePath(capsule(track, radius));

    // The track stops short of the thumb.
    const gfx::Rect thumb = thumbRect();
    // Clear blending punches the track out under the thumb plus 2 points round it. The shadow is
    // off so the hole's edge is crisp, and restore brings back normal blending and the halo.
    context.save();
    context.clearShadow();
    context.setBlendMode(gfx::BlendMode::Clear);
    context.fillPath(capsule(thumb.insetBy(-2, -2), radius));
    context.restore();

    // The face is filled faintly and then stroked with the current line width and halo.
    const gfx::Rect face = thumb.insetBy(phone ? 1 : 0.5, phone ? 1 : 0.5);
    if (!face.isNull()) {
        context.setFillColor(gfx::Color{1, 1, 1, 0.1});
        context.fillPath(capsule(face, radius));
        context.strokePath(capsule(face, radius));
    }
    // Each draw moves the label onto the thumb.
    label_->setFrame(thumb);
}
