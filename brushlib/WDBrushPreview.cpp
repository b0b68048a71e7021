/*
 * Renders a brush's sample stroke into an offscreen image. Brushes that are not wet are stamped
 * with their tip texture along a fixed sine path into the preview's own renderbuffer and read
 * back; wet ones are painted as a copy in a fresh preview painting and returned as black cover.
 * vellPreviewWithSize paints the brush itself in its default colour in one reused painting. Two
 * lazily made singletons share the GL context and are released when it ends; the tip texture is
 * cached until the brush's generator changes, and SavedGLState puts back what a render touches.
 */
#include "brushlib/WDBrushPreview.h"

#include "base/ImageAdditions.h"
#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "brush/WDRandom.h"
#include "brush/WDStampGenerator.h"
#include "brushlib/TipPicture.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDShader.h"
#include "engine/WDShaderTool.h"
#include "engine/WDTexture.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDNodeList.h"
#include "geometry/WDPath.h"
#include "platform/gfx/Context.h"
#include "platform/gles/Context.h"
#include "platform/sys/Log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kSampleNodes = 100;
// The stamp size of the sample, in points (the path's limited brush size).
constexpr double kNominalSize = 50;

// The GL state a preview changes, saved on entry and put back on exit, so
// that the shared context looks the same to its other users afterwards.
class SavedGLState {
public:
    // The active unit is read before the switch to unit 0, so the binding read next is unit 0's
    // and the unit in use can still be put back.
    SavedGLState() {
        blend_ = glIsEnabled(GL_BLEND);
        dither_ = glIsEnabled(GL_DITHER);
        stencil_ = glIsEnabled(GL_STENCIL_TEST);
        depth_ = glIsEnabled(GL_DEPTH_TEST);
        glGetIntegerv(GL_BLEND_SRC_RGB, &sourceRGB_);
        glGetIntegerv(GL_BLEND_DST_RGB, &destinationRGB_);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &sourceAlpha_);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &destinationAlpha_);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor_);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture0_);
        glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment_);
    }
    ~SavedGLState() {
        setEnabled(GL_BLEND, blend_);
        setEnabled(GL_DITHER, dither_);
        setEnabled(GL_STENCIL_TEST, stencil_);
        setEnabled(GL_DEPTH_TEST, depth_);
        glBlendFuncSeparate(sourceRGB_, destinationRGB_, sourceAlpha_, destinationAlpha_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glClearColor(clearColor_[0], clearColor_[1], clearColor_[2], clearColor_[3]);
        glUseProgram(program_);
        // Unit 0's binding is restored first and the saved unit made active last, mirroring the
        // reads in the constructor.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture0_);
        glActiveTexture(activeTexture_);
        glPixelStorei(GL_PACK_ALIGNMENT, packAlignment_);
    }
    SavedGLState(const SavedGLState&) = delete;
    SavedGLState& operator=(const SavedGLState&) = delete;

private:
    static void setEnabled(GLenum capability, GLboolean on) {
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }

    GLboolean blend_, dither_, stencil_, depth_;
    GLint sourceRGB_, destinationRGB_, sourceAlpha_, destinationAlpha_;
    GLint framebuffer_, renderbuffer_, viewport_[4];
    GLfloat clearColor_[4];
    GLint program_, activeTexture_, texture0_, packAlignment_;
};

// 100 anchor-only nodes over one sine period, pressure rising from 0 to 1.
std::shared_ptr<WDPath> pathOfPoints(double width, double left, double middle, double amplitude,
                                     bool reversed) {
    auto nodes = std::make_shared<WDNodeList>();
    nodes->reserve(kSampleNodes);
    for (int i = 0; i < kSampleNodes; ++i) {
        // Worked: step is i / 99, so node 0 has t = 0 and node 99 t = 1; a reversed path starts at
        // x = left + width with t = 1, so its pressure falls. At t = 0.25 the curve peaks at
        // middle + amplitude.
        const double step = static_cast<double>(i) / (kSampleNodes - 1);
        const double t = reversed ? 1 - step : step;
        const double x = left + width * t;
        const double y = middle + amplitude * std::sin(2 * std::numbers::pi * t);
        nodes->push_back(WDBezierNode::bezierNodeWithAnchorPoint(
            WD3DPoint(static_cast<float>(x), static_cast<float>(y), static_cast<float>(t))));
    }
    return WDPath::pathWithNodes(nodes);
}

