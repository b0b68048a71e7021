/*
 * Builds a share panel row. The constructor sizes every subview from the frame, create attaches
 * them to the content view, and the setters keep the stored image and title in step with what is
 * shown.
 */
#include "screens/PXShareCell.h"

#include "base/BundleImage.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kCheckSide = 50;
constexpr double kTitleHeight = 40;

} // namespace

std::shared_ptr<PXShareCell> PXShareCell::create(const gfx::Rect& frame) {
    auto cell = std::make_shared<PXShareCell>(frame);
    // Subviews can only be attached once the cell is owned.
    const auto& content = cell->contentView();
    content->addSubview(cell->imageView_);
    content->addSubview(cell->titleLabel_);
    content->addSubview(cell->selectIconView_);
    content->addSubview(cell->lineView_);
    return cell;
}

PXShareCell::PXShareCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {
    const double w = frame.width();
    const double h = frame.height();
    // The preview is a square 0.7 of the row height, 10 from the left and centred vertically. The
    // title runs from 10 past it to the right edge: a 60-high row puts the preview at 10–52 and
    // the title at 62.
    imageView_ = std::make_shared<ui::ImageView>(gfx::Rect{10, 0.15 * h, 0.7 * h, 0.7 * h});
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    const double titleX = imageView_->frame().maxX() + 10;
    titleLabel_ = std::make_shared<ui::Label>(
        gfx::Rect{titleX, (h - kTitleHeight) / 2, w - titleX, kTitleHeight});
    titleLabel_->setFont(gfx::Font::systemFont(12));
    // The check square sits 55 in from the right edge, centred vertically, and stays hidden until
    // the row is selected.
    selectIconView_ = std::make_shared<ui::ImageView>(
        gfx::Rect{w - 55, (h - kCheckSide) / 2, kCheckSide, kCheckSide});
    selectIconView_->setHidden(true);
    // A one-high grey rule along the bottom divides the rows.
    lineView_ = ui::View::create({0, h - 1, w, 1});
    lineView_->setBackgroundColour(ui::Colour::grey(0.6));
}

void PXShareCell::setImage(gfx::ImagePtr image) {
    image_ = std::move(image);
    imageView_->setImage(image_);
}

void PXShareCell::setTitle(std::string title) {
    title_ = std::move(title);
    titleLabel_->setText(title_);
}

void PXShareCell::setSelected(bool selected) {
    ui::CollectionViewCell::setSelected(selected);
    // The check image is set only when the row is selected; deselecting just hides it.
    if (selected) selectIconView_->setImage(bundleImageNamed(kCheckImageName));
    selectIconView_->setHidden(!selected);
}
