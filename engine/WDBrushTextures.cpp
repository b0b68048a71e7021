/*
 * Builds and caches brush textures on the shared shader context: one stamp texture from the
 * generator's stamp, and a list of image textures from the generator's image names. Each cache
 * remembers the generator it was made from, and serves checks that record together with
 * lastBrush_. A cache is reused only when both still match the brush. Rebuilding the image list
 * also refills the brush's tap stamps. stampTextures combines the two caches, and
 * holdsStampTextures predicts whether that call would make nothing new.
 */
#include "engine/WDBrushTextures.h"

#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "engine/WDShaderTool.h"
#include "platform/gfx/Context.h"
#include "platform/sys/Log.h"

#include <cmath>

namespace {

// Logged once for each image or tap name whose texture could not be made.
constexpr const char* kMissingTexture = "Brush texture cannot found!";

} // namespace

// The default source asks the shared shader tool to recover the image by name; setImageSource
// replaces it.
WDBrushTextures::WDBrushTextures()
    : imageSource_([](const std::string& name) {
          return WDShaderTool::sharedShader()->recoverOilImageWithName(name);
      }) {}

// Compares by identity. Once the last brush is destroyed the lock yields null, and no brush
// matches.
bool WDBrushTextures::isLastBrush(const std::shared_ptr<WDBrush>& brush) const {
    const auto last = lastBrush_.lock();
    return last && last == brush;
}

// brush->generator() is reached only after isLastBrush held, which needs a non-null brush. An
// expired madeFrom matches a brush whose generator is null.
bool WDBrushTextures::serves(const std::shared_ptr<WDBrush>& brush,
                             const std::weak_ptr<WDStampGenerator>& madeFrom) const {
    return isLastBrush(brush) && madeFrom.lock() == brush->generator();
}

std::shared_ptr<WDTexture> WDBrushTextures::brushTexture(const std::shared_ptr<WDBrush>& brush) {
    // Made current before the reuse check, so freeing and creating textures run on the shared
    // context.
    WDShaderTool::sharedShader()->makeCurrent();
    if (brushTexture_ && serves(brush, stampMadeFrom_)) return brushTexture_;
    dropBrushTexture();
    // With no brush or no generator the texture stays null, yet lastBrush and stampMadeFrom are
    // still recorded. Because reuse needs a non-null texture, every such call drops and retries.
    if (brush && brush->generator())
        brushTexture_ = WDTexture::alphaTextureWithImage(brush->generator()->stamp());
    stampMadeFrom_ = brush ? brush->generator() : nullptr;
    lastBrush_ = brush;
    return brushTexture_;
}

void WDBrushTextures::dropBrushTexture() {
    if (brushTexture_) brushTexture_->freeGLResources();
    brushTexture_.reset();
}

const WDBrushTextures::TextureList&
WDBrushTextures::brushTextures(const std::shared_ptr<WDBrush>& brush, gfx::Size canvasSize) {
    WDShaderTool::sharedShader()->makeCurrent();
    const auto generator = brush ? brush->generator() : nullptr;
    const std::vector<std::string> noNames;
    // With no generator, names binds to the empty local list, which lives until the function
    // returns.
    const auto& names = generator ? generator->imageNames() : noNames;
    if (brushTexures_) {
        // The size check also fails when an earlier build logged a missing image, so such a list
        // is rebuilt on every call.
        if (serves(brush, imagesMadeFrom_) && brushTexures_->size() == names.size())
            return *brushTexures_;
        brushTexures_->clear();
    } else {
        brushTexures_ = std::make_unique<TextureList>();
    }
    imagesMadeFrom_ = generator;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto image = imageSource_(names[i]);
        // generator is non-null here because names is empty without it. For mosaic patterns only
        // the last name becomes a canvas-sized RGBA tiling; all others become alpha textures.
        const bool pattern = generator->isMasaicPattern() && i + 1 == names.size();
        std::shared_ptr<WDTexture> texture;
        if (image)
            texture = pattern
                          ? WDTexture::textureWithImage(patternImageWithImage(image, canvasSize))
                          : WDTexture::alphaTextureWithImage(image);
        if (texture)
            brushTexures_->push_back(std::move(texture));
        else
            sys::log(kMissingTexture);
    }
    // Tap stamps are refilled only on a rebuild and only when the generator names taps; otherwise
    // the brush's tap stamps are left as they were.
    if (generator && !generator->tapImageNames().empty()) {
        auto& taps = brush->tapStamps();
        taps.clear();
        for (const auto& name : generator->tapImageNames()) {
            auto texture = WDTexture::alphaTextureWithImage(imageSource_(name));
            if (texture)
                taps.push_back(std::move(texture));
            else
                sys::log(kMissingTexture);
        }
    }
    return *brushTexures_;
}

WDBrushTextures::StampTextures WDBrushTextures::stampTextures(const std::shared_ptr<WDBrush>& brush,
                                                              gfx::Size canvasSize) {
    const TextureList list = brushTextures(brush, canvasSize);
    StampTextures textures;
    // The stamp texture is built only when the image list is empty.
    textures.t0 = list.empty() ? brushTexture(brush) : list[0];
    if (list.size() >= 2) textures.t1 = list[1];
    return textures;
}

bool WDBrushTextures::holdsStampTextures(const std::shared_ptr<WDBrush>& brush) const {
    if (!brush || !serves(brush, imagesMadeFrom_) || !brushTexures_) return false;
    const auto& generator = brush->generator();
    const std::size_t names = generator ? generator->imageNames().size() : 0;
    if (brushTexures_->size() != names) return false;
    // When the generator names no images, only a stamp texture still serving this brush counts.
    return names > 0 || (brushTexture_ != nullptr && serves(brush, stampMadeFrom_));
}

gfx::ImagePtr patternImageWithImage(const gfx::ImagePtr& image, gfx::Size size) {
    if (!image) return nullptr;
    // Sizes are truncated to whole pixels, so 100.7 × 50.2 gives a 100 × 50 bitmap. NaN fails
    // every comparison below and yields nothing.
    const double w = std::trunc(size.width), h = std::trunc(size.height);
    const gfx::Size tile = image->size();
    if (!(w >= 1 && h >= 1 && w <= 32768 && h <= 32768) || !(tile.width > 0 && tile.height > 0))
        return nullptr;
    gfx::Bitmap bitmap(int(w), int(h), gfx::PixelFormat::RGBA8);
    auto context = gfx::Context::bitmapContext(bitmap);
    if (!context) return nullptr;
    context->drawTiledImage(*image, {0, 0, tile.width, tile.height});
    return context->makeImage();
}