// Separate slots keep the ordinary and the vell instance apart; each is created on first request.
std::unique_ptr<WDBrushPreview>& sharedSlot() {
    static std::unique_ptr<WDBrushPreview> shared;
    return shared;
}

std::unique_ptr<WDBrushPreview>& vellSlot() {
    static std::unique_ptr<WDBrushPreview> shared;
    return shared;
}

// A shared renderer holds GL names (its render target, its stamp texture,
// the preview painting's layers) until the shared context ends; left to
// the exit, it would ask for the context after the window's display has
// closed.
void releaseAtContextEnd(std::unique_ptr<WDBrushPreview>& slot) {
    // The callback refers to a function-local static, which outlives this call.
    if (slot) gles::Context::atSharedEnd([&slot] { slot.reset(); });
}

} // namespace

WDBrushPreview* WDBrushPreview::sharedInstance() {
    auto& shared = sharedSlot();
    // create gives null when no shared context can be made current; nothing is then registered and
    // the next call tries again.
    if (!shared) {
        shared = create();
        releaseAtContextEnd(shared);
    }
    return shared.get();
}

WDBrushPreview* WDBrushPreview::vellSharedInstance() {
    auto& shared = vellSlot();
    if (!shared) {
        // This instance gets no context, render target or observers, so its makeCurrent fails and
        // the destructor skips its own GL clean-up; it draws through its painting's context.
        shared = initForVell();
        releaseAtContextEnd(shared);
    }
    return shared.get();
}

std::unique_ptr<WDBrushPreview> WDBrushPreview::initForVell() {
    return std::unique_ptr<WDBrushPreview>(new WDBrushPreview());
}

std::unique_ptr<WDBrushPreview> WDBrushPreview::create() {
    auto context = gles::Context::shared();
    if (!context || !*context || !(*context)->makeCurrent()) return nullptr;
    // Tips are read through the shader tool; set up here, before any
    // preview, its first use cannot change GL state in the middle of one.
    (void)WDShaderTool::sharedShader();
    std::unique_ptr<WDBrushPreview> preview(new WDBrushPreview());
    preview->context_ = *context;
    // Only names are made here; setup gives the renderbuffer storage at the first size asked for.
    // The attachment happens under SavedGLState so the bindings go back afterwards.
    glGenFramebuffers(1, &preview->defaultFramebuffer_);
    glGenRenderbuffers(1, &preview->colorRenderbuffer_);
    {
        SavedGLState saved;
        glBindFramebuffer(GL_FRAMEBUFFER, preview->defaultFramebuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, preview->colorRenderbuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  preview->colorRenderbuffer_);
    }
    auto* self = preview.get();
    auto& center = sys::NotificationCenter::defaultCenter();
    // The handler holds a raw pointer; both tokens are kept by the preview and cleared first in
    // its destructor.
    auto handler = [self](const sys::Notification& n) { self->brushGeneratorChanged(n); };
    preview->generatorChanged_ = center.observe(WDBrushGeneratorChanged, nullptr, handler);
    preview->generatorReplaced_ = center.observe(WDBrushGeneratorReplaced, nullptr, handler);
    return preview;
}

WDBrushPreview::~WDBrushPreview() {
    generatorChanged_ = {};
    generatorReplaced_ = {};
    if (!makeCurrent()) return;
    // A null brush always clears the cached texture, while the context is current and before the
    // shader's resources go.
    setBrush(nullptr);
    if (brushShader_) brushShader_->freeGLResources();
    if (defaultFramebuffer_ != 0) glDeleteFramebuffers(1, &defaultFramebuffer_);
    if (colorRenderbuffer_ != 0) glDeleteRenderbuffers(1, &colorRenderbuffer_);
    defaultFramebuffer_ = 0;
    colorRenderbuffer_ = 0;
}

