// WDCanvas: short messages over the painting, and whether the active tool
// may edit the active layer (or a photo go into a layer), telling why not.

#include "base/ViewAdditions.h"
#include "brush/WDActiveState.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDCanvasHost.h"
#include "canvas/WDLabel.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Timer.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>

// Centres the message on the superview's bounds, or on the canvas's own bounds when it has no
// superview, and hides it after half a second.
void WDCanvas::showMessage(const std::string& text) {
    const auto parent = superview();
    const gfx::Point centre = parent ? parent->bounds().center() : bounds().center();
    showMessageAutoHidePositionDuration(text, true, centre, 0.5f);
}

// One label is kept and reused. The image message is cleared first, so only one kind of message
// shows at a time. Only a newly made label starts at alpha 0 and fades in; a reused one keeps its
// current alpha. On a phone, text longer than 20 characters drops from 24 to 15 points.
void WDCanvas::showMessageAutoHidePositionDuration(const std::string& text, bool autoHide,
                                                   gfx::Point position, float duration) {
    nixImageMessageView();
    const bool created = !messageLabel_;
    if (created) {
        // This starting frame is overwritten by sizeToFit below; only the styling set here lasts.
        messageLabel_ = std::make_shared<WDLabel>(gfx::Rect{0, 0, 100, 40}.insetBy(-8, -8));
        messageLabel_->setTextColour(ui::Colour::white());
        messageLabel_->setFont(gfx::Font::boldSystemFont(24));
        messageLabel_->setTextAlignment(gfx::TextAlignment::Center);
        messageLabel_->setOpaque(false);
        messageLabel_->setBackgroundColour(std::nullopt);
        messageLabel_->setAlpha(0);
    }
    const auto controller = controller_.lock();
    const bool small = text.size() > 20 && controller && controller->runningOnPhone();
    messageLabel_->setFont(gfx::Font::boldSystemFont(small ? 15 : 24));
    messageLabel_->setText(text);
    messageLabel_->sizeToFit();
    gfx::Rect frame = messageLabel_->frame();
    // The fitted text is widened to at least 80 points, then grown by 20 on each side and 15 above
    // and below. For example, text 60 wide becomes 80 and then 120.
    frame.size.width = std::max(frame.size.width, 80.0);
    frame = frame.insetBy(-20, -15);
    messageLabel_->setFrame(frame);
    setSharpCenter(*messageLabel_, position);
    // Over whatever the screen put up since the label was made.
    if (auto parent = messageLabel_->superview()) parent->bringSubviewToFront(messageLabel_);
    if (created) {
        if (auto parent = superview()) parent->addSubview(messageLabel_);
        const auto label = messageLabel_;
        ui::View::animate(0.2, 0, ui::AnimationCurve::EaseInOut, [label] { label->setAlpha(1); });
    }
    // Any pending hide is cancelled, so each message gets its full duration. With autoHide false,
    // the label stays until hideMessage or nixMessageLabel runs.
    if (messageTimer_) messageTimer_->invalidate();
    messageTimer_ = nullptr;
    if (autoHide) {
        // The timer holds only a weak reference, so a pending hide neither keeps the canvas alive
        // nor runs after it is gone.
        const std::weak_ptr<WDCanvas> weak = std::static_pointer_cast<WDCanvas>(shared_from_this());
        messageTimer_ = sys::Timer::scheduled(duration, false, [weak](sys::Timer&) {
            if (auto self = weak.lock()) self->hideMessage();
        });
    }
}

// Fades the label out and removes it only if the canvas still holds that same label object once
// the fade ends.
void WDCanvas::hideMessage() {
    if (!messageLabel_) return;
    const auto label = messageLabel_;
    const std::weak_ptr<WDCanvas> weak = std::static_pointer_cast<WDCanvas>(shared_from_this());
    ui::View::animate(
        0.2, 0, ui::AnimationCurve::EaseInOut, [label] { label->setAlpha(0); },
        [weak, label](bool) {
            auto self = weak.lock();
            if (self && self->messageLabel_ == label) self->nixMessageLabel();
        });
}

// Cancels the timer and drops the label entirely; the next showMessage builds and fades in a new
// one.
void WDCanvas::nixMessageLabel() {
    if (messageTimer_) messageTimer_->invalidate();
    messageTimer_ = nullptr;
    if (messageLabel_) messageLabel_->removeFromSuperview();
    messageLabel_ = nullptr;
}

