/*
 * Shows a centred "swipe here to paint" label and sends value-changed when a recognizer for left
 * and right swipes ends. create adds the label and the recognizer once a shared pointer owns the
 * view. drawRect paints a faint strip with an inner shadow, shaped by an optional mask image.
 */
#include "legacy/widgets/WDUnlockView.h"

#include "base/BundleImage.h"
#include "platform/gfx/Context.h"
#include "platform/sys/Localized.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"

WDUnlockView::WDUnlockView(const gfx::Rect& frame) : ui::Control(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    // Flexible side and top margins keep the strip at its place across and at its distance from
    // the bottom when its superview resizes.
    setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                        ui::AutoresizingFlexibleTopMargin);
    gfx::Rect text = bounds();
    text.size.height = std::max(0.0, text.height() - 2);
    label_ = std::make_shared<ui::Label>(text);
    label_->setOpaque(false);
    label_->setBackgroundColour(std::nullopt);
    label_->setText(sys::localized("swipe here to paint"));
    label_->setFont(gfx::Font::systemFont(22));
    label_->setTextAlignment(gfx::TextAlignment::Center);
    label_->setTextColour(ui::Colour::white());
    label_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin |
                                ui::AutoresizingFlexibleRightMargin);
    // A dark edge under the white text; a shadow of the whole label
    // would be its rectangle.
    label_->setTextShadowColour(ui::Colour{0, 0, 0, 0.5});
    label_->setTextShadowOffset({0, 1});
    label_->setUserInteractionEnabled(false);
}

std::shared_ptr<WDUnlockView> WDUnlockView::unlockView() { return create({0, 0, 280, 52}); }

std::shared_ptr<WDUnlockView> WDUnlockView::create(const gfx::Rect& frame) {
    auto view = std::make_shared<WDUnlockView>(frame);
    view->addSubview(view->label_);
    std::weak_ptr<ui::View> weak = view;
    // Captured weakly, since the view owns the recognizer that owns this callback.
    view->swipe_ = std::make_shared<ui::SwipeGestureRecognizer>([weak](ui::GestureRecognizer& r) {
        if (auto self = std::static_pointer_cast<WDUnlockView>(weak.lock())) self->handleSwipe(r);
    });
    view->swipe_->setDirection(ui::SwipeDirectionRight | ui::SwipeDirectionLeft);
    view->addGestureRecognizer(view->swipe_);
    return view;
}

void WDUnlockView::handleSwipe(ui::GestureRecognizer& recognizer) {
    // Any other state the recognizer reports sends nothing.
    if (recognizer.state() == ui::GestureState::Ended)
        sendActionsForControlEvents(ui::ControlEventValueChanged);
}

void WDUnlockView::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    // Wider than the strip, so that its inner shadow shows only along the
    // top and bottom edges.
    const gfx::Rect wide{b.minX() - 20, b.minY(), b.width() + 40, b.height()};
    context.save();
    // The mask, when the image loads, sets how opaque the drawing is across the bounds.
    if (gfx::ImagePtr fade = bundleImageNamed("unlockFade.png")) context.clipToMask(b, *fade);
    context.setFillColor(gfx::Color{0, 0, 0, 0.05});
    context.fillRect(wide);
    // An even-odd fill of the ring between a rectangle 20 points larger and the wide strip casts
    // the blur-8 shadow inward only.
    gfx::Path frame = gfx::Path::rect(wide.insetBy(-20, -20));
    frame.addRect(wide);
    context.setShadow({0, 0}, 8);
    context.setFillColor(gfx::Color::black());
    context.fillPath(frame, gfx::FillRule::EvenOdd);
    // Cleared so that the white rim casts no shadow; inset by 0.5 vertically, its top and bottom
    // lines fall inside the bounds while its sides lie 20 points outside them.
    context.clearShadow();
    context.setStrokeColor(gfx::Color::white());
    context.setLineWidth(1);
    context.strokeRect(wide.insetBy(0, 0.5));
    context.restore();
}
