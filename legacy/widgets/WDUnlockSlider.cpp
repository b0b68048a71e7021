/*
 * Builds a "slide to edit" control from a thumb image view and a centred label to its right, and
 * moves the thumb under a pan recognizer that only accepts touches landing on the thumb. Instances
 * come from create, which adds the subviews and the recognizer once a shared pointer owns the
 * slider; the constructor alone adds neither. Releasing the thumb at the right end sends
 * value-changed, and any other release animates it back to the left.
 */
#include "legacy/widgets/WDUnlockSlider.h"

#include "base/BundleImage.h"
#include "base/ViewAdditions.h"
#include "platform/gfx/Context.h"
#include "platform/sys/Localized.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Touch.h"

#include <algorithm>

WDUnlockSlider::WDUnlockSlider(const gfx::Rect& frame) : ui::Control(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    gfx::ImagePtr image = bundleImageNamed("unlock_thumb.png");
    const gfx::Size thumbSize = image ? image->size() : gfx::Size{};
    const gfx::Rect b = bounds();
    // The label starts where the thumb ends and stops 10 points short of the right edge; both
    // sizes are clamped at zero for a frame smaller than the thumb.
    label_ = std::make_shared<ui::Label>(gfx::Rect{
        b.minX() + thumbSize.width, b.minY(), std::max(0.0, b.width() - (thumbSize.width + 10)),
        std::max(0.0, b.height() - 2)});
    label_->setOpaque(false);
    label_->setBackgroundColour(std::nullopt);
    label_->setText(sys::localized("slide to edit"));
    label_->setFont(gfx::Font::systemFont(24));
    label_->setTextAlignment(gfx::TextAlignment::Center);
    label_->setTextColour(ui::Colour::white());
    // A dark edge under the white text; a shadow of the whole label
    // would be its rectangle.
    label_->setTextShadowColour(ui::Colour{0, 0, 0, 0.5});
    label_->setTextShadowOffset({0, 1});
    label_->setUserInteractionEnabled(false);
    thumb_ = std::make_shared<ui::ImageView>(image);
    thumb_->setFrame({{0, 0}, thumbSize});
}

std::shared_ptr<WDUnlockSlider> WDUnlockSlider::unlockSlider() { return create({0, 0, 256, 56}); }

std::shared_ptr<WDUnlockSlider> WDUnlockSlider::create(const gfx::Rect& frame) {
    auto slider = std::make_shared<WDUnlockSlider>(frame);
    slider->addSubview(slider->label_);
    slider->addSubview(slider->thumb_);
    // The callback holds the slider weakly: the slider owns the recognizer, so a strong capture
    // would keep both alive for ever.
    std::weak_ptr<ui::View> weak = slider;
    slider->pan_ = std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (auto self = std::static_pointer_cast<WDUnlockSlider>(weak.lock()))
            self->handlePanGesture(static_cast<ui::PanGestureRecognizer&>(r));
    });
    // As delegate, the slider limits the pan to touches that land inside the thumb.
    slider->pan_->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(slider));
    slider->addGestureRecognizer(slider->pan_);
    return slider;
}

float WDUnlockSlider::halfThumb() const {
    const gfx::ImagePtr& image = thumb_->image();
    return image ? float(image->size().width) / 2 : 0.0f;
}

bool WDUnlockSlider::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&,
                                                         const ui::Touch& touch) {
    return thumb_->bounds().contains(touch.locationInView(thumb_.get()));
}

void WDUnlockSlider::handlePanGesture(ui::PanGestureRecognizer& recognizer) {
    const double h = halfThumb();
    const double end = bounds().width() - h;
    const gfx::Point start = thumb_->center();
    switch (recognizer.state()) {
    case ui::GestureState::Changed: {
        const double x =
            std::clamp(start.x + recognizer.translationInView(this).x, h, std::max(h, end));
        setSharpCenter(*thumb_, {x, start.y});
        // With width 256 and h 30, end is 226 and the label's alpha goes from 1 at x = 30 to 0 at
        // x ≈ 75; with no travel the label stays hidden.
        label_->setAlpha(end > h ? 1 - 5 * (x - h) / end : 0);
        recognizer.setTranslation({0, 0}, this);
        break;
    }
    case ui::GestureState::Ended: {
        // The clamp leaves the thumb exactly at end when it is dragged to or past the right, so
        // this exact comparison holds on a release there.
        if (start.x == end) {
            sendActionsForControlEvents(ui::ControlEventValueChanged);
            break;
        }
        auto thumb = thumb_;
        auto label = label_;
        ui::View::animate(kReturnDuration, 0, ui::AnimationCurve::EaseOut, [thumb, label, h] {
            thumb->setCenter({h, thumb->center().y});
            label->setAlpha(1);
        });
        break;
    }
    default:
        break;
    }
}

void WDUnlockSlider::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    gfx::Path clip;
    clip.addRoundedRect(b.insetBy(1, 1), 15);
    gfx::Path rounded;
    rounded.addRoundedRect(b, 15);
    context.save();
    context.clipToPath(clip);
    context.setFillColor(gfx::Color{0, 0, 0, 0.05});
    context.fillRect(b);
    // Filling a rectangle 20 points larger than the bounds with the rounded outline cut out
    // (even-odd) casts its shadow only inward, and the clip keeps just that shadow: an inner
    // shadow along the rim.
    gfx::Path frame = gfx::Path::rect(b.insetBy(-20, -20));
    frame.addPath(rounded);
    context.setShadow({0, 0}, 8);
    context.setFillColor(gfx::Color::black());
    context.fillPath(frame, gfx::FillRule::EvenOdd);
    // Restoring drops the clip and the shadow before the rim is stroked; its 0.5 inset keeps the
    // 1-point line inside the bounds.
    context.restore();
    gfx::Path rim;
    rim.addRoundedRect(b.insetBy(0.5, 0.5), 15);
    context.setStrokeColor(gfx::Color{1, 1, 1, 0.5});
    context.setLineWidth(1);
    context.strokePath(rim);
}
