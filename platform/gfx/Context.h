#pragma once

// A 2D drawing context over Cairo. Two kinds:
//  - a bitmap context draws into a caller's Bitmap; its space is y up with
//    the origin at the bitmap's bottom-left corner. Pixels reach the bitmap
//    at flush() and when the context goes away, so the bitmap must outlive
//    it. Grey8 bitmaps behave as a grey colour space: colours become their
//    luminance, alpha composites over the grey.
//  - an image context owns its pixels; its space is y down with the origin
//    at the top-left, in points, `scale` pixels to a point.
//  - a coverage context owns a cleared plane of one byte a pixel (how much
//    of each pixel is covered); its space is a bitmap context's.
// Drawing state (transform, clip, colours, line style, blend mode, shadow)
// is saved and restored together.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/CairoSurface.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Gradient.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Text.h"

#include <cairo.h>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace gfx {

enum class LineCap {
    Butt,
    Round,
    Square,
};

enum class LineJoin {
    Miter,
    Round,
    Bevel,
};

enum class BlendMode {
    Normal,
    Multiply,
    Screen,
    Clear,
    Copy,
};

// Margins of an image in points that keep their size when it is stretched.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};

// t in 0..1 along a shading to the colour there.
using ShadingFunction = std::function<Color(double)>;

class Context {
public:
    static std::unique_ptr<Context> bitmapContext(Bitmap& bitmap);
    // Throws sys::Exception "Surface Error" when the pixels would exceed
    // 32767 on a side. A scale that is not positive counts as 1.
    static std::unique_ptr<Context> imageContext(Size size, double scale = 1.0);
    // Throws as imageContext does.
    static std::unique_ptr<Context> coverageContext(int width, int height);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Writes the pixels drawn so far into a bitmap context's bitmap.
    void flush();
    // A snapshot of the pixels drawn so far, in the bitmap's format (RGBA8
    // for an image context) at the context's scale.
    [[nodiscard]] ImagePtr makeImage() const;
    // The context's own pixels with everything drawn so far, to read in
    // place (an A8 surface for a coverage context).
    [[nodiscard]] const CairoSurface& drawnSurface();

    [[nodiscard]] Size size() const { return size_; }
    [[nodiscard]] double scale() const { return scale_; }
    [[nodiscard]] bool isYUp() const { return yUp_; }

    // Transform state. currentTransform() maps user space to the context's
    // default space (identity at creation); baseTransform() maps the default
    // space to pixels counted from the top-left.
    void save();
    void restore();
    void translate(double x, double y);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    void concatenate(const AffineTransform& transform);
    [[nodiscard]] AffineTransform currentTransform() const;
    [[nodiscard]] AffineTransform baseTransform() const { return base_; }
    [[nodiscard]] AffineTransform deviceTransform() const {
        return currentTransform().concat(base_);
    }

    // Paint.
    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    [[nodiscard]] Color fillColor() const { return state().fill; }
    [[nodiscard]] Color strokeColor() const { return state().stroke; }
    void setBlendMode(BlendMode mode);
    [[nodiscard]] BlendMode blendMode() const { return state().blend; }
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    // An empty pattern draws solid lines.
    void setLineDash(double phase, std::vector<double> lengths);
    // Offset in the default space, blur in points; a colour with alpha 0
    // turns the shadow off.
    void setShadow(Size offset, double blur, const Color& color = {0, 0, 0, 1.0 / 3.0});
    void clearShadow();

