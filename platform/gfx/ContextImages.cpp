// Context: gradients, shadings, images, mask clips and text.

#include "platform/gfx/Context.h"
#include "platform/gfx/GreyCopy.h"

#include "platform/gfx/PangoText.h"

#include <cmath>

namespace gfx {

namespace {

// Deleter for the shared pointer, so the pattern reference is released with cairo_pattern_destroy
// once the last holder lets go.
struct PatternDestroy {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using PatternPtr = std::shared_ptr<cairo_pattern_t>;

// Takes over the caller's reference to a newly created pattern; after this call the caller must
// not destroy it. A shared pointer lets render's lambdas keep the pattern alive for as long as
// they hold a copy.
PatternPtr adopt(cairo_pattern_t* pattern) { return PatternPtr(pattern, PatternDestroy{}); }

// How far past a side that is not extended the gradient's parameter range
// is stretched, to put a hard edge to transparent exactly at 0 or 1.
constexpr double kEdge = 1e-3;

// Stops for the parameter range [-before, 1 + after] mapped to 0..1; a
// side with room gets a hard edge to transparent.
void addStops(cairo_pattern_t* pattern, const Gradient& gradient, double before, double after) {
    // The stretched range is squeezed back into offsets 0..1. Example: before = after = kEdge
    // gives span 1.002, so at(0) ≈ 0.000998 and at(1) ≈ 0.999002.
    const double span = 1 + before + after;
    auto at = [&](double t) { return (t + before) / span; };
    auto add = [&](double offset, const Color& c) {
        cairo_pattern_add_color_stop_rgba(pattern, offset, c.red, c.green, c.blue, c.alpha);
    };
    const auto& stops = gradient.stops();
    // Two stops at the same offset, clear and then the first colour, make a hard step at t = 0.
    // Callers must pass a gradient with at least one stop, because front() and back() are read
    // here.
    if (before > 0) {
        add(0, Color::clear());
        add(at(0), Color::clear());
        add(at(0), stops.front().color);
    }
    for (const GradientStop& stop : stops)
        add(at(stop.location), stop.color);
    // When a side is extended, its margin is 0, so at(0) is 0 and at(1) is 1 and the end stops
    // reach the pattern's ends directly.
    if (after > 0) {
        add(at(1), stops.back().color);
        add(at(1), Color::clear());
        add(1, Color::clear());
    }
    // PAD repeats the end stops outside the range: transparent on a side that is not extended, and
    // the end colour on a side that is.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
}

// Turns a shading function into 256 evenly spaced stops. For example, i = 1 gives t = 1/255, and i
// = 255 gives exactly t = 1.
Gradient sampled(const ShadingFunction& function) {
    constexpr int kSamples = 256;
    std::vector<GradientStop> stops;
    stops.reserve(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const double t = double(i) / (kSamples - 1);
        stops.push_back({t, function(t)});
    }
    return Gradient(std::move(stops));
}

// Pattern space (pixels of `pixels`, top row first) for user space, with the
// image's top toward the top of the space.
cairo_matrix_t imageMatrix(const Rect& pixels, const Rect& rect, bool flipped) {
    // Cairo's pattern matrix maps user space to pattern space. Example: with 100×50 pixels and
    // rect {10, 20, 200, 100}, sx = sy = 0.5. Unflipped, x = 10 maps to pixel 0 and y = 20 maps to
    // row 0. Flipped, y = 120 (maxY) maps to row 0 and y = 20 maps to row 50, so the top row sits
    // at the larger y.
    const double sx = pixels.width() / rect.width(), sy = pixels.height() / rect.height();
    cairo_matrix_t m;
    if (flipped)
        cairo_matrix_init(&m, sx, 0, 0, -sy, -rect.minX() * sx, rect.maxY() * sy);
    else
        cairo_matrix_init(&m, sx, 0, 0, sy, -rect.minX() * sx, -rect.minY() * sy);
    return m;
}

// Requires a positive, finite size and a finite origin; the later divisions by width and height
// rely on this.
bool drawable(const Rect& rect) {
    return !rect.isNull() && rect.width() > 0 && rect.height() > 0 && std::isfinite(rect.width()) &&
           std::isfinite(rect.height()) && std::isfinite(rect.minX()) && std::isfinite(rect.minY());
}

// The coverage a mask image gives: grey levels, an alpha plane, or the
// alpha of a colour image (its luminance when it is opaque throughout).
CairoSurface maskCoverage(const Image& image) {
    // Alpha8 is used as it is. Grey8 rows are copied byte for byte into an Alpha8 bitmap, so each
    // grey level becomes the coverage.
    const Bitmap& bitmap = image.bitmap();
    switch (bitmap.format()) {
    case PixelFormat::Alpha8:
        return CairoSurface::fromBitmap(bitmap);
    case PixelFormat::Grey8: {
        Bitmap alpha(bitmap.width(), bitmap.height(), PixelFormat::Alpha8);
        for (int y = 0; y < bitmap.height(); ++y)
            std::copy_n(bitmap.row(y), bitmap.width(), alpha.row(y));
        return CairoSurface::fromBitmap(alpha);
    }
    case PixelFormat::RGBA8:
        break;
    }
    // The outer loop stops as soon as one pixel with alpha other than 255 is found.
    bool opaque = true;
    for (int y = 0; y < bitmap.height() && opaque; ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y)[3] != 255) {
                opaque = false;
                break;
            }
    Bitmap alpha(bitmap.width(), bitmap.height(), PixelFormat::Alpha8);
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const uint8_t* p = bitmap.pixel(x, y);
            alpha.row(y)[x] = opaque ? greyLevel(p[0], p[1], p[2]) : p[3];
        }
    return CairoSurface::fromBitmap(alpha);
}

} // namespace

