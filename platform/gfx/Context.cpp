/*
 * Implements Context on a cairo_t over a CairoSurface, keeping its own stack of State alongside
 * Cairo's save stack so that colours, line style, blend mode, shadow and mask clip are saved and
 * restored together with transform and clip. Fills and strokes reach the pixels through render as
 * a Drawing: one function to set the paint and one to put the shape down, so a drawing can be
 * replayed onto a shadow plane, a coverage plane or a group. Any shadow is drawn first, from an
 * alpha plane grown by a margin and blurred; then the drawing is composited directly, through a
 * masked group, or through its coverage narrowed by the mask.
 */
#include "platform/gfx/Context.h"

#include "platform/gfx/AlphaBlur.h"
#include "platform/sys/Exception.h"
#include "platform/sys/Log.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    // The fields a, b, c, d, tx, ty go to Cairo's xx, yx, xy, yy, x0, y0 in the order
    // cairo_matrix_init takes them; fromCairo reads them back in the same order.
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

AffineTransform fromCairo(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

cairo_operator_t cairoOperator(BlendMode mode) {
    switch (mode) {
    case BlendMode::Normal:
        return CAIRO_OPERATOR_OVER;
    case BlendMode::Multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen:
        return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Clear:
        return CAIRO_OPERATOR_CLEAR;
    case BlendMode::Copy:
        return CAIRO_OPERATOR_SOURCE;
    }
    // Reached only by a value outside the enum's listed modes.
    return CAIRO_OPERATOR_OVER;
}

// Operators that leave the destination alone where the source is
// transparent, so a drawing may be composed in a group first.
bool isSourceBounded(BlendMode mode) {
    return mode == BlendMode::Normal || mode == BlendMode::Multiply || mode == BlendMode::Screen;
}

void setColor(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

bool finite(double v) { return std::isfinite(v); }

} // namespace

// states_(1) starts the stack with one default State, so state() always has an element to return.
// Setting base_ as Cairo's matrix makes user space begin as the default space.
Context::Context(Bitmap* target, CairoSurface surface, Size size, double scale, bool yUp,
                 AffineTransform base)
    : target_(target), surface_(std::move(surface)), cr_(cairo_create(surface_.get())), size_(size),
      scale_(scale), yUp_(yUp), base_(base), states_(1) {
    const cairo_matrix_t m = toCairo(base_);
    cairo_set_matrix(cr_, &m);
}

std::unique_ptr<Context> Context::bitmapContext(Bitmap& bitmap) {
    // The bitmap is loaded into the surface first, so drawing composites over its existing pixels.
    // The base {1, 0, 0, −1, 0, h} sends (x, y) to pixel (x, h − y): in a bitmap 100 high, y = 0
    // is the bottom edge at row 100.
    CairoSurface surface = CairoSurface::fromBitmap(bitmap);
    const double h = bitmap.height();
    return std::unique_ptr<Context>(new Context(
        &bitmap, std::move(surface), {double(bitmap.width()), h}, 1.0, true, {1, 0, 0, -1, 0, h}));
}

std::unique_ptr<Context> Context::imageContext(Size size, double scale) {
    // Written as !(scale > 0) so that NaN is also replaced by 1. Non-finite or negative sizes
    // become 0.
    if (!(scale > 0) || !finite(scale)) scale = 1;
    const double w = finite(size.width) ? std::max(size.width, 0.0) : 0;
    const double h = finite(size.height) ? std::max(size.height, 0.0) : 0;
    // Cairo's image surfaces stop at 32767 pixels a side.
    constexpr double kMaxPixels = 32767;
    // Checked while still a double, so an oversized value is never converted to int. Size 100.2 at
    // scale 2 gives ceil(200.4) = 201 pixels.
    if (std::ceil(w * scale) > kMaxPixels || std::ceil(h * scale) > kMaxPixels)
        throw sys::Exception("Surface Error", "image context too large");
    const int pw = static_cast<int>(std::ceil(w * scale));
    const int ph = static_cast<int>(std::ceil(h * scale));
    CairoSurface surface(pw, ph, CAIRO_FORMAT_ARGB32);
    return std::unique_ptr<Context>(new Context(nullptr, std::move(surface), {w, h}, scale, false,
                                                AffineTransform::scale(scale, scale)));
}

std::unique_ptr<Context> Context::coverageContext(int width, int height) {
    constexpr int kMaxPixels = 32767;
    // The limit is checked before clamping, so negative sizes pass and then become 0.
    if (width > kMaxPixels || height > kMaxPixels)
        throw sys::Exception("Surface Error", "coverage context too large");
    width = std::max(width, 0);
    height = std::max(height, 0);
    CairoSurface surface(width, height, CAIRO_FORMAT_A8);
    const double h = height;
    return std::unique_ptr<Context>(new Context(nullptr, std::move(surface), {double(width), h},
                                                1.0, true, {1, 0, 0, -1, 0, h}));
}

const CairoSurface& Context::drawnSurface() {
    // Flushed so that drawing still pending in Cairo is in the bytes before the caller reads them
    // in place.
    cairo_surface_flush(surface_.get());
    return surface_;
}

Context::~Context() {
    // A bitmap resized behind the context's back cannot take the pixels;
    // that is reported, not allowed to end the process from a destructor.
    try {
        // flush throws when store finds the bitmap's size no longer matches the surface.
        flush();
    } catch (const std::exception& e) {
        sys::logf("error: bitmap context not written back: %s", e.what());
    }
    cairo_destroy(cr_);
}

void Context::flush() {
    if (target_) surface_.store(*target_);
}

ImagePtr Context::makeImage() const {
    const PixelFormat format = target_ ? target_->format() : PixelFormat::RGBA8;
    // The pixels are copied through toBitmap, so drawing done afterwards does not change the
    // image.
    return Image::create(surface_.toBitmap(format), scale_);
}

// ---- State ----

void Context::save() {
    cairo_save(cr_);
    // Both stacks grow together; the new top is a copy of the current State, so later setters
    // change only the inner level.
    states_.push_back(states_.back());
}

void Context::restore() {
    // The bottom State is never popped, which keeps the two stacks in step and never asks Cairo
    // for a restore with no matching save.
    if (states_.size() < 2) return;
    cairo_restore(cr_);
    states_.pop_back();
}

void Context::translate(double x, double y) { cairo_translate(cr_, x, y); }
void Context::scaleBy(double sx, double sy) {
    if (sx == 0 || sy == 0 || !finite(sx) || !finite(sy))
        return; // would break the context for good
    cairo_scale(cr_, sx, sy);
}
void Context::rotate(double radians) { cairo_rotate(cr_, radians); }

void Context::concatenate(const AffineTransform& transform) {
    // A transform without an inverse is ignored, for the same reason scaleBy ignores a zero scale.
    if (!transform.inverted()) return;
    const cairo_matrix_t m = toCairo(transform);
    cairo_transform(cr_, &m);
}

AffineTransform Context::currentTransform() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // Cairo's matrix is user space to pixels, the current transform followed by base_;
    // concatenating base_'s inverse leaves the current transform alone.
    return fromCairo(m).concat(base_.inverted().value_or(AffineTransform{}));
}

