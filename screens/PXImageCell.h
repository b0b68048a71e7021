#pragma once

// A cell of the mask-brush list: a rounded picture inside a rounded frame
// that turns black on blue while the cell is the chosen one.

#include "platform/ui/CollectionViewCell.h"

#include <memory>

namespace ui {
class ImageView;
}

class PXImageCell : public ui::CollectionViewCell {
public:
    static constexpr ui::Colour kSelectedBackground{0, 0, 1, 1};

    static std::shared_ptr<PXImageCell> create(const gfx::Rect& frame);
    explicit PXImageCell(const gfx::Rect& frame);

    void setImage(gfx::ImagePtr image);
    // Selected: a black border on a blue ground; otherwise no frame.
    void setSelected(bool selected) override;
    // Kept for the lists that set it; the corners are always rounded.
    [[nodiscard]] bool cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(bool rounded) { cornerRadius_ = rounded; }

    [[nodiscard]] const ui::ViewPtr& selectedView() const { return selectedView_; }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

private:
    ui::ViewPtr selectedView_;
    std::shared_ptr<ui::ImageView> imageView_;
    bool cornerRadius_ = true;
};
