/*
 * Builds bar items and answers what the bar asks of them: which view shows, how wide the item is
 * and what alpha it takes. An item may hold a portrait view and a landscape view. The bar switches
 * between them through setPhoneLandscapeMode and activeView, and the enabled state reaches both.
 * Image items are custom buttons showing shadowed copies of their images, wired to one action in
 * both orientations.
 */
#include "legacy/widgets/WDBarItem.h"

#include "legacy/widgets/WDPhoneLandscapeModeView.h"
#include "platform/ui/Button.h"

std::shared_ptr<WDBarItem> WDBarItem::barItemWithView(ui::ViewPtr view) {
    return barItemWithViewLandscapeView(std::move(view), nullptr);
}

std::shared_ptr<WDBarItem> WDBarItem::barItemWithViewLandscapeView(ui::ViewPtr view,
                                                                   ui::ViewPtr landscapeView) {
    auto item = std::make_shared<WDBarItem>();
    item->type_ = ViewItem;
    // Negative widths become 0 and fractions are dropped, so 43.7 gives 43.
    item->width_ = view ? unsigned(std::max(0.0, view->frame().width())) : 0;
    item->view_ = std::move(view);
    item->landscapeView_ = std::move(landscapeView);
    return item;
}

std::shared_ptr<WDBarItem> WDBarItem::flexibleItem() {
    auto item = std::make_shared<WDBarItem>();
    // No width is set, so the space adds 0 to the bar's fixed width.
    item->type_ = FlexibleSpace;
    return item;
}

std::shared_ptr<WDBarItem> WDBarItem::fixedItemWithWidth(unsigned width) {
    auto item = std::make_shared<WDBarItem>();
    item->type_ = FixedSpace;
    item->width_ = width;
    return item;
}

std::shared_ptr<WDBarItem> WDBarItem::barItemWithImage(const gfx::ImagePtr& image,
                                                       const ui::Control::Action& action) {
    return barItemWithImageLandscapeImage(image, nullptr, action);
}

std::shared_ptr<WDBarItem>
WDBarItem::barItemWithImageLandscapeImage(const gfx::ImagePtr& image,
                                          const gfx::ImagePtr& landscapeImage,
                                          const ui::Control::Action& action) {
    auto button = buttonWithImage(addShadowToImage(image), kPortraitHeight);
    // Both buttons get the same action under one target name. A landscape button is made only when
    // there is a landscape image.
    if (action) button->addTarget("barItemAction", action, ui::ControlEventTouchUpInside);
    std::shared_ptr<ui::Button> landscape;
    if (landscapeImage) {
        landscape = buttonWithImage(addShadowToImage(landscapeImage), kLandscapeHeight);
        if (action) landscape->addTarget("barItemAction", action, ui::ControlEventTouchUpInside);
    }
    return barItemWithViewLandscapeView(button, landscape);
}

std::shared_ptr<WDBarItem> WDBarItem::backButtonWithTitle(const std::string& title,
                                                          const ui::Control::Action& action) {
    return barItemWithImageLandscapeImage(backImageWithTitle(title, false),
                                          backImageWithTitle(title, true), action);
}

const ui::ViewPtr& WDBarItem::activeView() const {
    return phoneLandscapeMode_ && landscapeView_ ? landscapeView_ : view_;
}

unsigned WDBarItem::width() const {
    if (!view_) return width_;
    // This is always the portrait view, even in landscape mode, truncated like the stored width.
    return unsigned(std::max(0.0, view_->frame().width()));
}

void WDBarItem::setWidth(unsigned width) {
    const ui::ViewPtr& active = activeView();
    if (!active) {
        width_ = width;
        return;
    }
    gfx::Rect frame = active->frame();
    frame.size.width = width;
    active->setFrame(frame);
}

void WDBarItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Both views are updated, so a change of orientation never shows a disabled item as enabled.
    for (const ui::ViewPtr& v : {view_, landscapeView_}) {
        if (!v) continue;
        v->setAlpha(maxAlpha());
        v->setUserInteractionEnabled(enabled);
    }
}

void WDBarItem::setPhoneLandscapeMode(bool landscape) {
    phoneLandscapeMode_ = landscape;
    // Only the portrait view is told of the mode, and only when it is a WDPhoneLandscapeModeView.
    if (auto* taker = dynamic_cast<WDPhoneLandscapeModeView*>(view_.get()))
        taker->setPhoneLandscapeMode(landscape);
}

void WDBarItem::setImage(const gfx::ImagePtr& image) {
    if (auto* button = dynamic_cast<ui::Button*>(view_.get()))
        button->setImage(addShadowToImage(image), ui::ControlStateNormal);
}

void WDBarItem::removeFromSuperviewAnimated(bool animated) {
    if (!view_) return;
    // The view to remove is whichever of the two is in a superview, checking the portrait view
    // first.
    ui::ViewPtr shown = view_->superview() ? view_ : landscapeView_;
    if (!shown) return;
    if (!animated) {
        shown->removeFromSuperview();
        return;
    }
    // Only from the bar it faded in: the item may be in another bar by then.
    std::weak_ptr<ui::View> bar = shown->superview();
    ui::View::animate(
        kFadeDuration, 0, ui::AnimationCurve::EaseInOut, [shown] { shown->setAlpha(0); },
        [shown, bar](bool) {
            if (shown->superview() == bar.lock()) shown->removeFromSuperview();
        });
}