bool Context::userSpaceFlipped() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // A negative determinant means the orientation is reversed: the bitmap base {1, 0, 0, −1} has
    // determinant −1, while an image context's scale s gives s² > 0.
    return m.xx * m.yy - m.xy * m.yx < 0;
}

void Context::setFillColor(const Color& color) { state().fill = color; }
void Context::setStrokeColor(const Color& color) { state().stroke = color; }
void Context::setBlendMode(BlendMode mode) { state().blend = mode; }
void Context::setLineWidth(double width) {
    // A negative or non-finite width is ignored, keeping the previous one.
    if (finite(width) && width >= 0) state().lineWidth = width;
}
void Context::setLineCap(LineCap cap) { state().cap = cap; }
void Context::setLineJoin(LineJoin join) { state().join = join; }
void Context::setMiterLimit(double limit) {
    if (finite(limit)) state().miterLimit = limit;
}

void Context::setLineDash(double phase, std::vector<double> lengths) {
    double total = 0;
    // Any negative or non-finite length drops the whole pattern. {4, 0} totals 4 and is kept; {0,
    // 0} totals 0 and is cleared.
    for (double l : lengths) {
        if (!finite(l) || l < 0) {
            lengths.clear();
            break;
        }
        total += l;
    }
    // A pattern of nothing but gaps would put the Cairo context in an error
    // state; it draws solid, as no pattern does.
    if (total <= 0) lengths.clear();
    state().dashPhase = finite(phase) ? phase : 0;
    state().dashes = std::move(lengths);
}

