/*
 * Wraps a graphics context as a pen for the glyph grid: the ink becomes both fill and stroke
 * colour with round caps and joins, and every stroke width passes through the weight and a
 * two-pixel floor. Variants that change the cap, dash or blend mode save and restore the context
 * around their stroke. glyphPicture scales an image context by pixels per unit before handing the
 * pen to a drawing, and addGlyph wraps that in a resource's function.
 */
#include "tools/resgen/Glyph.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace resgen {

Glyph::Glyph(gfx::Context& context, const gfx::Color& ink, double pixelsPerUnit)
    : context_(context), ink_(ink), pixelsPerUnit_(pixelsPerUnit) {
    context_.setFillColor(ink);
    context_.setStrokeColor(ink);
    context_.setLineCap(gfx::LineCap::Round);
    context_.setLineJoin(gfx::LineJoin::Round);
}

// Units times the weight, but never below 2 pixels expressed in units: at 0.5 pixels per unit the
// floor is 4 units, so a 4-unit detail at weight 0.5 stays 4 rather than 2.
double Glyph::width(double units) const { return std::max(units * weight_, 2 / pixelsPerUnit_); }

void Glyph::stroke(const gfx::Path& path, double units) {
    context_.setLineWidth(width(units));
    context_.strokePath(path);
}

void Glyph::fill(const gfx::Path& path, gfx::FillRule rule) { context_.fillPath(path, rule); }

void Glyph::dashed(const gfx::Path& path, double units, double on, double off) {
    context_.save();
    context_.setLineCap(gfx::LineCap::Butt);
    context_.setLineJoin(gfx::LineJoin::Miter);
    // Dash phase 0 starts the first dash at the path's start; butt caps keep dashes to their set
    // length.
    context_.setLineDash(0, {on, off});
    stroke(path, units);
    context_.restore();
}

void Glyph::cut(const gfx::Path& path, double units) {
    context_.save();
    // The clear blend mode erases whatever the stroke covers.
    context_.setBlendMode(gfx::BlendMode::Clear);
    stroke(path, units);
    context_.restore();
}

void Glyph::cutFill(const gfx::Path& path) {
    context_.save();
    context_.setBlendMode(gfx::BlendMode::Clear);
    context_.fillPath(path);
    context_.restore();
}

void Glyph::arrowHead(gfx::Point tip, double angle, double length, double width) {
    const double cx = std::cos(angle), cy = std::sin(angle);
    // The base's centre lies `length` back from the tip along the heading; its two corners sit
    // width/2 either side along the perpendicular (-sin, cos).
    const gfx::Point base{tip.x - cx * length, tip.y - cy * length};
    gfx::Path head;
    head.moveTo(tip);
    head.lineTo({base.x - cy * width / 2, base.y + cx * width / 2});
    head.lineTo({base.x + cy * width / 2, base.y - cx * width / 2});
    head.closeSubpath();
    context_.fillPath(head);
}

void Glyph::arcArrow(gfx::Point centre, double radius, double from, double to, double units,
                     double headLength, double headWidth) {
    gfx::Path arc;
    // The direction flag is set when `to` is less than `from`, and the heading below turns the
    // same way.
    arc.addArc(centre, radius, from, to, to < from);
    stroke(arc, units);
    // The tangent at the arc's end: a quarter turn past the end angle, turned back when the arc
    // runs toward smaller angles.
    const double heading = to + (to < from ? -1 : 1) * std::numbers::pi / 2;
    const gfx::Point end{centre.x + radius * std::cos(to), centre.y + radius * std::sin(to)};
    // The head's base sits a little back from the arc's end, so the line's
    // round cap stays inside it.
    const double reach = headLength * 0.6;
    arrowHead({end.x + reach * std::cos(heading), end.y + reach * std::sin(heading)}, heading,
              headLength, headWidth);
}

void Glyph::withColor(const gfx::Color& color, const std::function<void()>& draw) {
    context_.save();
    context_.setFillColor(color);
    context_.setStrokeColor(color);
    draw();
    context_.restore();
}

gfx::Path Glyph::line(gfx::Point a, gfx::Point b) {
    gfx::Path p;
    p.moveTo(a);
    p.lineTo(b);
    return p;
}

gfx::Path Glyph::polyline(std::initializer_list<gfx::Point> points, bool closed) {
    gfx::Path p;
    bool first = true;
    for (const gfx::Point& point : points) {
        if (first)
            p.moveTo(point);
        else
            p.lineTo(point);
        first = false;
    }
    if (closed) p.closeSubpath();
    return p;
}

gfx::Path Glyph::circle(gfx::Point centre, double radius) {
    return gfx::Path::ellipse({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius});
}

gfx::Path Glyph::roundedRect(const gfx::Rect& rect, double radius) {
    gfx::Path p;
    p.addRoundedRect(rect, radius);
    return p;
}

gfx::Path Glyph::polygon(gfx::Point centre, double radius, int corners, double angle) {
    gfx::Path p;
    for (int i = 0; i < corners; ++i) {
        const double a = angle + 2 * std::numbers::pi * i / corners;
        const gfx::Point corner{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
        if (i == 0)
            p.moveTo(corner);
        else
            p.lineTo(corner);
    }
    p.closeSubpath();
    return p;
}

gfx::ImagePtr glyphPicture(int width, int height, double pixelsPerUnit, const gfx::Color& ink,
                           const GlyphDraw& draw) {
    // Scaling by pixels per unit lets grid coordinates 0..120 span the width of a square icon.
    auto context = gfx::Context::imageContext({double(width), double(height)});
    context->scaleBy(pixelsPerUnit, pixelsPerUnit);
    Glyph glyph(*context, ink, pixelsPerUnit);
    draw(glyph);
    return context->makeImage();
}

std::string glyphFile(const std::string& name) {
    // So "tick" becomes "tick.png", while "tick.png" stays as it is.
    return name.ends_with(".png") ? name : name + ".png";
}

void addGlyph(std::vector<Resource>& all, const std::string& name, int side, const gfx::Color& ink,
              GlyphDraw draw) {
    addGlyph(all, name, side, side, ink, std::move(draw));
}

void addGlyph(std::vector<Resource>& all, const std::string& name, int width, int height,
              const gfx::Color& ink, GlyphDraw draw) {
    all.push_back({name, glyphFile(name), Encoding::PNG,
                   [width, height, ink, draw = std::move(draw)] {
                       // Pixels per unit come from the width alone: a 240 × 120 glyph gets 2
                       // pixels per unit and a height of 60 grid units.
                       return glyphPicture(width, height, width / Glyph::kGrid, ink, draw);
                   },
                   kGlyphSheet});
}

void addGlyphPair(std::vector<Resource>& all, const std::string& off, const std::string& on,
                  int side, const GlyphDraw& draw) {
    addGlyph(all, off, side, kGlyphInk, draw);
    addGlyph(all, on, side, kGlyphAccent, draw);
}

} // namespace resgen
