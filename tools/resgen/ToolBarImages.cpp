#include "tools/resgen/ToolBarImages.h"

#include "tools/resgen/Glyph.h"
#include "tools/resgen/GlyphMarks.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"

#include <functional>
#include <numbers>
#include <string>

namespace resgen {

namespace {

constexpr double kPi = std::numbers::pi;

// Drawn at twice the largest size they are shown at: the top buttons are
// 66 points on a pad, the tool buttons 58, the fill-mode buttons 45.
constexpr double kButtonSide = 120;
constexpr double kFillModeSide = 90;

// Off pictures in the interface's dark ink, on pictures in the colour the
// tool bar marks its chosen tool with.
const gfx::Color& kInk = kGlyphInk;
const gfx::Color& kAccent = kGlyphAccent;

using Draw = std::function<void(gfx::Context&, const gfx::Color&)>;

gfx::ImagePtr picture(double side, const gfx::Color& ink, const Draw& draw) {
    auto context = gfx::Context::imageContext({side, side});
    context->setFillColor(ink);
    context->setStrokeColor(ink);
    context->setLineWidth(side / 15);
    context->setLineCap(gfx::LineCap::Round);
    context->setLineJoin(gfx::LineJoin::Round);
    draw(*context, ink);
    return context->makeImage();
}

// ---- Top buttons (120 × 120) ----

// A waste bin: lid, handle and a body with three ribs.
void bin(gfx::Context& c) {
    c.strokePath([] {
        gfx::Path p;
        p.moveTo({28, 34});
        p.lineTo({92, 34});
        p.moveTo({50, 34});
        p.lineTo({50, 24});
        p.lineTo({70, 24});
        p.lineTo({70, 34});
        p.moveTo({36, 42});
        p.lineTo({41, 96});
        p.lineTo({79, 96});
        p.lineTo({84, 42});
        p.moveTo({52, 52});
        p.lineTo({53, 86});
        p.moveTo({68, 52});
        p.lineTo({67, 86});
        return p;
    }());
}

// Three overlapping rings, as colours mixing through filters.
void filterRings(gfx::Context& c) {
    c.setLineWidth(6);
    c.strokePath(gfx::Path::ellipse({22, 22, 48, 48}));
    c.strokePath(gfx::Path::ellipse({50, 22, 48, 48}));
    c.strokePath(gfx::Path::ellipse({36, 48, 48, 48}));
}

gfx::Path diamond(double cy) {
    gfx::Path p;
    p.moveTo({60, cy - 22});
    p.lineTo({100, cy});
    p.lineTo({60, cy + 22});
    p.lineTo({20, cy});
    p.closeSubpath();
    return p;
}

// Two sheets stacked, the upper one filled.
void layerStack(gfx::Context& c) {
    c.setLineWidth(6);
    c.strokePath(diamond(72));
    c.fillPath(diamond(50));
}

void threeDots(gfx::Context& c) {
    for (int i = 0; i < 3; ++i)
        c.fillPath(gfx::Path::ellipse({22.0 + i * 30, 50, 16, 16}));
}

// ---- Tool buttons (120 × 120) ----

// A tilted block eraser with its sleeve.
void eraser(gfx::Context& c, const gfx::Color& ink) {
    c.save();
    c.translate(60, 60);
    c.rotate(-kPi / 4);
    gfx::Path body;
    body.addRoundedRect({-46, -18, 92, 36}, 6);
    c.setLineWidth(6);
    c.strokePath(body);
    gfx::Path sleeve;
    sleeve.addRoundedRect({-6, -18, 52, 36}, 6);
    c.setFillColor(ink);
    c.fillPath(sleeve);
    c.restore();
}

// A fingertip dragging a wavy trail of paint.
void smudge(gfx::Context& c) {
    gfx::Path trail;
    trail.moveTo({20, 98});
    trail.curveTo({36, 76}, {48, 100}, {62, 80});
    c.setLineWidth(10);
    c.strokePath(trail);
    c.save();
    c.translate(72, 52);
    c.rotate(kPi / 5);
    gfx::Path finger;
    finger.addRoundedRect({-14, -36, 28, 64}, 14);
    c.setLineWidth(6);
    c.strokePath(finger);
    gfx::Path nail;
    nail.addRoundedRect({-7, 8, 14, 14}, 5);
    c.fillPath(nail);
    c.restore();
}

// A straight edge with its scale.
void ruler(gfx::Context& c) {
    c.save();
    c.translate(60, 60);
    c.rotate(-kPi / 4);
    gfx::Path body;
    body.addRoundedRect({-42, -16, 84, 32}, 4);
    c.setLineWidth(6);
    c.strokePath(body);
    c.setLineWidth(4);
    gfx::Path ticks;
    for (int i = 0; i < 9; ++i) {
        const double x = -32 + i * 8;
        ticks.moveTo({x, -16});
        ticks.lineTo({x, i % 2 == 0 ? -2.0 : -8.0});
    }
    c.strokePath(ticks);
    c.restore();
}

// ---- Fill modes (90 × 90) ----

// The whole screen: a display with its stand, filled.
void screenMode(gfx::Context& c) {
    gfx::Path display;
    display.addRoundedRect({12, 16, 66, 46}, 5);
    c.fillPath(display);
    c.setLineWidth(5);
    gfx::Path stand;
    stand.moveTo({45, 62});
    stand.lineTo({45, 74});
    stand.moveTo({30, 76});
    stand.lineTo({60, 76});
    c.strokePath(stand);
}

// The painting: a canvas on its easel legs.
void canvasMode(gfx::Context& c) {
    c.fillRect({20, 14, 50, 42});
    c.setLineWidth(5);
    gfx::Path legs;
    legs.moveTo({45, 56});
    legs.lineTo({45, 76});
    legs.moveTo({32, 56});
    legs.lineTo({23, 76});
    legs.moveTo({58, 56});
    legs.lineTo({67, 76});
    c.strokePath(legs);
}

// One layer: the upper sheet of a stack, filled.
void layerMode(gfx::Context& c) {
    auto sheet = [](double cy) {
        gfx::Path p;
        p.moveTo({45, cy - 16});
        p.lineTo({76, cy});
        p.lineTo({45, cy + 16});
        p.lineTo({14, cy});
        p.closeSubpath();
        return p;
    };
    c.setLineWidth(4);
    c.strokePath(sheet(54));
    c.fillPath(sheet(38));
}

} // namespace

std::vector<Resource> toolBarResources() {
    std::vector<Resource> all;
    auto add = [&all](std::string name, double side, gfx::Color ink, Draw draw) {
        const std::string file = name + ".png";
        all.push_back({std::move(name), file, Encoding::PNG,
                       [side, ink, draw] { return picture(side, ink, draw); }, kGlyphSheet});
    };
    // Drawn with the glyph pen at the grid's own scale: these are 120 wide.
    auto glyph = [](void (*mark)(Glyph&)) {
        return Draw([mark](gfx::Context& c, const gfx::Color& ink) {
            Glyph g(c, ink, 1);
            mark(g);
        });
    };
    auto plain = [](void (*draw)(gfx::Context&)) {
        return Draw([draw](gfx::Context& c, const gfx::Color&) { draw(c); });
    };

    add("ctl_undo", kButtonSide, kInk, glyph(undoMark));
    add("ctl_redo", kButtonSide, kInk, glyph(redoMark));
    add("ctl_clear", kButtonSide, kInk, plain(bin));
    add("ctl_filter", kButtonSide, kInk, plain(filterRings));
    add("ctl_layer", kButtonSide, kInk, plain(layerStack));
    add("ctl_more", kButtonSide, kInk, plain(threeDots));

    const std::pair<const char*, Draw> tools[] = {
        {"brushes", glyph(brushMark)},
        {"eraser", eraser},
        {"smudge", plain(smudge)},
        {"ruler", plain(ruler)},
    };
    for (const auto& [name, draw] : tools) {
        add(std::string(name) + "_off", kButtonSide, kInk, draw);
        add(std::string(name) + "_on", kButtonSide, kAccent, draw);
    }

    const std::pair<const char*, void (*)(gfx::Context&)> modes[] = {
        {"colorfillmode_screen", screenMode},
        {"colorfillmode_canvas", canvasMode},
        {"colorfillmode_layer", layerMode},
    };
    for (const auto& [name, draw] : modes) {
        add(std::string(name) + "_off", kFillModeSide, kInk, plain(draw));
        add(std::string(name) + "_on", kFillModeSide, kAccent, plain(draw));
    }
    return all;
}

} // namespace resgen
