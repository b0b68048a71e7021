#pragma once

// A row of the share panel: a preview of what is shared, its title and,
// while the row is the chosen one, a check mark at the right end.

#include "platform/ui/CollectionViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
} // namespace ui

class PXShareCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kCheckImageName = "layer_set_blendmode_selected";

    static std::shared_ptr<PXShareCell> create(const gfx::Rect& frame);
    explicit PXShareCell(const gfx::Rect& frame);

    [[nodiscard]] const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image);
    [[nodiscard]] const std::string& title() const { return title_; }
    void setTitle(std::string title);
    // The check mark shows exactly while the row is selected.
    void setSelected(bool selected) override;

    [[nodiscard]] const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    [[nodiscard]] const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& selectIconView() const {
        return selectIconView_;
    }
    [[nodiscard]] const ui::ViewPtr& lineView() const { return lineView_; }

private:
    gfx::ImagePtr image_;
    std::string title_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> selectIconView_;
    ui::ViewPtr lineView_;
};
