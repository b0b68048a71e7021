/*
 * Implements the panel. create covers the host view, and the constructor builds a dark rounded box
 * with an indicator and two labels. layoutSubviews sizes and centres that box around whichever of
 * these shows. show and hide fade alpha and set hiding_, which drops a leaving HUD from
 * allHUDsForView at once. A delayed hide is scheduled on the main run loop under the name "hide",
 * and show, hide and the destructor cancel it.
 */
#include "base/ProgressHUD.h"

#include "platform/sys/RunLoop.h"
#include "platform/ui/ActivityIndicator.h"

#include <algorithm>

namespace {

constexpr double kMargin = 20;
constexpr double kPadding = 4;
constexpr double kMinimumSide = 100;

} // namespace

std::shared_ptr<ProgressHUD> ProgressHUD::create(const ui::ViewPtr& onto) {
    // Without a host the HUD has an empty frame and is added nowhere. The flexible mask keeps it
    // covering the host as the host resizes.
    auto hud = std::make_shared<ProgressHUD>(onto ? onto->bounds() : gfx::Rect());
    hud->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    if (onto) onto->addSubview(hud);
    return hud;
}

ProgressHUD::ProgressHUD(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    // Starts transparent, so nothing shows until show raises alpha to 1.
    setAlpha(0);
    panel_ = ui::View::create();
    panel_->setBackgroundColour(ui::Colour(0, 0, 0, 0.8));
    panel_->setCornerRadius(10);
    panel_->setOpaque(false);
    addSubview(panel_);

    label_ = std::make_shared<ui::Label>();
    label_->setFont(gfx::Font::boldSystemFont(16));
    label_->setTextColour(ui::Colour::white());
    label_->setTextAlignment(gfx::TextAlignment::Center);
    label_->setOpaque(false);
    panel_->addSubview(label_);

    details_ = std::make_shared<ui::Label>();
    details_->setFont(gfx::Font::boldSystemFont(12));
    details_->setTextColour(ui::Colour::white());
    details_->setTextAlignment(gfx::TextAlignment::Center);
    details_->setNumberOfLines(0);
    details_->setOpaque(false);
    panel_->addSubview(details_);

    auto indicator =
        std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::WhiteLarge);
    indicator->startAnimating();
    indicator_ = indicator;
    panel_->addSubview(indicator_);
}

// Drops performs still scheduled for this HUD on the main run loop, such as a pending delayed
// hide.
ProgressHUD::~ProgressHUD() { sys::RunLoop::main().cancelPerforms(this); }

void ProgressHUD::setMode(Mode mode) {
    mode_ = mode;
    setNeedsLayout();
}

void ProgressHUD::setCustomView(ui::ViewPtr view) {
    // The old custom view leaves the panel before the new one joins it; layoutSubviews hides it
    // unless the mode is CustomView.
    if (customView_) customView_->removeFromSuperview();
    customView_ = std::move(view);
    if (customView_) panel_->addSubview(customView_);
    setNeedsLayout();
}

