/*
 * Draws the strip at the top of a navigation controller and lays out its parts for one
 * NavigationItem at a time. showItem stores the item, the fallback title and the back title, then
 * rebuild detaches the previous subviews. It adds the prompt label, the title label or the item's
 * title view, the back button and the item's bar-button views. layoutSubviews places them, and
 * drawRect paints the background and a bottom hairline. The labels and back button are made once
 * and reused, so layout judges whether they are shown by checking that their superview is this
 * bar.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/gfx/Context.h"
#include "platform/sys/Localized.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Inset of the outermost views from the bar's sides.
constexpr double kEdge = 8;
// Space between neighbouring buttons.
constexpr double kGap = 4;
constexpr Colour kTint{0, 0.478, 1, 1};
} // namespace

NavigationBar::NavigationBar(const gfx::Rect& frame) : View(frame) {
    // Not opaque, since drawRect may fill with a colour that is partly transparent.
    setOpaque(false);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(gfx::Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    // A title wider than the room the bar's buttons leave is drawn smaller
    // rather than cut.
    titleLabel_->setAdjustsFontSizeToFitWidth(true);
    // The title may shrink to half of its 17-point size, 8.5 points.
    titleLabel_->setMinimumScaleFactor(0.5);
}

void NavigationBar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    setNeedsDisplay();
}

void NavigationBar::setBarTintColour(std::optional<Colour> colour) {
    tint_ = colour;
    setNeedsDisplay();
}

void NavigationBar::showItem(NavigationItem* item, const std::string& fallbackTitle,
                             std::optional<std::string> backTitle) {
    item_ = item;
    fallbackTitle_ = fallbackTitle;
    backTitle_ = std::move(backTitle);
    rebuild();
}

void NavigationBar::rebuild() {
    for (const ViewPtr& v : itemViews_)
        if (v->superview().get() == this) v->removeFromSuperview();
    itemViews_.clear();
    titleLabel_->removeFromSuperview();
    if (promptLabel_) promptLabel_->removeFromSuperview();
    if (backButton_) backButton_->removeFromSuperview();
    // With no item, only the background remains.
    if (!item_) return;

    if (item_->prompt()) {
        if (!promptLabel_) {
            promptLabel_ = std::make_shared<Label>();
            promptLabel_->setFont(gfx::Font::systemFont(13));
            promptLabel_->setTextAlignment(gfx::TextAlignment::Center);
            promptLabel_->setTextColour(Colour::grey(0.35));
        }
        promptLabel_->setText(*item_->prompt());
        addSubview(promptLabel_);
    }

    if (const ViewPtr& titleView = item_->titleView()) {
        // A title view takes the title label's place and joins itemViews_, so the next rebuild
        // removes it.
        itemViews_.push_back(titleView);
    } else {
        titleLabel_->setText(item_->title().value_or(fallbackTitle_));
        addSubview(titleLabel_);
    }
    // The back button appears only when a back title was given, the item has no left buttons and
    // it does not hide the back button.
    const bool showBack =
        backTitle_ && item_->leftBarButtonItems().empty() && !item_->hidesBackButton();
    if (showBack) {
        if (!backButton_) {
            backButton_ = Button::buttonWithType(ButtonType::Custom);
            backButton_->setTitleColour(kTint, ControlStateNormal);
            backButton_->setTitleColour(Colour{kTint.red, kTint.green, kTint.blue, 0.3},
                                        ControlStateHighlighted);
            backButton_->addTarget(
                "back",
                [this](Control&, const Event*) {
                    // backAction is read at tap time, so it can be set or replaced after the
                    // button is built.
                    if (auto action = backAction) action();
                },
                ControlEventTouchUpInside);
        }
        // An empty back title shows the localized "Back". Either way, a single left angle quote
        // goes in front.
        const std::string title = backTitle_->empty() ? sys::localized("Back") : *backTitle_;
        backButton_->setTitle("\u2039 " + title, ControlStateNormal);
        addSubview(backButton_);
    }
    // Left items are added before right ones; items without a view are skipped.
    for (const auto& items : {item_->leftBarButtonItems(), item_->rightBarButtonItems()})
        for (const BarButtonItem::Ptr& bi : items)
            if (ViewPtr v = bi->view()) itemViews_.push_back(v);
    for (const ViewPtr& v : itemViews_)
        addSubview(v);
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    const double w = bounds().width();
    double h = bounds().height();
    // With a prompt, the prompt takes the strip above the last kHeight
    // points, where the title and buttons go.
    double top = 0;
    if (promptLabel_ && promptLabel_->superview().get() == this) {
        // With bounds 74 high, top is 30: the prompt gets y 0 to 30, and the title and buttons get
        // 30 to 74. A bar no taller than 44 gives the prompt zero height.
        top = std::max(0.0, h - kHeight);
        promptLabel_->setFrame({kEdge, std::max(0.0, top - kPromptHeight), w - 2 * kEdge,
                                std::min(top, kPromptHeight)});
        h = std::min(h, kHeight);
    }
    double left = kEdge;
    double right = w - kEdge;
    if (backButton_ && backButton_->superview().get() == this) {
        const double bw =
            std::min(w / 3, std::ceil(backButton_->titleLabel()->sizeThatFits({0, 0}).width) + 16);
        backButton_->setFrame({left, top, bw, h});
        left += bw + kGap;
    }
    // Custom views keep their height (up to the bar's), centred.
    auto place = [h, top](const BarButtonItem::Ptr& bi, double x, double iw) {
        ViewPtr v = bi->view();
        if (!v) return;
        double vh = h;
        // A custom view with a positive height keeps it, capped at h, and is centred vertically;
        // other item views fill the bar's height.
        if (bi->customView() && v->frame().height() > 0) vh = std::min(h, v->frame().height());
        v->setFrame({x, top + (h - vh) / 2, iw, vh});
    };
    if (item_) {
        for (const BarButtonItem::Ptr& bi : item_->leftBarButtonItems()) {
            const double iw = bi->preferredWidth();
            place(bi, left, iw);
            left += iw + kGap;
        }
        // Right items are placed from the right edge inward, so the first item in the list is
        // outermost.
        for (const BarButtonItem::Ptr& bi : item_->rightBarButtonItems()) {
            const double iw = bi->preferredWidth();
            right -= iw;
            place(bi, right, iw);
            right -= kGap;
        }
    }
    // The title is centred on the bar as far as the side buttons allow; a
    // title too long for that takes all the room between them, and only
    // then shrinks.
    const double side = std::max(left, w - right);
    gfx::Rect titleRect{side, top, std::max(0.0, w - 2 * side), h};
    if (titleLabel_->sizeThatFits({}).width > titleRect.width())
        titleRect = {left, top, std::max(0.0, right - left), h};
    if (item_ && item_->titleView()) {
        const ViewPtr& tv = item_->titleView();
        // A title view keeps its own size and is centred on the title rectangle, not stretched to
        // it.
        const gfx::Size size = tv->bounds().size;
        tv->setFrame({titleRect.midX() - size.width / 2, top + (h - size.height) / 2, size.width,
                      size.height});
    } else {
        titleLabel_->setFrame(titleRect);
    }
}

void NavigationBar::drawRect(gfx::Context& context, const gfx::Rect&) {
    // Without a tint the bar is 97% grey; when translucent, its alpha is multiplied by 0.92.
    Colour fill = tint_.value_or(Colour::grey(0.97));
    if (translucent_) fill.alpha *= 0.92;
    context.setFillColor(fill);
    context.fillRect(bounds());
    context.setFillColor(Colour::grey(0.7));
    // A half-point grey line along the bottom edge separates the bar from the content.
    context.fillRect({0, bounds().height() - 0.5, bounds().width(), 0.5});
}

} // namespace ui
