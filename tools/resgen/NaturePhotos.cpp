/*
 * Renders eight sample landscapes and lists them as JPEG resources. Each scene function first
 * fills the whole frame with a sky colour, then paints layers from back to front with the
 * illustration helpers, so whatever is drawn later covers what came before. photo() gives one
 * scene a fresh image context of kPhotoWidth × kPhotoHeight with round line joins and turns the
 * result into an image. naturePhotoResources() pairs each scene with its file name and a lambda
 * that draws it only when called. Scene coordinates are absolute pixels that assume the 1600 ×
 * 1200 frame.
 */
#include "tools/resgen/NaturePhotos.h"

#include "platform/gfx/Context.h"
#include "tools/illustration/Palette.h"
#include "tools/illustration/Scenery.h"
#include "tools/resgen/StickerArt.h"

#include <cmath>
#include <string>

namespace resgen {

namespace {

using namespace illustration;
using namespace illustration::palette;

constexpr double W = kPhotoWidth, H = kPhotoHeight;
// The ink outline width grows with the photo height: 1200 / 60 gives 20 pixels.
constexpr double kOutline = kPhotoHeight / 60;
const gfx::Rect kFrame{0, 0, W, H};

using Draw = void (*)(gfx::Context&);

// Every scene calls this first, because it covers the whole frame and would hide anything drawn
// before it.
void sky(gfx::Context& c, const gfx::Color& colour) {
    c.setFillColor(colour);
    c.fillRect(kFrame);
}

// A band of sky between two wavy edges, for the layered skies of dusk.
void skyBand(gfx::Context& c, double level, const gfx::Color& colour) {
    // The level is passed in two argument places, and the last argument, where the scenes pass
    // kOutline, is 0 here, so the bands have no ink edge.
    drawHills(c, kFrame, level, 0.015, 2.5, level, colour, 0);
}

// A small four-pointed twinkle.
void twinkle(gfx::Context& c, gfx::Point at, double size) {
    c.setFillColor(kYellow);
    c.fillPath(shapes::star(at.x, at.y, 4, size, size * 0.35, 0));
}

void meadow(gfx::Context& c) {
    sky(c, kSky);
    drawSun(c, {1240, 240}, 110, kOutline);
    drawCloud(c, {360, 230}, 420, kOutline);
    drawCloud(c, {860, 150}, 280, kOutline);
    drawHills(c, kFrame, 0.55, 0.06, 1.2, 0.15, kTeal, kOutline);
    drawHills(c, kFrame, 0.7, 0.05, 1.5, 0.6, kLeaf, kOutline);
    drawTree(c, {260, 900}, 420, kTeal, kOutline);
    drawTree(c, {520, 930}, 300, kLeaf, kOutline);
    // Petal colours cycle rose, white, violet with i % 3, and the same index steps the height by
    // 0, 40 or 80. For example, i = 4 draws a white flower at (1100, 1100).
    for (int i = 0; i < 9; ++i)
        drawFlower(c, {700 + i * 100.0, 1060 + (i % 3) * 40.0}, 110,
                   i % 3 == 0   ? kRose
                   : i % 3 == 1 ? kWhite
                                : kViolet,
                   kOutline / 2);
}

void mountains(gfx::Context& c) {
    sky(c, kSky);
    drawCloud(c, {1260, 200}, 360, kOutline);
    drawMountain(c, -100, 800, 760, 600, kStone, true, kOutline);
    drawMountain(c, 500, 1500, 760, 700, kViolet, true, kOutline);
    drawMountain(c, 1100, 1800, 760, 420, kStone, true, kOutline);
    // The lake, and the far shore of pines along it.
    c.setFillColor(kTeal);
    // The lake runs from y = 760, the base passed to the mountains, down to the bottom edge, a
    // band 440 high. It is drawn after the mountains, so it hides anything they draw below that
    // line.
    c.fillRect({0, 760, W, H - 760});
    for (int i = 0; i < 14; ++i)
        drawPine(c, {60 + i * 118.0, 790}, 150 + (i % 3) * 40, kLeaf, kOutline / 2);
    c.setStrokeColor(kWhite);
    c.setLineWidth(kOutline);
    c.setLineCap(gfx::LineCap::Round);
    for (int i = 0; i < 6; ++i) {
        gfx::Path ripple;
        // Multiplying by 377 modulo 1100 scatters the ripples without a generator. For example, i
        // = 1 gives x = 577, i = 2 gives 954 and i = 3 gives 231, while y steps down by 50 from
        // 880.
        const double y = 880 + i * 50.0, x = 200 + (i * 377) % 1100;
        ripple.moveTo({x, y});
        ripple.lineTo({x + 180, y});
        c.strokePath(ripple);
    }
}

void beach(gfx::Context& c) {
    sky(c, kSky);
    drawSun(c, {300, 220}, 100, kOutline);
    drawCloud(c, {1100, 250}, 380, kOutline);
    drawHills(c, kFrame, 0.5, 0.004, 1, 0, kSky, kOutline);
    drawHills(c, kFrame, 0.52, 0.01, 3, 0.2, kTeal, kOutline);
    // The waves alternate colour: i = 0 and 2 are sky and i = 1 is teal, at levels 0.66, 0.72 and
    // 0.78. The sand at 0.82 is drawn after them.
    for (int i = 0; i < 3; ++i)
        drawHills(c, kFrame, 0.66 + i * 0.06, 0.012, 4 + i, 0.3 * i, i % 2 ? kTeal : kSky,
                  kOutline);
    drawHills(c, kFrame, 0.82, 0.03, 1.3, 0.4, kCream, kOutline);
    // Shells on the sand.
    for (const double x : {260.0, 980.0, 1340.0}) {
        // Each shell is filled and then stroked with the same ellipse, so its outline sits on top
        // of the fill.
        c.setFillColor(kRose);
        c.fillPath(shapes::ellipse(x, 1100, 40, 18));
        c.setStrokeColor(kInk);
        c.setLineWidth(kOutline / 2);
        c.strokePath(shapes::ellipse(x, 1100, 40, 18));
    }
}

void sunset(gfx::Context& c) {
    sky(c, kAccent);
    skyBand(c, 0.2, kRose);
    skyBand(c, 0.36, kYellow);
    // The sun is drawn after the sky bands and before the hills, so the hills cover whatever part
    // of it they overlap.
    drawSun(c, {800, 640}, 200, kOutline);
    drawHills(c, kFrame, 0.55, 0.05, 1.3, 0.1, kViolet, kOutline);
    drawHills(c, kFrame, 0.72, 0.05, 1.7, 0.55, kTeal, kOutline);
    drawHills(c, kFrame, 0.86, 0.03, 2.2, 0.3, kInk, kOutline);
    for (int i = 0; i < 3; ++i) {
        // The three birds sit at x = 420, 540 and 660, with y alternating between 260 and 310.
        // Both wing curves end and bend 16 to 24 above b, so each bird is a flattened V with its
        // point at b.
        const gfx::Point b{420 + i * 120.0, 260 + (i % 2) * 50.0};
        gfx::Path bird;
        bird.moveTo({b.x - 40, b.y - 16});
        bird.quadCurveTo({b.x - 16, b.y - 24}, b);
        bird.quadCurveTo({b.x + 16, b.y - 24}, {b.x + 40, b.y - 16});
        c.setStrokeColor(kInk);
        c.setLineWidth(kOutline * 0.7);
        c.strokePath(bird);
    }
}

void forest(gfx::Context& c) {
    sky(c, kCream);
    drawSun(c, {1300, 200}, 90, kOutline);
    drawHills(c, kFrame, 0.5, 0.04, 1, 0.3, kTeal, kOutline);
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 9; ++i) {
            // Odd rows shift by half the 190 spacing. Rows are drawn from the farthest to the
            // nearest, and the pines grow from 340 to 430 to 520, so the nearer ones cover the
            // farther ones.
            const double x = 60 + i * 190.0 + (row % 2) * 95;
            drawPine(c, {x, 660 + row * 200.0}, 340 + row * 90.0, row == 1 ? kTeal : kLeaf,
                     kOutline);
        }
    // This last strip of ground is drawn over the bases of the pines.
    drawHills(c, kFrame, 0.94, 0.01, 2, 0, kLeaf, kOutline);
}

void flowerField(gfx::Context& c) {
    sky(c, kSky);
    drawCloud(c, {500, 200}, 440, kOutline);
    drawHills(c, kFrame, 0.45, 0.04, 1.1, 0.2, kLeaf, kOutline);
    const gfx::Color petals[] = {kRose, kYellow, kWhite, kViolet, kAccent};
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i < 11; ++i) {
            const double x = 40 + i * 150.0 + (row % 2) * 75, y = 620 + row * 130.0;
            // The colour index advances by two on each row, so the colours do not line up in
            // columns. For example, row 1 at i = 0 picks petals[2], white. The flowers grow by 22
            // per row, from 90 to 178.
            drawFlower(c, {x, y}, 90 + row * 22.0, petals[(i + row * 2) % 5], kOutline / 2);
        }
}

