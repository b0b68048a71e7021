/*
 * Lays out an alert card with the title and message stacked at the top and the buttons below. The
 * buttons sit side by side when there are exactly two short titles; otherwise each gets its own
 * row, with cancel last. setContent replaces the buttons, and fitContent sizes the bounds from
 * textHeight plus the button rows. layoutSubviews repeats those measurements to place each view.
 * Taps reach buttonTapped with the button's index in the given looks, whatever its place on
 * screen. makeAlertBackdrop builds the dimmed full-size view placed behind a box or sheet.
 */
#include "platform/ui/AlertBox.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kPadding = 16;
constexpr Colour kTint{0, 0.478, 1, 1};
constexpr Colour kDestructive{1, 0.23, 0.19, 1};
} // namespace

AlertBox::AlertBox() {
    setBackgroundColour(Colour::grey(0.97));
    setCornerRadius(13);
    setClipsToBounds(true);
    title_ = std::make_shared<Label>();
    title_->setFont(gfx::Font::boldSystemFont(17));
    title_->setTextAlignment(gfx::TextAlignment::Center);
    title_->setNumberOfLines(0);
    message_ = std::make_shared<Label>();
    message_->setFont(gfx::Font::systemFont(13));
    message_->setTextAlignment(gfx::TextAlignment::Center);
    message_->setNumberOfLines(0);
}

void AlertBox::setContent(const std::string& title, const std::string& message,
                          std::vector<AlertButtonLook> looks, std::optional<size_t> cancelIndex) {
    title_->setText(title);
    message_->setText(message);
    // The labels are added only once; later calls just change their text.
    if (!title_->superview()) addSubview(title_);
    if (!message_->superview()) addSubview(message_);
    for (const auto& b : buttons_)
        b->removeFromSuperview();
    buttons_.clear();
    cancel_ = cancelIndex;
    for (size_t i = 0; i < looks.size(); ++i) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setTitle(looks[i].title, ControlStateNormal);
        const Colour colour = looks[i].destructive ? kDestructive : kTint;
        button->setTitleColour(colour, ControlStateNormal);
        button->setTitleColour(Colour{colour.red, colour.green, colour.blue, 0.4},
                               ControlStateHighlighted);
        button->titleLabel()->setFont(looks[i].bold ? gfx::Font::boldSystemFont(17)
                                                    : gfx::Font::systemFont(17));
        button->setBorderWidth(0.5);
        button->setBorderColour(Colour::grey(0.8));
        button->addTarget(
            "alertButton",
            [this, i](Control&, const Event*) {
                // buttonTapped is read at tap time, so it may be set after setContent. It receives
                // the index into looks, not the display position.
                if (auto handler = buttonTapped) handler(i);
            },
            ControlEventTouchUpInside);
        buttons_.push_back(button);
        addSubview(button);
    }
    setNeedsLayout();
}

std::vector<size_t> AlertBox::displayOrder() {
    std::vector<size_t> order;
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (i != cancel_) order.push_back(i);
    // A cancel index past the end is ignored rather than listed.
    if (cancel_ && *cancel_ < buttons_.size()) {
        // Side by side, cancel takes the left place; stacked, it takes the bottom row.
        if (buttonsSideBySide())
            order.insert(order.begin(), *cancel_);
        else
            order.push_back(*cancel_);
    }
    return order;
}

bool AlertBox::buttonsSideBySide() {
    if (buttons_.size() != 2) return false;
    // A title wider than half the box would be cut short: the two stack.
    constexpr double kTitleMargin = 8;
    for (const auto& button : buttons_) {
        // Each title's natural width is checked against half the box minus 16 points of margin;
        // one that is too wide makes both buttons stack.
        if (button->titleLabel()->sizeThatFits({0, 0}).width > kWidth / 2 - 2 * kTitleMargin)
            return false;
    }
    return true;
}

double AlertBox::textHeight() const {
    const double inner = kWidth - 2 * kPadding;
    double h = kPadding;
    // The 4 points after the title are the same gap layoutSubviews leaves before the message.
    if (!title_->text().empty()) h += std::ceil(title_->sizeThatFits({inner, 0}).height) + 4;
    if (!message_->text().empty()) h += std::ceil(message_->sizeThatFits({inner, 0}).height);
    return h + kPadding;
}

gfx::Size AlertBox::fitContent() {
    // Side by side, the two buttons share one row, so the box is a single button height taller
    // than its text.
    const size_t rows = buttonsSideBySide() ? 1 : buttons_.size();
    const gfx::Size size{kWidth, textHeight() + rows * kButtonHeight};
    setBounds({{0, 0}, size});
    return size;
}

void AlertBox::layoutSubviews() {
    const double inner = kWidth - 2 * kPadding;
    double y = kPadding;
    if (!title_->text().empty()) {
        const double h = std::ceil(title_->sizeThatFits({inner, 0}).height);
        title_->setFrame({kPadding, y, inner, h});
        y += h + 4;
    }
    const double mh =
        message_->text().empty() ? 0 : std::ceil(message_->sizeThatFits({inner, 0}).height);
    message_->setFrame({kPadding, y, inner, mh});
    // The buttons start at textHeight, matching fitContent, whatever height the message label was
    // given.
    y = textHeight();
    const std::vector<size_t> order = displayOrder();
    if (buttonsSideBySide()) {
        buttons_[order[0]]->setFrame({0, y, kWidth / 2, kButtonHeight});
        buttons_[order[1]]->setFrame({kWidth / 2, y, kWidth / 2, kButtonHeight});
        return;
    }
    for (size_t i : order) {
        buttons_[i]->setFrame({0, y, kWidth, kButtonHeight});
        y += kButtonHeight;
    }
}

ViewPtr makeAlertBackdrop(const gfx::Rect& frame) {
    auto backdrop = View::create(frame);
    backdrop->setOpaque(false);
    // The backdrop is 40% black and resizes with its superview.
    backdrop->setBackgroundColour(Colour{0, 0, 0, 0.4});
    backdrop->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    return backdrop;
}

} // namespace ui
