#pragma once

#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

namespace ui {

// Shows an image placed in its bounds by its content mode. It takes no
// touches unless told to, so touches reach the view behind it.
class ImageView : public View {
public:
    explicit ImageView(const gfx::Rect& frame = {});
    explicit ImageView(gfx::ImagePtr image);

    [[nodiscard]] const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image);
    [[nodiscard]] const gfx::ImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(gfx::ImagePtr image);
    [[nodiscard]] bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // The image shown now: the highlighted one while highlighted, if any.
    [[nodiscard]] const gfx::ImagePtr& displayedImage() const;
    // Where the displayed image is drawn, in the view's coordinates.
    [[nodiscard]] gfx::Rect imageRect() const;
    // The displayed image's size in points.
    [[nodiscard]] gfx::Size intrinsicContentSize() const;

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    gfx::ImagePtr image_;
    gfx::ImagePtr highlightedImage_;
    bool highlighted_ = false;
};

} // namespace ui