// Lays the images out left to right in one row, skipping null ones. The row is as wide as their
// widths combined and as tall as the tallest. For example, 40x30 and 60x20 give a 100x30 row. When
// a view already exists, the images passed in are ignored and only its hide timer restarts.
void WDCanvas::showImageMessage(const std::vector<gfx::ImagePtr>& images) {
    if (!imageMessageView_) {
        double width = 0, height = 0;
        auto container = std::make_shared<ui::View>(gfx::Rect{});
        for (const auto& image : images) {
            if (!image) continue;
            const gfx::Size size = image->size();
            auto imageView = std::make_shared<ui::ImageView>(image);
            imageView->setFrame({width, 0, size.width, size.height});
            container->addSubview(imageView);
            width += size.width;
            height = std::max(height, size.height);
        }
        container->setFrame({0, 0, width, height});
        container->setBackgroundColour(std::nullopt);
        container->setShadowOpacity(0.5);
        container->setShadowRadius(3);
        container->setShadowOffset({0, 0});
        // With no superview the view is still kept, so later calls only restart its timer.
        if (const auto parent = superview()) {
            container->setCenter(parent->bounds().center());
            parent->addSubview(container);
        }
        imageMessageView_ = container;
    }
    if (imageMessageTimer_) imageMessageTimer_->invalidate();
    const std::weak_ptr<WDCanvas> weak = std::static_pointer_cast<WDCanvas>(shared_from_this());
    imageMessageTimer_ = sys::Timer::scheduled(0.5, false, [weak](sys::Timer&) {
        if (auto self = weak.lock()) self->hideImageMessage();
    });
}

void WDCanvas::hideImageMessage() {
    if (!imageMessageView_) return;
    const auto view = imageMessageView_;
    const std::weak_ptr<WDCanvas> weak = std::static_pointer_cast<WDCanvas>(shared_from_this());
    ui::View::animate(
        0.2, 0, ui::AnimationCurve::EaseInOut, [view] { view->setAlpha(0); },
        [weak, view](bool) {
            auto self = weak.lock();
            if (self && self->imageMessageView_ == view) self->nixImageMessageView();
        });
}

void WDCanvas::nixImageMessageView() {
    if (imageMessageTimer_) imageMessageTimer_->invalidate();
    imageMessageTimer_ = nullptr;
    if (imageMessageView_) imageMessageView_->removeFromSuperview();
    imageMessageView_ = nullptr;
}

// Does nothing without a superview. An existing indicator is replaced rather than stacked.
void WDCanvas::startActivity() {
    const auto parent = superview();
    if (!parent) return;
    if (activityView_) activityView_->removeFromSuperview();
    activityView_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::WhiteLarge);
    activityView_->setCenter(parent->bounds().center());
    parent->addSubview(activityView_);
    activityView_->startAnimating();
}

void WDCanvas::stopActivity() {
    if (!activityView_) return;
    activityView_->stopAnimating();
    activityView_->removeFromSuperview();
    activityView_ = nullptr;
}

// Requires a host that is editing. Tools that are not painting tools pass whatever the layer's
// state; painting tools also need an active layer that is visible and unlocked.
bool WDCanvas::canSendTouchToActiveTool() const {
    const auto controller = controller_.lock();
    if (!controller || !controller->isEditing()) return false;
    if (!WDActiveState::sharedInstance().isToolPainting()) return true;
    const auto layer = painting_ ? painting_->storeActiveLayer() : nullptr;
    return layer && layer->visible() && !layer->locked();
}

void WDCanvas::showCannotEditMessage() {
    const auto controller = controller_.lock();
    if (!controller || !controller->isEditing() || !painting_) return;
    const auto& layer = painting_->storeActiveLayer();
    if (!layer) return;
    // A locked layer is reported before a hidden one. A layer that is neither locked nor hidden
    // gets no tip.
    if (layer->locked()) {
        controller->showSharedTip(sys::localized("Layer was locked!"));
    } else if (!layer->visible()) {
        controller->showSharedTip(sys::localized("Layer was hided!"));
    }
}

// A missing painting or an index out of range does not refuse the photo. Only an existing hidden
// layer refuses it, with a tip.
bool WDCanvas::refusesPhotoForHiddenLayer(int64_t index) const {
    if (!painting_ || index < 0 || uint64_t(index) >= painting_->layers().size()) return false;
    if (painting_->layers()[size_t(index)]->visible()) return false;
    if (const auto controller = controller_.lock())
        controller->showSharedTip(sys::localized("Layer was hided!"));
    return true;
}