void Context::setShadow(Size offset, double blur, const Color& color) {
    State& s = state();
    // Non-finite parts of the offset become 0, and a negative or non-finite blur becomes 0.
    s.shadowOffset = {finite(offset.width) ? offset.width : 0,
                      finite(offset.height) ? offset.height : 0};
    s.shadowBlur = finite(blur) ? std::max(blur, 0.0) : 0;
    s.shadowColor = color;
}

// Only the colour is cleared; render draws a shadow only when its alpha is above 0.
void Context::clearShadow() { state().shadowColor = Color::clear(); }

// ---- Drawing pipeline ----

void Context::addPath(cairo_t* cr, const Path& path) const {
    // Starts a new path so that nothing left from an earlier path or clip is filled along with it.
    cairo_new_path(cr);
    for (const PathElement& e : path.elements()) {
        const auto& p = e.points;
        switch (e.type) {
        case PathElementType::MoveToPoint:
            cairo_move_to(cr, p[0].x, p[0].y);
            break;
        case PathElementType::AddLineToPoint:
            cairo_line_to(cr, p[0].x, p[0].y);
            break;
        case PathElementType::AddQuadCurveToPoint: {
            // A quadratic becomes a cubic whose control points lie two thirds of the way from each
            // end toward the quadratic's control point. From (0, 0) with control (3, 3) and end
            // (6, 0) this gives c1 (2, 2) and c2 (4, 2). With no current point, the control point
            // serves as the start.
            double x0 = p[0].x, y0 = p[0].y;
            if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x0, &y0);
            const Point from{x0, y0};
            const Point c1 = from + (p[0] - from) * (2.0 / 3.0);
            const Point c2 = p[1] + (p[0] - p[1]) * (2.0 / 3.0);
            cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p[1].x, p[1].y);
            break;
        }
        case PathElementType::AddCurveToPoint:
            cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case PathElementType::CloseSubpath:
            cairo_close_path(cr);
            break;
        }
    }
}

