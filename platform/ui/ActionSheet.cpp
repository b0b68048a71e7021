/*
 * Implements the action sheet: the constructor fixes each button's index from its title, and
 * showFromRect picks a popover on a tablet or a private window with a dimmed backdrop on a phone.
 * From showing until finish, keepAlive_ holds a strong reference to the sheet itself. A button tap
 * goes through tapped to the delegate's clicked call, then dismissWithClickedButtonIndex, then
 * finish. finish tears down the window or popover and then reports didDismiss. In a popover,
 * finish is reached through SheetContent's disappearance callback, and shown_ with dismissing_
 * (read through isVisible) turns away calls that arrive after dismissal has begun.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/sys/Log.h"
#include "platform/ui/AlertBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr Colour kTint{0, 0.478, 1, 1};
constexpr Colour kDestructive{1, 0.23, 0.19, 1};
constexpr double kTitleHeight = 36;
// The cancel row sits a wider gap below the rows above it; the other rows are separated by a
// hairline of kSeparator.
constexpr double kCancelGap = 8;
constexpr double kSeparator = 0.5;

// The popover's content: the sheet itself, which hears when it has gone.
class SheetContent : public ViewController {
public:
    explicit SheetContent(std::function<void()> gone) : gone_(std::move(gone)) {}
    // This runs however the popover closed, by a button or by a tap outside, so the sheet finishes
    // in both cases.
    void viewDidDisappear(bool) override {
        if (gone_) gone_();
    }

private:
    std::function<void()> gone_;
};

} // namespace

ActionSheet::ActionSheet(std::optional<std::string> title,
                         std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), delegate_(std::move(delegate)) {
    setOpaque(false);
    // Without a destructive or cancel title, destructive_ or cancel_ stays -1, which matches no
    // button index in build or firstOtherButtonIndex.
    if (destructiveButtonTitle)
        destructive_ = addButtonWithTitle(std::move(*destructiveButtonTitle));
    for (std::string& other : otherButtonTitles)
        addButtonWithTitle(std::move(other));
    if (cancelButtonTitle) cancel_ = addButtonWithTitle(std::move(*cancelButtonTitle));
}

std::shared_ptr<ActionSheet> ActionSheet::create(std::optional<std::string> title,
                                                 std::weak_ptr<ActionSheetDelegate> delegate,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 std::optional<std::string> destructiveTitle,
                                                 std::vector<std::string> otherButtonTitles) {
    return std::make_shared<ActionSheet>(std::move(title), std::move(delegate),
                                         std::move(cancelButtonTitle), std::move(destructiveTitle),
                                         std::move(otherButtonTitles));
}

int64_t ActionSheet::addButtonWithTitle(std::string title) {
    titles_.push_back(std::move(title));
    // The new title's index is the last one: after three titles the fourth gets 3. On-screen
    // buttons are only rebuilt by build on the next show.
    return numberOfButtons() - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int64_t index) const {
    // An out-of-range index yields an empty string rather than failing.
    if (index < 0 || index >= numberOfButtons()) return {};
    return titles_[size_t(index)];
}

int64_t ActionSheet::firstOtherButtonIndex() const {
    // This returns the first index that is neither cancel nor destructive. With destructive 0,
    // others 1 and 2, and cancel 3, it returns 1. It returns -1 when every button is cancel or
    // destructive.
    for (int64_t i = 0; i < numberOfButtons(); ++i)
        if (i != cancel_ && i != destructive_) return i;
    return -1;
}

// Each show rebuilds the label and buttons from titles_, removing the previous ones. The style
// only darkens a phone sheet; a popover is always white.
void ActionSheet::build(bool inPopover) {
    inPopover_ = inPopover;
    for (const auto& b : buttons_)
        b->removeFromSuperview();
    buttons_.clear();
    if (titleLabel_) titleLabel_->removeFromSuperview();
    titleLabel_.reset();
    const bool dark = !inPopover && style_ == ActionSheetStyle::BlackTranslucent;
    setBackgroundColour(inPopover ? Colour::white()
                        : dark    ? Colour{0, 0, 0, 0.75}
                                  : Colour::grey(0.9, 0.97));
    if (title_) {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setText(*title_);
        titleLabel_->setFont(gfx::Font::systemFont(13));
        titleLabel_->setTextColour(dark ? Colour::grey(0.8) : Colour::grey(0.45));
        titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
        addSubview(titleLabel_);
    }
    for (int64_t i = 0; i < numberOfButtons(); ++i) {
        // A popover gets no cancel button; the tap outside handled in
        // popoverControllerShouldDismissPopover chooses it instead.
        if (inPopover && i == cancel_) continue;
        auto button = Button::buttonWithType(ButtonType::Custom);
        // The tag carries the button's index, which contentHeight, layoutSubviews and the
        // partition below use to find the cancel row.
        button->setTag(i);
        button->setTitle(titles_[size_t(i)], ControlStateNormal);
        const Colour colour = i == destructive_ ? kDestructive : dark ? Colour::white() : kTint;
        button->setTitleColour(colour, ControlStateNormal);
        button->setTitleColour(Colour{colour.red, colour.green, colour.blue, 0.4},
                               ControlStateHighlighted);
        button->titleLabel()->setFont(i == cancel_ ? gfx::Font::boldSystemFont(19)
                                                   : gfx::Font::systemFont(19));
        button->setBackgroundColour(inPopover ? Colour::white()
                                    : dark    ? Colour{0.15, 0.15, 0.15, 0.9}
                                              : Colour::white());
        // The action captures the sheet weakly, so the button's stored action does not keep the
        // sheet alive.
        std::weak_ptr<View> weak = weak_from_this();
        button->addTarget(
            "actionSheetButton",
            [weak, i](Control&, const Event*) {
                if (auto sheet = std::static_pointer_cast<ActionSheet>(weak.lock()))
                    sheet->tapped(i);
            },
            ControlEventTouchUpInside);
        buttons_.push_back(button);
        addSubview(button);
    }
    // The cancel button comes last, apart from the others.
    std::stable_partition(buttons_.begin(), buttons_.end(),
                          [this](const auto& b) { return b->tag() != cancel_; });
    // Layout is deferred to layoutSubviews, which places the rows in buttons_ order.
    setNeedsLayout();
}

double ActionSheet::contentHeight() const {
    // The height sums the title and each row with its gap above. For a title, two other rows and
    // cancel: 36 + 2 * (44 + 0.5) + (44 + 8) = 177.
    double h = titleLabel_ ? kTitleHeight : 0;
    for (const auto& b : buttons_)
        h += kRowHeight + (b->tag() == cancel_ ? kCancelGap : kSeparator);
    return h;
}

// This uses the same gaps as contentHeight, so the rows fill exactly the height the sheet was
// given.
void ActionSheet::layoutSubviews() {
    const double w = bounds().width();
    double y = 0;
    if (titleLabel_) {
        titleLabel_->setFrame({10, 0, w - 20, kTitleHeight});
        y = kTitleHeight;
    }
    for (const auto& b : buttons_) {
        y += b->tag() == cancel_ ? kCancelGap : kSeparator;
        b->setFrame({0, y, w, kRowHeight});
        y += kRowHeight;
    }
}

void ActionSheet::showInView(const ViewPtr& view) {
    if (!view) return;
    // The rectangle is zero-sized and centred in the view, so a popover points at the view's
    // middle.
    showFromRect({view->bounds().center(), {0, 0}}, view, true);
}

void ActionSheet::showFromRect(const gfx::Rect& rect, const ViewPtr& view, bool animated) {
    // A second show while shown is only logged.
    if (shown_) {
        sys::log("The action sheet is already shown");
        return;
    }
    // keepAlive_ holds the sheet until finish, so the caller may drop its own pointer once the
    // sheet is shown.
    keepAlive_ = std::static_pointer_cast<ActionSheet>(shared_from_this());
    // The index defaults to cancel, so a popover that closes without a chosen button reports the
    // cancel index.
    leavingIndex_ = cancel_;
    if (Screen::main().userInterfaceIdiom() == UserInterfaceIdiom::Pad) {
        build(true);
        std::weak_ptr<View> weak = weak_from_this();
        auto content = std::make_shared<SheetContent>([weak] {
            if (auto sheet = std::static_pointer_cast<ActionSheet>(weak.lock()))
                sheet->finish(sheet->leavingIndex_);
        });
        content->setView(shared_from_this());
        content->setPreferredContentSize({kPopoverWidth, contentHeight()});
        popover_ = PopoverController::create(content);
        popover_->setDelegate(std::static_pointer_cast<ActionSheet>(shared_from_this()));
        // shown_ is set before presenting. If the popover did not become visible, it is rolled
        // back and keepAlive_ is released so the sheet can go.
        shown_ = true;
        popover_->presentPopoverFromRect(rect, view, PopoverArrowDirectionAny, animated);
        if (!popover_->isPopoverVisible()) {
            shown_ = false;
            popover_.reset();
            keepAlive_.reset();
        }
        return;
    }
    build(false);
    // The previous key window is remembered so finish can make it key again.
    previousKey_ = Application::shared().keyWindow();
    window_ = Window::create();
    window_->setWindowLevel(WindowLevelStatusBar);
    window_->setOpaque(false);
    auto backdrop = makeAlertBackdrop(window_->bounds());
    window_->addSubview(backdrop);
    const gfx::Rect area = window_->bounds();
    // The bottom safe-area inset is added to the height so the last row stays above it.
    const double h = contentHeight() + Screen::main().safeAreaInsets().bottom;
    // The sheet starts just below the window's bottom edge (y equals the window height) and is
    // raised to the frame in raised.
    setFrame({0, area.height(), area.width(), h});
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
    // The sheet becomes the backdrop's subview, which dismissWithClickedButtonIndex later finds
    // through superview() to fade it.
    backdrop->addSubview(shared_from_this());
    shown_ = true;
    window_->makeKeyAndVisible();
    window_->layoutIfNeeded();
    const gfx::Rect raised{0, area.height() - h, area.width(), h};
    if (!animated) {
        setFrame(raised);
        return;
    }
    // The backdrop is made transparent outside any animation, then fades in as the sheet rises.
    View::performWithoutAnimation([&] { backdrop->setAlpha(0); });
    View::animate(kRiseDuration, 0, AnimationCurve::EaseOut, [this, raised, backdrop] {
        setFrame(raised);
        backdrop->setAlpha(1);
    });
}

void ActionSheet::tapped(int64_t index) {
    // Once dismissal has begun, further taps are ignored, so a double tap reports only one choice.
    if (!isVisible()) return;
    // This local copy keeps the sheet alive if the delegate's call leads to finish, which resets
    // keepAlive_.
    auto self = keepAlive_;
    if (auto d = delegate()) d->actionSheetClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

// Returning true lets the popover close; the content's disappearance then calls finish with
// leavingIndex_, which is cancel.
bool ActionSheet::popoverControllerShouldDismissPopover(PopoverController&) {
    // A tap outside chooses the cancel button.
    if (!isVisible()) return false;
    auto self = keepAlive_;
    if (auto d = delegate()) d->actionSheetClickedButtonAtIndex(*this, cancel_);
    leavingIndex_ = cancel_;
    dismissing_ = true;
    return true;
}

void ActionSheet::dismissWithClickedButtonIndex(int64_t index, bool animated) {
    if (!isVisible()) return;
    // Setting dismissing_ makes isVisible false at once, which blocks further taps and a second
    // dismissal.
    dismissing_ = true;
    leavingIndex_ = index;
    if (inPopover_) {
        // The content's disappearance finishes the sheet.
        popover_->dismissPopoverAnimated(animated);
        return;
    }
    std::shared_ptr<ActionSheet> self = keepAlive_;
    // The window stops taking touches during the slide down.
    window_->setUserInteractionEnabled(false);
    if (!animated) {
        finish(index);
        return;
    }
    const gfx::Rect area = window_->bounds();
    ViewPtr backdrop = superview();
    View::animate(
        kRiseDuration, 0, AnimationCurve::EaseIn,
        [self, area, backdrop] {
            // The sheet slides back below the bottom edge at its own height while the backdrop
            // fades out.
            self->setFrame({0, area.height(), area.width(), self->bounds().height()});
            if (backdrop) backdrop->setAlpha(0);
        },
        [self, index](bool) { self->finish(index); });
}

void ActionSheet::finish(int64_t index) {
    // The guard on shown_ lets finish run only once per show, whichever path reaches it first.
    if (!shown_) return;
    std::shared_ptr<ActionSheet> self = keepAlive_;
    shown_ = false;
    dismissing_ = false;
    if (window_) {
        // window_ is moved out so the member is already empty while the window is removed and
        // hidden.
        std::shared_ptr<Window> window = std::move(window_);
        removeFromSuperview();
        Application::shared().removeWindow(*window);
        window->setHidden(true);
        if (auto previous = previousKey_.lock()) previous->makeKeyWindow();
    }
    popover_.reset();
    // The delegate hears of the dismissal after teardown; the local self keeps the sheet alive
    // through the call, even though keepAlive_ is reset afterwards.
    if (auto d = delegate()) d->actionSheetDidDismissWithButtonIndex(*this, index);
    keepAlive_.reset();
}

} // namespace ui
