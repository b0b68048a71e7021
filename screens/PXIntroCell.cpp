/*
 * Builds a help page cell. The constructor sizes a white card from the device metrics and stacks
 * the picture, title and text down it, with the close button at its top right. create attaches the
 * card and routes the close button, through a weak reference, to close, which tells the delegate.
 * The page dots are made on the first page count and updated after that.
 */
#include "screens/PXIntroCell.h"

#include "screens/PXIntroControl.h"

#include "base/BundleImage.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>

PXIntroCell::Metrics PXIntroCell::metricsForScreen() {
    const ui::Screen& screen = ui::Screen::main();
    const gfx::Rect b = screen.bounds();
    // Checked in order, so a pad never takes a phone's sizes; e.g. a 320 × 568 phone counts as
    // small by its shorter side before the height test is reached.
    if (screen.userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad)
        return {100, 140, 24, 70, 32, 30, 25};
    if (std::min(b.width(), b.height()) < 321) return {30, 50, 12, 50, 26, 22, 17};
    if (b.height() < 569) return {36, 90, 16, 60, 28, 25, 20};
    return {45, 100, 16, 60, 28, 25, 20};
}

std::shared_ptr<PXIntroCell> PXIntroCell::create(const gfx::Rect& frame) {
    auto cell = std::make_shared<PXIntroCell>(frame);
    // Subviews can only be attached once the cell is owned.
    cell->contentView()->addSubview(cell->card_);
    // The button's action holds the cell weakly, since the cell owns the button through its card.
    const std::weak_ptr<PXIntroCell> weak = cell;
    cell->closeButton_->addTarget(
        "close:",
        [weak](ui::Control&, const ui::Event*) {
            if (auto c = weak.lock()) c->close();
        },
        ui::ControlEventTouchUpInside);
    return cell;
}

PXIntroCell::PXIntroCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {
    const Metrics m = metricsForScreen();
    card_ = ui::View::create(bounds().insetBy(m.horizontalInset, m.verticalInset));
    card_->setBackgroundColour(ui::Colour::white());
    card_->setCornerRadius(m.cornerRadius);
    const double w = card_->bounds().width(), h = card_->bounds().height();

    // Starting 40 points down and ending 180 short of the card's height, the picture leaves the
    // lower 140 points for the title and text.
    imageView_ = std::make_shared<ui::ImageView>(gfx::Rect{10, 40, w - 20, h - 180});
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    card_->addSubview(imageView_);

    titleLabel_ = std::make_shared<ui::Label>(
        gfx::Rect{20, imageView_->frame().maxY() + 10, w - 40, m.titleHeight});
    titleLabel_->setTextAlignment(gfx::TextAlignment::Left);
    titleLabel_->setTextColour(ui::Colour::grey(0.06));
    titleLabel_->setFont(gfx::Font::systemFont(m.titleFontSize));
    card_->addSubview(titleLabel_);

    introLabel_ =
        std::make_shared<ui::Label>(gfx::Rect{20, titleLabel_->frame().maxY(), w - 40, 80});
    introLabel_->setTextAlignment(gfx::TextAlignment::Left);
    introLabel_->setNumberOfLines(0);
    introLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    introLabel_->setTextColour(ui::Colour::grey(0.2));
    introLabel_->setFont(gfx::Font::systemFont(m.textFontSize));
    card_->addSubview(introLabel_);

    closeButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Flush with the card's top, 5 points in from its right edge.
    closeButton_->setFrame({w - m.closeSide - 5, 0, m.closeSide, m.closeSide});
    closeButton_->setImage(bundleImageNamed("help_close"), ui::ControlStateNormal);
    card_->addSubview(closeButton_);
}

void PXIntroCell::setTitle(std::optional<std::string> title) {
    // A missing title clears the label rather than keeping earlier text.
    titleLabel_->setText(title.value_or(""));
}

void PXIntroCell::setIntro(std::optional<std::string> intro) {
    introLabel_->setText(intro.value_or(""));
}

void PXIntroCell::setImage(gfx::ImagePtr image) { imageView_->setImage(std::move(image)); }

void PXIntroCell::setPageCount(int64_t count) {
    pageCount_ = count;
    if (!dots_) {
        // Made here because the count is not known at construction; placed just below the card
        // across the whole cell width.
        dots_ = std::make_shared<PXIntroControl>(
            gfx::Rect{0, card_->frame().maxY(), bounds().width(), 40}, count, 0);
        dots_->setBackgroundColour(ui::Colour::clear());
        dots_->setDotColor(ui::Colour::white());
        dots_->setSelectColor({0.5, 0.68, 0.9, 1});
        contentView()->addSubview(dots_);
    } else if (dots_->count() != count) {
        dots_->setCount(count);
    }
}

void PXIntroCell::setPageIndex(int64_t index) {
    pageIndex_ = index;
    // Before the first page count there are no dots, and only the stored index changes.
    if (dots_) dots_->setIndex(index);
}

void PXIntroCell::close() {
    if (auto d = delegate()) d->closeIntro();
}
