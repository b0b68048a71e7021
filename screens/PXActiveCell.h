#pragma once

// A row of the layers panel's lists (layers, selections, pen paths): a
// number at the left and a thumbnail box, with buttons in the box's
// corners. The active mark (the current item, or the drop target of a
// drag) shows as the box's border. The three kinds of row share the box's
// geometry, the number label and the active look kept here.

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Colour.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class PXButton;
namespace ui {
class ImageView;
class Label;
} // namespace ui

class PXActiveCell : public ui::CollectionViewCell {
public:
    static constexpr ui::Colour kActiveBorderColour{0.54, 0.6, 1.0, 1};
    static constexpr ui::Colour kBorderColour = ui::Colour::grey(0.5);
    static constexpr double kActiveBorderWidth = 2;
    static constexpr double kBorderWidth = 1;

    explicit PXActiveCell(const gfx::Rect& frame);

    // The side of the row buttons: 45 on a pad, 30 on a small phone, 40 on
    // a phone.
    [[nodiscard]] static double buttonSide();
    // The thumbnail box of a cell of this width and height whose box is
    // boxHeight tall: 0.6 of the width (single precision), 8 points right
    // of centre, centred vertically.
    [[nodiscard]] static gfx::Rect boxFrame(double cellWidth, double cellHeight, double boxHeight);
    // The box height that gives the box the aspect of a painting size;
    // none for a size with a side that is not positive.
    [[nodiscard]] static std::optional<double> aspectBoxHeight(double cellWidth, gfx::Size aspect);

    void setActive(bool active) override;

    [[nodiscard]] const std::shared_ptr<ui::Label>& numberLabel() const { return numLabel_; }
    [[nodiscard]] const ui::ViewPtr& boxView() const { return bgView_; }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& imageView() const {
        return layerImageView_;
    }

protected:
    // Puts the label, the box and the image view into the content view;
    // called once the cell is owned.
    void attachCommonViews();
    // Places the label, the box (boxHeight tall) and the image view: the
    // box's bounds inset by 1, or for an add row a centred square of 0.4
    // of the box width.
    void placeCommonViews(double boxHeight, bool addRow);
    // "%d" of the index + 1; empty below 0.
    void showNumber(int64_t index);
    // A button of the row's side with the image (and its selected-state
    // image, when given), calling the action on the cell when tapped.
    template <class Cell>
    static std::shared_ptr<PXButton> makeButton(Cell& cell, const std::string& image,
                                                void (Cell::*action)(),
                                                const std::string& selectedImage = {}) {
        std::weak_ptr<Cell> weak = std::static_pointer_cast<Cell>(cell.shared_from_this());
        return makeRowButton(image, selectedImage, [weak, action] {
            if (auto owner = weak.lock()) ((*owner).*action)();
        });
    }
    static std::shared_ptr<PXButton> makeRowButton(const std::string& image,
                                                   const std::string& selectedImage,
                                                   std::function<void()> tapped);
    void restyleBox();

    std::shared_ptr<ui::Label> numLabel_;
    ui::ViewPtr bgView_;
    std::shared_ptr<ui::ImageView> layerImageView_;
};
