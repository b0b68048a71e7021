/*
 * Implements the image view: each setter skips work when nothing changes and redraws only when the
 * shown picture can change, while drawing, imageRect and intrinsicContentSize all go through
 * displayedImage, so they always agree on which image is shown and where contentModeRect places
 * it.
 */
#include "platform/ui/ImageView.h"

#include "platform/gfx/Context.h"

namespace ui {

ImageView::ImageView(const gfx::Rect& frame) : View(frame) {
    // Touches pass through to the view behind, and the parts the image leaves uncovered show what
    // is under it.
    setUserInteractionEnabled(false);
    setOpaque(false);
}

ImageView::ImageView(gfx::ImagePtr image)
    : ImageView(gfx::Rect{{0, 0}, image ? image->size() : gfx::Size{}}) {
    image_ = std::move(image);
}

void ImageView::setImage(gfx::ImagePtr image) {
    if (image == image_) return;
    image_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(gfx::ImagePtr image) {
    if (image == highlightedImage_) return;
    highlightedImage_ = std::move(image);
    // The highlighted image is shown only while highlighted, so only then does a new one need a
    // redraw.
    if (highlighted_) setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    // Without a highlighted image the shown picture stays image_, so nothing needs redrawing.
    if (highlightedImage_) setNeedsDisplay();
}

const gfx::ImagePtr& ImageView::displayedImage() const {
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

gfx::Rect ImageView::imageRect() const {
    return contentModeRect(contentMode(), intrinsicContentSize(), bounds());
}

gfx::Size ImageView::intrinsicContentSize() const {
    const gfx::ImagePtr& image = displayedImage();
    return image ? image->size() : gfx::Size{};
}

void ImageView::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::ImagePtr& image = displayedImage();
    if (!image) return;
    const gfx::Rect r = imageRect();
    if (r.isEmpty()) return;
    context.drawImage(*image, r);
}

} // namespace ui
