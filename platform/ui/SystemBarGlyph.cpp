/*
 * Renders pictures for a few bar button system items. systemBarGlyph picks a drawing function for
 * the item, makes a 24-by-24-point image context at the main screen's scale, and sets both its
 * stroke and fill to the given colour. The chosen function then draws in those 24-point
 * coordinates, setting its own line widths, and the context is turned into an image; items without
 * a drawing give nullptr before any context is made.
 */
#include "platform/ui/SystemBarGlyph.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <numbers>

namespace ui {

namespace {

constexpr gfx::Size kGlyphSize{24, 24};
// The line width the outline glyphs share.
constexpr double kLine = 1.5;

// Two 18-point strokes that cross at the centre, 12,12.
void drawAdd(gfx::Context& c) {
    gfx::Path plus;
    plus.moveTo({12, 3});
    plus.lineTo({12, 21});
    plus.moveTo({3, 12});
    plus.lineTo({21, 12});
    c.setLineWidth(2);
    c.strokePath(plus);
}

void drawOrganize(gfx::Context& c) {
    // A folder: a tab on the left of the lid, then the body.
    gfx::Path folder;
    folder.moveTo({2.5, 20.5});
    folder.lineTo({2.5, 5.5});
    folder.lineTo({9, 5.5});
    folder.lineTo({11, 8});
    folder.lineTo({21.5, 8});
    folder.lineTo({21.5, 20.5});
    folder.closeSubpath();
    // A line across the body marks the lid's edge.
    folder.moveTo({2.5, 11});
    folder.lineTo({21.5, 11});
    c.setLineWidth(kLine);
    // Round joins soften the folder's corners.
    c.setLineJoin(gfx::LineJoin::Round);
    c.strokePath(folder);
}

void drawAction(gfx::Context& c) {
    // A tray open at the top with an arrow rising out of it.
    gfx::Path tray;
    // The tray's top edge stops short between 8.5 and 15.5, leaving an opening for the arrow's
    // shaft.
    tray.moveTo({8.5, 9.5});
    tray.lineTo({4.5, 9.5});
    tray.lineTo({4.5, 22.5});
    tray.lineTo({19.5, 22.5});
    tray.lineTo({19.5, 9.5});
    tray.lineTo({15.5, 9.5});
    // The shaft runs from inside the tray up to the top, and the head is two strokes that meet at
    // its tip.
    gfx::Path arrow;
    arrow.moveTo({12, 15});
    arrow.lineTo({12, 1.5});
    arrow.moveTo({8, 5.5});
    arrow.lineTo({12, 1.5});
    arrow.lineTo({16, 5.5});
    c.setLineWidth(kLine);
    c.strokePath(tray);
    c.strokePath(arrow);
}

void drawTrash(gfx::Context& c) {
    gfx::Path bin;
    bin.moveTo({5.5, 6.5});
    bin.lineTo({6.5, 22.5});
    bin.lineTo({17.5, 22.5});
    bin.lineTo({18.5, 6.5});
    gfx::Path lid;
    lid.moveTo({3, 5.5});
    lid.lineTo({21, 5.5});
    // The handle on top of the lid.
    lid.moveTo({9.5, 5.5});
    lid.lineTo({9.5, 2.5});
    lid.lineTo({14.5, 2.5});
    lid.lineTo({14.5, 5.5});
    gfx::Path ribs;
    // Three upright ribs inside the bin, drawn thinner than the outline.
    for (double x : {9.5, 12.0, 14.5}) {
        ribs.moveTo({x, 9.5});
        ribs.lineTo({x, 19.5});
    }
    c.setLineWidth(kLine);
    c.strokePath(bin);
    c.strokePath(lid);
    c.setLineWidth(1);
    c.strokePath(ribs);
}

void drawRefresh(gfx::Context& c) {
    // Most of a circle, clockwise from the top, with an arrowhead at its end.
    constexpr gfx::Point centre{12, 13};
    constexpr double radius = 8;
    // The arc starts 0.35 radians past the top and stops 0.9 radians short of a full turn, leaving
    // a gap near the top.
    const double start = -std::numbers::pi / 2 + 0.35;
    const double end = start + 2 * std::numbers::pi - 0.9;
    gfx::Path arc;
    arc.addArc(centre, radius, start, end, false);
    // The arc is drawn 2 points wide, heavier than the other glyphs.
    c.setLineWidth(kLine + 0.5);
    c.strokePath(arc);
    // The arrowhead sits at the arc's start point, found from the same start angle.
    const gfx::Point tip{centre.x + radius * std::cos(start), centre.y + radius * std::sin(start)};
    gfx::Path head;
    // A triangle with its point 4.5 to the right of the tip and its base 1.5 to the left, spanning
    // 9 points.
    head.moveTo({tip.x + 4.5, tip.y});
    head.lineTo({tip.x - 1.5, tip.y - 4.5});
    head.lineTo({tip.x - 1.5, tip.y + 4.5});
    head.closeSubpath();
    // Filled in the fill colour that systemBarGlyph set.
    c.fillPath(head);
}

} // namespace

gfx::ImagePtr systemBarGlyph(BarButtonSystemItem item, const Colour& colour) {
    void (*draw)(gfx::Context&) = nullptr;
    switch (item) {
    case BarButtonSystemItem::Add:
        draw = drawAdd;
        break;
    case BarButtonSystemItem::Organize:
        draw = drawOrganize;
        break;
    case BarButtonSystemItem::Action:
        draw = drawAction;
        break;
    case BarButtonSystemItem::Trash:
        draw = drawTrash;
        break;
    case BarButtonSystemItem::Refresh:
        draw = drawRefresh;
        break;
    // Other items return before any context is made.
    default:
        return nullptr;
    }
    auto context = gfx::Context::imageContext(kGlyphSize, Screen::main().scale());
    context->setStrokeColor(colour);
    context->setFillColor(colour);
    // Every case that reaches this line has set draw.
    draw(*context);
    return context->makeImage();
}

} // namespace ui
