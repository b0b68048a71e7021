#pragma once

// Paints one brush along a fixed sample curve off screen and answers the
// picture: a brush's stroke preview. It draws on the process's shared GL
// context into a framebuffer and RGBA8 renderbuffer of its own, sets the GL
// state it needs for each preview and puts the state back afterwards, so
// other users of the context are not disturbed.

#include "engine/GLMatrix.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/sys/NotificationCenter.h"

#include <GLES3/gl3.h>

#include <memory>

namespace gles {
class Context;
}
namespace sys {
class Notification;
}
class WDBrush;
class WDPainting;
class WDPath;
class WDShader;
class WDStampGenerator;
class WDTexture;

class WDBrushPreview {
public:
    // The largest side a preview may have in pixels, whatever GL allows.
    static constexpr int kLargestSide = 4096;

    // The shared renderer, made on the first call; none while there is no
    // GL context, and the next call tries again.
    static WDBrushPreview* sharedInstance();
    // A renderer with its render target names, or none without a context.
    static std::unique_ptr<WDBrushPreview> create();
    // The second shared renderer, which paints through a small preview
    // painting with the full painting engine; made on the first call.
    static WDBrushPreview* vellSharedInstance();
    // A renderer with nothing of its own: no render target, no observers.
    static std::unique_ptr<WDBrushPreview> initForVell();

    // A sample of 100 anchor-only nodes: one sine period across the
    // rectangle of amplitude 0.2 × height around its middle line, pressure
    // rising 0 to 1; a negative direction runs it from right to left.
    static std::shared_ptr<WDPath> sincurvePathWithSize(gfx::Size size, gfx::Point point,
                                                        double direction);

    ~WDBrushPreview();
    WDBrushPreview(const WDBrushPreview&) = delete;
    WDBrushPreview& operator=(const WDBrushPreview&) = delete;

    [[nodiscard]] const std::shared_ptr<WDBrush>& brush() const { return brush_; }
    // A brush whose generator differs from the current one's drops the
    // stamp texture.
    void setBrush(std::shared_ptr<WDBrush> brush);

    // The brush painted along the sample curve at a size in points, as an
    // image of that size at the screen scale; none for a size that is
    // empty, not finite or too large for the render target. A wet brush is
    // painted by the engine (paintedPreviewWithSize).
    [[nodiscard]] gfx::ImagePtr previewWithSize(gfx::Size size);
    // The brush's own stroke along the sample curve, painted by the painting
    // engine through a preview painting of its own, its stamps at the nominal
    // size of the sample: a wet brush's stroke is two stampings folded into
    // the layer through a mask and its edge, which one stamp walk cannot
    // show. Ink in black over a transparent ground, as the stamp walk's.
    [[nodiscard]] gfx::ImagePtr paintedPreviewWithSize(gfx::Size size);

    // The vell variant: takes the brush as it is (the stamp texture is the
    // painting's concern).
    void setVellBrush(std::shared_ptr<WDBrush> brush) { brush_ = std::move(brush); }
    // The brush's stroke along the sample curve through the preview painting,
    // over the painting's background, at the size in points times the screen
    // scale; none for a size the painting refuses.
    [[nodiscard]] gfx::ImagePtr vellPreviewWithSize(gfx::Size size);
    // A preview painting of the pixel size, kept while the size stays.
    void setupVellPaintingWithSize(gfx::Size pixels);
    // A new sample of 100 anchor-only nodes in pixels across the backing
    // size, right to left for a negative direction; the brush's own weight
    // sizes the stamps.
    void buildVellPath(double direction);
    [[nodiscard]] const std::shared_ptr<WDPainting>& painting() const { return painting_; }

    // --- The steps of a preview --------------------------------------------

    // The render target, pixel buffer, sample path and projection for a
    // pixel size; nothing changes while the size stays the same.
    void setup(gfx::Size pixels);
    // The sample path for the backing size, when none is held.
    void buildPath();
    // The brush program with the stamp texture on unit 0 and the matrix.
    void configureBrush(const GLMatrix& matrix);
    [[nodiscard]] std::shared_ptr<WDShader> brushShader();
    // The alpha texture of the generator's tip, made on first use.
    [[nodiscard]] std::shared_ptr<WDTexture> brushTexture();
    // The tip the stamp walk lays, at most 64 points on its longer side, as
    // in the painting: the generator's tip picture when it names one that
    // loads, else its drawn stamp.
    [[nodiscard]] static gfx::ImagePtr tipImage(const WDBrush& brush);
    // The pattern a mosaic-pattern brush lays inside its tip, or none.
    [[nodiscard]] static gfx::ImagePtr patternImage(WDStampGenerator& generator);
    // Colours a preview's coverage with the pattern tiled from its corner,
    // as the painting colours such a brush's stamps.
    static void fillWithPattern(gfx::Bitmap& pixels, const gfx::Image& pattern, double scale);
    void clearBrushTexture();
    void brushGeneratorChanged(const sys::Notification& notification);

    [[nodiscard]] const GLMatrix& projection() const { return projection_; }
    [[nodiscard]] int backingWidth() const { return backingWidth_; }
    [[nodiscard]] int backingHeight() const { return backingHeight_; }
    [[nodiscard]] const std::shared_ptr<WDPath>& path() const { return path_; }
    [[nodiscard]] bool holdsBrushTexture() const { return brushTexture_ != nullptr; }
    [[nodiscard]] const gfx::Bitmap& pixels() const { return pixels_; }

private:
    WDBrushPreview() = default;
    // Whether the context is current for drawing.
    bool makeCurrent();
    // Whether a picture of the pixel size can be rendered (the context made
    // current).
    bool fitsRenderTarget(double width, double height);
    // The path's stamp walk lays the brush along the sample path.
    void paintPath();

    std::shared_ptr<gles::Context> context_;
    GLuint defaultFramebuffer_ = 0;
    GLuint colorRenderbuffer_ = 0;
    int backingWidth_ = 0;
    int backingHeight_ = 0;
    GLMatrix projection_{};
    gfx::Bitmap pixels_;
    std::shared_ptr<WDShader> brushShader_;
    std::shared_ptr<WDTexture> brushTexture_;
    std::shared_ptr<WDBrush> brush_;
    std::shared_ptr<WDPath> path_;
    std::shared_ptr<WDPainting> painting_;
    sys::NotificationCenter::Observation generatorChanged_;
    sys::NotificationCenter::Observation generatorReplaced_;
};