// ---- Gradients and shadings ----

void Context::drawGradientPattern(cairo_pattern_t* pattern) {
    // render receives one step that sets the pattern as the source and one that paints, covering
    // everything the clip allows.
    const PatternPtr shared = adopt(pattern);
    render({[shared](cairo_t* cr) { cairo_set_source(cr, shared.get()); },
            [](cairo_t* cr) { cairo_paint(cr); }});
}

void Context::drawLinearGradient(const Gradient& gradient, Point start, Point end,
                                 GradientExtend extend) {
    // An empty gradient or a zero-length axis draws nothing. This also guarantees that addStops
    // has a first and a last stop.
    if (gradient.isEmpty() || start == end) return;
    const double before = hasExtend(extend, GradientExtend::Before) ? 0 : kEdge;
    const double after = hasExtend(extend, GradientExtend::After) ? 0 : kEdge;
    const Point axis = end - start;
    // Example: from (0,0) to (100,0) with neither side extended gives p0 = (-0.1, 0) and p1 =
    // (100.1, 0), so at(0) lands exactly on x = 0.
    const Point p0 = start - axis * before, p1 = end + axis * after;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(p0.x, p0.y, p1.x, p1.y);
    addStops(pattern, gradient, before, after);
    drawGradientPattern(pattern);
}

