// PartView: hand-offs of a finished shape that nothing in the program calls.

#include "canvas/PartFill.h"
#include "canvas/PartView.h"

#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "engine/WDTexture.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Context.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

// Both helpers fall back to 1 when there is no active brush or it lacks the property.
double activeBrushAlpha() {
    auto brush = WDActiveState::sharedInstance().brush();
    return brush && brush->alphaProperty() ? brush->alphaProperty()->value() : 1.0;
}

double activeBrushWeight() {
    auto brush = WDActiveState::sharedInstance().brush();
    return brush && brush->weight() ? brush->weight()->value() : 1.0;
}

} // namespace

void PartView::shapeEnd() {
    auto& part = PartFill::part();
    // The stored image is built at the brush's current alpha, so later readers of PartFill get the
    // faded version.
    part.setShapeImage(shapeStrokeImageWithAlpha(activeBrushAlpha()));
    part.setRect(imageRect_);
    part.setAngle(imageAngle_);
    part.setPartType(partType_);
    // The clear is queued on the main run loop after a zero delay instead of running now, and
    // holds only a weak reference, so an overlay destroyed in between is skipped.
    const std::weak_ptr<ui::View> weak = shared_from_this();
    sys::RunLoop::main().performAfterDelay(this, "clearSelf", 0, [weak] {
        if (auto self = std::static_pointer_cast<PartView>(weak.lock())) self->clearSelf();
    });
}

gfx::ImagePtr PartView::shapeStrokeImage() { return shapeStrokeImageWithAlpha(1); }

gfx::ImagePtr PartView::shapeStrokeImageWithAlpha(double alpha) {
    // The image covers the whole painting at scale 1; a painting with a zero or negative side
    // gives no image.
    const int w = int(paintingSize_.width), h = int(paintingSize_.height);
    if (w <= 0 || h <= 0) return nullptr;
    auto context = gfx::Context::imageContext({double(w), double(h)}, 1);
    if (partType_ == 0) {
        if (!image_) return nullptr;
        const gfx::Size size = image_->size();
        context->save();
        // The sticker is placed using the draw-time centre, angle and scale, not the on-screen
        // imageRect_ values.
        context->translate(drawCenter_.x, drawCenter_.y);
        context->rotate(drawImageAngle_);
        context->scaleBy(drawImageScale_, drawImageScale_);
        context->drawImage(*image_, {-size.width / 2, -size.height / 2, size.width, size.height});
        context->restore();
        auto drawn = context->makeImage();
        // Alpha below 1 fades every channel of every pixel by the clamped alpha, as the overlay's
        // own opacity helper does.
        if (!drawn || alpha >= 1) return drawn;
        gfx::Bitmap faded = drawn->bitmap();
        for (int y = 0; y < faded.height(); ++y) {
            uint8_t* p = faded.row(y);
            for (int x = 0; x < faded.width() * 4; ++x)
                p[x] = uint8_t(std::lround(p[x] * std::clamp(alpha, 0.0, 1.0)));
        }
        return gfx::Image::create(std::move(faded));
    }
    // Shapes are painted white on opaque black, so the grey result works as coverage: white
    // inside, black outside, grey where alpha is below 1.
    context->setFillColor({0, 0, 0, 1});
    context->fillRect({0, 0, double(w), double(h)});
    // createPath(true) uses the draw points scaled by the screen scale.
    const gfx::Path outline = createPath(true);
    const gfx::Color white{1, 1, 1, std::clamp(alpha, 0.0, 1.0)};
    if (isFilledShape()) {
        context->setFillColor(white);
        context->fillPath(outline);
    } else {
        context->setStrokeColor(white);
        context->setLineWidth(activeBrushWeight());
        context->strokePath(outline);
    }
    return getGrayImage(context->makeImage(), false);
}

std::shared_ptr<WDTexture> PartView::getGrayTexture(const gfx::ImagePtr& image) {
    // An image that has no grey copy gives no texture.
    const auto grey = image ? image->greyCopy() : nullptr;
    if (!grey) return nullptr;
    // The grey copy's bytes become the texture's alpha, sized in pixels rather than points.
    return WDTexture::alphaTextureWithPixels(
        grey->bitmap().data(), {double(grey->pixelWidth()), double(grey->pixelHeight())});
}

void PartView::drawImage(gfx::ImagePtr image, const gfx::Rect& rect, double angle) {
    // The image is shown by drawRect only while the state is 2 and the kind is 0.
    image_ = std::move(image);
    imageRect_ = rect;
    imageAngle_ = angle;
    setNeedsDisplay();
}

void PartView::displayPath(const gfx::Path& path, bool fill) {
    // drawRect shows this path only in state 1, filled or stroked as fill says.
    scissorPath_ = path;
    fillScissor_ = fill;
    setNeedsDisplay();
}

gfx::ImagePtr PartView::scissorCropImage() {
    if (!scissorPath_) return nullptr;
    const double scale = ui::Screen::main().scale();
    // The mask is built at device-pixel size: a 320 by 480 point view on a 2x screen gives 640 by
    // 960 pixels.
    const int w = int(bounds().width() * scale), h = int(bounds().height() * scale);
    if (w <= 0 || h <= 0) return nullptr;
    // Alpha8 coverage: the filled outline becomes the texture's alpha, everything else stays zero.
    gfx::Bitmap coverage(w, h, gfx::PixelFormat::Alpha8);
    {
        auto context = gfx::Context::bitmapContext(coverage);
        if (!context) return nullptr;
        // Device pixels, turned over about the view's centre.
        const auto flip = gfx::AffineTransform::scale(scale, -scale)
                              .concat(gfx::AffineTransform::translation(0, h));
        context->setFillColor({1, 1, 1, 1});
        context->fillPath(scissorPath_->transformed(flip));
        context->flush();
    }
    // The mask is kept in scissorMaskTexture_ for callers to read.
    scissorMaskTexture_ =
        WDTexture::alphaTextureWithPixels(coverage.data(), {double(w), double(h)});
    return nullptr;
}
