#pragma once

// A cell of the sticker and shape chooser: the picture inset in the cell,
// with a rounded frame around it while it is the chosen one.

#include "platform/ui/CollectionViewCell.h"

#include <memory>
#include <string_view>

namespace ui {
class ImageView;
}

class PXShapeCell : public ui::CollectionViewCell {
public:
    static constexpr ui::Colour kSelectedBackground{0.9, 0.93, 1.0, 1};

    static std::shared_ptr<PXShapeCell> create(const gfx::Rect& frame);
    explicit PXShapeCell(const gfx::Rect& frame);

    void setImage(gfx::ImagePtr image);
    // The bundle picture of that name, decoded at the size it is shown
    // rather than at its full size; no picture for an unknown name.
    void setPictureNamed(std::string_view name);
    // Selected: a black border and a pale blue ground; otherwise no frame.
    void setSelected(bool selected) override;

    [[nodiscard]] const ui::ViewPtr& selectedView() const { return selectedView_; }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

private:
    ui::ViewPtr selectedView_;
    std::shared_ptr<ui::ImageView> imageView_;
};
