/*
 * Draws the image aspect-filled and clipped to the bounds, and shows a translucent dark overlay
 * while pressed and a corner mark while marked. Touch begin presses the button; touch end and
 * touch cancel both release it, but only touch end runs the action.
 */
#include "legacy/widgets/WDThumbButton.h"

#include "legacy/widgets/CornerCheckMark.h"
#include "platform/gfx/Context.h"
#include "platform/ui/ContentMode.h"

std::shared_ptr<WDThumbButton> WDThumbButton::thumbButtonWithFrame(const gfx::Rect& frame) {
    return std::make_shared<WDThumbButton>(frame);
}

WDThumbButton::WDThumbButton(const gfx::Rect& frame) : ui::View(frame) {
    // The button takes one touch at a time and blocks other views from tracking touches at the
    // same time.
    setExclusiveTouch(true);
    setMultipleTouchEnabled(false);
    setOpaque(true);
    setBackgroundColour(ui::Colour::white());
    setClipsToBounds(true);
}

void WDThumbButton::setImage(gfx::ImagePtr image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

void WDThumbButton::drawRect(gfx::Context& context, const gfx::Rect&) {
    if (!image_) return;
    // Aspect fill covers the bounds, and the clip crops whatever overflows.
    const gfx::Rect fill =
        ui::contentModeRect(ui::ContentMode::ScaleAspectFill, image_->size(), bounds());
    context.save();
    context.clipToRect(bounds());
    context.drawImage(*image_, fill);
    context.restore();
}

void WDThumbButton::setMarked(bool marked) {
    if (marked == marked_) return;
    marked_ = marked;
    showCornerCheckMark(*this, markView_, marked);
}

void WDThumbButton::setPressed(bool pressed) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    if (pressed) {
        if (!highlightView_) {
            // The overlay is created at press time to the current bounds, and it is removed and
            // released on release.
            highlightView_ = std::make_shared<ui::View>(bounds());
            highlightView_->setOpaque(false);
            highlightView_->setBackgroundColour(ui::Colour{0, 0, 0, 0.333});
            addSubview(highlightView_);
        }
    } else if (highlightView_) {
        highlightView_->removeFromSuperview();
        highlightView_ = nullptr;
    }
}

void WDThumbButton::touchesBegan(const ui::TouchSet&, const ui::Event&) { setPressed(true); }

void WDThumbButton::touchesEnded(const ui::TouchSet&, const ui::Event& event) {
    setPressed(false);
    if (!action_) return;
    // A strong reference and a copy of the action keep the button and the callback alive even if
    // the callback drops the button or replaces its action. This needs the button to be owned by a
    // shared_ptr, as thumbButtonWithFrame makes it.
    auto keep = shared_from_this();
    Action action = action_;
    action(*this, &event);
}

void WDThumbButton::touchesCancelled(const ui::TouchSet&, const ui::Event&) { setPressed(false); }
