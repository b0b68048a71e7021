/*
 * Answers the hit test for one touch at a time, and does more than answer it. It first maps the
 * point into the superview. It then checks its own bounds and lets each child run its own test.
 * Next it asks the delegate whether the touch may pass and reports the point either way. It
 * flashes the picture and finally claims the touch only when it may not pass. initWithThumb gives
 * the view a picture view that covers it, and the setters push new values into that view or the
 * labels only when they exist. The flash runs later on the main queue and holds the view only
 * weakly.
 */
#include "app/PXOverTouchTestView.h"

#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

PXOverTouchTestView::PXOverTouchTestView(const gfx::Rect& frame) : ui::View(frame) {}

std::shared_ptr<PXOverTouchTestView> PXOverTouchTestView::initWithThumb(gfx::ImagePtr image,
                                                                        const gfx::Rect& frame) {
    // Made through make_shared because flash calls shared_from_this, which needs the view to be
    // owned by a shared_ptr.
    auto view = std::make_shared<PXOverTouchTestView>(frame);
    view->setBackgroundColour(std::nullopt);
    // Placed at the view's own origin with the frame's size, so the picture covers the whole view.
    view->thumbView_ =
        std::make_shared<ui::ImageView>(gfx::Rect{0, 0, frame.size.width, frame.size.height});
    view->thumbView_->setImage(image);
    // Kept as well so that thumbnail() returns it.
    view->thumbnail_ = std::move(image);
    view->addSubview(view->thumbView_);
    return view;
}

void PXOverTouchTestView::setThumbnail(gfx::ImagePtr image) {
    thumbnail_ = std::move(image);
    // A view made by the constructor alone has no picture view, so only the stored picture
    // changes.
    if (thumbView_) thumbView_->setImage(thumbnail_);
}

void PXOverTouchTestView::setText(std::string text) {
    text_ = std::move(text);
    // The text is kept for text() even when no label has been given; setting a label later does
    // not copy it over.
    if (thumbLabel) thumbLabel->setText(text_);
}

void PXOverTouchTestView::setText2(std::string text) {
    text2_ = std::move(text);
    if (thumbLabel2) thumbLabel2->setText(text2_);
}

bool PXOverTouchTestView::pointInside(gfx::Point point, const ui::Event* event) const {
    const auto parent = superview();
    // Computed before the bounds check; with no superview the point is reported unchanged.
    const gfx::Point inParent = parent ? convertPointToView(point, parent.get()) : point;
    // A point outside the bounds returns false with no delegate call, no report and no flash.
    if (!ui::View::pointInside(point, event)) return false;
    // The children's answers are dropped: only their own pointInside side effects count, and the
    // result comes from this view alone.
    for (const auto& child : subviews())
        (void)child->pointInside(child->convertPointFromView(point, this), event);
    const auto listener = delegate();
    // With no delegate, over stays false and the touch is claimed.
    const bool over = listener && listener->canTouchOverView(tag());
    // Reported whether or not the touch may pass.
    if (listener) listener->didTouchOverAtPoint(inParent, over, tag());
    // Only views built by initWithThumb have a picture view, so only they flash.
    if (thumbView_) flash();
    sys::logDebugf("touchOver = %d", int(over));
    // A touch that may pass is not claimed, so it reaches the views behind.
    return !over;
}

void PXOverTouchTestView::flash() const {
    // The cast is needed because flash is const. The weak pointer lets the queued block run
    // without keeping the view alive.
    const std::weak_ptr<ui::View> weak = std::const_pointer_cast<ui::View>(shared_from_this());
    sys::Queue::main().async([weak] {
        auto view = weak.lock();
        if (!view) return;
        // Fades to kFlashAlpha over kFlashDuration; the completion then fades back to 1. That
        // makes 0.3 s in all with the constants shown.
        ui::View::animate(
            kFlashDuration, 0, ui::AnimationCurve::EaseInOut,
            [&view] { view->setAlpha(kFlashAlpha); },
            [weak](bool) {
                // Locked again because the view may have gone by the time the first fade ends.
                auto again = weak.lock();
                if (!again) return;
                ui::View::animate(kFlashDuration, 0, ui::AnimationCurve::EaseInOut,
                                  [&again] { again->setAlpha(1); });
            });
    });
}
