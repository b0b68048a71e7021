// The main screen's selection and pen-path menus: the selection menu's
// buttons, the combination modes, the shapes of the area pen (dashed, as a
// selection's outline) and of the path pen (solid, with their nodes), the
// pen types, the path actions, and the effects panel's cancel and done.

#include "tools/resgen/Glyph.h"
#include "tools/resgen/GlyphIcons.h"
#include "tools/resgen/GlyphMarks.h"

#include <cmath>
#include <numbers>

namespace resgen {

namespace {

constexpr double kPi = std::numbers::pi;

// Twice the menus' 35-point buttons, and the effects panel's 40-point ones.
constexpr int kMenuSide = 70;
constexpr int kPanelSide = 80;

// ---- Shapes, as the area pen and the path pen draw them.

enum class Shape { Rectangle, Square, Circle, Ellipse, Triangle, Hexagon };

gfx::Path outline(Shape shape) {
    switch (shape) {
    case Shape::Rectangle:
        return gfx::Path::rect({22, 34, 76, 52});
    case Shape::Square:
        return gfx::Path::rect({26, 26, 68, 68});
    case Shape::Circle:
        return Glyph::circle({60, 60}, 38);
    case Shape::Ellipse:
        return gfx::Path::ellipse({20, 34, 80, 52});
    case Shape::Triangle:
        return Glyph::polygon({60, 66}, 44, 3, -kPi / 2);
    case Shape::Hexagon:
        return Glyph::polygon({60, 60}, 40, 6, 0);
    }
    return {};
}

// The nodes a path of that shape has.
std::vector<gfx::Point> nodes(Shape shape) {
    switch (shape) {
    case Shape::Rectangle:
        return {{22, 34}, {98, 34}, {98, 86}, {22, 86}};
    case Shape::Square:
        return {{26, 26}, {94, 26}, {94, 94}, {26, 94}};
    case Shape::Circle:
        return {{60, 22}, {98, 60}, {60, 98}, {22, 60}};
    case Shape::Ellipse:
        return {{60, 34}, {100, 60}, {60, 86}, {20, 60}};
    case Shape::Triangle:
    case Shape::Hexagon: {
        const bool triangle = shape == Shape::Triangle;
        const int corners = triangle ? 3 : 6;
        const gfx::Point centre = triangle ? gfx::Point{60, 66} : gfx::Point{60, 60};
        const double radius = triangle ? 44 : 40, start = triangle ? -kPi / 2 : 0;
        std::vector<gfx::Point> points;
        for (int i = 0; i < corners; ++i) {
            const double a = start + 2 * kPi * i / corners;
            points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
        }
        return points;
    }
    }
    return {};
}

// A path's node: a small square, set off from the line under it.
void node(Glyph& g, gfx::Point at, double half = 7) {
    g.cutFill(gfx::Path::rect({at.x - half - 3, at.y - half - 3, 2 * half + 6, 2 * half + 6}));
    g.fill(gfx::Path::rect({at.x - half, at.y - half, 2 * half, 2 * half}));
}

GlyphDraw areaShape(Shape shape) {
    return [shape](Glyph& g) { g.dashed(outline(shape)); };
}

GlyphDraw pathShape(Shape shape) {
    return [shape](Glyph& g) {
        g.stroke(outline(shape), Glyph::kSecondary);
        for (const gfx::Point& at : nodes(shape))
            node(g, at);
    };
}

// A free outline, as a hand draws it round.
gfx::Path blob() {
    gfx::Path p;
    p.moveTo({30, 44});
    p.curveTo({40, 18}, {84, 18}, {92, 40});
    p.curveTo({100, 62}, {84, 70}, {78, 84});
    p.curveTo({70, 100}, {34, 96}, {26, 78});
    p.curveTo({20, 64}, {24, 54}, {30, 44});
    p.closeSubpath();
    return p;
}

// A pencil, its point at `tip`, its body rising to the upper right.
void pencil(Glyph& g, gfx::Point tip) {
    auto& c = g.context();
    c.save();
    c.translate(tip.x, tip.y);
    c.rotate(kPi / 4);
    g.cutFill(Glyph::roundedRect({-13, -44, 26, 50}, 4));
    g.fill(Glyph::polyline({{0, 0}, {-8, -14}, {8, -14}}, true));
    g.fill(Glyph::roundedRect({-8, -38, 16, 20}, 2));
    c.restore();
}

// The area pen drawing freely: a dashed line going round, and the pencil
// that draws it.
void areaFreehand(Glyph& g) {
    gfx::Path line;
    line.moveTo({66, 90});
    line.curveTo({28, 102}, {10, 62}, {30, 38});
    line.curveTo({46, 18}, {80, 20}, {88, 40});
    g.dashed(line);
    pencil(g, {68, 90});
}

// A free outline caught like a lasso, its rope hanging from it.
void areaFreedom(Glyph& g) {
    gfx::Path loop;
    loop.addEllipseInRect({22, 20, 76, 52});
    g.dashed(loop);
    gfx::Path rope;
    rope.moveTo({40, 70});
    rope.curveTo({30, 86}, {52, 92}, {44, 104});
    g.stroke(rope, Glyph::kSecondary);
    g.fill(Glyph::circle({42, 70}, 6));
}

gfx::Path sCurve() {
    gfx::Path p;
    p.moveTo({24, 90});
    p.curveTo({36, 18}, {84, 102}, {96, 30});
    return p;
}

void pathLine(Glyph& g) {
    g.stroke(Glyph::line({24, 96}, {96, 24}), Glyph::kSecondary);
    node(g, {24, 96});
    node(g, {96, 24});
}

void pathFreehand(Glyph& g) {
    g.stroke(sCurve(), Glyph::kSecondary);
    node(g, {24, 90});
    node(g, {96, 30});
}

// ---- The selection menu.

const gfx::Rect kMarquee{18, 18, 66, 56};

// The pointer that edits the selection.
void pointer(Glyph& g, gfx::Point tip) {
    auto shape = [&tip](double grow) {
        const double x = tip.x, y = tip.y;
        return Glyph::polyline({{x - grow, y - 2 * grow},
                                {x - grow, y + 46 + grow},
                                {x + 11, y + 36},
                                {x + 19, y + 50 + grow},
                                {x + 28 + grow, y + 46},
                                {x + 20, y + 31},
                                {x + 34 + 2 * grow, y + 31 + grow}},
                               true);
    };
    g.cutFill(shape(4));
    g.fill(shape(0));
}

void selectionEdit(Glyph& g) {
    g.dashed(gfx::Path::rect(kMarquee));
    pointer(g, {64, 54});
}

// A brush painting inside the selection.
void selectionDraw(Glyph& g) {
    g.dashed(gfx::Path::rect(kMarquee));
    auto& c = g.context();
    c.save();
    c.translate(70, 72);
    c.rotate(kPi / 4);
    const gfx::Path handle = Glyph::roundedRect({-6, -40, 12, 20}, 6);
    gfx::Path tip;
    tip.moveTo({-9, -16});
    tip.curveTo({-12, 4}, {-4, 16}, {0, 26});
    tip.curveTo({4, 16}, {12, 4}, {9, -16});
    tip.closeSubpath();
    g.cutFill(Glyph::roundedRect({-14, -44, 28, 78}, 14));
    g.fill(handle);
    g.fill(gfx::Path::rect({-9, -22, 18, 8}));
    g.fill(tip);
    c.restore();
}

// Paint goes inside the selection.
void selectionInside(Glyph& g) {
    g.dashed(gfx::Path::rect({18, 18, 84, 84}));
    g.fill(Glyph::roundedRect({32, 32, 56, 56}));
}

// Paint goes outside the selection.
void selectionOutside(Glyph& g) {
    g.fill(Glyph::roundedRect({16, 16, 88, 88}));
    g.cutFill(gfx::Path::rect({30, 30, 60, 60}));
    g.dashed(gfx::Path::rect({38, 38, 44, 44}));
}

// ---- Combination modes: the new area against the one there.

const gfx::Rect kFirst{18, 18, 56, 56}, kSecond{46, 46, 56, 56};

void modeNew(Glyph& g) { g.fill(Glyph::roundedRect({28, 28, 64, 64})); }

void modeAdd(Glyph& g) {
    g.fill(Glyph::roundedRect(kFirst));
    g.fill(Glyph::roundedRect(kSecond));
}

void modeSubtract(Glyph& g) {
    g.fill(Glyph::roundedRect(kFirst));
    g.cutFill(Glyph::roundedRect({40, 40, 68, 68}, 10));
    g.dashed(Glyph::roundedRect(kSecond), Glyph::kDetail, 7, 6);
}

void modeIntersect(Glyph& g) {
    g.stroke(Glyph::roundedRect(kFirst), Glyph::kDetail);
    g.stroke(Glyph::roundedRect(kSecond), Glyph::kDetail);
    auto& c = g.context();
    c.save();
    c.clipToPath(Glyph::roundedRect(kFirst));
    g.fill(Glyph::roundedRect(kSecond));
    c.restore();
}

// ---- Pen types.

// A pen's nib, its point down, in a space of its own.
void nib(Glyph& g, gfx::Point centre, double scale) {
    auto& c = g.context();
    c.save();
    c.translate(centre.x, centre.y);
    c.rotate(kPi / 4);
    c.scaleBy(scale, scale);
    const gfx::Path body = Glyph::polyline(
        {{0, 34}, {17, 2}, {14, -14}, {10, -20}, {-10, -20}, {-14, -14}, {-17, 2}}, true);
    g.fill(body);
    g.cut(Glyph::line({0, 34}, {0, 6}), Glyph::kDetail);
    g.cutFill(Glyph::circle({0, 2}, 5));
    g.fill(Glyph::roundedRect({-12, -34, 24, 9}, 3));
    c.restore();
}

void penEdit(Glyph& g) { nib(g, {66, 54}, 1.25); }

void penAddNode(Glyph& g) {
    nib(g, {54, 52}, 1.05);
    plusMark(g, {88, 88}, 12, Glyph::kSecondary);
}

void penDeleteNode(Glyph& g) {
    nib(g, {54, 52}, 1.05);
    g.stroke(Glyph::line({76, 88}, {100, 88}), Glyph::kSecondary);
}

// A round path with a gap where it was opened, a node at each end.
gfx::Path openRing() {
    gfx::Path arc;
    arc.addArc({60, 64}, 36, -kPi * 0.35, -kPi * 0.65, false);
    return arc;
}

gfx::Point onRing(double angle) { return {60 + 36 * std::cos(angle), 64 + 36 * std::sin(angle)}; }

void penDisconnect(Glyph& g) {
    g.stroke(openRing(), Glyph::kSecondary);
    node(g, onRing(-kPi * 0.35));
    node(g, onRing(-kPi * 0.65));
}

// The opened path closed again across its gap.
void penConnect(Glyph& g) {
    g.stroke(openRing(), Glyph::kSecondary);
    gfx::Path bridge;
    bridge.addArc({60, 64}, 36, -kPi * 0.65, -kPi * 0.35, false);
    g.dashed(bridge, Glyph::kSecondary, 5, 5);
    node(g, onRing(-kPi * 0.35));
    node(g, onRing(-kPi * 0.65));
}

// A corner: the node's handles gone, the lines meet at a point.
void penHandless(Glyph& g) {
    g.stroke(Glyph::polyline({{22, 92}, {60, 32}, {98, 92}}), Glyph::kSecondary);
    node(g, {60, 32}, 8);
    node(g, {22, 92});
    node(g, {98, 92});
}

// An edge pulled into a curve.
void penBend(Glyph& g) {
    gfx::Path edge;
    edge.moveTo({22, 94});
    edge.curveTo({40, 54}, {80, 54}, {98, 94});
    g.stroke(edge, Glyph::kSecondary);
    node(g, {22, 94});
    node(g, {98, 94});
    g.stroke(Glyph::line({60, 58}, {60, 40}), Glyph::kSecondary);
    g.arrowHead({60, 20}, -kPi / 2, 22, 26);
}

// An edge cut through.
void penCut(Glyph& g) {
    g.stroke(Glyph::line({22, 70}, {50, 70}), Glyph::kSecondary);
    g.stroke(Glyph::line({70, 70}, {98, 70}), Glyph::kSecondary);
    node(g, {22, 70});
    node(g, {98, 70});
    g.stroke(Glyph::line({72, 30}, {48, 100}));
}

// ---- Path actions.

// A path in a frame with handles at its corners.
void pathTransform(Glyph& g) {
    g.stroke(gfx::Path::rect({24, 24, 72, 72}), Glyph::kDetail);
    for (const double x : {24.0, 96.0})
        for (const double y : {24.0, 96.0})
            g.fill(gfx::Path::rect({x - 8, y - 8, 16, 16}));
    gfx::Path curve;
    curve.moveTo({38, 80});
    curve.curveTo({44, 30}, {76, 90}, {82, 40});
    g.stroke(curve);
}

// A closed path, filled inside its outline.
void pathFill(Glyph& g) {
    g.stroke(blob(), Glyph::kSecondary);
    scaledMark([](Glyph& inner) { inner.fill(blob()); }, 0.68, {60, 58})(g);
}

// A path stroked with a broad brush.
void pathStroke(Glyph& g) { g.stroke(sCurve(), 14); }

// ---- The effects panel.

void cancelMark(Glyph& g) { crossMark(g, 32, 88); }

} // namespace

std::vector<Resource> menuIcons() {
    std::vector<Resource> all;
    auto menu = [&all](const char* name, GlyphDraw draw, const gfx::Color& ink = kGlyphInk) {
        addGlyph(all, name, kMenuSide, ink, std::move(draw));
    };
    // The selected looks of the selection menu's toggles: a mode switched on.
    menu("selection_edit", selectionEdit);
    menu("selection_draw", selectionDraw, kGlyphAccent);
    menu("selection_inside", selectionInside);
    menu("selection_outside", selectionOutside, kGlyphAccent);
    menu("area_new", modeNew);
    menu("area_add", modeAdd);
    menu("area_substract", modeSubtract);
    menu("area_intersect", modeIntersect);
    menu("area_rectangle", areaShape(Shape::Rectangle));
    menu("area_square", areaShape(Shape::Square));
    menu("area_circle", areaShape(Shape::Circle));
    menu("area_ellipse", areaShape(Shape::Ellipse));
    menu("area_triangle", areaShape(Shape::Triangle));
    menu("area_hexagon", areaShape(Shape::Hexagon));
    menu("area_freehand", areaFreehand);
    menu("area_freedom", areaFreedom);
    menu("copy", copyMark);
    menu("path_transform", pathTransform);
    menu("path_fill", pathFill);
    menu("path_stroke", pathStroke);
    menu("pen_edit", penEdit);
    menu("pen_add_anchor", penAddNode);
    menu("pen_delete_anchor", penDeleteNode);
    menu("pen_disconnect_anchor", penDisconnect);
    menu("pen_connect_anchor", penConnect);
    menu("pen_handless", penHandless);
    menu("pen_bend_edge", penBend);
    menu("pen_cut_edge", penCut);
    menu("path_freehand", pathFreehand);
    menu("path_rectangle", pathShape(Shape::Rectangle));
    menu("path_square", pathShape(Shape::Square));
    menu("path_circle", pathShape(Shape::Circle));
    menu("path_ellipse", pathShape(Shape::Ellipse));
    menu("path_triangle", pathShape(Shape::Triangle));
    menu("path_hexagon", pathShape(Shape::Hexagon));
    menu("path_line", pathLine);
    addGlyph(all, "paint_cancel", kPanelSide, kGlyphInk, cancelMark);
    addGlyph(all, "paint_ok", kPanelSide, kGlyphInk, checkMark);
    return all;
}

} // namespace resgen
