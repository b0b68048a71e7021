/*
 * Builds one selection row on top of PXActiveCell. create attaches the shared views and makes
 * three buttons bound weakly to the cell. It gives them a backing, adds them to the box and lays
 * everything out with the frame height. It then adopts the last opened painting size as the box's
 * aspect. The tag chooses between a normal row and the add row. The tag is also the index each
 * button reports to the delegate, which is held weakly and may be gone.
 */
#include "screens/PXAreaCell.h"

#include "base/DeviceData.h"
#include "platform/ui/ImageView.h"
#include "screens/PXAreaCellDelegate.h"
#include "screens/PXButton.h"

namespace {

constexpr double kLowerButtonGap = 4;
// The box is black and the shared row glyphs are drawn dark: each button
// and the add row's picture stand on a light backing so that they show.
constexpr ui::Colour kBacking = ui::Colour::grey(1, 0.85);

} // namespace

std::shared_ptr<PXAreaCell> PXAreaCell::create(const gfx::Rect& frame) {
    auto cell = std::make_shared<PXAreaCell>(frame);
    cell->attachCommonViews();
    cell->deleteBtn_ = makeButton(*cell, "layer_delete", &PXAreaCell::clickAreaDelete);
    cell->optBtn_ = makeButton(*cell, "area_opt", &PXAreaCell::clickAreaOptBtn);
    cell->moreBtn_ = makeButton(*cell, "area_more", &PXAreaCell::clickMoreBtn);
    const double b = buttonSide();
    // All three buttons start hidden; setLayerTag shows them for a tag of 0 or more.
    for (const auto& button : {cell->deleteBtn_, cell->optBtn_, cell->moreBtn_}) {
        button->setHidden(true);
        button->setBackgroundColour(kBacking);
        button->setCornerRadius(b / 2);
        cell->bgView_->addSubview(button);
    }
    // This first layout takes the frame height as the box height. setAspectSize below changes it
    // only for a new size whose sides are positive.
    cell->place(float(frame.height()));
    // The more button is placed only here, at the box's top right. place() never moves it, so
    // later aspect changes leave it at this spot.
    cell->moreBtn_->setFrame({cell->bgView_->bounds().width() - b, 0, b, b});
    cell->setAspectSize(DeviceData::Instance()->lastOpenPaintingSize());
    return cell;
}

PXAreaCell::PXAreaCell(const gfx::Rect& frame) : PXActiveCell(frame) {
    bgView_->setBackgroundColour(ui::Colour::black());
}

void PXAreaCell::place(double boxHeight) {
    // A tag below 0 lays the image view out as the add row's centred square.
    placeCommonViews(boxHeight, layerTag_ < 0);
    const double b = buttonSide();
    const double tw = bgView_->bounds().width(), th = bgView_->bounds().height();
    // The delete button sits at the bottom right, raised by kLowerButtonGap; the options button
    // sits at the top left.
    deleteBtn_->setFrame({tw - b, th - b - kLowerButtonGap, b, b});
    optBtn_->setFrame({0, 0, b, b});
}

void PXAreaCell::setAspectSize(gfx::Size size) {
    // An unchanged size returns early, so repeated calls do not lay the row out again.
    if (size == aspectSize_) return;
    aspectSize_ = size;
    if (auto height = aspectBoxHeight(bounds().width(), size)) place(*height);
}

void PXAreaCell::setLayerTag(int64_t tag) {
    layerTag_ = tag;
    const bool addRow = tag < 0;
    showNumber(tag);
    for (const auto& button : {deleteBtn_, optBtn_, moreBtn_})
        button->setHidden(addRow);
    layerImageView_->setBackgroundColour(addRow ? std::optional<ui::Colour>(kBacking)
                                                : std::nullopt);
    // The current box height is kept and only the image view's layout switches; the buttons keep
    // their frames.
    placeCommonViews(bgView_->frame().height(), addRow);
}

void PXAreaCell::setLayerThumbnail(const gfx::ImagePtr& image) { layerImageView_->setImage(image); }

void PXAreaCell::clickAreaDelete() {
    // Each button reports the stored tag, and does nothing when no delegate is still alive.
    if (auto delegate = areaDelegate()) delegate->willDeleteArea(layerTag_);
}

void PXAreaCell::clickAreaOptBtn() {
    if (auto delegate = areaDelegate()) delegate->didAreaOpts(layerTag_);
}

void PXAreaCell::clickMoreBtn() {
    if (auto delegate = areaDelegate()) delegate->didAreaMore(layerTag_);
}
