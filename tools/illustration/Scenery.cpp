/*
 * Draws the landscape pieces straight onto the given context, with no save or restore, so each
 * call leaves its colours, widths and joins set. Most shapes go through outlined, which fills and
 * then strokes an ink edge. Shapes built from overlapping discs (cloud, tree crown) are instead
 * stroked at twice the outline first and filled over. That way only the outer half of the stroke
 * shows, and the seams between discs stay hidden.
 */
#include "tools/illustration/Scenery.h"

#include "tools/illustration/Palette.h"

#include <cmath>
#include <numbers>

namespace illustration {

namespace {

constexpr double kPi = std::numbers::pi;

// A width of zero or less fills only and leaves the stroke settings untouched.
void outlined(gfx::Context& c, const gfx::Path& shape, const gfx::Color& fill, double outline) {
    c.setFillColor(fill);
    c.fillPath(shape);
    if (outline <= 0) return;
    c.setStrokeColor(palette::kInk);
    c.setLineWidth(outline);
    c.setLineJoin(gfx::LineJoin::Round);
    c.setLineCap(gfx::LineCap::Round);
    c.strokePath(shape);
}

// A circle drawn as the ellipse in the square of side 2 × radius around the centre.
gfx::Path disc(gfx::Point centre, double radius) {
    return gfx::Path::ellipse({centre.x - radius, centre.y - radius, 2 * radius, 2 * radius});
}

} // namespace

void drawHills(gfx::Context& c, const gfx::Rect& area, double level, double swell, double waves,
               double phase, const gfx::Color& colour, double outline) {
    gfx::Path ground;
    constexpr int kSteps = 160;
    // Past both sides, so the outline's ends stay out of sight.
    const double left = area.minX() - outline, right = area.maxX() + outline;
    // 161 samples of a sine across the widened span; the top edge is a polyline through them.
    for (int i = 0; i <= kSteps; ++i) {
        const double t = double(i) / kSteps;
        const double x = left + (right - left) * t;
        // The sine is subtracted because y grows downward, so a positive value raises the ground.
        // With level 0.6, swell 0.1, one wave and phase 0, t = 0.25 puts y at 0.5 of the height
        // and t = 0.75 at 0.7.
        const double y =
            area.minY() + area.height() * (level - swell * std::sin(2 * kPi * (waves * t + phase)));
        if (i == 0)
            ground.moveTo({x, y});
        else
            ground.lineTo({x, y});
    }
    // Closes the shape below the bottom corners, also widened by the outline, so no stroked edge
    // shows along the foot.
    ground.lineTo({right, area.maxY() + outline});
    ground.lineTo({left, area.maxY() + outline});
    ground.closeSubpath();
    outlined(c, ground, colour, outline);
}

void drawSun(gfx::Context& c, gfx::Point centre, double radius, double outline) {
    outlined(c, disc(centre, radius), palette::kYellow, outline);
}

void drawCloud(gfx::Context& c, gfx::Point centre, double width, double outline) {
    // Every piece of the cloud is sized in quarters of the width; the base bar spans 3.8 quarters.
    const double u = width / 4;
    gfx::Path cloud;
    cloud.addPath(disc({centre.x - 1.1 * u, centre.y + 0.15 * u}, 0.85 * u));
    cloud.addPath(disc({centre.x, centre.y - 0.3 * u}, 1.2 * u));
    cloud.addPath(disc({centre.x + 1.15 * u, centre.y + 0.2 * u}, 0.8 * u));
    cloud.addRoundedRect({centre.x - 1.9 * u, centre.y + 0.1 * u, 3.8 * u, 0.9 * u}, 0.45 * u);
    // The outline round the whole cloud: stroked under the fill.
    c.setStrokeColor(palette::kInk);
    c.setLineWidth(2 * outline);
    c.setLineJoin(gfx::LineJoin::Round);
    // Stroked only with a positive outline, though the stroke settings are changed either way.
    if (outline > 0) c.strokePath(cloud);
    c.setFillColor(palette::kWhite);
    c.fillPath(cloud);
}

void drawTree(gfx::Context& c, gfx::Point base, double height, const gfx::Color& crown,
              double outline) {
    const double w = height * 0.14;
    gfx::Path trunk;
    // The trunk runs from the base up 45% of the height and is 14% of the height wide. It is drawn
    // before the crown so the crown overlaps its top.
    trunk.addRoundedRect({base.x - w / 2, base.y - height * 0.45, w, height * 0.45}, w * 0.3);
    outlined(c, trunk, palette::kRim, outline);
    const double r = height * 0.3;
    gfx::Path top;
    // The top disc's upper edge lies exactly height above the base; two smaller discs at 48% of
    // the height sit left and right.
    top.addPath(disc({base.x, base.y - height + r}, r));
    top.addPath(disc({base.x - r * 0.7, base.y - height * 0.48}, r * 0.72));
    top.addPath(disc({base.x + r * 0.7, base.y - height * 0.48}, r * 0.72));
    c.setStrokeColor(palette::kInk);
    c.setLineWidth(2 * outline);
    c.setLineJoin(gfx::LineJoin::Round);
    if (outline > 0) c.strokePath(top);
    c.setFillColor(crown);
    c.fillPath(top);
}

void drawPine(gfx::Context& c, gfx::Point base, double height, const gfx::Color& colour,
              double outline) {
    const double w = height * 0.1;
    gfx::Path trunk;
    trunk.addRect({base.x - w / 2, base.y - height * 0.2, w, height * 0.2});
    outlined(c, trunk, palette::kRim, outline);
    // Tiers are drawn bottom up, so each higher one overlaps the one below. Their bottoms sit at
    // 15%, 40% and 65% of the height, with half-widths of 34%, 26% and 18%. Each is 42% tall, so
    // the top apex reaches 107% of the height above the base.
    for (int tier = 0; tier < 3; ++tier) {
        const double bottom = base.y - height * (0.15 + 0.25 * tier);
        const double half = height * (0.34 - 0.08 * tier);
        gfx::Path p;
        p.moveTo({base.x - half, bottom});
        p.lineTo({base.x, bottom - height * 0.42});
        p.lineTo({base.x + half, bottom});
        p.closeSubpath();
        outlined(c, p, colour, outline);
    }
}

void drawMountain(gfx::Context& c, double left, double right, double baseline, double height,
                  const gfx::Color& colour, bool snow, double outline) {
    // The peak stands midway between left and right.
    const double peak = (left + right) / 2;
    gfx::Path m;
    m.moveTo({left, baseline});
    m.lineTo({peak, baseline - height});
    m.lineTo({right, baseline});
    m.closeSubpath();
    outlined(c, m, colour, outline);
    if (!snow) return;
    // The cap: the top quarter, with a jagged lower edge.
    const double t = 0.28;
    const gfx::Point a{peak - (peak - left) * t, baseline - height * (1 - t)};
    const gfx::Point b{peak + (right - peak) * t, baseline - height * (1 - t)};
    gfx::Path cap;
    cap.moveTo({peak, baseline - height});
    cap.lineTo(b);
    cap.lineTo({peak + (b.x - peak) * 0.35, b.y - height * 0.06});
    cap.lineTo({peak, b.y + height * 0.03});
    cap.lineTo({peak - (peak - a.x) * 0.35, a.y - height * 0.06});
    cap.lineTo(a);
    cap.closeSubpath();
    outlined(c, cap, palette::kWhite, outline);
}

void drawFlower(gfx::Context& c, gfx::Point base, double height, const gfx::Color& colour,
                double outline) {
    gfx::Path stem;
    stem.moveTo(base);
    stem.lineTo({base.x, base.y - height});
    c.setStrokeColor(palette::kLeaf);
    // The stem is 6% of the height wide, or the outline width if that is larger.
    c.setLineWidth(std::max(outline, height * 0.06));
    c.setLineCap(gfx::LineCap::Round);
    c.strokePath(stem);
    const gfx::Point head{base.x, base.y - height};
    const double r = height * 0.18;
    gfx::Path petals;
    for (int i = 0; i < 5; ++i) {
        // Five petal centres spaced 72° apart, starting straight up at −π/2, each r from the head.
        const double a = -kPi / 2 + i * 2 * kPi / 5;
        petals.addPath(disc({head.x + r * std::cos(a), head.y + r * std::sin(a)}, r * 0.75));
    }
    outlined(c, petals, colour, outline);
    // The yellow centre is drawn last, over the inner ends of the petals.
    outlined(c, disc(head, r * 0.55), palette::kYellow, outline);
}

} // namespace illustration