bool WDBrushPreview::makeCurrent() { return context_ && context_->makeCurrent(); }

std::shared_ptr<WDPath> WDBrushPreview::sincurvePathWithSize(gfx::Size size, gfx::Point point,
                                                             double direction) {
    // Worked: size 100 by 50 at point (0, 0) gives middle 25 and amplitude 10, so y swings between
    // 15 and 35; a negative direction runs the curve right to left.
    auto path = pathOfPoints(size.width, point.x, point.y + size.height / 2, 0.2 * size.height,
                             direction < 0);
    path->setRemainder(0);
    return path;
}

void WDBrushPreview::setBrush(std::shared_ptr<WDBrush> brush) {
    const auto& mine = brush_ ? brush_->generator() : nullptr;
    const auto& theirs = brush ? brush->generator() : nullptr;
    // The texture is kept only when both brushes have generators that compare equal; a switch to
    // another or no generator drops it, and brushTexture rebuilds it on next use.
    if (!mine || !theirs || !mine->isEqual(*theirs)) clearBrushTexture();
    brush_ = std::move(brush);
}

void WDBrushPreview::brushGeneratorChanged(const sys::Notification& notification) {
    if (brush_ && notification.sender() == brush_.get()) clearBrushTexture();
}

std::shared_ptr<WDShader> WDBrushPreview::brushShader() {
    if (!brushShader_)
        brushShader_ = WDShader::createWithVertexShader(
            "brush", "brush", {"inPosition", "inTexcoord", "alpha"},
            {"modelViewProjectionMatrix", "texture", "noise"});
    return brushShader_;
}

gfx::ImagePtr WDBrushPreview::tipImage(const WDBrush& brush) {
    // Downsampled so its longest side is 64 points at the screen scale, 128 pixels at scale 2;
    // with no loadable named image the generator's small stamp is used.
    WDStampGenerator& generator = *brush.generator();
    // The painting lays a generator's images when it names them: the
    // catalogue's tips are pictures and their drawn stamps are blank.
    if (auto image = tipPicture(generator))
        return downsampleWithMaxDimension(
            image, static_cast<float>(64.0 * WDStampGenerator::screenScale()));
    return generator.smallStamp();
}

std::shared_ptr<WDTexture> WDBrushPreview::brushTexture() {
    // Made on first use after each clearBrushTexture; stays null without a brush or generator.
    if (!brushTexture_ && brush_ && brush_->generator())
        brushTexture_ = WDTexture::alphaTextureWithImage(tipImage(*brush_));
    return brushTexture_;
}

void WDBrushPreview::clearBrushTexture() {
    if (!brushTexture_) return;
    // The GL texture is freed only when the context can be made current; the pointer is dropped
    // either way.
    if (makeCurrent()) brushTexture_->freeGLResources();
    brushTexture_.reset();
}

void WDBrushPreview::configureBrush(const GLMatrix& matrix) {
    auto shader = brushShader();
    if (!shader) return;
    shader->use();
    glActiveTexture(GL_TEXTURE0);
    // Bound on unit 0, the unit the sampler uniform below is set to; uniforms missing from the
    // shader's map are skipped.
    if (auto texture = brushTexture()) glBindTexture(GL_TEXTURE_2D, texture->textureName());
    if (const auto& uniforms = shader->uniformMap()) {
        if (const auto found = uniforms->find("texture"); found != uniforms->end())
            glUniform1i(found->second, 0);
        if (const auto found = uniforms->find("modelViewProjectionMatrix");
            found != uniforms->end())
            glUniformMatrix4fv(found->second, 1, GL_FALSE, matrix.data());
    }
}

