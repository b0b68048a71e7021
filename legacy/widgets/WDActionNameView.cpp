/*
 * A translucent rounded badge with a bold title above a smaller message. Each setter fills both
 * labels and restarts one delayed fade-out on the main run loop, tied to this view. When the delay
 * passes, fadeOut tells the delegate, animates the badge to zero alpha and a tiny scale, and
 * removes it once the animation ends. The constructor makes the labels, but only create adds them
 * as subviews, so a view built with the constructor alone shows no text.
 */
#include "legacy/widgets/WDActionNameView.h"

#include "platform/sys/Localized.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Label.h"

namespace {
constexpr const char* kFadeKey = "fadeOut";
}

WDActionNameView::WDActionNameView(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColour(ui::Colour{0, 0, 0, 0.5});
    setAutoresizesSubviews(true);
    setCornerRadius(9);
    // The badge takes no touches, so taps pass through to what lies beneath it.
    setUserInteractionEnabled(false);

    // The text area is inset 10 points at the sides and 5 at the top and bottom, then split into
    // halves. For example, a 200 by 60 frame puts the title at y 5 to 30 and the message at y 30
    // to 55.
    const gfx::Rect text = bounds().insetBy(10, 5);
    const gfx::Rect upper{text.minX(), text.minY(), text.width(), text.height() / 2};
    titleLabel_ = std::make_shared<ui::Label>(upper);
    messageLabel_ = std::make_shared<ui::Label>(upper.offsetBy(0, upper.height()));
    for (const auto& label : {titleLabel_, messageLabel_}) {
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setBackgroundColour(std::nullopt);
        label->setOpaque(false);
        label->setTextColour(ui::Colour::white());
    }
    titleLabel_->setFont(gfx::Font::boldSystemFont(20));
    titleLabel_->setTextShadowColour(ui::Colour::black());
    titleLabel_->setTextShadowOffset({0, 1});
    messageLabel_->setFont(gfx::Font::systemFont(17));
    messageLabel_->setAdjustsFontSizeToFitWidth(true);
}

std::shared_ptr<WDActionNameView> WDActionNameView::create(const gfx::Rect& frame) {
    auto view = std::make_shared<WDActionNameView>(frame);
    view->addSubview(view->titleLabel_);
    view->addSubview(view->messageLabel_);
    return view;
}

// Drops any pending fade so no delayed call is left pointing at a destroyed view.
WDActionNameView::~WDActionNameView() { sys::RunLoop::main().cancelPerforms(this); }

void WDActionNameView::setUndoActionName(const std::string& name) {
    show(sys::localized("Undo"), name);
}

void WDActionNameView::setRedoActionName(const std::string& name) {
    show(sys::localized("Redo"), name);
}

void WDActionNameView::setConnectedDeviceName(const std::string& name) {
    show(sys::localized("Connected"), name);
}

void WDActionNameView::setDisconnectedDeviceName(const std::string& name) {
    show(sys::localized("Disconnected"), name);
}

void WDActionNameView::show(const std::string& title, const std::string& message) {
    titleLabel_->setText(title);
    messageLabel_->setText(message);
    auto& loop = sys::RunLoop::main();
    // Cancelling first means each new message restarts the full show time, so an earlier message's
    // timer cannot fade the badge early.
    loop.cancelPerforms(this);
    // A weak pointer: if the view is freed before the delay ends, the lock fails and nothing runs.
    std::weak_ptr<ui::View> weak = weak_from_this();
    loop.performAfterDelay(this, kFadeKey, kShowTime, [weak] {
        if (auto self = std::static_pointer_cast<WDActionNameView>(weak.lock())) self->fadeOut();
    });
}

void WDActionNameView::fadeOut() {
    if (auto d = delegate()) d->fadingOutActionNameView(*this);
    // Both animation closures hold a strong pointer, which keeps the view alive until it has left
    // its superview.
    auto self = std::static_pointer_cast<WDActionNameView>(shared_from_this());
    ui::View::animate(
        kFadeDuration, 0, ui::AnimationCurve::EaseInOut,
        [self] {
            self->setAlpha(0);
            self->setTransform(gfx::AffineTransform::scale(0.01, 0.01));
        },
        [self](bool) { self->removeFromSuperview(); });
}
