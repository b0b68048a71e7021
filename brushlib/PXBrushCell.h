#pragma once

// The cell of the main screen's brush bar: a brush's icon standing on the
// cell's bottom edge, its name in a band along the bottom, a rounded
// background image behind them and a thin black line along the bottom that
// joins the neighbouring cells' lines. The bar fills it; the cell knows
// nothing of brushes.

#include "platform/gfx/Image.h"
#include "platform/ui/CollectionViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

class PXBrushCell : public ui::CollectionViewCell {
public:
    // The cell with its subviews in place.
    static std::shared_ptr<PXBrushCell> create(const gfx::Rect& frame);
    explicit PXBrushCell(const gfx::Rect& frame);

    // Shows the icon at its natural size, or scaled to 80 % of the cell's
    // height when taller, centred and standing on the bottom edge.
    void setImage(const gfx::ImagePtr& image);
    void setBrushName(std::string name);
    // Toggles the selected state of the button that sends it.
    static void clickBtn(ui::Button& button);

    [[nodiscard]] const std::shared_ptr<ui::ImageView>& bgImageView() const { return bgImageView_; }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    [[nodiscard]] const std::shared_ptr<ui::Label>& brushNameLabel() const {
        return brushNameLabel_;
    }
    [[nodiscard]] const std::shared_ptr<ui::Button>& selectedBtn() const { return selectedBtn_; }
    void setSelectedBtn(std::shared_ptr<ui::Button> button) { selectedBtn_ = std::move(button); }

private:
    std::shared_ptr<ui::ImageView> bgImageView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> brushNameLabel_;
    std::shared_ptr<ui::Button> selectedBtn_;
    ui::ViewPtr line_;
};
