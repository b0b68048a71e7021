/*
 * Draws each brush of a catalogue as a small upright vector picture and registers each one as a
 * PNG resource whose image is made only when asked for. Every drawing function paints in
 * back-to-front order with `part` (flat fill, then ink outline) and `detail` (stroke only). The
 * shapes use fixed y values and x offsets from kMid, and most of them run down to kTip.
 * `brushPicture` gives each drawing a fresh context with round joins and caps and takes the image
 * from it. `brushPictureResources` binds each name to its drawing inside a lambda, and the older
 * tool pictures reuse the same drawings, passed through `muted` when they are not chosen.
 */
#include "tools/resgen/BrushPictures.h"

#include "platform/gfx/Context.h"
#include "tools/illustration/Palette.h"
#include "tools/resgen/StickerArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace resgen {

namespace {

using namespace illustration::palette;

// 180 / 60 gives a 3-pixel outline; details scale it by factors from 0.6 to 1.6.
constexpr double kOutline = kBrushPictureHeight / 60;
// The middle of the picture, and the point every tip comes down to.
constexpr double kMid = kBrushPictureWidth / 2;
constexpr double kTip = 172;

using Draw = void (*)(gfx::Context&);

// A part: a flat fill with the ink outline.
void part(gfx::Context& c, const gfx::Path& shape, const gfx::Color& fill) {
    // The fill goes first so the stroke, centred on the path, lies over the fill's edge instead of
    // being half covered by it.
    c.setFillColor(fill);
    c.fillPath(shape);
    c.setStrokeColor(kInk);
    c.setLineWidth(kOutline);
    c.strokePath(shape);
}

// Stroke only, nothing filled; by default in ink at the outline width.
void detail(gfx::Context& c, const gfx::Path& line, const gfx::Color& colour = kInk,
            double width = kOutline) {
    c.setStrokeColor(colour);
    c.setLineWidth(width);
    c.strokePath(line);
}

// A radius of 0 or below gives square corners; a positive one rounds them.
gfx::Path box(double x, double y, double w, double h, double r = 0) {
    gfx::Path p;
    if (r > 0)
        p.addRoundedRect({x, y, w, h}, r);
    else
        p.addRect({x, y, w, h});
    return p;
}

// A box `w` wide centred on the middle, from y0 down to y1.
gfx::Path band(double w, double y0, double y1, double r = 0) {
    // Example: band(20, 8, 104) is the box x 50, y 8, 20 wide and 96 tall.
    return box(kMid - w / 2, y0, w, y1 - y0, r);
}

gfx::Path poly(std::initializer_list<gfx::Point> points) { return shapes::polygon(points); }

gfx::Path segment(gfx::Point a, gfx::Point b) { return shapes::polyline({a, b}); }

gfx::Path disc(double x, double y, double r) { return shapes::circle(x, y, r); }

// A pointed tuft of hair from a ferrule `w` wide at y0 to the tip.
gfx::Path pointedTuft(double w, double y0) {
    gfx::Path p;
    p.moveTo({kMid - w / 2, y0});
    // Each side bulges 4 pixels outwards at 45% of the way down, then pulls in to 3 from the
    // middle 10 above the tip, and the two mirrored curves meet at (kMid, kTip). For w 24 and y0
    // 114, the first control point is (44, 140.1).
    p.curveTo({kMid - w / 2 - 4, y0 + (kTip - y0) * 0.45}, {kMid - 3, kTip - 10}, {kMid, kTip});
    p.curveTo({kMid + 3, kTip - 10}, {kMid + w / 2 + 4, y0 + (kTip - y0) * 0.45},
              {kMid + w / 2, y0});
    // Closing adds the straight edge back across the top, where the ferrule covers it.
    p.closeSubpath();
    return p;
}

// A sharpened pencil: the painted body from y0, the bare wood cone and the
// lead at the tip.
void pencil(gfx::Context& c, double y0, const gfx::Color& body, const gfx::Color& lead) {
    // The body is always 30 wide and the cone always starts at y 128, so a larger y0 only shortens
    // the painted body, as graphitePencil's 44 does.
    const double w = 30, cone = 128;
    part(c, band(w, y0, cone), body);
    // A highlight 5 left of centre, inset 4 from both ends of the body.
    detail(c, segment({kMid - 5, y0 + 4}, {kMid - 5, cone - 4}), kWhite, kOutline * 0.7);
    part(c, poly({{kMid - w / 2, cone}, {kMid + w / 2, cone}, {kMid, kTip}}), kCream);
    // The lead is the cone's last 19 pixels. The cone is 30 wide over 44 tall, so at 19 above the
    // tip it is about 12.95 wide, and the 12-wide lead sits just inside it, drawn over the wood.
    part(c, poly({{kMid - 6, kTip - 19}, {kMid + 6, kTip - 19}, {kMid, kTip}}), lead);
}

// ---- The brushes ----

void acrylic(gfx::Context& c) {
    // The ferrule below starts at 100, inside the handle's end at 104, so it is drawn after and
    // hides the handle's rounded foot.
    part(c, band(20, 8, 104, 8), kRim);
    part(c, band(36, 100, 124, 3), kStone);
    part(c, poly({{kMid - 18, 124}, {kMid + 18, 124}, {kMid + 15, kTip}, {kMid - 15, kTip}}),
         kCream);
    // The coloured end is drawn over the lower part of the cream bristles, from 150 to the tip.
    part(c, poly({{kMid - 16, 150}, {kMid + 16, 150}, {kMid + 15, kTip}, {kMid - 15, kTip}}),
         kAccent);
    // Three strands at −8, 0 and 8 from the middle, on the bristles above the coloured end.
    for (double x : {-8.0, 0.0, 8.0})
        detail(c, segment({kMid + x, 128}, {kMid + x, 146}), kRim, kOutline * 0.6);
}

void pen(gfx::Context& c) {
    part(c, band(30, 8, 110, 12), kInk);
    // A ring 2 wider than the body, so its outline sits just outside the body's.
    part(c, band(32, 92, 104, 2), kYellow);
    part(c, poly({{kMid - 15, 110}, {kMid + 15, 110}, {kMid + 11, 128}, {kMid - 11, 128}}), kStone);
    part(c, poly({{kMid - 11, 128}, {kMid + 11, 128}, {kMid, kTip}}), kYellow);
    // The slit is drawn before the disc, so the disc covers its upper end at 140.
    detail(c, segment({kMid, 140}, {kMid, kTip - 4}));
    part(c, disc(kMid, 140, 3), kInk);
}

void carbonPencil(gfx::Context& c) { pencil(c, 8, kInk, kInk); }

void clearEraser(gfx::Context& c) {
    // The sky band drawn next covers this white body's upper part, from 20 to 100.
    part(c, band(54, 20, 150, 10), kWhite);
    part(c, band(56, 20, 100, 10), kSky);
    // Three strokes below the body, 20 apart, each leaning 6 to the left between 160 and the tip.
    for (int i = 0; i < 3; ++i)
        detail(c, segment({kMid - 20 + i * 20.0, 160}, {kMid - 26 + i * 20.0, kTip}), kStone,
               kOutline * 0.8);
}

void colourInk(gfx::Context& c) {
    part(c, band(18, 8, 110, 9), kViolet);
    part(c, band(22, 106, 124, 2), kStone);
    part(c, poly({{kMid - 10, 124}, {kMid + 10, 124}, {kMid, 160}}), kStone);
    detail(c, segment({kMid, 132}, {kMid, 156}));
    // The drop is drawn last, covering the nozzle's point at 160; it runs from 152 down to the
    // tip.
    gfx::Path drop;
    drop.moveTo({kMid, 152});
    drop.curveTo({kMid + 10, 162}, {kMid + 9, kTip}, {kMid, kTip});
    drop.curveTo({kMid - 9, kTip}, {kMid - 10, 162}, {kMid, 152});
    drop.closeSubpath();
    part(c, drop, kSky);
}

void crayon(gfx::Context& c) {
    part(c, band(34, 24, 138, 4), kAccent);
    // 2 wider than the body, so its outline sits outside the body's, as in pen's ring.
    part(c, band(36, 46, 118, 2), kCream);
    for (double y : {58.0, 82.0, 106.0})
        detail(c, segment({kMid - 14, y}, {kMid + 14, y}), kAccent, kOutline * 0.8);
    // The tip narrows from 34 wide at 138 to 10 wide at the tip.
    part(c, poly({{kMid - 17, 138}, {kMid + 17, 138}, {kMid + 5, kTip}, {kMid - 5, kTip}}),
         kAccent);
}

void roughWool(gfx::Context& c) {
    part(c, band(18, 8, 96, 8), kRim);
    part(c, band(38, 92, 112, 3), kStone);
    gfx::Path tuft;
    // The tuft starts ±19 from the middle, matching the 38-wide ferrule, and bulges to control
    // points ±30 out.
    tuft.moveTo({kMid - 19, 112});
    tuft.curveTo({kMid - 30, 140}, {kMid - 20, kTip}, {kMid - 6, kTip});
    // The two lines cut a notch 6 deep into the tip between kMid − 6 and kMid + 10.
    tuft.lineTo({kMid + 4, kTip - 6});
    tuft.lineTo({kMid + 10, kTip});
    tuft.curveTo({kMid + 22, kTip}, {kMid + 30, 140}, {kMid + 19, 112});
    tuft.closeSubpath();
    part(c, tuft, kCream);
    // The x × 1.3 spreads the outer strands as they go down: −10 at 118 becomes −13 at 160.
    for (double x : {-10.0, 0.0, 10.0})
        detail(c, segment({kMid + x, 118}, {kMid + x * 1.3, 160}), kRim, kOutline * 0.6);
}

void colourPencil(gfx::Context& c) { pencil(c, 8, kTeal, kTeal); }

void eraser(gfx::Context& c) {
    // The body runs to the tip; the 2-wider sky sleeve over its top hides the upper rounded
    // corners.
    part(c, band(50, 30, kTip, 12), kRose);
    part(c, band(52, 30, 110, 10), kSky);
    detail(c, segment({kMid - 14, 52}, {kMid - 14, 92}), kWhite, kOutline);
}

void chalk(gfx::Context& c) {
    gfx::Path stick;
    // The top edge at 30 is covered by the ellipse drawn next. The lower curves round the end
    // off-centre, meeting at kMid − 4 on the tip line.
    stick.moveTo({kMid - 16, 30});
    stick.lineTo({kMid + 16, 30});
    stick.lineTo({kMid + 16, 150});
    stick.curveTo({kMid + 16, 166}, {kMid + 6, kTip}, {kMid - 4, kTip});
    stick.curveTo({kMid - 14, kTip}, {kMid - 16, 160}, {kMid - 16, 150});
    stick.closeSubpath();
    part(c, stick, kWhite);
    part(c, gfx::Path::ellipse({kMid - 16, 24, 32, 12}), kWhite);
    // Three dots of stone, 2.5 in radius, beside the stick's lower end.
    for (const auto& [x, y] : {std::pair{kMid - 22, 160.0}, {kMid + 22, 166.0}, {kMid + 26, 150.0}})
        part(c, disc(x, y, 2.5), kStone);
}

void fillBucket(gfx::Context& c) {
    // The save and restore bracket the translate and rotate (0.45 radians), so only the bucket is
    // tilted. The pour and puddle after restore are in the picture's own coordinates.
    c.save();
    c.translate(kMid, 62);
    c.rotate(0.45);
    gfx::Path handle;
    handle.moveTo({-30, -10});
    handle.curveTo({-30, -54}, {30, -54}, {30, -10});
    // The handle is drawn first, so the body drawn next covers its ends at y −10.
    detail(c, handle, kInk, kOutline * 1.3);
    part(c, poly({{-32, -14}, {32, -14}, {24, 44}, {-24, 44}}), kStone);
    part(c, gfx::Path::ellipse({-32, -22, 64, 16}), kSky);
    c.restore();
    // The pour starts near the bucket's origin at (kMid, 62), widens as it goes down, and ends at
    // 160, inside the puddle ellipse drawn after it (156 to 174).
    gfx::Path pour;
    pour.moveTo({kMid - 10, 56});
    pour.curveTo({kMid - 6, 100}, {kMid - 8, 140}, {kMid - 6, 160});
    pour.lineTo({kMid + 6, 160});
    pour.curveTo({kMid + 4, 130}, {kMid + 10, 96}, {kMid + 16, 66});
    pour.closeSubpath();
    part(c, pour, kSky);
    part(c, gfx::Path::ellipse({kMid - 30, 156, 60, 18}), kSky);
}

void writingBrush(gfx::Context& c) {
    part(c, band(16, 8, 104, 6), kCream);
    for (double y : {36.0, 70.0})
        detail(c, segment({kMid - 8, y}, {kMid + 8, y}), kRim, kOutline * 0.8);
    // The ferrule is 24 wide, the same width the tuft starts at, so the two join edge to edge at
    // 114.
    part(c, band(24, 100, 114, 3), kInk);
    part(c, pointedTuft(24, 114), kInk);
}

void marker(gfx::Context& c) {
    part(c, band(36, 8, 124, 10), kWhite);
    part(c, band(38, 20, 40, 3), kAccent);
    part(c, poly({{kMid - 18, 124}, {kMid + 18, 124}, {kMid + 10, 146}, {kMid - 10, 146}}), kStone);
    // The right edge stops at 158 and the left runs to the tip, which cuts the nib on a slant.
    part(c, poly({{kMid - 8, 146}, {kMid + 8, 146}, {kMid + 8, 158}, {kMid - 8, kTip}}), kAccent);
}

void patternRoller(gfx::Context& c) {
    part(c, band(10, 8, 96, 5), kRim);
    // An open polyline, stroked only: down from the handle to 112, 40 to the left, then down to
    // 140.
    gfx::Path frame;
    frame.moveTo({kMid, 96});
    frame.lineTo({kMid, 112});
    frame.lineTo({kMid - 40, 112});
    frame.lineTo({kMid - 40, 140});
    detail(c, frame, kInk, kOutline * 1.4);
    // The roller (22 to 98 across, 128 to the tip) is drawn after the frame and covers its end at
    // 140.
    part(c, band(76, 128, kTip, 10), kViolet);
    // Two rows of four dots 18 apart. The second row is shifted 9 right and 16 down: x 33 to 87 at
    // y 140, then 42 to 96 at y 156, all within the roller.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j)
            part(c, disc(kMid - 27 + i * 18.0 + j * 9, 140 + j * 16.0, 4), kYellow);
}

void graphitePencil(gfx::Context& c) {
    // The top and collar are drawn before the pencil, whose body starts at 44, where the collar
    // ends.
    part(c, band(30, 8, 28, 8), kRose);
    part(c, band(32, 26, 44, 2), kStone);
    pencil(c, 44, kYellow, kInk);
}

void airBrush(gfx::Context& c) {
    part(c, band(28, 8, 40, 4), kStone);
    part(c, band(22, 36, 132, 10), kStone);
    // A lever standing out to the right of the body, between 80 and 104.
    part(c, poly({{kMid + 10, 80}, {kMid + 48, 92}, {kMid + 48, 104}, {kMid + 10, 104}}), kInk);
    part(c, poly({{kMid - 11, 132}, {kMid + 11, 132}, {kMid + 3, 150}, {kMid - 3, 150}}), kInk);
    // Five dots in rows at 162, 166 and 172, below the nozzle's end at 150.
    for (const auto& [x, y] : {std::pair{kMid, 162.0},
                               {kMid - 10, 166.0},
                               {kMid + 10, 166.0},
                               {kMid - 5, 172.0},
                               {kMid + 5, 172.0}})
        part(c, disc(x, y, 2.5), kAccent);
}

void pixelPen(gfx::Context& c) {
    part(c, band(24, 8, 126, 8), kSky);
    part(c, band(26, 84, 120, 4), kInk);
    part(c, poly({{kMid - 12, 126}, {kMid + 12, 126}, {kMid + 3, 154}, {kMid - 3, 154}}), kStone);
    for (int i = 0; i < 3; ++i)
        part(c, box(kMid - 15 + i * 10.0, 158, 8, 8), i == 1 ? kInk : kViolet);
    // A fourth square under the middle one, y 166 to 174.
    part(c, box(kMid - 4, 166, 8, 8), kViolet);
}

void clayTool(gfx::Context& c) {
    part(c, band(14, 8, 120, 7), kRim);
    gfx::Path loop;
    loop.moveTo({kMid - 6, 120});
    loop.curveTo({kMid - 26, 136}, {kMid - 16, 160}, {kMid, 160});
    loop.curveTo({kMid + 16, 160}, {kMid + 26, 136}, {kMid + 6, 120});
    // The loop is stroked at 1.6 times the outline. The rose ellipse drawn after it (150 to 174)
    // covers its bottom at 160.
    detail(c, loop, kStone, kOutline * 1.6);
    part(c, gfx::Path::ellipse({kMid - 24, 150, 48, 24}), kRose);
}

void spray(gfx::Context& c) {
    part(c, band(44, 30, 138, 8), kTeal);
    // The cap is drawn after the body, so it covers the body's top between 30 and 34.
    part(c, band(36, 8, 34, 6), kStone);
    part(c, band(46, 60, 96, 2), kWhite);
    part(c, band(18, 138, 150, 3), kStone);
    for (const auto& [x, y] : {std::pair{kMid, 160.0},
                               {kMid - 14, 164.0},
                               {kMid + 14, 164.0},
                               {kMid - 24, 172.0},
                               {kMid, 172.0},
                               {kMid + 24, 172.0}})
        part(c, disc(x, y, 2.5), kTeal);
}

void sandPencil(gfx::Context& c) {
    pencil(c, 8, kCream, kRim);
    // Five grains on the body, drawn after the pencil so they lie over its highlight.
    for (const auto& [x, y] : {std::pair{kMid - 7, 30.0},
                               {kMid + 6, 50.0},
                               {kMid - 4, 74.0},
                               {kMid + 8, 96.0},
                               {kMid - 8, 112.0}})
        part(c, disc(x, y, 2), kRim);
}

void scraper(gfx::Context& c) {
    part(c, band(18, 8, 88, 8), kRim);
    part(c, band(20, 86, 100, 2), kStone);
    // A radius of 0 makes a plain rectangle for the narrow shank. The blade, from 114 down,
    // overlaps the shank's end at 116.
    part(c, band(6, 100, 116, 0), kStone);
    gfx::Path blade;
    blade.moveTo({kMid, 114});
    blade.curveTo({kMid - 26, 124}, {kMid - 22, 156}, {kMid, kTip});
    blade.curveTo({kMid + 22, 156}, {kMid + 26, 124}, {kMid, 114});
    blade.closeSubpath();
    part(c, blade, kStone);
    part(c, poly({{kMid - 10, 150}, {kMid + 10, 150}, {kMid, kTip}}), kAccent);
}

void ballPen(gfx::Context& c) {
    part(c, band(22, 8, 130, 8), kSky);
    // The clip lies at kMid + 9 to kMid + 15, over the body's right edge at kMid + 11.
    part(c, box(kMid + 9, 14, 6, 62, 3), kStone);
    part(c, poly({{kMid - 11, 130}, {kMid + 11, 130}, {kMid + 2, 164}, {kMid - 2, 164}}), kStone);
    // A ball of radius 3 centred 2 below the cone's end at 164.
    part(c, disc(kMid, 166, 3), kInk);
}

void blendingStump(gfx::Context& c) {
    part(c, band(28, 20, 120, 4), kCream);
    // Each line drops 10 across its 26-pixel width.
    for (double y : {40.0, 64.0, 88.0})
        detail(c, segment({kMid - 13, y}, {kMid + 13, y + 10}), kRim, kOutline * 0.6);
    part(c, poly({{kMid - 14, 120}, {kMid + 14, 120}, {kMid + 2, kTip}, {kMid - 2, kTip}}), kCream);
    // The darker tip repeats the cone's last 22 pixels and is drawn over it.
    part(c, poly({{kMid - 7, 150}, {kMid + 7, 150}, {kMid + 2, kTip}, {kMid - 2, kTip}}), kStone);
}

void watercolour(gfx::Context& c) {
    part(c, band(12, 8, 104, 6), kViolet);
    part(c, band(18, 100, 120, 2), kStone);
    // The tuft starts 18 wide, the ferrule's width, at the ferrule's bottom.
    part(c, pointedTuft(18, 120), kRim);
    gfx::Path wet;
    // The wet shape lies over the tuft's lower part, from 150 to the tip.
    wet.moveTo({kMid - 8, 150});
    wet.curveTo({kMid - 6, 160}, {kMid - 2, 168}, {kMid, kTip});
    wet.curveTo({kMid + 2, 168}, {kMid + 6, 160}, {kMid + 8, 150});
    wet.closeSubpath();
    part(c, wet, kSky);
}

void fibrePen(gfx::Context& c) {
    part(c, band(28, 8, 128, 8), kTeal);
    part(c, band(30, 96, 128, 4), kInk);
    part(c, poly({{kMid - 14, 128}, {kMid + 14, 128}, {kMid + 6, 148}, {kMid - 6, 148}}), kStone);
    gfx::Path tip;
    // A tip 10 wide whose lower end is rounded by one curve bulging down to 168.
    tip.moveTo({kMid - 5, 148});
    tip.lineTo({kMid - 5, 162});
    tip.curveTo({kMid - 5, 168}, {kMid + 5, 168}, {kMid + 5, 162});
    tip.lineTo({kMid + 5, 148});
    tip.closeSubpath();
    part(c, tip, kTeal);
}

// The boundary tool: a ruler standing on its end, its scale down one edge.
void ruler(gfx::Context& c) {
    // The ruler runs from 8 to the tip (kTip − 8 = 164 tall).
    part(c, box(kMid - 20, 8, 40, kTip - 8, 4), kYellow);
    // Sixteen ticks 9.5 apart, from y 20 to 162.5.
    for (int k = 0; k < 16; ++k) {
        const double y = 20 + k * 9.5;
        // Ticks where k is a multiple of 4 are 18 long, the other even ones 12, the odd ones 7: k
        // 0 gives 18, k 2 gives 12, k 3 gives 7.
        const double length = k % 4 == 0 ? 18 : k % 2 == 0 ? 12 : 7;
        detail(c, segment({kMid - 20, y}, {kMid - 20 + length, y}), kInk, kOutline * 0.6);
    }
    part(c, disc(kMid + 8, 22, 4), kWhite);
}

// The same drawing in greys: the unselected state of a tool shown in colour
// when it is chosen. The alpha stays as drawn.
gfx::ImagePtr muted(const gfx::ImagePtr& image) {
    gfx::Bitmap bitmap = image->bitmap();
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            uint8_t* p = bitmap.pixel(x, y);
            // Premultiplied: the grey of the premultiplied colour is the
            // premultiplied grey, never above the alpha.
            const double grey = 0.30 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            // The min is done in double because p[3] is a byte; it keeps the grey no larger than
            // the alpha.
            p[0] = p[1] = p[2] = uint8_t(std::lround(std::min<double>(grey, p[3])));
        }
    return gfx::Image::create(std::move(bitmap));
}

