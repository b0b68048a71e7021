/*
 * Shows an alert in a window of its own. The constructor records button titles with the cancel
 * title first; show creates an alert-level window with a backdrop, lays the box out through
 * rebuild and keeps the alert alive through keepAlive_. A tap goes to the delegate's clicked call
 * and then to dismissWithClickedButtonIndex, which fades the window, removes it, makes the earlier
 * key window key again, reports did-dismiss and releases keepAlive_. window_ and dismissing_
 * together tell whether the alert is up or on its way down.
 */
#include "platform/ui/AlertView.h"

#include "platform/sys/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace ui {

AlertView::AlertView(std::string title, std::string message,
                     std::weak_ptr<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : titleText_(std::move(title)), messageText_(std::move(message)),
      delegate_(std::move(delegate)) {
    // Cancel first gives it index 0: cancel "No" with others "Yes", "Later" yields No, Yes, Later,
    // and the first other button is 1.
    if (cancelButtonTitle) {
        titles_.push_back(std::move(*cancelButtonTitle));
        hasCancel_ = true;
    }
    for (std::string& t : otherButtonTitles)
        titles_.push_back(std::move(t));
    buttonTapped = [this](size_t index) { tapped(index); };
}

std::string AlertView::buttonTitleAtIndex(int64_t index) const {
    // A negative or past-the-end index yields an empty string.
    if (index < 0 || index >= numberOfButtons()) return {};
    return titles_[size_t(index)];
}

int64_t AlertView::firstOtherButtonIndex() const {
    const int64_t first = hasCancel_ ? 1 : 0;
    // A cancel button alone gives first = 1 with one button, so the answer is -1; no buttons at
    // all also gives -1.
    return first < numberOfButtons() ? first : -1;
}

int64_t AlertView::addButtonWithTitle(std::string title) {
    titles_.push_back(std::move(title));
    // Only a shown alert is rebuilt at once; otherwise show builds it. The answer is the new
    // button's index.
    if (window_) rebuild();
    return numberOfButtons() - 1;
}

void AlertView::rebuild() {
    std::vector<AlertButtonLook> looks;
    for (size_t i = 0; i < titles_.size(); ++i)
        looks.push_back({titles_[i], hasCancel_ && i == 0, false});
    setContent(titleText_, messageText_, std::move(looks),
               hasCancel_ ? std::optional<size_t>(0) : std::nullopt);
    fitContent();
    // Recentres after the size changed; before show there is no superview and nothing moves.
    if (ViewPtr parent = superview()) setCenter(parent->bounds().center());
}

void AlertView::show() {
    if (window_) {
        sys::log("The alert is already shown");
        return;
    }
    // Held weakly, and made key again when the alert goes away.
    previousKey_ = Application::shared().keyWindow();
    window_ = Window::create();
    window_->setWindowLevel(WindowLevelAlert);
    window_->setOpaque(false);
    auto backdrop = makeAlertBackdrop(window_->bounds());
    window_->addSubview(backdrop);
    // shared_from_this needs the alert owned by a shared_ptr, as create provides.
    backdrop->addSubview(shared_from_this());
    // Flexible margins on every side keep the box centred when the backdrop is resized.
    setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin |
                        AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    rebuild();
    // A deliberate reference to itself, so the alert lives while shown even if the caller drops
    // it; finish releases it.
    keepAlive_ = std::static_pointer_cast<AlertView>(shared_from_this());
    dismissing_ = false;
    window_->makeKeyAndVisible();
    window_->layoutIfNeeded();
}

void AlertView::tapped(size_t index) {
    if (dismissing_ || !window_) return;
    // Keeps the alert alive through the delegate call and the dismissal, even if keepAlive_ is
    // released meanwhile.
    auto self = keepAlive_;
    if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, int64_t(index));
    dismissWithClickedButtonIndex(int64_t(index), true);
}

void AlertView::dismissWithClickedButtonIndex(int64_t index, bool animated) {
    // A second dismissal, or one while not shown, does nothing.
    if (dismissing_ || !window_) return;
    dismissing_ = true;
    std::shared_ptr<AlertView> self = keepAlive_;
    if (auto d = delegate()) d->alertViewWillDismissWithButtonIndex(*this, index);
    std::shared_ptr<Window> window = window_;
    // The fading window takes no more touches.
    window->setUserInteractionEnabled(false);
    // self and window are captured by value because finish resets the fields that hold them.
    auto finish = [self, window, index] {
        self->removeFromSuperview();
        Application::shared().removeWindow(*window);
        window->setHidden(true);
        if (auto previous = self->previousKey_.lock()) previous->makeKeyWindow();
        self->window_.reset();
        self->dismissing_ = false;
        // window_ is already reset and dismissing_ cleared, so isVisible is false when the
        // delegate hears of it.
        if (auto d = self->delegate()) d->alertViewDidDismissWithButtonIndex(*self, index);
        self->keepAlive_.reset();
    };
    if (!animated) {
        finish();
        return;
    }
    // Fades the whole window to transparent over kDismissDuration seconds, then finishes whatever
    // the completion flag says.
    View::animate(
        kDismissDuration, 0, AnimationCurve::EaseIn, [window] { window->setAlpha(0); },
        [finish](bool) { finish(); });
}

} // namespace ui