void WDBrushPreview::setup(gfx::Size pixels) {
    const int width = static_cast<int>(pixels.width);
    const int height = static_cast<int>(pixels.height);
    // At the same pixel size the bitmap, path, projection and renderbuffer storage are all reused.
    if (width == backingWidth_ && height == backingHeight_) return;
    backingWidth_ = width;
    backingHeight_ = height;
    pixels_ = gfx::Bitmap(backingWidth_, backingHeight_, gfx::PixelFormat::RGBA8);
    path_.reset();
    buildPath();
    const auto s = static_cast<float>(WDStampGenerator::screenScale());
    // Worked: at scale 2 a 300 by 100 point preview has a 600 by 200 pixel backing; the scale maps
    // path point (150, 50) to pixel (300, 100), so the path stays in points.
    projection_ = multiplyMatrix(orthoMatrix(0, static_cast<float>(backingWidth_), 0,
                                             static_cast<float>(backingHeight_), -1, 1),
                                 matrixFromAffineTransform(gfx::AffineTransform::scale(s, s)));
    glBindRenderbuffer(GL_RENDERBUFFER, colorRenderbuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
}

void WDBrushPreview::buildPath() {
    if (path_) return;
    const double s = WDStampGenerator::screenScale();
    const double widthInPoints = backingWidth_ / s;
    const double heightInPoints = backingHeight_ / s;
    // Worked: 300 points wide gives a curve 240 points long, from x 30 to 270, swinging 10 points
    // about mid-height.
    path_ = pathOfPoints(widthInPoints - 60, 30, heightInPoints / 2, 10, false);
    path_->setLimitBrushSize(true);
}

bool WDBrushPreview::fitsRenderTarget(double width, double height) {
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1) return false;
    if (!makeCurrent()) return false;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    // Each side is bounded by both GL's largest renderbuffer and kLargestSide; a NaN, infinite or
    // sub-pixel side is refused before GL is asked.
    const double limit = std::min(largest, kLargestSide);
    return width <= limit && height <= limit;
}

gfx::ImagePtr WDBrushPreview::previewWithSize(gfx::Size size) {
    // Wet brushes with a generator are painted in a painting of their own instead of stamped.
    if (brush_ && brush_->isWetBrush() && brush_->generator()) return paintedPreviewWithSize(size);
    const auto s = static_cast<float>(WDStampGenerator::screenScale());
    const double width = size.width * s;
    const double height = size.height * s;
    if (!fitsRenderTarget(width, height)) return nullptr;

    SavedGLState saved;
    glDisable(GL_DITHER);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // The source colour is taken as already premultiplied, matching the premultiplied read-back
    // that fillWithPattern works on.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    // setup binds and sizes the renderbuffer before the framebuffer is bound here.
    setup({width, height});
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
    glViewport(0, 0, backingWidth_, backingHeight_);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    configureBrush(projection_);
    paintPath();
    // Rows are kept in the order GL answers them: the picture's bottom row
    // becomes the image's top row.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // An RGBA row is a multiple of four bytes, so alignment 4 packs rows without padding into
    // pixels_, which setup sized to the backing.
    glReadPixels(0, 0, backingWidth_, backingHeight_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    // A generator for which isMasaicPattern holds and which names at least two images has its ink
    // recoloured by the tiled pattern.
    if (brush_ && brush_->generator())
        if (const auto pattern = patternImage(*brush_->generator()))
            fillWithPattern(pixels_, *pattern, s);
    return gfx::Image::create(pixels_, s);
}

namespace {

// A brush that paints as the brush does, for the engine to set up and
// change at will: the definition's set-up (its medium) on a copy, with the
// brush's own values and size.
std::shared_ptr<WDBrush> standInFor(const WDBrush& brush) {
    // Null when copying fails or the copy has no generator.
    auto standIn = brush.copyBrush();
    if (!standIn || !standIn->generator()) return nullptr;
    // The size goes in before configureBrush and every property is copied after it, so the brush's
    // own values override what configuration set; properties pair by position, up to the shorter
    // list.
    if (brush.sizeProperty() && standIn->sizeProperty())
        standIn->sizeProperty()->setValue(brush.sizeProperty()->value());
    standIn->generator()->configureBrush(*standIn);
    const auto mine = brush.allProperties();
    const auto theirs = standIn->allProperties();
    for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i)
        theirs[i]->setValue(mine[i]->value());
    return standIn;
}

} // namespace

