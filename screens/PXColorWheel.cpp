/*
 * Maps touches along the strip's picture to a hue from 0 to 1, and a hue back to a point. create
 * builds the picture view inset by 12 on every side, turned upright when the frame is taller than
 * wide, then adds the indicator and calls setHue(0) to place it. centerForHue and hueForPoint are
 * inverse linear maps over the picture's frame. Tracking clamps the touch to that frame before
 * converting it, so a dragged hue stays between 0 and 1.
 */
#include "screens/PXColorWheel.h"

#include "base/BundleImage.h"
#include "base/ViewAdditions.h"
#include "base/WDColor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Touch.h"
#include "screens/ImageWithDegree.h"
#include "screens/WDColorIndicator.h"

#include <algorithm>

PXColorWheel::PXColorWheel(const gfx::Rect& frame)
    : ui::Control(frame), vertical_(frame.width() < frame.height()) {}

std::shared_ptr<PXColorWheel> PXColorWheel::create(const gfx::Rect& frame) {
    auto strip = std::make_shared<PXColorWheel>(frame);
    strip->imageView_ =
        std::make_shared<ui::ImageView>(strip->bounds().insetBy(kPictureInset, kPictureInset));
    gfx::ImagePtr picture = bundleImageNamed(kImageName);
    // Turned a quarter clockwise, the picture's left end (hue 0) is on top.
    if (strip->vertical_) picture = imageWithDegree(picture, 90);
    strip->imageView_->setImage(picture);
    strip->addSubview(strip->imageView_);
    strip->indicator_ = WDColorIndicator::create({0, 0, kIndicatorSide, kIndicatorSide});
    strip->indicator_->setOpaque(false);
    strip->addSubview(strip->indicator_);
    // This must come after the indicator is made, because setHue moves it.
    strip->setHue(0);
    return strip;
}

gfx::Point PXColorWheel::centerForHue(float hue) const {
    const gfx::Rect picture = imageView_->frame();
    // For an upright 40 by 200 strip the picture is {12, 12, 16, 176}, so hue 0.5 maps to (20,
    // 100).
    if (vertical_) return {bounds().width() / 2, picture.minY() + hue * picture.height()};
    return {picture.minX() + hue * picture.width(), bounds().height() / 2};
}

float PXColorWheel::hueForPoint(gfx::Point point) const {
    const gfx::Rect picture = imageView_->frame();
    // A picture with no size gives hue 0 instead of dividing by zero.
    if (vertical_)
        return picture.height() > 0 ? float((point.y - picture.minY()) / picture.height()) : 0;
    return picture.width() > 0 ? float((point.x - picture.minX()) / picture.width()) : 0;
}

void PXColorWheel::setHue(float hue) {
    hue_ = hue;
    setSharpCenter(*indicator_, centerForHue(hue));
    indicator_->setColor(WDColor::colorWithHue(hue, 1, 1, 1));
}

void PXColorWheel::setColor(std::shared_ptr<WDColor> color) {
    color_ = std::move(color);
    // Without a colour the hue falls back to 0.
    setHue(color_ ? float(color_->hue()) : 0);
}

void PXColorWheel::trackTouch(const ui::Touch& touch) {
    gfx::Point p = touch.locationInView(this);
    const gfx::Rect picture = imageView_->frame();
    // Clamping only the axis along the strip keeps the hue within 0 to 1 even when the drag leaves
    // the strip.
    if (vertical_)
        p.y = std::clamp(p.y, picture.minY(), picture.maxY());
    else
        p.x = std::clamp(p.x, picture.minX(), picture.maxX());
    setHue(hueForPoint(p));
}

bool PXColorWheel::beginTrackingWithTouch(const ui::Touch& touch, const ui::Event*) {
    trackTouch(touch);
    // Returning true keeps tracking, so later moves reach continueTrackingWithTouch.
    return true;
}

bool PXColorWheel::continueTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) {
    trackTouch(touch);
    // The base class's answer decides whether tracking goes on.
    return ui::Control::continueTrackingWithTouch(touch, event);
}