void Context::applyStroke(cairo_t* cr) const {
    // Takes any cairo_t, so a shadow or coverage plane strokes with exactly the main context's
    // style; an empty dash array turns Cairo's dashing off.
    const State& s = state();
    cairo_set_line_width(cr, s.lineWidth);
    cairo_set_line_cap(cr, s.cap == LineCap::Butt    ? CAIRO_LINE_CAP_BUTT
                           : s.cap == LineCap::Round ? CAIRO_LINE_CAP_ROUND
                                                     : CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(cr, s.join == LineJoin::Miter   ? CAIRO_LINE_JOIN_MITER
                            : s.join == LineJoin::Round ? CAIRO_LINE_JOIN_ROUND
                                                        : CAIRO_LINE_JOIN_BEVEL);
    cairo_set_miter_limit(cr, s.miterLimit);
    cairo_set_dash(cr, s.dashes.data(), static_cast<int>(s.dashes.size()), s.dashPhase);
}

// The new cairo_t copies only the transform, its translation moved by `margin` so the drawing
// lands `margin` pixels in from the plane's edges; the context's clip is not carried over.
// coverageOnly paints opaque, so the plane records coverage whatever the paint's alpha.
CairoSurface Context::renderAlpha(const Drawing& drawing, bool coverageOnly, int margin) const {
    CairoSurface alpha(surface_.width() + 2 * margin, surface_.height() + 2 * margin,
                       CAIRO_FORMAT_A8);
    cairo_t* cr = cairo_create(alpha.get());
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    m.x0 += margin;
    m.y0 += margin;
    cairo_set_matrix(cr, &m);
    if (coverageOnly)
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
    else
        drawing.setSource(cr);
    drawing.emit(cr);
    cairo_destroy(cr);
    cairo_surface_flush(alpha.get());
    return alpha;
}

int Context::shadowMargin() const {
    // A shape just outside a clip casts the inner shadows of views: its
    // plane must reach as far as the blur (three deviations) and the offset
    // carry.
    const State& s = state();
    const Size offset = base_.apply(s.shadowOffset);
    // The blur's deviation in pixels is shadowBlur × scale / 2. Blur 4 at scale 2 with offset (3,
    // 4) gives 3 × 4 = 12 plus 5 for the offset, a margin of 17 pixels.
    const double reach = 3 * s.shadowBlur * scale_ / 2 + std::hypot(offset.width, offset.height);
    return int(std::ceil(std::min(reach, 4096.0)));
}

void Context::drawShadow(const CairoSurface& alpha, int margin) {
    const State& s = state();
    // The plane is blurred in place outside Cairo, hence the mark_dirty that follows.
    blurAlphaPlane(alpha.data(), alpha.width(), alpha.height(), alpha.stride(),
                   s.shadowBlur * scale_ / 2);
    cairo_surface_mark_dirty(alpha.get());
    const Size offset = base_.apply(s.shadowOffset);
    // The plane's origin lies `margin` pixels above and left of the surface's, so it is moved back
    // by the margin as well as out by the offset. Both are in pixels, which is why the identity
    // matrix is set below.
    const double dx = offset.width - margin, dy = offset.height - margin;

    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    setColor(cr_, s.shadowColor);
    if (!s.mask) {
        cairo_mask_surface(cr_, alpha.get(), dx, dy);
    } else {
        // With a mask clip, the shadow is first moved into a plane the size of the surface, then
        // kept only where the mask covers (DEST_IN) before being painted.
        CairoSurface shifted(surface_.width(), surface_.height(), CAIRO_FORMAT_A8);
        cairo_t* cr = cairo_create(shifted.get());
        cairo_set_source_surface(cr, alpha.get(), dx, dy);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_surface(cr, s.mask->get(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_mask_surface(cr_, shifted.get(), 0, 0);
    }
    cairo_restore(cr_);
}

void Context::render(const Drawing& drawing) {
    const State& s = state();
    // The shadow goes down before the drawing, so the drawing lies over it.
    if (s.shadowColor.alpha > 0) {
        const int margin = shadowMargin();
        drawShadow(renderAlpha(drawing, false, margin), margin);
    }

    cairo_set_operator(cr_, cairoOperator(s.blend));
    if (!s.mask) {
        drawing.setSource(cr_);
        drawing.emit(cr_);
        return;
    }
    if (isSourceBounded(s.blend)) {
        // The group is composed with OVER; cairo_pop_group restores the state saved by
        // cairo_push_group, including the blend operator, which then composites the group through
        // the mask. The mask is in pixels, so the matrix is reset between a save and restore.
        cairo_push_group(cr_);
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
        drawing.setSource(cr_);
        drawing.emit(cr_);
        cairo_pattern_t* group = cairo_pop_group(cr_);
        cairo_save(cr_);
        cairo_set_source(cr_, group);
        cairo_identity_matrix(cr_);
        cairo_mask_surface(cr_, s.mask->get(), 0, 0);
        cairo_restore(cr_);
        cairo_pattern_destroy(group);
        return;
    }
    // Copy and clear act on the drawing's coverage whatever its colour, so
    // the coverage is found first and narrowed by the mask.
    CairoSurface coverage = renderAlpha(drawing, true);
    // DEST_IN keeps the coverage only where the mask also covers.
    cairo_t* cr = cairo_create(coverage.get());
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source_surface(cr, s.mask->get(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_save(cr_);
    drawing.setSource(cr_);
    cairo_identity_matrix(cr_);
    cairo_mask_surface(cr_, coverage.get(), 0, 0);
    cairo_restore(cr_);
}

// ---- Shapes and clips ----

void Context::fillPath(const Path& path, FillRule rule) {
    // An empty path returns before render, so it casts no shadow either. The colour is captured by
    // value; the path by reference, which holds because render finishes before this call returns.
    if (path.isEmpty()) return;
    const Color color = state().fill;
    render({[color](cairo_t* cr) { setColor(cr, color); },
            [this, &path, rule](cairo_t* cr) {
                addPath(cr, path);
                cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                  : CAIRO_FILL_RULE_WINDING);
                cairo_fill(cr);
            }});
}

void Context::strokePath(const Path& path) {
    if (path.isEmpty()) return;
    const Color color = state().stroke;
    render({[color](cairo_t* cr) { setColor(cr, color); },
            [this, &path](cairo_t* cr) {
                addPath(cr, path);
                applyStroke(cr);
                cairo_stroke(cr);
            }});
}

void Context::fillRect(const Rect& rect) { fillPath(Path::rect(rect)); }
void Context::strokeRect(const Rect& rect) { strokePath(Path::rect(rect)); }

void Context::clipToPath(const Path& path, FillRule rule) {
    // The path is read through the current transform; each clip intersects the one in force, and
    // only restore widens it again.
    addPath(cr_, path);
    cairo_set_fill_rule(cr_, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                       : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}

void Context::clipToRect(const Rect& rect) { clipToPath(Path::rect(rect)); }

} // namespace gfx
