#pragma once

// One card of the tips browser: a title, a picture, a short introduction
// and a "Details" mark, in a rounded frame.

#include "platform/gfx/Image.h"
#include "platform/ui/CollectionViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
} // namespace ui

class PXHelpingTipCell : public ui::CollectionViewCell {
public:
    explicit PXHelpingTipCell(const gfx::Rect& frame = {});
    // Made this way, the card's views are in its content view.
    static std::shared_ptr<PXHelpingTipCell> create(const gfx::Rect& frame);

    void setTitle(const std::string& title);
    void setImage(gfx::ImagePtr image);
    void setIntro(const std::string& intro);

    [[nodiscard]] const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    [[nodiscard]] const std::shared_ptr<ui::Label>& introLabel() const { return introLabel_; }
    [[nodiscard]] const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }

private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> introLabel_;
    std::shared_ptr<ui::Label> detailLabel_;
};
