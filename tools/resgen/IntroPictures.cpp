#include "tools/resgen/IntroPictures.h"

#include "platform/gfx/Context.h"
#include "tools/illustration/Palette.h"
#include "tools/illustration/Scenery.h"

#include <cmath>
#include <functional>
#include <string>

namespace resgen {

namespace {

using namespace illustration;
using namespace illustration::palette;

constexpr double kOutline = kIntroHeight / 60;

void outlined(gfx::Context& c, const gfx::Path& shape, const gfx::Color& fill,
              double width = kOutline) {
    c.setFillColor(fill);
    c.fillPath(shape);
    c.setStrokeColor(kInk);
    c.setLineWidth(width);
    c.setLineJoin(gfx::LineJoin::Round);
    c.setLineCap(gfx::LineCap::Round);
    c.strokePath(shape);
}

gfx::Path rounded(const gfx::Rect& r, double radius) {
    gfx::Path p;
    p.addRoundedRect(r, radius);
    return p;
}

// A small landscape filling `r`: the painting on the canvas and in frames.
void miniLandscape(gfx::Context& c, const gfx::Rect& r, const gfx::Color& sky,
                   const gfx::Color& near, const gfx::Color& far, double sunAt) {
    const double outline = kOutline * 0.6;
    c.save();
    c.clipToRect(r);
    c.setFillColor(sky);
    c.fillRect(r);
    drawSun(c, {r.minX() + r.width() * sunAt, r.minY() + r.height() * 0.28}, r.height() * 0.13,
            outline);
    drawHills(c, r, 0.6, 0.06, 1.1, sunAt, far, outline);
    drawHills(c, r, 0.76, 0.05, 1.5, 0.3, near, outline);
    c.restore();
}

// A round brush lying with its tip at `tip`, its handle up to the right.
void brush(gfx::Context& c, gfx::Point tip, double angle, double size) {
    c.save();
    c.translate(tip.x, tip.y);
    c.rotate(angle);
    c.scaleBy(size, size);
    // Drawn upright with the tip at the origin, the handle going up.
    gfx::Path bristles;
    bristles.moveTo({0, 0});
    bristles.curveTo({-22, -30}, {-26, -70}, {-20, -92});
    bristles.lineTo({20, -92});
    bristles.curveTo({26, -70}, {22, -30}, {0, 0});
    bristles.closeSubpath();
    outlined(c, bristles, kAccent);
    outlined(c, rounded({-24, -142, 48, 56}, 6), kStone);
    gfx::Path handle;
    handle.moveTo({-22, -140});
    handle.lineTo({-14, -380});
    handle.curveTo({-12, -398}, {12, -398}, {14, -380});
    handle.lineTo({22, -140});
    handle.closeSubpath();
    outlined(c, handle, kYellow);
    c.restore();
}

void card(gfx::Context& c) {
    outlined(
        c,
        rounded({kOutline, kOutline, kIntroWidth - 2 * kOutline, kIntroHeight - 2 * kOutline}, 40),
        kWhite);
}

// ---- The pages ----

// An easel with a painting under way, the brush laying a stroke, and the
// paint on a palette.
void paintingPage(gfx::Context& c) {
    card(c);
    c.setStrokeColor(kRim);
    c.setLineCap(gfx::LineCap::Round);
    c.setLineWidth(22);
    gfx::Path legs;
    legs.moveTo({280, 150});
    legs.lineTo({150, 660});
    legs.moveTo({280, 150});
    legs.lineTo({410, 660});
    legs.moveTo({280, 150});
    legs.lineTo({280, 620});
    c.strokePath(legs);
    const gfx::Rect canvas{100, 190, 360, 290};
    outlined(c, gfx::Path::rect(canvas), kWhite);
    miniLandscape(c, canvas.insetBy(16, 16), kSky, kLeaf, kTeal, 0.75);
    outlined(c, rounded({90, 478, 380, 30}, 8), kRim);
    // The stroke being laid and the brush laying it.
    gfx::Path stroke;
    stroke.moveTo({150, 420});
    stroke.curveTo({200, 380}, {260, 450}, {330, 400});
    c.setStrokeColor(kAccent);
    c.setLineWidth(24);
    c.strokePath(stroke);
    brush(c, {336, 398}, 0.55, 0.75);
    // A palette with its paints.
    gfx::Path palette;
    palette.moveTo({60, 640});
    palette.curveTo({60, 580}, {150, 556}, {230, 570});
    palette.curveTo({300, 582}, {290, 630}, {250, 650});
    palette.curveTo({220, 666}, {262, 720}, {200, 730});
    palette.curveTo({120, 742}, {60, 700}, {60, 640});
    palette.closeSubpath();
    outlined(c, palette, kCream);
    const std::pair<gfx::Point, gfx::Color> dabs[] = {{{110, 620}, kAccent},
                                                      {{160, 596}, kYellow},
                                                      {{214, 604}, kSky},
                                                      {{120, 682}, kLeaf},
                                                      {{174, 700}, kViolet}};
    for (const auto& [p, colour] : dabs)
        outlined(c, gfx::Path::ellipse({p.x - 20, p.y - 16, 40, 32}), colour, kOutline * 0.6);
}

// The sheet `level` of a stack: the 400 × 300 drawing space mapped onto a
// slanted sheet, as if seen from above and aside.
gfx::AffineTransform sheetAt(double level) {
    return gfx::AffineTransform{0.62, 0.22, -0.42, 0.38, 0, 0}.concat(
        gfx::AffineTransform::translation(220, 130 + level * 200));
}

// Three sheets of one painting pulled apart: the ground at the bottom, a
// tree and flowers over it, the sky's sun and cloud on top.
void layersPage(gfx::Context& c) {
    card(c);
    const gfx::Rect sheet{0, 0, 400, 300};
    for (int level = 2; level >= 0; --level) {
        c.save();
        c.concatenate(sheetAt(level));
        const double outline = kOutline * 0.7;
        if (level == 2) {
            outlined(c, gfx::Path::rect(sheet), kSky, outline);
            c.save();
            c.clipToRect(sheet);
            drawHills(c, sheet, 0.55, 0.06, 1.2, 0.2, kTeal, outline);
            drawHills(c, sheet, 0.72, 0.05, 1.6, 0.6, kLeaf, outline);
            c.restore();
        } else {
            // A clear sheet: only its edge, dashed, and what is on it.
            c.setStrokeColor(kStone);
            c.setLineWidth(outline);
            c.setLineDash(0, {18, 14});
            c.strokePath(gfx::Path::rect(sheet));
            c.setLineDash(0, {});
        }
        if (level == 1) {
            drawTree(c, {110, 250}, 190, kLeaf, outline);
            drawTree(c, {300, 230}, 140, kTeal, outline);
            for (int i = 0; i < 3; ++i)
                drawFlower(c, {190 + i * 36.0, 270}, 50, i == 1 ? kRose : kViolet, outline / 2);
        }
        if (level == 0) {
            drawSun(c, {300, 90}, 52, outline);
            drawCloud(c, {140, 110}, 150, outline);
        }
        c.restore();
    }
}

// Finished paintings in their frames; one of them leaves along an arrow,
// shared.
void sharingPage(gfx::Context& c) {
    card(c);
    struct Frame {
        gfx::Rect rect;
        gfx::Color sky, near, far;
        double sun;
    };
    const Frame frames[] = {
        {{70, 150, 190, 150}, kSky, kLeaf, kTeal, 0.7},
        {{300, 150, 190, 150}, kRose, kViolet, kAccent, 0.3},
        {{70, 340, 190, 150}, kTeal, kYellow, kLeaf, 0.5},
        {{300, 340, 190, 150}, kViolet, kSky, kTeal, 0.8},
    };
    for (const Frame& f : frames) {
        outlined(c, gfx::Path::rect(f.rect), kRim);
        miniLandscape(c, f.rect.insetBy(14, 14), f.sky, f.near, f.far, f.sun);
        c.setStrokeColor(kInk);
        c.setLineWidth(kOutline * 0.6);
        c.strokePath(gfx::Path::rect(f.rect.insetBy(14, 14)));
    }
    // The shared one, lifted out below the others, with its arrow.
    const gfx::Rect lifted{150, 560, 200, 156};
    outlined(c, gfx::Path::rect(lifted), kRim);
    miniLandscape(c, lifted.insetBy(14, 14), kSky, kLeaf, kTeal, 0.7);
    c.setStrokeColor(kInk);
    c.setLineWidth(kOutline * 0.6);
    c.strokePath(gfx::Path::rect(lifted.insetBy(14, 14)));
    gfx::Path arrow;
    arrow.moveTo({360, 640});
    arrow.curveTo({430, 640}, {470, 600}, {470, 560});
    c.setStrokeColor(kAccent);
    c.setLineWidth(22);
    c.setLineCap(gfx::LineCap::Round);
    c.strokePath(arrow);
    gfx::Path head;
    head.moveTo({470, 512});
    head.lineTo({500, 566});
    head.lineTo({440, 566});
    head.closeSubpath();
    c.setFillColor(kAccent);
    c.fillPath(head);
}

gfx::ImagePtr introPicture(const std::function<void(gfx::Context&)>& draw) {
    auto context = gfx::Context::imageContext({kIntroWidth, kIntroHeight});
    context->setLineJoin(gfx::LineJoin::Round);
    draw(*context);
    return context->makeImage();
}

} // namespace

std::vector<Resource> introResources() {
    const std::pair<int, void (*)(gfx::Context&)> pages[] = {
        {1, paintingPage}, {2, layersPage}, {3, sharingPage}};
    std::vector<Resource> all;
    for (const char* suffix : {"", "_zh"})
        for (const auto& [number, draw] : pages) {
            const std::string name = "Intro_" + std::to_string(number) + suffix;
            all.push_back({name, name + ".png", Encoding::PNG,
                           [draw = draw] { return introPicture(draw); }, "scenes"});
        }
    return all;
}

} // namespace resgen
