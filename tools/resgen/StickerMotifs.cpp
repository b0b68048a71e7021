/*
 * Defines the sticker motifs: each draw function adds body parts and details to a StickerArt on
 * the 512-unit grid, coloured from a StickerLook (a main paint, a second colour and a third one),
 * and makeMotifs pairs every name and draw function with three looks. stickerPicture turns a
 * sticker number into a motif and a look: from number 1 the numbers cycle through the motifs, each
 * full cycle moves on to the next look, and the third cycle is mirrored; numbers 0 and below give
 * a fixed yellow star. Within a motif the order of calls matters, since the final pass paints ops
 * in the order added, while all body parts together form the silhouette whatever their order.
 */
#include "tools/resgen/StickerMotifs.h"

#include <cmath>
#include <numbers>

namespace resgen {

namespace {

using namespace shapes;
using namespace palette;

constexpr double kPi = std::numbers::pi;

// A path written as a chain of moves, lines and curves.
class Pen {
public:
    // Each step appends to path_ and returns the pen, so a shape is written as one chain of moves,
    // lines and Bézier curves.
    Pen& m(double x, double y) {
        path_.moveTo({x, y});
        return *this;
    }
    Pen& l(double x, double y) {
        path_.lineTo({x, y});
        return *this;
    }
    Pen& q(double cx, double cy, double x, double y) {
        path_.quadCurveTo({cx, cy}, {x, y});
        return *this;
    }
    Pen& c(double x1, double y1, double x2, double y2, double x, double y) {
        path_.curveTo({x1, y1}, {x2, y2}, {x, y});
        return *this;
    }
    // Closes path_ itself before copying it out, whereas open() copies it unclosed; the motifs use
    // each Pen for one shape.
    [[nodiscard]] gfx::Path closed() {
        path_.closeSubpath();
        return path_;
    }
    [[nodiscard]] gfx::Path open() const { return path_; }

private:
    gfx::Path path_;
};

gfx::Path turned(const gfx::Path& path, double cx, double cy, double angle) {
    // Move the pivot to the origin, turn, move back: a rotation about (cx, cy), as pencil uses
    // about the grid's centre.
    return path.transformed(gfx::AffineTransform::translation(-cx, -cy)
                                .concat(gfx::AffineTransform::rotation(angle))
                                .concat(gfx::AffineTransform::translation(cx, cy)));
}

// A closed outline through r(θ) round a centre, sampled finely.
template <typename Radius> gfx::Path radial(double cx, double cy, Radius radius) {
    gfx::Path p;
    // 240 samples 1.5° apart; closeSubpath joins the last back to the first, and radius is
    // evaluated twice per sample.
    constexpr int kSteps = 240;
    for (int i = 0; i < kSteps; ++i) {
        const double t = 2 * kPi * i / kSteps;
        const gfx::Point point{cx + radius(t) * std::cos(t), cy + radius(t) * std::sin(t)};
        if (i == 0)
            p.moveTo(point);
        else
            p.lineTo(point);
    }
    p.closeSubpath();
    return p;
}

// Two eyes and a smile, `size` units across, centred on (cx, cy).
void face(StickerArt& a, double cx, double cy, double size) {
    // Eyes sit 0.28 × size either side and 0.12 × size above the centre, 0.75 as wide as tall. The
    // smile's angles 0.22π to 0.78π lie below its centre with y down. For the sun's size 190 the
    // eyes are 17.1 tall and 53.2 off centre.
    const double eye = size * 0.09;
    a.fill(ellipse(cx - size * 0.28, cy - size * 0.12, eye * 0.75, eye), kInk);
    a.fill(ellipse(cx + size * 0.28, cy - size * 0.12, eye * 0.75, eye), kInk);
    a.line(arc(cx, cy - size * 0.05, size * 0.22, 0.22 * kPi, 0.78 * kPi));
}

// A small white gleam, as of light on a glossy surface.
void gleam(StickerArt& a, double cx, double cy, double size, double angle) {
    // A white ellipse 0.45 as thick as it is long, turned by `angle`; as a detail it adds nothing
    // to the silhouette.
    a.fill(turnedEllipse(cx, cy, size, size * 0.45, angle), kWhite);
}

// ---- The motifs, on a 512-unit grid with y down ----

void star(StickerArt& a, const StickerLook& k) {
    // Centred at y 278 rather than 256: the top tip reaches 72 and the two lower tips 278 + 206 ×
    // sin 54° ≈ 445, so the star sits evenly on the grid.
    a.body(shapes::star(256, 278, 5, 206, 92, -kPi / 2), k.main.fill);
    // The same star at about 0.58 of the size, a second colour inset over the body.
    a.fill(shapes::star(256, 278, 5, 120, 54, -kPi / 2), k.second);
    gleam(a, 190, 214, 24, -0.7);
}

// The heart's outline, its tip at (256, 440) and its lobes at the top.
gfx::Path heartOutline() {
    // Mirror-symmetric about x = 256 (each left x pairs with 512 - x on the right), with its notch
    // at (256, 125).
    return Pen()
        .m(256, 440)
        .c(150, 360, 60, 285, 62, 185)
        .c(64, 110, 130, 70, 185, 72)
        .c(222, 74, 246, 98, 256, 125)
        .c(266, 98, 290, 74, 327, 72)
        .c(382, 70, 448, 110, 450, 185)
        .c(452, 285, 362, 360, 256, 440)
        .closed();
}

void heart(StickerArt& a, const StickerLook& k) {
    a.body(heartOutline(), k.main.fill);
    // Move the heart's centre to the origin, scale by 0.56 and put it back 10 units lower, at
    // (256, 266), for a smaller inner heart.
    a.fill(heartOutline().transformed(gfx::AffineTransform::translation(-256, -256)
                                          .concat(gfx::AffineTransform::scale(0.56, 0.56))
                                          .concat(gfx::AffineTransform::translation(256, 266))),
           k.second);
    gleam(a, 122, 168, 30, -0.9);
}

void smiley(StickerArt& a, const StickerLook& k) {
    // The cheeks sit below the eyes at y 292; the mouth is a closed shape from x 166 to 346, its
    // lower curve pulled down to 380 and its upper one to 310, a filled grin.
    a.body(circle(256, 256, 190), k.main.fill);
    a.fill(ellipse(160, 292, 30, 18), k.second);
    a.fill(ellipse(352, 292, 30, 18), k.second);
    a.fill(ellipse(196, 214, 20, 32), kInk);
    a.fill(ellipse(316, 214, 20, 32), kInk);
    a.fill(
        Pen().m(166, 282).c(190, 380, 322, 380, 346, 282).c(300, 310, 212, 310, 166, 282).closed(),
        kInk);
}

void flower(StickerArt& a, const StickerLook& k) {
    // Six petals of radius 78 at 122 from the centre, starting straight up, 60° apart;
    // neighbouring centres are 122 apart, so neighbouring petals overlap by 2 × 78 - 122 = 34.
    for (int i = 0; i < 6; ++i) {
        const double t = -kPi / 2 + i * kPi / 3;
        a.body(circle(256 + 122 * std::cos(t), 256 + 122 * std::sin(t), 78), k.main.fill);
    }
    // The centre disc is added after the petals, so it covers their inner ends; seven dots then
    // ring it at radius 46.
    a.body(circle(256, 256, 84), k.second);
    for (int i = 0; i < 7; ++i) {
        const double t = i * 2 * kPi / 7;
        a.fill(circle(256 + 46 * std::cos(t), 256 + 46 * std::sin(t), 10), kRim);
    }
}

void sun(StickerArt& a, const StickerLook& k) {
    // The 12-pointed star's inner radius 146 is just larger than the disc's 140, so a 6-unit ring
    // of star shows between the rays.
    a.body(shapes::star(256, 256, 12, 206, 146, -kPi / 2), k.main.fill);
    a.body(circle(256, 256, 140), k.second);
    face(a, 256, 262, 190);
}

void moon(StickerArt& a, const StickerLook& k) {
    // What is left of the disc round (236, 262) after the disc round (318, 208) is taken out: a
    // crescent open to the upper right, where the small star sits.
    a.body(crescent(236, 262, 190, 318, 208, 160), k.main.fill);
    a.body(shapes::star(372, 168, 5, 58, 26, -kPi / 2), k.second);
    // A closed, sleeping eye: an arc below its centre, with a rose cheek under it.
    a.line(arc(136, 262, 26, 0.15 * kPi, 0.85 * kPi));
    a.fill(ellipse(126, 316, 22, 13), kRose);
}

void cloud(StickerArt& a, const StickerLook& k) {
    // Three overlapping discs and a rounded rectangle whose corner radius 54 is half its height
    // 108, giving a flat base with round ends from x 96 to 416.
    a.body(circle(168, 300, 88), k.main.fill);
    a.body(circle(262, 228, 112), k.main.fill);
    a.body(circle(352, 292, 86), k.main.fill);
    a.body(roundedRect(96, 282, 320, 108, 54), k.main.fill);
    a.fill(ellipse(262, 350, 120, 22), k.second);
    face(a, 262, 280, 150);
}

void drop(StickerArt& a, const StickerLook& k) {
    // Tip at (256, 62), widest from x 124 to 388, base at 450, symmetric about x = 256.
    a.body(Pen()
               .m(256, 62)
               .c(310, 150, 388, 230, 388, 318)
               .c(388, 392, 328, 450, 256, 450)
               .c(184, 450, 124, 392, 124, 318)
               .c(124, 230, 202, 150, 256, 62)
               .closed(),
           k.main.fill);
    // A shade along the lower right edge, the gleam on the opposite side.
    a.fill(
        Pen().m(332, 318).c(332, 372, 300, 404, 256, 404).c(300, 390, 322, 360, 332, 318).closed(),
        k.second);
    gleam(a, 188, 300, 34, -1.2);
}

void leaf(StickerArt& a, const StickerLook& k) {
    // The stalk is added before the blade, so the blade covers its upper end and only the part
    // reaching (84, 440) shows.
    a.band(Pen().m(140, 380).l(84, 440).open(), 22, kRim);
    a.body(Pen().m(112, 402).c(102, 210, 240, 84, 430, 82).c(432, 270, 304, 410, 112, 402).closed(),
           k.main.fill);
    a.line(Pen().m(130, 384).c(210, 290, 300, 190, 400, 112).open(), k.second);
    // Four pairs of side veins spaced 52 along the midrib's diagonal, each branch 62 units long,
    // one up and one to the right.
    for (int i = 0; i < 4; ++i) {
        const double x = 180 + i * 52, y = 320 - i * 52;
        a.line(polyline({{x, y}, {x - 10, y - 62}}), k.second);
        a.line(polyline({{x, y}, {x + 62, y + 10}}), k.second);
    }
}

void tree(StickerArt& a, const StickerLook& k) {
    // The trunk is a body part in the rim colour, so it joins the silhouette; the crown discs
    // added after it cover its top (they reach down to 342, the trunk starts at 290).
    a.body(roundedRect(224, 290, 64, 160, 16), kRim);
    a.body(circle(256, 188, 124), k.main.fill);
    a.body(circle(168, 256, 86), k.main.fill);
    a.body(circle(344, 256, 86), k.main.fill);
    for (const gfx::Point p :
         {gfx::Point{200, 170}, {300, 130}, {330, 240}, {170, 270}, {250, 260}})
        a.fill(circle(p.x, p.y, 18), k.second);
}

void mushroom(StickerArt& a, const StickerLook& k) {
    // Stem first, so the cap added after it covers the stem's top from 250 down to the cap's lower
    // edge near 294.
    a.body(roundedRect(192, 250, 128, 196, 44), kCream);
    a.body(Pen()
               .m(72, 276)
               .c(72, 130, 170, 70, 256, 70)
               .c(342, 70, 440, 130, 440, 276)
               .c(380, 300, 132, 300, 72, 276)
               .closed(),
           k.main.fill);
    // Five spots given as x, y and radius.
    for (const auto& [x, y, r] : {std::array{184.0, 150.0, 32.0},
                                  {300.0, 126.0, 24.0},
                                  {368.0, 214.0, 28.0},
                                  {140.0, 236.0, 20.0},
                                  {262.0, 222.0, 24.0}})
        a.fill(circle(x, y, r), k.second);
    a.fill(ellipse(230, 360, 12, 16), kInk);
    a.fill(ellipse(282, 360, 12, 16), kInk);
}

void fish(StickerArt& a, const StickerLook& k) {
    // The tail triangle is added before the body ellipse, which reaches x 390 and so covers the
    // tail's base from 330 on.
    a.body(polygon({{330, 256}, {452, 160}, {430, 256}, {452, 352}}), k.second);
    a.body(ellipse(226, 256, 164, 112), k.main.fill);
    a.fill(
        Pen().m(200, 150).c(230, 200, 250, 220, 300, 226).c(280, 180, 250, 160, 200, 150).closed(),
        k.second);
    // Gill line: the arc right of (160, 256) from -54° to 54°, in the paint's rim colour.
    a.line(arc(160, 256, 90, -0.3 * kPi, 0.3 * kPi), k.main.rim);
    // A white eye with its pupil set slightly towards the lower left.
    a.fill(circle(128, 232, 26), kWhite);
    a.fill(circle(122, 236, 13), kInk);
}

void cat(StickerArt& a, const StickerLook& k) {
    // Ears before the head ellipse, so the head covers their bases; the inner ears are details in
    // the second colour.
    a.body(polygon({{104, 220}, {124, 70}, {236, 150}}), k.main.fill);
    a.body(polygon({{408, 220}, {388, 70}, {276, 150}}), k.main.fill);
    a.body(ellipse(256, 286, 180, 152), k.main.fill);
    a.fill(polygon({{138, 180}, {148, 116}, {200, 152}}), k.second);
    a.fill(polygon({{374, 180}, {364, 116}, {312, 152}}), k.second);
    a.fill(ellipse(196, 272, 19, 28), kInk);
    a.fill(ellipse(316, 272, 19, 28), kInk);
    a.fill(polygon({{236, 318}, {276, 318}, {256, 340}}), k.second);
    // Two mouth curves from the nose's lower tip at (256, 340) out to 212 and 300.
    a.line(Pen().m(256, 340).c(250, 366, 226, 372, 212, 360).open());
    a.line(Pen().m(256, 340).c(262, 366, 286, 372, 300, 360).open());
    // Two whiskers each side, starting 110 from the middle and reaching 180 out, fanning slightly
    // apart.
    for (int side : {-1, 1})
        for (int i = 0; i < 2; ++i)
            a.line(polyline(
                {{256 + side * 110.0, 320.0 + i * 26}, {256 + side * 180.0, 306.0 + i * 40}}));
}

void house(StickerArt& a, const StickerLook& k) {
    // Chimney first, then walls, then roof, so the roof covers the chimney's foot (the chimney
    // ends at 210, the roof's slopes run down to 262).
    a.body(roundedRect(322, 100, 44, 110, 6), kRim);
    a.body(roundedRect(118, 236, 276, 206, 14), k.main.fill);
    a.body(polygon({{82, 262}, {256, 92}, {430, 262}}), k.second);
    a.fill(roundedRect(224, 326, 64, 116, 12), kRim);
    a.fill(roundedRect(146, 282, 58, 58, 8), kSky);
    a.fill(roundedRect(308, 282, 58, 58, 8), kSky);
    // Window bars: white crosses through each window's middle.
    a.line(polyline({{175, 282}, {175, 340}}), kWhite);
    a.line(polyline({{146, 311}, {204, 311}}), kWhite);
    a.line(polyline({{337, 282}, {337, 340}}), kWhite);
    a.line(polyline({{308, 311}, {366, 311}}), kWhite);
}

void balloon(StickerArt& a, const StickerLook& k) {
    // The string is added first; the knot triangle (370 to 396) and the balloon, whose lowest
    // point is 382, cover its top.
    a.band(Pen().m(256, 392).c(226, 420, 290, 430, 262, 452).open(), 10, kInk);
    a.body(polygon({{236, 396}, {276, 396}, {256, 370}}), k.main.fill);
    a.body(ellipse(256, 214, 150, 168), k.main.fill);
    // A lens-shaped shade from the balloon's top to its base, narrower than the balloon.
    a.fill(Pen().m(256, 46).c(200, 120, 200, 300, 256, 382).c(312, 300, 312, 120, 256, 46).closed(),
           k.second);
    gleam(a, 170, 150, 36, -1.0);
}

void bolt(StickerArt& a, const StickerLook& k) {
    // A seven-cornered zigzag from the top at y 58 to the point at (194, 454).
    a.body(
        polygon({{292, 58}, {132, 292}, {236, 292}, {194, 454}, {384, 204}, {278, 204}, {340, 58}}),
        k.main.fill);
    // A thin highlight along the upper left edge of the bolt.
    a.fill(polygon({{300, 90}, {176, 270}, {210, 270}, {320, 90}}), k.second);
}

void gem(StickerArt& a, const StickerLook& k) {
    // A cut gem: the table from x 150 to 362 at y 110, the girdle at 212 widest from 66 to 446,
    // the point at (256, 440).
    a.body(polygon({{150, 110}, {362, 110}, {446, 212}, {256, 440}, {66, 212}}), k.main.fill);
    a.fill(polygon({{150, 110}, {206, 212}, {256, 110}}), k.second);
    a.fill(polygon({{362, 110}, {306, 212}, {256, 110}}), k.second);
    // Facet lines in the rim colour: the girdle, and two lines meeting at the point.
    a.line(polyline({{66, 212}, {446, 212}}), k.main.rim);
    a.line(polyline({{206, 212}, {256, 440}, {306, 212}}), k.main.rim);
}

void crown(StickerArt& a, const StickerLook& k) {
    // Three peaks at y 164, 112 and 164; the balls added after sit about 6 to 8 units above those
    // corners.
    a.body(polygon(
               {{100, 380}, {76, 164}, {176, 262}, {256, 112}, {336, 262}, {436, 164}, {412, 380}}),
           k.main.fill);
    for (const gfx::Point p : {gfx::Point{76, 158}, {256, 104}, {436, 158}})
        a.body(circle(p.x, p.y, 24), k.main.fill);
    // The band is added after the crown, so it covers the base from 350 to 424 and the jewels sit
    // on it.
    a.body(roundedRect(96, 350, 320, 74, 14), k.second);
    a.fill(circle(176, 387, 18), kAccent);
    a.fill(circle(256, 387, 22), kSky);
    a.fill(circle(336, 387, 18), kLeaf);
}

void notes(StickerArt& a, const StickerLook& k) {
    // The beam, a parallelogram rising 44 from left to right; the stems hang 250 from it, and the
    // heads sit at their lower left ends.
    a.body(polygon({{212, 136}, {420, 92}, {420, 156}, {212, 200}}), k.main.fill);
    a.body(roundedRect(212, 136, 28, 250, 8), k.main.fill);
    a.body(roundedRect(392, 92, 28, 250, 8), k.main.fill);
    a.body(turnedEllipse(172, 384, 66, 48, -0.4), k.main.fill);
    a.body(turnedEllipse(352, 340, 66, 48, -0.4), k.main.fill);
    gleam(a, 150, 372, 18, -0.4);
    gleam(a, 330, 328, 18, -0.4);
    a.fill(polygon({{240, 160}, {392, 128}, {392, 140}, {240, 172}}), k.second);
}

void apple(StickerArt& a, const StickerLook& k) {
    // Stem, then leaf, then the apple body, which covers the stem's base at its top notch (256,
    // 152).
    a.band(Pen().m(256, 150).c(256, 120, 262, 96, 276, 78).open(), 22, kRim);
    a.body(turnedEllipse(326, 104, 52, 24, -0.5), kLeaf);
    a.body(Pen()
               .m(256, 152)
               .c(300, 112, 438, 112, 430, 262)
               .c(422, 380, 330, 452, 256, 420)
               .c(182, 452, 90, 380, 82, 262)
               .c(74, 112, 212, 112, 256, 152)
               .closed(),
           k.main.fill);
    a.fill(ellipse(300, 380, 60, 26), k.second);
    gleam(a, 150, 220, 36, -1.1);
}

void cherries(StickerArt& a, const StickerLook& k) {
    // Two stems meeting at (282, 100) under the leaf; the cherries, radius 88, cover their lower
    // ends.
    a.band(Pen().m(170, 300).c(190, 200, 240, 140, 282, 100).open(), 16, kLeaf);
    a.band(Pen().m(336, 282).c(320, 200, 300, 150, 282, 100).open(), 16, kLeaf);
    a.body(turnedEllipse(340, 104, 62, 28, 0.25), kLeaf);
    a.body(circle(166, 352, 88), k.main.fill);
    a.body(circle(338, 334, 88), k.main.fill);
    gleam(a, 130, 318, 24, -0.9);
    gleam(a, 302, 300, 24, -0.9);
    a.fill(ellipse(190, 400, 40, 16), k.second);
    a.fill(ellipse(362, 382, 40, 16), k.second);
}

void iceCream(StickerArt& a, const StickerLook& k) {
    // The cross-hatch lines are details added before the scoop, so the scoop, reaching down to
    // 308, and its drips cover their upper ends; the final pass paints in that order.
    a.body(polygon({{166, 262}, {346, 262}, {256, 456}}), kCream);
    a.line(polyline({{190, 300}, {290, 400}}), kRim);
    a.line(polyline({{240, 270}, {320, 350}}), kRim);
    a.line(polyline({{322, 300}, {222, 400}}), kRim);
    a.line(polyline({{272, 270}, {192, 350}}), kRim);
    a.body(circle(256, 196, 112), k.main.fill);
    for (const auto& [x, y, r] :
         {std::array{190.0, 276.0, 34.0}, {256.0, 288.0, 34.0}, {322.0, 274.0, 32.0}})
        a.body(circle(x, y, r), k.main.fill);
    a.line(Pen().m(170, 160).c(200, 130, 240, 170, 280, 140).c(300, 126, 330, 140, 342, 168).open(),
           k.second);
    // A cherry on top in the accent colour, a body part so it joins the silhouette.
    a.body(circle(256, 78, 26), kAccent);
}

void cupcake(StickerArt& a, const StickerLook& k) {
    // The wrapper: 248 wide at the top (132 to 380), 188 at the bottom (162 to 350).
    a.body(polygon({{132, 292}, {380, 292}, {350, 450}, {162, 450}}), k.second);
    for (int i = 1; i < 5; ++i) {
        // Pleats split both edges in fifths: i = 1 runs from x 181.6 at the top to 199.6 at the
        // bottom.
        const double top = 132 + i * 248 / 5.0, bottom = 162 + i * 188 / 5.0;
        a.line(polyline({{top, 300}, {bottom, 442}}), kWhite);
    }
    a.body(circle(256, 184, 98), k.main.fill);
    a.body(circle(170, 250, 70), k.main.fill);
    a.body(circle(342, 250, 70), k.main.fill);
    a.body(roundedRect(104, 240, 304, 76, 38), k.main.fill);
    a.body(circle(256, 92, 28), kAccent);
    // Sprinkle colours, taken in turn.
    const gfx::Color sprinkles[] = {kSky, kYellow, kLeaf, kWhite, kViolet};
    for (int i = 0; i < 9; ++i) {
        // Spread by modular steps rather than at random: i = 3 lands at x 150 + 111 = 261, y 180 +
        // 159 % 110 = 229. Each sprinkle is 24 long, 10 wide, tilted by i × 1.3 radians.
        const double x = 150 + (i * 37) % 220, y = 180 + (i * 53) % 110;
        const double t = i * 1.3;
        a.line(polyline({{x - 12 * std::cos(t), y - 12 * std::sin(t)},
                         {x + 12 * std::cos(t), y + 12 * std::sin(t)}}),
               sprinkles[i % 5], 10);
    }
}

void rocket(StickerArt& a, const StickerLook& k) {
    // The exhaust flame is added first, so the fins and the body cover its top.
    a.body(
        Pen().m(214, 352).c(214, 400, 244, 430, 256, 456).c(268, 430, 298, 400, 298, 352).closed(),
        kYellow);
    a.body(polygon({{186, 270}, {118, 384}, {196, 352}}), k.second);
    a.body(polygon({{326, 270}, {394, 384}, {316, 352}}), k.second);
    a.body(Pen()
               .m(256, 58)
               .c(344, 118, 354, 250, 330, 356)
               .l(182, 356)
               .c(158, 250, 168, 118, 256, 58)
               .closed(),
           k.main.fill);
    // The nose cone: the body's own top curve, cut off at y 150 and recoloured.
    a.fill(Pen()
               .m(256, 58)
               .c(300, 88, 324, 120, 336, 150)
               .l(176, 150)
               .c(188, 120, 212, 88, 256, 58)
               .closed(),
           k.second);
    // The porthole: a white disc of radius 52 under a sky disc of 38, leaving a 14-unit frame.
    a.fill(circle(256, 226, 52), kWhite);
    a.fill(circle(256, 226, 38), kSky);
    gleam(a, 240, 212, 12, -0.8);
}

void planet(StickerArt& a, const StickerLook& k) {
    // The whole ring is a band added before the planet, so the planet covers its back half and the
    // ring still widens the silhouette.
    const gfx::Path ring = turnedEllipse(256, 256, 206, 58, -0.35);
    a.band(ring, 26, k.second);
    a.body(circle(256, 256, 134), k.main.fill);
    // The half of the ring that passes in front of the planet.
    gfx::Path front;
    // The lower half of the same 206 by 58 ellipse (t from 0 to π, y ≥ 0 before turning), turned
    // by -0.35 about (256, 256) and redrawn over the planet as the ring's front.
    for (int i = 0; i <= 64; ++i) {
        const double t = kPi * i / 64;
        const gfx::Point p{206 * std::cos(t), 58 * std::sin(t)};
        const gfx::Point q{256 + p.x * std::cos(-0.35) - p.y * std::sin(-0.35),
                           256 + p.x * std::sin(-0.35) + p.y * std::cos(-0.35)};
        if (i == 0)
            front.moveTo(q);
        else
            front.lineTo(q);
    }
    a.line(front, k.second, 26);
    // Craters in the paint's rim colour.
    a.fill(circle(210, 190, 22), k.main.rim);
    a.fill(circle(300, 170, 14), k.main.rim);
    a.fill(circle(320, 336, 18), k.main.rim);
}

void bird(StickerArt& a, const StickerLook& k) {
    // Legs, tail and beak are added first, so the body disc covers their inner ends.
    a.band(polyline({{226, 404}, {214, 446}}), 12, kRim);
    a.band(polyline({{282, 404}, {294, 446}}), 12, kRim);
    a.body(polygon({{136, 236}, {66, 150}, {84, 272}}), k.main.fill);
    a.body(polygon({{380, 248}, {450, 274}, {380, 300}}), kYellow);
    a.body(circle(252, 272, 140), k.main.fill);
    a.fill(turnedEllipse(220, 300, 84, 50, 0.35), k.second);
    a.fill(circle(324, 230, 17), kInk);
    // A highlight offset 6 up and to the right inside the pupil.
    a.fill(circle(330, 224, 6), kWhite);
}

void butterfly(StickerArt& a, const StickerLook& k) {
    // Antennae first, then upper and lower wings; the ink body is added last, so it lies over the
    // wing roots.
    a.band(Pen().m(248, 150).c(240, 110, 220, 90, 200, 76).open(), 10, kInk);
    a.band(Pen().m(264, 150).c(272, 110, 292, 90, 312, 76).open(), 10, kInk);
    a.body(turnedEllipse(168, 196, 104, 82, -0.5), k.main.fill);
    a.body(turnedEllipse(344, 196, 104, 82, 0.5), k.main.fill);
    a.body(turnedEllipse(190, 334, 72, 62, 0.5), k.second);
    a.body(turnedEllipse(322, 334, 72, 62, -0.5), k.second);
    a.body(roundedRect(238, 146, 36, 246, 18), kInk);
    a.fill(circle(150, 190, 28), kWhite);
    a.fill(circle(362, 190, 28), kWhite);
}

void paw(StickerArt& a, const StickerLook& k) {
    // A pad with four toes, turned outwards in mirror pairs (x 118 with 394, 200 with 312; angles
    // ±0.5 and ±0.15).
    a.body(Pen()
               .m(256, 250)
               .c(340, 250, 380, 340, 370, 380)
               .c(360, 430, 300, 420, 256, 420)
               .c(212, 420, 152, 430, 142, 380)
               .c(132, 340, 172, 250, 256, 250)
               .closed(),
           k.main.fill);
    a.body(turnedEllipse(118, 232, 42, 56, -0.5), k.main.fill);
    a.body(turnedEllipse(200, 142, 44, 60, -0.15), k.main.fill);
    a.body(turnedEllipse(312, 142, 44, 60, 0.15), k.main.fill);
    a.body(turnedEllipse(394, 232, 42, 56, 0.5), k.main.fill);
    a.fill(ellipse(256, 360, 60, 36), k.second);
}

void snowflake(StickerArt& a, const StickerLook& k) {
    // Six arms 192 long and 32 wide, starting straight up; each has two branches 112 along it, at
    // ±45° and 62 long.
    for (int i = 0; i < 6; ++i) {
        const double t = -kPi / 2 + i * kPi / 3;
        const double c = std::cos(t), s = std::sin(t);
        a.band(polyline({{256, 256}, {256 + 192 * c, 256 + 192 * s}}), 32, k.main.fill);
        for (double side : {-1.0, 1.0}) {
            const double u = t + side * kPi / 4;
            const gfx::Point base{256 + 112 * c, 256 + 112 * s};
            a.band(polyline({base, {base.x + 62 * std::cos(u), base.y + 62 * std::sin(u)}}), 26,
                   k.main.fill);
        }
    }
    // A six-pointed centre in the second colour, added last, covers where the arms meet.
    a.body(shapes::star(256, 256, 6, 70, 44, -kPi / 2), k.second);
}

void clover(StickerArt& a, const StickerLook& k) {
    // The stem is added first, so the leaves cover its upper end.
    a.band(Pen().m(256, 230).c(260, 330, 290, 400, 336, 446).open(), 22, k.main.fill);
    // Four small hearts, their tips at the middle.
    for (int i = 0; i < 4; ++i) {
        const double angle = kPi / 4 + i * kPi / 2;
        // The heart is scaled to 0.44 about its tip (256, 440) and turned so its tip lands at the
        // middle (256, 220): about 162 units long.
        const auto leafAt = gfx::AffineTransform::translation(-256, -440)
                                .concat(gfx::AffineTransform::scale(0.44, 0.44))
                                .concat(gfx::AffineTransform::rotation(angle + kPi / 2))
                                .concat(gfx::AffineTransform::translation(256, 220));
        a.body(heartOutline().transformed(leafAt), k.main.fill);
    }
    for (int i = 0; i < 4; ++i) {
        const double t = kPi / 4 + i * kPi / 2;
        // Veins from the middle along the same four diagonal angles, 96 long.
        a.line(polyline({{256, 220}, {256 + 96 * std::cos(t), 220 + 96 * std::sin(t)}}), k.second);
    }
}

void bell(StickerArt& a, const StickerLook& k) {
    // The knob on top; the clapper's disc (358 to 442) hangs below the mouth at 382, and the bell
    // added after covers its top.
    a.body(circle(256, 78, 26), k.main.fill);
    a.body(circle(256, 400, 42), k.second);
    a.body(Pen()
               .m(256, 92)
               .c(340, 92, 370, 162, 370, 250)
               .c(370, 330, 400, 356, 432, 382)
               .l(80, 382)
               .c(112, 356, 142, 330, 142, 250)
               .c(142, 162, 172, 92, 256, 92)
               .closed(),
           k.main.fill);
    a.fill(roundedRect(104, 330, 304, 30, 15), k.second);
    gleam(a, 196, 190, 30, -1.3);
}

void gift(StickerArt& a, const StickerLook& k) {
    // The bow's loops come first, then the box, then the wider lid (x 92 to 420 against 112 to
    // 400).
    a.body(turnedEllipse(198, 152, 62, 34, -0.45), k.second);
    a.body(turnedEllipse(314, 152, 62, 34, 0.45), k.second);
    a.body(roundedRect(112, 226, 288, 218, 14), k.main.fill);
    a.body(roundedRect(92, 184, 328, 72, 14), k.main.fill);
    // A corner radius of 0 makes a plain vertical ribbon; the knot disc is a body part added after
    // it.
    a.fill(roundedRect(230, 184, 52, 260, 0), k.second);
    a.body(circle(256, 176, 26), k.second);
}

void umbrella(StickerArt& a, const StickerLook& k) {
    // The handle runs straight down from 250 to 400, then hooks round to (196, 406).
    a.band(Pen().m(256, 250).l(256, 400).c(256, 446, 196, 446, 196, 406).open(), 20, kRim);
    Pen canopy;
    canopy.m(64, 262).c(64, 132, 168, 70, 256, 70).c(344, 70, 448, 132, 448, 262);
    // Four scallops back from x 448 to 64, each 96 wide; a control point at y 222, above the 262
    // ends, curves each edge up between the ribs. i = 0 ends at 352.
    for (int i = 0; i < 4; ++i)
        canopy.q(448 - (i + 0.5) * 96, 222, 448 - (i + 1) * 96, 262);
    a.body(canopy.closed(), k.main.fill);
    a.body(circle(256, 64, 14), kRim);
    for (int i = 1; i < 4; ++i)
        a.line(Pen().m(256, 74).q(256 + (160 - i * 96.0) * 0.8, 130, 448 - i * 96.0, 262).open(),
               k.second);
}

void cactus(StickerArt& a, const StickerLook& k) {
    // Each arm is a 58-wide round-capped L of three points, so the elbow and tip come out round.
    a.band(polyline({{206, 262}, {146, 262}, {146, 172}}), 58, k.main.fill);
    a.band(polyline({{306, 302}, {366, 302}, {366, 206}}), 58, k.main.fill);
    a.body(roundedRect(204, 98, 104, 310, 52), k.main.fill);
    a.body(polygon({{150, 380}, {362, 380}, {338, 458}, {174, 458}}), k.second);
    a.body(roundedRect(138, 366, 236, 38, 10), k.second);
    a.body(circle(256, 100, 24), kRose);
    // Spines: short ink strokes running 8 each way along the diagonal.
    for (const gfx::Point p :
         {gfx::Point{236, 170}, {276, 220}, {236, 280}, {276, 330}, {150, 200}, {362, 240}})
        a.line(polyline({{p.x - 8, p.y - 8}, {p.x + 8, p.y + 8}}), kInk);
}

void whale(StickerArt& a, const StickerLook& k) {
    // The spout: a stalk under three droplets.
    a.band(Pen().m(196, 178).l(196, 130).open(), 14, k.second);
    for (const auto& [x, y] : {std::array{164.0, 112.0}, {228.0, 112.0}, {196.0, 94.0}})
        a.body(circle(x, y, 20), k.second);
    a.body(polygon({{378, 292}, {456, 206}, {468, 300}}), k.main.fill);
    // Added after the tail, this body reaches x 412 and covers the tail's base from 378 on.
    a.body(ellipse(240, 300, 172, 116), k.main.fill);
    a.fill(ellipse(252, 362, 90, 36), kCream);
    a.fill(circle(146, 284, 14), kInk);
    a.line(Pen().m(100, 330).c(130, 350, 170, 350, 196, 334).open());
}

void shell(StickerArt& a, const StickerLook& k) {
    Pen outline;
    // From the hinge at the lower left up to (72, 268), the start of the first scallop.
    outline.m(206, 440).l(72, 268);
    constexpr int kBumps = 6;
    for (int i = 0; i < kBumps; ++i) {
        // Angles from π to 2π, the upper half with y down, in six steps of 30°; each bump's
        // control point sits at radius 232, outside the 184 at which it ends, so the edge bulges
        // between ribs. i = 5 ends at (440, 268).
        const double t0 = kPi + i * kPi / kBumps, t1 = kPi + (i + 1) * kPi / kBumps;
        const double tm = (t0 + t1) / 2;
        outline.q(256 + 232 * std::cos(tm), 268 + 232 * std::sin(tm), 256 + 184 * std::cos(t1),
                  268 + 184 * std::sin(t1));
    }
    // Back down to the hinge on the right, closing the fan.
    outline.l(306, 440);
    a.body(outline.closed(), k.main.fill);
    for (int i = 1; i < kBumps; ++i) {
        // Five ribs from near the hinge to the points between the scallops.
        const double t = kPi + i * kPi / kBumps;
        a.line(polyline({{256, 420}, {256 + 184 * std::cos(t), 268 + 184 * std::sin(t)}}),
               k.main.rim);
    }
    // The hinge base is added last, over the lower ends of the fan and its ribs.
    a.body(roundedRect(196, 404, 120, 50, 18), k.second);
}

void lollipop(StickerArt& a, const StickerLook& k) {
    // The stick is added first; the candy disc covers its top from 340 to 350.
    a.band(polyline({{256, 340}, {256, 446}}), 26, kCream);
    a.body(circle(256, 200, 150), k.main.fill);
    gfx::Path spiral;
    // 201 points over 2.6 turns; the radius grows evenly from 8 to 132, so with the 24-wide stroke
    // the spiral reaches 144 and stays inside the 150 disc.
    for (int i = 0; i <= 200; ++i) {
        const double t = i * 2.6 * 2 * kPi / 200;
        const double r = 8 + 124 * i / 200.0;
        const gfx::Point p{256 + r * std::cos(t), 200 + r * std::sin(t)};
        if (i == 0)
            spiral.moveTo(p);
        else
            spiral.lineTo(p);
    }
    a.line(spiral, k.second, 24);
}

void donut(StickerArt& a, const StickerLook& k) {
    // Only this dough disc is a body part, so the silhouette is a plain disc; the hole is painted
    // white as a detail, not cut out.
    a.body(circle(256, 256, 188), k.second);
    // Wavy icing: radius 150 ± 12 with eight waves round the ring.
    a.fill(radial(256, 256, [](double t) { return 150 + 12 * std::sin(8 * t); }), k.main.fill);
    a.fill(circle(256, 256, 54), kWhite);
    a.line(circle(256, 256, 54), k.main.rim);
    const gfx::Color sprinkles[] = {kSky, kYellow, kLeaf, kWhite, kViolet, kAccent};
    // Fourteen sprinkles alternating between radius 100 and 128, 2π/14 apart from 0.2; each is
    // turned by 2.7 times its angle and is 22 long.
    for (int i = 0; i < 14; ++i) {
        const double t = i * 2 * kPi / 14 + 0.2;
        const double r = i % 2 == 0 ? 100 : 128;
        const double x = 256 + r * std::cos(t), y = 256 + r * std::sin(t), u = t * 2.7;
        a.line(polyline({{x - 11 * std::cos(u), y - 11 * std::sin(u)},
                         {x + 11 * std::cos(u), y + 11 * std::sin(u)}}),
               sprinkles[i % 6], 10);
    }
}

void bubble(StickerArt& a, const StickerLook& k) {
    // The tail pointing down to the left, then a rounded rectangle whose corner radius 112 is
    // close to half its 256 height.
    a.body(polygon({{150, 300}, {112, 446}, {260, 320}}), k.main.fill);
    a.body(roundedRect(66, 86, 380, 256, 112), k.main.fill);
    // Three dots centred at x 172, 256 and 340.
    for (int i = 0; i < 3; ++i)
        a.fill(circle(172 + i * 84.0, 214, 28), k.second);
}

void artistPalette(StickerArt& a, const StickerLook& k) {
    // The palette board with a notch cut into its lower right side.
    a.body(Pen()
               .m(256, 78)
               .c(392, 78, 452, 170, 440, 262)
               .c(430, 330, 366, 324, 338, 352)
               .c(310, 382, 366, 440, 278, 442)
               .c(138, 444, 64, 362, 64, 252)
               .c(64, 148, 148, 78, 256, 78)
               .closed(),
           k.main.fill);
    // The thumb hole, a white detail outlined in the rim colour, not a gap in the silhouette.
    a.fill(ellipse(178, 338, 36, 30), kWhite);
    a.line(ellipse(178, 338, 36, 30), k.main.rim);
    const std::pair<gfx::Point, gfx::Color> dabs[] = {
        {{160, 210}, kAccent}, {{246, 146}, kYellow}, {{340, 170}, kSky},
        {{380, 256}, kLeaf},   {{264, 250}, kViolet}, {{282, 360}, k.second}};
    for (const auto& [p, colour] : dabs)
        a.fill(circle(p.x, p.y, 36), colour);
}

void pencil(StickerArt& a, const StickerLook& k) {
    // Every part is drawn upright on x 196 to 316 and turned by π/4 about the grid's centre.
    auto t = [](const gfx::Path& p) { return turned(p, 256, 256, kPi / 4); };
    // Eraser (8 to 72), ferrule (58 to 94) over its lower end, shaft (92 to 352), wooden tip (352
    // to 470), in that order so each covers the seam with the one before.
    a.body(t(roundedRect(196, 8, 120, 64, 22)), kRose);
    a.body(t(roundedRect(196, 58, 120, 36, 0)), kStone);
    a.body(t(roundedRect(196, 92, 120, 260, 0)), k.main.fill);
    a.body(t(polygon({{196, 352}, {316, 352}, {256, 470}})), kCream);
    // The lead: the last 44 units of the tip.
    a.fill(t(polygon({{234, 426}, {278, 426}, {256, 470}})), kInk);
    a.line(t(polyline({{236, 96}, {236, 348}})), k.second);
    a.line(t(polyline({{276, 96}, {276, 348}})), k.second);
}

void camera(StickerArt& a, const StickerLook& k) {
    // The top housing and the flash sit behind the body, added after them, which covers their
    // lower edges.
    a.body(roundedRect(148, 110, 124, 70, 16), k.main.fill);
    a.body(roundedRect(98, 128, 58, 40, 10), k.second);
    a.body(roundedRect(66, 152, 380, 262, 40), k.main.fill);
    // Lens rings: ink to 106, sky to 80, rim colour to 40, leaving rings 26 and 40 wide.
    a.fill(circle(256, 284, 106), kInk);
    a.fill(circle(256, 284, 80), kSky);
    a.fill(circle(256, 284, 40), k.main.rim);
    gleam(a, 226, 252, 22, -0.8);
    a.fill(roundedRect(358, 180, 56, 36, 8), kYellow);
}

void flame(StickerArt& a, const StickerLook& k) {
    // An outer flame with a notch cut down to (236, 226) between its two tongues.
    a.body(Pen()
               .m(250, 58)
               .c(300, 150, 420, 210, 402, 330)
               .c(392, 410, 330, 452, 256, 452)
               .c(182, 452, 118, 410, 112, 330)
               .c(104, 250, 170, 220, 190, 150)
               .c(216, 190, 232, 200, 236, 226)
               .c(254, 170, 262, 120, 250, 58)
               .closed(),
           k.main.fill);
    // An inner flame in the second colour, inside the lower half.
    a.fill(Pen()
               .m(262, 228)
               .c(300, 290, 340, 330, 332, 372)
               .c(324, 420, 292, 440, 256, 440)
               .c(222, 440, 190, 420, 184, 380)
               .c(180, 330, 240, 300, 262, 228)
               .closed(),
           k.second);
}

void rainbow(StickerArt& a, const StickerLook& k) {
    const gfx::Color bands[] = {k.main.fill, k.second, k.third};
    // Upper half-circles (π to 2π with y down) of radius 180, 134 and 88, each 46 wide, so their
    // edges meet exactly: 180 - 23 = 134 + 23.
    for (int i = 0; i < 3; ++i)
        a.band(arc(256, 352, 180 - i * 46.0, kPi, 2 * kPi), 46, bands[i]);
    // A cloud at each foot, x = 256 ± 136, close to the middle band's radius; its parts are
    // mirrored by side.
    for (const double side : {-1.0, 1.0}) {
        const double x = 256 + side * 136;
        a.body(circle(x - side * 14, 354, 42), kWhite);
        a.body(circle(x + side * 30, 370, 32), kWhite);
        a.body(roundedRect(x - 62, 360, 124, 44, 22), kWhite);
    }
}

void ghost(StickerArt& a, const StickerLook& k) {
    Pen outline;
    // Straight sides down to 420 under a round top.
    outline.m(102, 420)
        .l(102, 232)
        .c(102, 124, 180, 70, 256, 70)
        .c(332, 70, 410, 124, 410, 232)
        .l(410, 420);
    // Four scallops back from x 410 to 102, each 77 wide; control points below, at 462, make the
    // hem bulge down.
    for (int i = 0; i < 4; ++i)
        outline.q(410 - (i + 0.5) * 77, 462, 410 - (i + 1) * 77.0, 420);
    a.body(outline.closed(), k.main.fill);
    a.fill(ellipse(204, 226, 24, 34), kInk);
    a.fill(ellipse(308, 226, 24, 34), kInk);
    a.fill(ellipse(256, 306, 26, 32), kInk);
    a.fill(ellipse(158, 292, 26, 15), k.second);
    a.fill(ellipse(354, 292, 26, 15), k.second);
}

// The third colour defaults to sky; rainbow is the one motif here that reads it, and its looks set
// it.
constexpr StickerLook look(const Paint& main, const gfx::Color& second,
                           const gfx::Color& third = kSky) {
    return {main, second, third};
}

// Each motif: a name, its draw function and three looks. The list's order fixes which sticker
// number gets which motif, the star first.
std::vector<StickerMotif> makeMotifs() {
    return {
        {"star",
         star,
         {look(kAccentPaint, kYellow), look(kSkyPaint, kWhite), look(kVioletPaint, kRose)}},
        {"heart",
         heart,
         {look(kAccentPaint, kRose), look(kRosePaint, kWhite), look(kVioletPaint, kSky)}},
        {"smiley",
         smiley,
         {look(kYellowPaint, kAccent), look(kSkyPaint, kRose), look(kLeafPaint, kYellow)}},
        {"flower",
         flower,
         {look(kRosePaint, kYellow), look(kVioletPaint, kCream), look(kSkyPaint, kYellow)}},
        {"sun",
         sun,
         {look(kAccentPaint, kYellow), look(kYellowPaint, kCream), look(kRosePaint, kYellow)}},
        {"moon",
         moon,
         {look(kYellowPaint, kWhite), look(kCreamPaint, kYellow), look(kSkyPaint, kYellow)}},
        {"cloud",
         cloud,
         {look(kWhitePaint, kSky), look(kSkyPaint, kWhite), look(kRosePaint, kViolet)}},
        {"drop",
         drop,
         {look(kSkyPaint, kTeal), look(kAccentPaint, kYellow), look(kVioletPaint, kRose)}},
        {"leaf",
         leaf,
         {look(kLeafPaint, kCream), look(kYellowPaint, kAccent), look(kAccentPaint, kYellow)}},
        {"tree",
         tree,
         {look(kLeafPaint, kAccent), look(kTealPaint, kYellow), look(kRosePaint, kWhite)}},
        {"mushroom",
         mushroom,
         {look(kAccentPaint, kWhite), look(kVioletPaint, kCream), look(kWoodPaint, kCream)}},
        {"fish",
         fish,
         {look(kAccentPaint, kYellow), look(kSkyPaint, kYellow), look(kTealPaint, kRose)}},
        {"cat",
         cat,
         {look(kWoodPaint, kRose), look(kStonePaint, kRose), look(kYellowPaint, kAccent)}},
        {"house",
         house,
         {look(kCreamPaint, kAccent), look(kYellowPaint, kTeal), look(kSkyPaint, kViolet)}},
        {"balloon",
         balloon,
         {look(kAccentPaint, kRose), look(kSkyPaint, kTeal), look(kYellowPaint, kAccent)}},
        {"bolt",
         bolt,
         {look(kYellowPaint, kWhite), look(kSkyPaint, kWhite), look(kVioletPaint, kSky)}},
        {"gem", gem, {look(kSkyPaint, kWhite), look(kRosePaint, kWhite), look(kLeafPaint, kCream)}},
        {"crown",
         crown,
         {look(kYellowPaint, kViolet), look(kStonePaint, kSky), look(kRosePaint, kYellow)}},
        {"notes",
         notes,
         {look(kVioletPaint, kRose), look(kTealPaint, kYellow), look(kAccentPaint, kYellow)}},
        {"apple",
         apple,
         {look(kAccentPaint, kRose), look(kLeafPaint, kYellow), look(kYellowPaint, kAccent)}},
        {"cherries",
         cherries,
         {look(kAccentPaint, kRose), look(kVioletPaint, kRose), look(kYellowPaint, kAccent)}},
        {"ice cream",
         iceCream,
         {look(kRosePaint, kWhite), look(kLeafPaint, kCream), look(kWoodPaint, kCream)}},
        {"cupcake",
         cupcake,
         {look(kRosePaint, kSky), look(kCreamPaint, kViolet), look(kSkyPaint, kYellow)}},
        {"rocket",
         rocket,
         {look(kWhitePaint, kAccent), look(kSkyPaint, kYellow), look(kStonePaint, kViolet)}},
        {"planet",
         planet,
         {look(kVioletPaint, kYellow), look(kTealPaint, kRose), look(kAccentPaint, kCream)}},
        {"bird",
         bird,
         {look(kSkyPaint, kWhite), look(kAccentPaint, kYellow), look(kLeafPaint, kYellow)}},
        {"butterfly",
         butterfly,
         {look(kVioletPaint, kSky), look(kYellowPaint, kAccent), look(kTealPaint, kRose)}},
        {"paw", paw, {look(kWoodPaint, kRose), look(kRosePaint, kWhite), look(kInkPaint, kStone)}},
        {"snowflake",
         snowflake,
         {look(kSkyPaint, kWhite), look(kTealPaint, kSky), look(kVioletPaint, kWhite)}},
        {"clover",
         clover,
         {look(kLeafPaint, kCream), look(kTealPaint, kWhite), look(kYellowPaint, kLeaf)}},
        {"bell",
         bell,
         {look(kYellowPaint, kAccent), look(kStonePaint, kYellow), look(kAccentPaint, kYellow)}},
        {"gift",
         gift,
         {look(kAccentPaint, kYellow), look(kSkyPaint, kRose), look(kLeafPaint, kAccent)}},
        {"umbrella",
         umbrella,
         {look(kAccentPaint, kWhite), look(kVioletPaint, kYellow), look(kTealPaint, kWhite)}},
        {"cactus",
         cactus,
         {look(kLeafPaint, kAccent), look(kTealPaint, kSky), look(kLeafPaint, kViolet)}},
        {"whale", whale, {look(kSkyPaint, kSky), look(kInkPaint, kSky), look(kStonePaint, kTeal)}},
        {"shell",
         shell,
         {look(kRosePaint, kCream), look(kCreamPaint, kRose), look(kYellowPaint, kAccent)}},
        {"lollipop",
         lollipop,
         {look(kRosePaint, kWhite), look(kSkyPaint, kYellow), look(kLeafPaint, kWhite)}},
        {"donut",
         donut,
         {look(kRosePaint, kYellow), look(kWoodPaint, kCream), look(kSkyPaint, kCream)}},
        {"bubble",
         bubble,
         {look(kWhitePaint, kInk), look(kYellowPaint, kInk), look(kSkyPaint, kWhite)}},
        {"palette",
         artistPalette,
         {look(kCreamPaint, kRose), look(kWoodPaint, kWhite), look(kStonePaint, kTeal)}},
        {"pencil",
         pencil,
         {look(kYellowPaint, kAccent), look(kSkyPaint, kWhite), look(kAccentPaint, kYellow)}},
        {"camera",
         camera,
         {look(kStonePaint, kAccent), look(kAccentPaint, kStone), look(kSkyPaint, kYellow)}},
        {"flame",
         flame,
         {look(kAccentPaint, kYellow), look(kSkyPaint, kWhite), look(kVioletPaint, kRose)}},
        {"rainbow",
         rainbow,
         {look(kAccentPaint, kYellow, kSky), look(kVioletPaint, kSky, kLeaf),
          look(kLeafPaint, kViolet, kYellow)}},
        {"ghost",
         ghost,
         {look(kWhitePaint, kRose), look(kSkyPaint, kWhite), look(kVioletPaint, kRose)}},
    };
}

} // namespace

const std::vector<StickerMotif>& stickerMotifs() {
    // Built once, on first use, and shared by every later call.
    static const std::vector<StickerMotif> motifs = makeMotifs();
    return motifs;
}

gfx::ImagePtr stickerPicture(int number, double side) {
    const auto& motifs = stickerMotifs();
    // The first sticker: the yellow star the shape button wears.
    if (number <= 0) {
        const StickerLook first{palette::kYellowPaint, palette::kCream};
        StickerArt art(first.main);
        motifs.front().draw(art, first);
        return art.render(side);
    }
    // With the 45 motifs listed, number 47 gives index 46, motif 46 % 45 = 1 (the heart) and round
    // 1, its second look; number 91 gives the star in its third look.
    const size_t index = size_t(number - 1);
    const StickerMotif& motif = motifs[index % motifs.size()];
    const size_t round = index / motifs.size();
    // Rounds beyond the looks wrap: round 3 returns to the first look, unmirrored, since only
    // round 2 mirrors.
    const StickerLook& chosen = motif.looks[round % motif.looks.size()];
    StickerArt art(chosen.main);
    motif.draw(art, chosen);
    // The third look faces the other way, as a sheet of stickers varies.
    return art.render(side, round == 2);
}

} // namespace resgen