void Context::drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius,
                                 Point endCenter, double endRadius, GradientExtend extend) {
    // Negative radii count as 0, and two zero radii draw nothing.
    const double r0 = std::max(startRadius, 0.0), r1 = std::max(endRadius, 0.0);
    if (gradient.isEmpty() || (r0 == 0 && r1 == 0)) return;
    // Circles run from t = -before to 1 + after; a radius never goes below 0.
    double before = 0, after = 0;
    // Going back by `before` gives radius r0 − (r1 − r0)·before, so `before` is capped at r0/(r1 −
    // r0) to keep that radius from dropping below 0. Example: r0 = 0 gives before = 0 and no hard
    // edge there; r0 = 0.005 with r1 = 10 gives before ≈ 0.0005.
    if (!hasExtend(extend, GradientExtend::Before))
        before = r1 > r0 ? std::min(kEdge, r0 / (r1 - r0)) : kEdge;
    if (!hasExtend(extend, GradientExtend::After))
        after = r0 > r1 ? std::min(kEdge, r1 / (r0 - r1)) : kEdge;
    auto center = [&](double t) { return startCenter + (endCenter - startCenter) * t; };
    // The clamp catches a radius that rounding pushes just below 0.
    auto radius = [&](double t) { return std::max(r0 + (r1 - r0) * t, 0.0); };
    const Point c0 = center(-before), c1 = center(1 + after);
    cairo_pattern_t* pattern =
        cairo_pattern_create_radial(c0.x, c0.y, radius(-before), c1.x, c1.y, radius(1 + after));
    addStops(pattern, gradient, before, after);
    drawGradientPattern(pattern);
}

void Context::drawAxialShading(const ShadingFunction& function, Point start, Point end,
                               GradientExtend extend) {
    // A function that tests false draws nothing. Otherwise the shading takes the gradient path
    // through 256 samples.
    if (function) drawLinearGradient(sampled(function), start, end, extend);
}

void Context::drawRadialShading(const ShadingFunction& function, Point startCenter,
                                double startRadius, Point endCenter, double endRadius,
                                GradientExtend extend) {
    if (function)
        drawRadialGradient(sampled(function), startCenter, startRadius, endCenter, endRadius,
                           extend);
}

// ---- Images ----

void Context::drawImageRegion(const CairoSurface& source, const Rect& pixels, const Rect& rect) {
    // Draws nothing when the target rect cannot be drawn or the pixel region is empty.
    if (!drawable(rect) || pixels.width() <= 0 || pixels.height() <= 0) return;
    cairo_surface_t* region = cairo_surface_create_for_rectangle(
        source.get(), pixels.minX(), pixels.minY(), pixels.width(), pixels.height());
    const PatternPtr pattern = adopt(cairo_pattern_create_for_surface(region));
    // The pattern keeps its own reference to the subsurface, so this reference can be dropped
    // here.
    cairo_surface_destroy(region);
    const cairo_matrix_t m =
        imageMatrix({0, 0, pixels.width(), pixels.height()}, rect, userSpaceFlipped());
    cairo_pattern_set_matrix(pattern.get(), &m);
    // PAD makes filtering at the edges sample edge pixels instead of blending with transparency.
    // The fill below stays inside the rect, so the padding never shows.
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_GOOD);
    const Rect r = rect.standardized();
    render({[pattern](cairo_t* cr) { cairo_set_source(cr, pattern.get()); },
            [r](cairo_t* cr) {
                cairo_new_path(cr);
                cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
                cairo_fill(cr);
            }});
}

// `converted` is handed to drawingSurface and kept in scope while `source` is used. The whole
// surface is then drawn as one region.
void Context::drawImage(const Image& image, const Rect& rect) {
    if (image.bitmap().isEmpty()) return;
    std::unique_ptr<CairoSurface> converted;
    const CairoSurface& source = image.drawingSurface(converted);
    drawImageRegion(source, {0, 0, double(source.width()), double(source.height())}, rect);
}

