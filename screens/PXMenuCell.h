#pragma once

// A row of the more menu: an icon at the left, the title beside it and a
// thin separator line along the bottom.

#include "platform/ui/CollectionViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
} // namespace ui

class PXMenuCell : public ui::CollectionViewCell {
public:
    static std::shared_ptr<PXMenuCell> create(const gfx::Rect& frame);
    explicit PXMenuCell(const gfx::Rect& frame);
    // The title's full font size in a row of that height.
    [[nodiscard]] static double titleFontSize(double rowHeight) { return 0.3 * rowHeight; }

    void setIcon(gfx::ImagePtr icon);
    void setTitle(std::string title);
    void setLineHidden(bool hidden);

    [[nodiscard]] const std::shared_ptr<ui::ImageView>& iconImageView() const {
        return iconImageView_;
    }
    [[nodiscard]] const std::shared_ptr<ui::Label>& titleLabel() const { return titleLable_; }
    [[nodiscard]] const ui::ViewPtr& lineView() const { return lineView_; }

private:
    std::shared_ptr<ui::ImageView> iconImageView_;
    std::shared_ptr<ui::Label> titleLable_;
    ui::ViewPtr lineView_;
};
