#pragma once

// One row of the selections list: the selection's number and its
// thumbnail on black, with delete, options and more buttons. A tag below 0
// makes it the add row (a centred add image, no number, no buttons).

#include "screens/PXActiveCell.h"

#include "platform/gfx/Image.h"

#include <cstdint>
#include <memory>

class PXButton;
class PXAreaCellDelegate;

class PXAreaCell : public PXActiveCell {
public:
    static std::shared_ptr<PXAreaCell> create(const gfx::Rect& frame);
    explicit PXAreaCell(const gfx::Rect& frame);

    [[nodiscard]] std::shared_ptr<PXAreaCellDelegate> areaDelegate() const {
        return areaDelegate_.lock();
    }
    void setAreaDelegate(std::weak_ptr<PXAreaCellDelegate> delegate) {
        areaDelegate_ = std::move(delegate);
    }
    [[nodiscard]] int64_t layerTag() const { return layerTag_; }
    void setLayerTag(int64_t tag);
    void setLayerThumbnail(const gfx::ImagePtr& image);
    [[nodiscard]] gfx::Size aspectSize() const { return aspectSize_; }
    // Gives the box the aspect of the size; the more button keeps its place.
    void setAspectSize(gfx::Size size);

    [[nodiscard]] const std::shared_ptr<PXButton>& deleteButton() const { return deleteBtn_; }
    [[nodiscard]] const std::shared_ptr<PXButton>& optionsButton() const { return optBtn_; }
    [[nodiscard]] const std::shared_ptr<PXButton>& moreButton() const { return moreBtn_; }

private:
    void place(double boxHeight);
    void clickAreaDelete();
    void clickAreaOptBtn();
    void clickMoreBtn();

    std::weak_ptr<PXAreaCellDelegate> areaDelegate_;
    int64_t layerTag_ = 0;
    gfx::Size aspectSize_;
    std::shared_ptr<PXButton> deleteBtn_, optBtn_, moreBtn_;
};
