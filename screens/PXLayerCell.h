#pragma once

// One row of the layers list: the layer's number and its thumbnail in a
// box of the painting's aspect, with a show/hide button and, by the row's
// kind, delete, settings and background-picture buttons. Row kinds by the
// layer tag: below 0 the add row (a centred add image, no number, no
// buttons); 0 the bottom layer (show/hide and background); above 0 any
// other layer (show/hide, delete and settings).

#include "screens/PXActiveCell.h"

#include "platform/gfx/Image.h"

#include <cstdint>
#include <memory>

class PXButton;
class PXLayerCellDelegate;

class PXLayerCell : public PXActiveCell {
public:
    static std::shared_ptr<PXLayerCell> create(const gfx::Rect& frame);
    explicit PXLayerCell(const gfx::Rect& frame);

    [[nodiscard]] std::shared_ptr<PXLayerCellDelegate> layerDelegate() const {
        return layerDelegate_.lock();
    }
    void setLayerDelegate(std::weak_ptr<PXLayerCellDelegate> delegate) {
        layerDelegate_ = std::move(delegate);
    }
    [[nodiscard]] int64_t layerTag() const { return layerTag_; }
    void setLayerTag(int64_t tag);
    void setLayerThumbnail(const gfx::ImagePtr& image);
    [[nodiscard]] bool visible() const { return visible_; }
    // The show/hide button shows the opposite (selected: "hidden").
    void setVisible(bool visible);
    // The painting size whose aspect the box takes.
    [[nodiscard]] gfx::Size aspectSize() const { return aspectSize_; }
    void setAspectSize(gfx::Size size);
    // Takes the last opened painting's size as the aspect and lays out.
    void setFrame(const gfx::Rect& frame) override;

    [[nodiscard]] const std::shared_ptr<PXButton>& visibleButton() const { return visibleBtn_; }
    [[nodiscard]] const std::shared_ptr<PXButton>& deleteButton() const { return deleteBtn_; }
    [[nodiscard]] const std::shared_ptr<PXButton>& settingButton() const { return settingBtn_; }
    [[nodiscard]] const std::shared_ptr<PXButton>& backgroundButton() const { return bgImageBtn_; }

private:
    void layout();
    void configureRowKind();
    void clickVisible();
    void clickDelete();
    void clickSetting();
    void clickBackground();

    std::weak_ptr<PXLayerCellDelegate> layerDelegate_;
    int64_t layerTag_ = 0;
    bool visible_ = false;
    gfx::Size aspectSize_;
    std::shared_ptr<PXButton> visibleBtn_, deleteBtn_, settingBtn_, bgImageBtn_;
};