void ProgressHUD::setLabelText(std::string text) {
    label_->setText(std::move(text));
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelText(std::string text) {
    details_->setText(std::move(text));
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelFont(const gfx::Font& font) {
    details_->setFont(font);
    setNeedsLayout();
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const ui::ViewPtr& view, bool animated) {
    auto hud = create(view);
    hud->show(animated);
    return hud;
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::allHUDsForView(const ui::ViewPtr& view) {
    std::vector<std::shared_ptr<ProgressHUD>> huds;
    if (!view) return huds;
    // Only direct subviews count, and a HUD already hiding is left out even while it still fades.
    for (const auto& child : view->subviews())
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(child); hud && !hud->hiding_)
            huds.push_back(hud);
    return huds;
}

bool ProgressHUD::hideHUDForView(const ui::ViewPtr& view, bool animated) {
    auto huds = allHUDsForView(view);
    if (huds.empty()) return false;
    // The last entry is the latest in the view's subview order.
    huds.back()->hide(animated);
    return true;
}

size_t ProgressHUD::hideAllHUDsForView(const ui::ViewPtr& view, bool animated) {
    auto huds = allHUDsForView(view);
    for (const auto& hud : huds)
        hud->hide(animated);
    return huds.size();
}

void ProgressHUD::show(bool animated) {
    // Showing cancels a pending hideAfterDelay, so the panel stays until it is hidden again.
    sys::RunLoop::main().cancelPerform(this, "hide");
    hiding_ = false;
    // Over whatever the view gained since the panel was made, and over what
    // it gains while the panel shows (a tip, a panel opened meanwhile).
    setStaysInFront(true);
    // Laid out before the fade, so it appears at its final size.
    layoutIfNeeded();
    if (!animated) {
        setAlpha(1);
        return;
    }
    ui::View::animate(kFadeDuration, 0, ui::AnimationCurve::EaseInOut, [this] { setAlpha(1); });
}

void ProgressHUD::hide(bool animated) {
    // A scheduled delayed hide is cancelled so it cannot run a second time.
    sys::RunLoop::main().cancelPerform(this, "hide");
    hiding_ = true;
    // On its way out: what comes next goes on top as usual.
    setStaysInFront(false);
    if (!animated) {
        removeFromSuperview();
        return;
    }
    // The completion holds the HUD weakly, so a HUD released during the fade is not touched.
    std::weak_ptr<ui::View> weak = weak_from_this();
    ui::View::animate(
        kFadeDuration, 0, ui::AnimationCurve::EaseInOut, [this] { setAlpha(0); },
        [weak](bool) {
            if (auto self = weak.lock()) self->removeFromSuperview();
        });
}

void ProgressHUD::hideAfterDelay(bool animated, double delay) {
    std::weak_ptr<ui::View> weak = weak_from_this();
    // Registered under this object and the name "hide", which show, hide and the destructor
    // cancel.
    sys::RunLoop::main().performAfterDelay(this, "hide", delay, [weak, animated] {
        if (auto self = std::static_pointer_cast<ProgressHUD>(weak.lock())) self->hide(animated);
    });
}

void ProgressHUD::layoutSubviews() {
    ui::View* top = nullptr;
    switch (mode_) {
    case Mode::Indeterminate:
        top = indicator_.get();
        break;
    case Mode::CustomView:
        top = customView_.get();
        break;
    case Mode::Text:
        break;
    }
    indicator_->setHidden(mode_ != Mode::Indeterminate);
    if (customView_) customView_->setHidden(mode_ != Mode::CustomView);

    // Labels get the bounds less two margins on each side: 320 wide gives 240.
    const double maxWidth = std::max(0.0, bounds().size.width - 4 * kMargin);
    const gfx::Size topSize = top ? top->bounds().size : gfx::Size();
    const gfx::Size labelSize =
        label_->text().empty() ? gfx::Size() : label_->sizeThatFits({maxWidth, 0});
    const gfx::Size detailsSize =
        details_->text().empty() ? gfx::Size() : details_->sizeThatFits({maxWidth, 0});
    const double labelWidth = std::min(labelSize.width, maxWidth);
    const double detailsWidth = std::min(detailsSize.width, maxWidth);

    double width = std::max({topSize.width, labelWidth, detailsWidth}) + 2 * kMargin;
    double height = topSize.height + labelSize.height + detailsSize.height + 2 * kMargin;
    // Padding goes between top view and label only when both exist, and above the details whenever
    // they have text.
    if (labelSize.height > 0 && top) height += kPadding;
    if (detailsSize.height > 0) height += kPadding;
    // A 40 × 40 indicator and an 80 × 20 label give 120 wide and 40 + 20 + 40 + 4 = 104 tall. A
    // text-only 60 × 20 label is raised to the 100 × 100 minimum.
    width = std::max(width, kMinimumSide);
    height = std::max(height, kMinimumSide);

    const gfx::Rect box{(bounds().size.width - width) / 2, (bounds().size.height - height) / 2,
                        width, height};
    panel_->setFrame(box);
    // The content is centred vertically in the box: 104 tall with 64 of content starts y at 20,
    // and a box raised to the minimum splits the extra space above and below.
    double y = (height - (topSize.height + labelSize.height + detailsSize.height +
                          ((labelSize.height > 0 && top) ? kPadding : 0) +
                          (detailsSize.height > 0 ? kPadding : 0))) /
               2;
    if (top) {
        top->setFrame({(width - topSize.width) / 2, y, topSize.width, topSize.height});
        y += topSize.height + ((labelSize.height > 0) ? kPadding : 0);
    }
    label_->setFrame({(width - labelWidth) / 2, y, labelWidth, labelSize.height});
    y += labelSize.height + (detailsSize.height > 0 ? kPadding : 0);
    // Empty details still get a frame, of zero height.
    details_->setFrame({(width - detailsWidth) / 2, y, detailsWidth, detailsSize.height});
}
