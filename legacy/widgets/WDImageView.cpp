/*
 * A thumbnail view. setImage resizes the view to the image times the scaling factor about its old
 * centre and gives it a rounded shadow. drawRect clips to the same rounded rect and paints
 * checkers, then the image at the opacity.
 */
#include "legacy/widgets/WDImageView.h"

#include "base/BundleImage.h"
#include "legacy/widgets/FadedImage.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"

namespace {
gfx::Path rounded(const gfx::Rect& rect, double radius) {
    gfx::Path path;
    path.addRoundedRect(rect, radius);
    return path;
}
} // namespace

WDImageView::WDImageView(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
}

float WDImageView::cornerRadius() const {
    const gfx::Size size = frame().size;
    return size.width > 10 && size.height > 10 ? 5.0f : 0.0f;
}

void WDImageView::setImage(gfx::ImagePtr image) {
    image_ = std::move(image);
    // The centre is taken before the frame moves to the origin, so the view stays in place: an
    // image of 40 × 30 at factor 2 gives 80 × 60 about the old centre.
    const gfx::Point centre = center();
    const gfx::Size size = image_ ? image_->size() : gfx::Size{};
    setFrame({0, 0, size.width * scalingFactor_, size.height * scalingFactor_});
    setCenter(centre);
    // Comes after the resize because both the shadow path and the corner radius depend on the new
    // bounds.
    setShadowPath(std::make_shared<const gfx::Path>(rounded(bounds(), cornerRadius())));
    setShadowOpacity(0.4);
    setShadowOffset({0, 0});
    setShadowRadius(3);
    setNeedsDisplay();
}

void WDImageView::setOpacity(float opacity) {
    opacity_ = opacity;
    setNeedsDisplay();
}

void WDImageView::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    context.save();
    context.clipToPath(rounded(b, cornerRadius()));
    // Tiles start at the view's origin; if the checker image is missing, only the image is drawn.
    if (const auto checkers = bundleImageNamed("brighter_small_checkers.png"))
        context.drawTiledImage(*checkers, {b.origin, checkers->size()});
    if (image_) drawImageAtAlpha(context, *image_, b, opacity_);
    context.restore();
}
