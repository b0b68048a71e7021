/*
 * Builds a tip card whose views are placed as fractions of the frame given at construction, so a
 * card made with an empty frame has zero-sized views. The constructor sizes and styles the views.
 * create adds them to the content view and draws the rounded border. The setters change only text
 * or the picture.
 */
#include "legacy/PXHelpingTipCell.h"

#include "platform/sys/Localized.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

PXHelpingTipCell::PXHelpingTipCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {
    const gfx::Size size = frame.size;
    // The frame is split into vertical bands: title 0–10% of H, picture 10–60%, introduction
    // 60–90% and Details 90–100%. The picture and introduction are 84% of W and centred, so for W
    // 300 they start at x 24.
    const double W = size.width, H = size.height;
    titleLabel_ = std::make_shared<ui::Label>(gfx::Rect{0, 0, W, 0.1 * H});
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setFont(gfx::Font::boldSystemFont(20));
    titleLabel_->setTextColour(ui::Colour::black());

    imageView_ =
        std::make_shared<ui::ImageView>(gfx::Rect{(W - 0.84 * W) / 2, 0.1 * H, 0.84 * W, 0.5 * H});
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Aspect-fill with clipping crops the picture to its band instead of letting it spill over the
    // text.
    imageView_->setClipsToBounds(true);

    introLabel_ = std::make_shared<ui::Label>(
        gfx::Rect{imageView_->frame().minX(), 0.6 * H, 0.84 * W, 0.3 * H});
    introLabel_->setTextAlignment(gfx::TextAlignment::Left);
    introLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    introLabel_->setNumberOfLines(0);
    introLabel_->setFont(gfx::Font::systemFont(16));
    introLabel_->setTextColour(ui::Colour::grey(0.1));

    detailLabel_ = std::make_shared<ui::Label>(gfx::Rect{(W - 80) / 2, 0.9 * H, 80, 0.1 * H});
    detailLabel_->setTextAlignment(gfx::TextAlignment::Center);
    detailLabel_->setFont(gfx::Font::systemFont(18));
    detailLabel_->setTextColour(ui::Colour::grey(0.4));
    // The Details text is set once here, and no setter changes it.
    detailLabel_->setText(sys::localized("Details", "helping"));
}

std::shared_ptr<PXHelpingTipCell> PXHelpingTipCell::create(const gfx::Rect& frame) {
    auto cell = std::make_shared<PXHelpingTipCell>(frame);
    const ui::ViewPtr& content = cell->contentView();
    content->setBorderWidth(2);
    content->setBorderColour(ui::Colour::grey(0.5));
    content->setCornerRadius(12);
    for (const ui::ViewPtr& view : std::initializer_list<ui::ViewPtr>{
             cell->titleLabel_, cell->imageView_, cell->introLabel_, cell->detailLabel_})
        content->addSubview(view);
    return cell;
}

void PXHelpingTipCell::setTitle(const std::string& title) { titleLabel_->setText(title); }

void PXHelpingTipCell::setImage(gfx::ImagePtr image) { imageView_->setImage(std::move(image)); }

void PXHelpingTipCell::setIntro(const std::string& intro) { introLabel_->setText(intro); }