gfx::ImagePtr brushPicture(Draw draw) {
    auto context = gfx::Context::imageContext({kBrushPictureWidth, kBrushPictureHeight});
    // Set before drawing, so every stroke, including each two-point segment's ends, gets round
    // joins and caps.
    context->setLineJoin(gfx::LineJoin::Round);
    context->setLineCap(gfx::LineCap::Round);
    // The drawing works on the bare context; only fillBucket changes the transform, and it
    // restores it.
    draw(*context);
    return context->makeImage();
}

} // namespace

// Each resource's file name is its name plus ".png", and its maker draws the picture only when
// called. All of them are tagged "brush pictures", which keeps them off the main contact sheet and
// puts them on their own kind sheet.
std::vector<Resource> brushPictureResources() {
    // Each name is paired with its drawing function. The resources come out in this order.
    const std::pair<const char*, Draw> brushes[] = {
        {"b_acrylic", acrylic},
        {"b_ben", pen},
        {"b_carbon_pencil", carbonPencil},
        {"b_clearEraser", clearEraser},
        {"b_colorink", colourInk},
        {"b_crayon", crayon},
        {"b_cumao", roughWool},
        {"b_drycolor", colourPencil},
        {"b_eraser", eraser},
        {"b_fenbi", chalk},
        {"b_fillbucket", fillBucket},
        {"b_maobi", writingBrush},
        {"b_marker", marker},
        {"b_pattern4_p", patternRoller},
        {"b_pencil", graphitePencil},
        {"b_pengqiang", airBrush},
        {"b_pixel", pixelPen},
        {"b_playdoh", clayTool},
        {"b_qibi", spray},
        {"b_sandpencil", sandPencil},
        {"b_scratch", scraper},
        {"b_shuixing", ballPen},
        {"b_smudge", blendingStump},
        {"b_watercolor", watercolour},
        {"b_xianwei", fibrePen},
    };
    std::vector<Resource> all;
    // The init-capture copies the function pointer into each lambda, so every maker keeps its own
    // drawing after the loop.
    for (const auto& [name, draw] : brushes)
        all.push_back({name, std::string(name) + ".png", Encoding::PNG,
                       [draw = draw] { return brushPicture(draw); }, "brush pictures"});
    // The tool pictures of the older brush rows, each as a pair: in greys
    // while not chosen, in colour when chosen. Their names are as the rows
    // ask for them, capitals and all.
    struct Tool {
        const char* name;
        Draw draw;
        // When false, the picture goes through `muted`.
        bool chosen;
    };
    // Six tools, each listed twice: first unchosen, then chosen.
    const Tool tools[] = {
        {"Scrivlet.tool.pen.ink02.off@3x", pen, false},
        {"Scrivlet.tool.pen.ink02.on@3x", pen, true},
        {"Scrivlet.tool.criterium.Off@3x", graphitePencil, false},
        {"Scrivlet.tool.criterium.on@3x", graphitePencil, true},
        {"Scrivlet.tool.pen.paint.off@3x", writingBrush, false},
        {"Scrivlet.tool.pen.paint.on@3x", writingBrush, true},
        {"Scrivlet.tool.paint.large.off@3x", acrylic, false},
        {"Scrivlet.tool.paint.large.on@3x", acrylic, true},
        {"Scrivlet.tool.ruler.off@3x", ruler, false},
        {"Scrivlet.tool.ruler.on@3x", ruler, true},
        {"Scrivlet.tool.smudge@3x", blendingStump, false},
        {"Scrivlet.tool.Smudge.on@3x", blendingStump, true},
    };
    for (const Tool& tool : tools)
        all.push_back({tool.name, std::string(tool.name) + ".png", Encoding::PNG,
                       [tool] {
                           auto picture = brushPicture(tool.draw);
                           // Chosen entries keep the colours; the others are turned to greys with
                           // their alpha kept.
                           return tool.chosen ? picture : muted(picture);
                       },
                       "brush pictures"});
    return all;
}

} // namespace resgen
