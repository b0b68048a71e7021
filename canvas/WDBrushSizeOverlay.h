#pragma once

// The brush-size preview the main screen shows while its size slider moves:
// a dark rounded square with the size in pixels and a preview image scaled
// to the size; a view taller than wide gets a pointer below the square.

#include "platform/ui/View.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
} // namespace ui

class WDBrushSizeOverlay : public ui::View {
public:
    explicit WDBrushSizeOverlay(const gfx::Rect& frame = {});

    [[nodiscard]] float value() const { return value_; }
    // Shows "%d px" and scales the preview to the size.
    void setValue(float value);
    void setPreviewImage(gfx::ImagePtr image);
    // The preview's scale for a size on the main screen.
    [[nodiscard]] static float previewScale(float value, float screenScale);

    [[nodiscard]] gfx::Rect squareBounds() const;
    [[nodiscard]] const std::shared_ptr<ui::Label>& title() const { return title_; }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& preview() const { return preview_; }
    [[nodiscard]] bool isSquare() const { return isSquare_; }
    void setIsSquare(bool square) { isSquare_ = square; }

    // The filled outline: the rounded square, and the pointer when taller
    // than wide.
    [[nodiscard]] gfx::Path backgroundPath() const;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    void configureTitle();

    bool isSquare_ = false;
    float value_ = 0;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::ImageView> preview_;
};
