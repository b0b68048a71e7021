#pragma once

// One row of the pen-path list: the path's number and its outline drawn in
// a box, with a convert button and a delete button. The add row shows an
// image instead of a path, and no buttons.

#include "screens/PXActiveCell.h"

#include "platform/gfx/Image.h"

#include <cstdint>
#include <memory>

class PXButton;
class PXCompoundPathView;
class WDCompoundPath;
class WDPenPathLayerDelegate;

class PXPathCell : public PXActiveCell {
public:
    static std::shared_ptr<PXPathCell> create(const gfx::Rect& frame);
    explicit PXPathCell(const gfx::Rect& frame);

    [[nodiscard]] std::shared_ptr<WDPenPathLayerDelegate> layerDelegate() const {
        return layerDelegate_.lock();
    }
    void setLayerDelegate(std::weak_ptr<WDPenPathLayerDelegate> delegate) {
        layerDelegate_ = std::move(delegate);
    }
    [[nodiscard]] const std::shared_ptr<WDCompoundPath>& path() const { return path_; }
    // Shows the path (and both buttons) at the size of the painting open.
    void setPath(std::shared_ptr<WDCompoundPath> path);
    // Shows the image instead of a path, without buttons (the add row).
    void setThumnail(const gfx::ImagePtr& image);
    [[nodiscard]] const gfx::ImagePtr& thumnail() const { return thumnail_; }
    [[nodiscard]] int64_t layerTag() const { return layerTag_; }
    void setLayerTag(int64_t tag);
    void setActive(bool active) override;
    [[nodiscard]] gfx::Size aspectSize() const { return aspectSize_; }
    void setAspectSize(gfx::Size size) { aspectSize_ = size; }

    [[nodiscard]] const std::shared_ptr<PXCompoundPathView>& pathView() const { return pathView_; }
    [[nodiscard]] const std::shared_ptr<PXButton>& convertButton() const {
        return convertToAreaBtn_;
    }
    [[nodiscard]] const std::shared_ptr<PXButton>& deleteButton() const { return deleteBtn_; }

private:
    void clickAreaConvertBtn();
    void clickLayerDelete();

    std::weak_ptr<WDPenPathLayerDelegate> layerDelegate_;
    std::shared_ptr<WDCompoundPath> path_;
    std::shared_ptr<PXCompoundPathView> pathView_;
    gfx::ImagePtr thumnail_;
    int64_t layerTag_ = -1;
    gfx::Size aspectSize_;
    std::shared_ptr<PXButton> convertToAreaBtn_, deleteBtn_;
};