    // Shapes.
    void fillPath(const Path& path, FillRule rule = FillRule::NonZero);
    void strokePath(const Path& path);
    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);

    // Clipping; each narrows the clip already in force.
    void clipToPath(const Path& path, FillRule rule = FillRule::NonZero);
    void clipToRect(const Rect& rect);
    // The mask image stretched over `rect`: a grey image's levels, or an
    // image's alpha where it has one, are the coverage that later drawing
    // gets. Outside `rect` nothing is drawn.
    void clipToMask(const Rect& rect, const Image& mask);

    // Gradients and shadings fill the whole clip.
    void drawLinearGradient(const Gradient& gradient, Point start, Point end,
                            GradientExtend extend = GradientExtend::None);
    void drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius,
                            Point endCenter, double endRadius,
                            GradientExtend extend = GradientExtend::None);
    void drawAxialShading(const ShadingFunction& function, Point start, Point end,
                          GradientExtend extend = GradientExtend::None);
    void drawRadialShading(const ShadingFunction& function, Point startCenter, double startRadius,
                           Point endCenter, double endRadius,
                           GradientExtend extend = GradientExtend::None);

    // Images are drawn upright: their top row toward the top of the space
    // (the maximum y when the space is y up).
    void drawImage(const Image& image, const Rect& rect);
    // Corners keep their size, edges stretch along one axis, the centre both.
    void drawImageWithCapInsets(const Image& image, const Rect& rect, const EdgeInsets& insets);
    // Fills the clip with copies of the image, one of them in `tile`.
    void drawTiledImage(const Image& image, const Rect& tile);

    // Text in the fill colour, upright. At a point: a single line whose box
    // has its corner at the point (top-left when y is down, bottom-left when
    // y is up). In a rectangle: wrapped at words from its top edge.
    void drawText(std::string_view text, Point point, const Font& font);
    void drawTextInRect(std::string_view text, const Rect& rect, const Font& font,
                        TextAlignment alignment = TextAlignment::Left,
                        TextTruncation truncation = TextTruncation::None,
                        const LineMetrics& metrics = {});

    // The Cairo context, for other code of this layer.
    [[nodiscard]] cairo_t* cairo() const { return cr_; }

private:
    struct State {
        Color fill = Color::black();
        Color stroke = Color::black();
        BlendMode blend = BlendMode::Normal;
        double lineWidth = 1;
        LineCap cap = LineCap::Butt;
        LineJoin join = LineJoin::Miter;
        double miterLimit = 10;
        double dashPhase = 0;
        std::vector<double> dashes;
        Size shadowOffset;
        double shadowBlur = 0;
        Color shadowColor = Color::clear();
        // Coverage of mask clips in device pixels, shared until narrowed.
        std::shared_ptr<const CairoSurface> mask;
    };
    // How a drawing sets its paint, and how it puts that paint down.
    struct Drawing {
        std::function<void(cairo_t*)> setSource;
        std::function<void(cairo_t*)> emit;
    };

    Context(Bitmap* target, CairoSurface surface, Size size, double scale, bool yUp,
            AffineTransform base);

    [[nodiscard]] const State& state() const { return states_.back(); }
    State& state() { return states_.back(); }
    // Whether user space has y up relative to the pixels, so images and
    // text must be flipped to stand upright.
    [[nodiscard]] bool userSpaceFlipped() const;
    void addPath(cairo_t* cr, const Path& path) const;
    void applyStroke(cairo_t* cr) const;
    void render(const Drawing& drawing);
    // The drawing's alpha on a plane the size of the surface grown by
    // `margin` pixels on every side.
    [[nodiscard]] CairoSurface renderAlpha(const Drawing& drawing, bool coverageOnly,
                                           int margin = 0) const;
    // How far past the surface's edges a shape can still throw its shadow in.
    [[nodiscard]] int shadowMargin() const;
    void drawShadow(const CairoSurface& alpha, int margin);
    void drawGradientPattern(cairo_pattern_t* pattern);
    void drawImageRegion(const CairoSurface& source, const Rect& pixels, const Rect& rect);

    Bitmap* target_ = nullptr;
    CairoSurface surface_;
    cairo_t* cr_ = nullptr;
    Size size_;
    double scale_ = 1;
    bool yUp_ = false;
    AffineTransform base_;
    std::vector<State> states_;
};

} // namespace gfx