void Context::drawImageWithCapInsets(const Image& image, const Rect& rect,
                                     const EdgeInsets& insets) {
    if (image.bitmap().isEmpty() || !drawable(rect)) return;
    std::unique_ptr<CairoSurface> converted;
    const CairoSurface& source = image.drawingSurface(converted);
    const double pw = source.width(), ph = source.height();
    const double imageScale = image.scale();
    // Insets in points become whole pixels: a non-finite inset counts as 0, and the result is
    // clamped to the pixels still free. Example: pw = 30 at scale 2, with left = right = 10
    // points, gives left = 20 and right = min(20, 10) = 10.
    auto pixelsOf = [&](double points, double limit) {
        return std::clamp(std::round((std::isfinite(points) ? points : 0) * imageScale), 0.0,
                          limit);
    };
    double left = pixelsOf(insets.left, pw), right = pixelsOf(insets.right, pw - left);
    double top = pixelsOf(insets.top, ph), bottom = pixelsOf(insets.bottom, ph - top);

    // Caps keep their size in points, shrunk together when the rectangle is
    // too small for them.
    const Rect r = rect.standardized();
    double capLeft = left / imageScale, capRight = right / imageScale;
    double capTop = top / imageScale, capBottom = bottom / imageScale;
    // Both caps shrink by the same factor. Example: caps of 10 and 5 points in a width of 12 give
    // k = 0.8, so the caps become 8 and 4.
    if (capLeft + capRight > r.width()) {
        const double k = r.width() / (capLeft + capRight);
        capLeft *= k;
        capRight *= k;
    }
    if (capTop + capBottom > r.height()) {
        const double k = r.height() / (capTop + capBottom);
        capTop *= k;
        capBottom *= k;
    }
    // Boundaries of the three columns and rows, in source pixels and in destination user space.
    const double srcX[4] = {0, left, pw - right, pw};
    const double srcY[4] = {0, top, ph - bottom, ph};
    const double dstX[4] = {r.minX(), r.minX() + capLeft, r.maxX() - capRight, r.maxX()};
    // Distances from the visual top of the rectangle.
    const double dstV[4] = {0, capTop, r.height() - capBottom, r.height()};
    const bool flipped = userSpaceFlipped();
    for (int row = 0; row < 3; ++row) {
        const double h = dstV[row + 1] - dstV[row];
        // When flipped, the visual top is maxY. Example: minY 0, height 100, capTop 10 puts the
        // top row at y = 90 with h = 10.
        const double y = flipped ? r.maxY() - dstV[row + 1] : r.minY() + dstV[row];
        for (int column = 0; column < 3; ++column) {
            const Rect pixels{srcX[column], srcY[row], srcX[column + 1] - srcX[column],
                              srcY[row + 1] - srcY[row]};
            // A zero-width or zero-height piece, such as a side with no cap, is skipped by
            // drawImageRegion's drawable check.
            drawImageRegion(source, pixels, {dstX[column], y, dstX[column + 1] - dstX[column], h});
        }
    }
}

// One copy of the image fills the tile rect, REPEAT tiles it in both directions from the tile's
// origin, and the paint covers everything the clip allows.
void Context::drawTiledImage(const Image& image, const Rect& tile) {
    if (image.bitmap().isEmpty() || !drawable(tile)) return;
    std::unique_ptr<CairoSurface> converted;
    const CairoSurface& source = image.drawingSurface(converted);
    const PatternPtr pattern = adopt(cairo_pattern_create_for_surface(source.get()));
    const cairo_matrix_t m = imageMatrix({0, 0, double(source.width()), double(source.height())},
                                         tile.standardized(), userSpaceFlipped());
    cairo_pattern_set_matrix(pattern.get(), &m);
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_GOOD);
    render({[pattern](cairo_t* cr) { cairo_set_source(cr, pattern.get()); },
            [](cairo_t* cr) { cairo_paint(cr); }});
}

// ---- Mask clips ----