gfx::ImagePtr WDBrushPreview::paintedPreviewWithSize(gfx::Size size) {
    const double s = WDStampGenerator::screenScale();
    // Whole pixels; a failed check returns null before any painting is made.
    const double width = std::floor(size.width * s), height = std::floor(size.height * s);
    if (!brush_ || !fitsRenderTarget(width, height)) return nullptr;
    const auto standIn = standInFor(*brush_);
    if (!standIn) return nullptr;
    // A painting of its own for each picture: a stroke leaves wet and
    // texture state behind that would show in the next brush's.
    const auto painting = WDPainting::createPreview({width, height});
    if (!painting || !painting->activeLayer()) return nullptr;
    // The sample curve in pixels, scaled as a whole so that a stamp of the
    // brush's size is as large as the stamp walk's nominal one.
    const float size0 = standIn->weight()->value();
    // Worked: at scale 2 with weight 25, scale is 100 / 25 = 4; a 600 pixel wide picture gets a
    // curve 120 units long from 15, which setScale brings back to 60 to 540 pixels. The max keeps
    // a weight under 1 from enlarging the scale further.
    const float scale = static_cast<float>(kNominalSize * s) / std::max(size0, 1.0f);
    auto path = pathOfPoints((width - 60 * s) / scale, 30 * s / scale, height / 2 / scale,
                             10 * s / scale, false);
    path->setScale(scale);
    path->setBrush(standIn);
    path->setColor(WDColor::blackColor());
    path->setRemainder(0);

    // The painting's context is made current before the state is saved, so its settings are the
    // ones put back, early returns included.
    painting->makeContextCurrent();
    SavedGLState saved;
    const auto randomizer = path->newRandomizer();
    if (!randomizer) return nullptr;
    const gfx::Rect rect = painting->paintStroke(path, *randomizer, true);
    // The stroke may have moved the painting onto its wet layer.
    if (const auto layer = painting->activeLayer())
        layer->commitStrokeColorEraseUndoable(rect, *WDColor::blackColor(), false, false);
    painting->setActivePath(nullptr);
    // Wet paint is moved to the dry layers before the image is taken.
    if (painting->isWet()) painting->commitWetToDry();
    const auto image = painting->imageWithBackgroundColor(nullptr);
    if (!image) return nullptr;
    // The ink's cover in black, whatever colour painted it, its densest
    // opaque: a watercolour's thin wash reads at a row's size as the shape
    // and grain of its stroke.
    gfx::Bitmap ink = image->bitmap();
    // Worked: with densest 128, a pixel of alpha 64 becomes (64 × 255 + 64) / 128 = 128 and the
    // densest becomes 255; an empty picture, densest 0, keeps alpha 0.
    int densest = 0;
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            densest = std::max<int>(densest, ink.pixel(x, y)[3]);
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x) {
            uint8_t* p = ink.pixel(x, y);
            // Zeroing the colour keeps premultiplied black valid at any alpha.
            p[0] = p[1] = p[2] = 0;
            if (densest > 0) p[3] = uint8_t((p[3] * 255 + densest / 2) / densest);
        }
    return gfx::Image::create(std::move(ink), s);
}

gfx::ImagePtr WDBrushPreview::patternImage(WDStampGenerator& generator) {
    // The painting lays such a brush's last image, tiled over the canvas,
    // wherever its tip reaches.
    if (!generator.isMasaicPattern() || generator.imageNames().size() < 2) return nullptr;
    return WDShaderTool::sharedShader()->recoverOilImageWithName(generator.imageNames().back());
}