void winter(gfx::Context& c) {
    sky(c, kStone);
    drawHills(c, kFrame, 0.5, 0.05, 1.2, 0.1, kWhite, kOutline);
    drawHills(c, kFrame, 0.7, 0.04, 1.6, 0.6, kWhite, kOutline);
    for (int i = 0; i < 7; ++i) {
        const gfx::Point base{140 + i * 220.0, 800 + (i % 2) * 90.0};
        drawPine(c, base, 320, kTeal, kOutline);
        c.setFillColor(kWhite);
        // Each snow cap sits 260 above the pine's base.
        c.fillPath(shapes::ellipse(base.x, base.y - 260, 30, 14));
    }
    c.setFillColor(kWhite);
    for (int i = 0; i < 40; ++i)
        c.fillPath(shapes::circle(40 + (i * 397) % 1560, 40 + (i * 211) % 560, 9));
}

void night(gfx::Context& c) {
    sky(c, kViolet);
    for (int i = 0; i < 24; ++i)
        twinkle(c, {double(60 + (i * 433) % 1500), double(60 + (i * 179) % 520)}, 16 + (i % 3) * 6);
    c.setFillColor(kCream);
    // The crescent is filled and then stroked with identical arguments, so the ink outline matches
    // the fill.
    c.fillPath(shapes::crescent(1220, 260, 120, 1280, 220, 100));
    c.setStrokeColor(kInk);
    c.setLineWidth(kOutline);
    c.strokePath(shapes::crescent(1220, 260, 120, 1280, 220, 100));
    drawHills(c, kFrame, 0.62, 0.05, 1.2, 0.3, kTeal, kOutline);
    drawHills(c, kFrame, 0.8, 0.04, 1.7, 0.7, kInk, kOutline);
    for (int i = 0; i < 5; ++i)
        drawPine(c, {200 + i * 300.0, 1010 + (i % 2) * 30.0}, 260, kInk, kOutline / 2);
}

gfx::ImagePtr photo(Draw draw) {
    auto context = gfx::Context::imageContext({W, H});
    // The round line join is set before the scene runs, so every stroke in every scene uses it.
    context->setLineJoin(gfx::LineJoin::Round);
    draw(*context);
    return context->makeImage();
}

} // namespace

std::vector<Resource> naturePhotoResources() {
    const Draw photos[] = {meadow, mountains, beach, sunset, forest, flowerField, winter, night};
    std::vector<Resource> all;
    // The count of 8 must equal the number of entries in photos. Names start at 1: i = 0 gives
    // "nature1.jpg".
    for (int i = 0; i < 8; ++i) {
        const std::string name = "nature" + std::to_string(i + 1) + ".jpg";
        const Draw draw = photos[i];
        // The lambda holds the scene's function pointer, so the picture is rendered only when the
        // resource calls it.
        all.push_back({name, name, Encoding::JPEG, [draw] { return photo(draw); }, "photos"});
    }
    return all;
}

} // namespace resgen