void Context::clipToMask(const Rect& rect, const Image& mask) {
    // Coverage is built in device pixels at the size of the context's surface. When the rect or
    // mask cannot be used, this unpainted surface still replaces the state's mask.
    auto coverage =
        std::make_shared<CairoSurface>(surface_.width(), surface_.height(), CAIRO_FORMAT_A8);
    if (drawable(rect) && !mask.bitmap().isEmpty()) {
        const CairoSurface source = maskCoverage(mask);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source.get());
        const cairo_matrix_t m =
            imageMatrix({0, 0, double(source.width()), double(source.height())},
                        rect.standardized(), userSpaceFlipped());
        cairo_pattern_set_matrix(pattern, &m);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
        // A separate cairo context on the coverage surface copies cr_'s current transform, so the
        // rect lands on the same device pixels it would have in the main drawing.
        cairo_t* cr = cairo_create(coverage->get());
        cairo_matrix_t ctm;
        cairo_get_matrix(cr_, &ctm);
        cairo_set_matrix(cr, &ctm);
        cairo_set_source(cr, pattern);
        const Rect r = rect.standardized();
        cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
        cairo_fill(cr);
        // Both surfaces are in device pixels, so the identity matrix lines them up. DEST_IN keeps
        // new coverage only where the previous mask had coverage, so nested clips narrow each
        // other.
        if (state().mask) {
            cairo_identity_matrix(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
            cairo_set_source_surface(cr, state().mask->get(), 0, 0);
            cairo_paint(cr);
        }
        cairo_destroy(cr);
        cairo_pattern_destroy(pattern);
        // Flushing finishes cairo's drawing to the surface before it is used as the mask.
        cairo_surface_flush(coverage->get());
    }
    state().mask = std::move(coverage);
}

// ---- Text ----

void Context::drawText(std::string_view text, Point point, const Font& font) {
    // The fill colour is read at call time and captured by value.
    const Color color = state().fill;
    const bool flipped = userSpaceFlipped();
    const std::string copy(text);
    render({[color](cairo_t* cr) {
                cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
            },
            [&](cairo_t* cr) {
                // The layout is measured first, so that in flipped space the text can be placed by
                // its height.
                LayoutPtr layout = makeDrawingLayout(cr, copy, font, {});
                const Size size = layoutSize(layout.get());
                cairo_save(cr);
                // After translating to y + height and scaling y by −1, the layout spans y to y +
                // height, so `point` is the text's visual bottom-left in flipped space and its
                // top-left otherwise.
                if (flipped) {
                    cairo_translate(cr, point.x, point.y + size.height);
                    cairo_scale(cr, 1, -1);
                } else {
                    cairo_translate(cr, point.x, point.y);
                }
                // The Pango context is refreshed from the transform just set, and the layout is
                // told its context changed, so it lays out again for that transform.
                pango_cairo_update_context(cr, pango_layout_get_context(layout.get()));
                pango_layout_context_changed(layout.get());
                pango_cairo_show_layout(cr, layout.get());
                // Restoring the saved state keeps the translate and flip from reaching later
                // drawing.
                cairo_restore(cr);
            }});
}

void Context::drawTextInRect(std::string_view text, const Rect& rect, const Font& font,
                             TextAlignment alignment, TextTruncation truncation,
                             const LineMetrics& metrics) {
    if (!drawable(rect)) return;
    const Color color = state().fill;
    const bool flipped = userSpaceFlipped();
    const Rect r = rect.standardized();
    const std::string copy(text);
    // The box gives the layout the rect's size together with the alignment, truncation and line
    // metrics.
    TextBox box;
    box.width = r.width();
    box.height = r.height();
    box.alignment = alignment;
    box.truncation = truncation;
    box.metrics = metrics;
    render({[color](cairo_t* cr) {
                cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
            },
            [&](cairo_t* cr) {
                cairo_save(cr);
                if (flipped) {
                    // When flipped, the origin moves to the rect's visual top (maxY) and y is
                    // mirrored, so the layout runs downward from the top edge.
                    cairo_translate(cr, r.minX(), r.maxY());
                    cairo_scale(cr, 1, -1);
                } else {
                    cairo_translate(cr, r.minX(), r.minY());
                }
                LayoutPtr layout = makeDrawingLayout(cr, copy, font, box);
                pango_cairo_show_layout(cr, layout.get());
                cairo_restore(cr);
            }});
}

} // namespace gfx