void WDBrushPreview::fillWithPattern(gfx::Bitmap& pixels, const gfx::Image& pattern, double scale) {
    const gfx::Size points{pixels.width() / scale, pixels.height() / scale};
    const gfx::Size tile = pattern.size();
    // A pattern with no area leaves the pixels untouched, as does a tiled image whose pixel size
    // differs from theirs.
    if (!(tile.width > 0 && tile.height > 0)) return;
    auto context = gfx::Context::imageContext(points, scale);
    context->drawTiledImage(pattern, {0, 0, tile.width, tile.height});
    const auto tiled = context->makeImage();
    if (!tiled || tiled->pixelWidth() != pixels.width() || tiled->pixelHeight() != pixels.height())
        return;
    const gfx::Bitmap& colours = tiled->bitmap();
    // Both are premultiplied: the pattern's colour scaled by the coverage.
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            uint8_t* out = pixels.pixel(x, y);
            const uint8_t* colour = colours.pixel(x, y);
            const int coverage = out[3];
            for (int c = 0; c < 4; ++c)
                out[c] = uint8_t((colour[c] * coverage + 127) / 255);
        }
}

void WDBrushPreview::paintPath() {
    // Needs both a brush and the path built by setup; otherwise nothing is drawn.
    if (!brush_ || !path_) return;
    path_->setBrush(brush_);
    path_->setRemainder(0);
    // Seeded from the generator, so one generator always gives one picture.
    auto randomizer = path_->newRandomizer();
    if (randomizer) path_->paint(*randomizer);
}

void WDBrushPreview::setupVellPaintingWithSize(gfx::Size pixels) {
    // The painting is reused while its size matches; a failed creation keeps the old one, which
    // vellPreviewWithSize then refuses for its wrong size.
    if (painting_ && painting_->dimensions() == pixels) return;
    auto painting = WDPainting::createPreview(pixels);
    if (!painting) return;
    painting_ = std::move(painting);
    backingWidth_ = static_cast<int>(pixels.width);
    backingHeight_ = static_cast<int>(pixels.height);
}

void WDBrushPreview::buildVellPath(double direction) {
    // In pixels, unlike buildPath's points, and without the brush-size limit; a negative weight
    // dynamics value runs the curve right to left.
    path_ = pathOfPoints(backingWidth_ - 60, 30, backingHeight_ / 2.0, 10, direction < 0);
    path_->setLimitBrushSize(false);
}

gfx::ImagePtr WDBrushPreview::vellPreviewWithSize(gfx::Size size) {
    const double s = WDStampGenerator::screenScale();
    const double width = std::floor(size.width * s), height = std::floor(size.height * s);
    if (!brush_ || !std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1)
        return nullptr;
    setupVellPaintingWithSize({width, height});
    if (!painting_ || painting_->dimensions() != gfx::Size{width, height}) return nullptr;
    const auto& dynamics = brush_->weightDynamics();
    buildVellPath(dynamics ? dynamics->value() : 0);
    path_->setBrush(brush_);
    path_->setColor(brush_->defaultColor());
    path_->setRemainder(0);

    // The painting draws on the shared context; its other users find it
    // as they left it.
    painting_->makeContextCurrent();
    SavedGLState saved;
    const auto randomizer = path_->newRandomizer();
    const gfx::Rect rect =
        randomizer ? painting_->paintStroke(path_, *randomizer, true) : gfx::Rect{};
    if (const auto layer = painting_->activeLayer()) {
        const auto active = painting_->activePath();
        const auto painted = active ? active->brush() : nullptr;
        const int64_t type = painted ? painted->brushType() : 0;
        // The type comes from the brush on the painting's active path: types 50 and 51 are
        // committed as painted, any other with the brush's default colour.
        if (type == 50 || type == 51)
            layer->commitStroke(rect, false, false);
        else
            layer->commitStrokeColorEraseUndoable(rect, *brush_->defaultColor(), false, false);
    }
    sys::logDebug("preview commit");
    painting_->setActivePath(nullptr);
    auto image = painting_->image();
    // Cleared so the next preview starts on an empty painting, while the painting object itself is
    // kept for reuse.
    painting_->clearPainting();
    // At the screen scale, so that it measures the size asked for in points.
    return image ? gfx::Image::create(image->bitmap(), s) : nullptr;
}
