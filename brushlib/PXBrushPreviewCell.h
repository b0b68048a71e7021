#pragma once

// The cell of one brush in every chooser list: the brush's stored
// sample-stroke image between 40-point margins and its 1-based number in
// the top-left corner.

#include "platform/ui/CollectionViewCell.h"

#include <cstdint>
#include <memory>

class WDBrush;
namespace ui {
class ImageView;
class Label;
} // namespace ui

class PXBrushPreviewCell : public ui::CollectionViewCell {
public:
    static constexpr double kPreviewMargin = 40;

    // The cell with its image view and number label in place.
    static std::shared_ptr<PXBrushPreviewCell> create(const gfx::Rect& frame);
    explicit PXBrushPreviewCell(const gfx::Rect& frame);

    [[nodiscard]] const std::shared_ptr<WDBrush>& brush() const { return brush_; }
    // Shows the bundle image the brush names as its preview; nothing when it
    // names none or the image is missing.
    void setBrush(std::shared_ptr<WDBrush> brush);
    [[nodiscard]] int64_t brushIndex() const { return brushIndex_; }
    void setBrushIndex(int64_t index);

    [[nodiscard]] const std::shared_ptr<ui::Label>& label() const { return label_; }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& preview() const { return preview_; }

    // The chosen brush's cell is tinted, the others white.
    void showChosen(bool chosen);

private:
    std::shared_ptr<WDBrush> brush_;
    int64_t brushIndex_ = 0;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::ImageView> preview_;
};
