/*
 * Draws the transform overlay's step pad buttons and its pivot cursor as Resource entries whose
 * make functions render on demand. Each button pairs a name with a drawing lambda, and picture()
 * gives it a fresh 120-unit square context already set to the shared dark ink, an 8-unit line and
 * round caps and joins, then snapshots the result. The helpers arrow, turn and flip save the
 * context, move the origin to the centre, draw in centred coordinates and restore, so a button's
 * lambda may draw more in page coordinates after calling one. The cursor is built on its own at 12
 * by 12 with its own colours.
 */
#include "tools/resgen/StepPadImages.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"

#include <functional>
#include <numbers>
#include <string>

namespace resgen {

namespace {

// Buttons are drawn for the largest pad (cells of 60 points) at 2×.
constexpr double kSide = 120;
// Fill and stroke share this one grey, so solid heads and outlined frames and arcs read as one
// ink.
const gfx::Color kInk = gfx::Color::grey(0.1);

gfx::ImagePtr picture(double side, const std::function<void(gfx::Context&)>& draw) {
    auto context = gfx::Context::imageContext({side, side});
    context->setFillColor(kInk);
    context->setStrokeColor(kInk);
    // The width the turn arcs and frames use; flip narrows only its outline to 5, inside its own
    // save and restore.
    context->setLineWidth(8);
    context->setLineCap(gfx::LineCap::Round);
    context->setLineJoin(gfx::LineJoin::Round);
    draw(*context);
    return context->makeImage();
}

// A solid arrowhead pointing at `angle` (0 = right, y down) about the centre.
void arrow(gfx::Context& c, double angle) {
    // With y down, angle π points left and -π/2 up. The head runs from its tip at x = 30 back to x
    // = -18, 60 units tall, so about the centre (60, 60) it spans 42 to 90 along its axis.
    c.save();
    c.translate(kSide / 2, kSide / 2);
    c.rotate(angle);
    gfx::Path head;
    head.moveTo({30, 0});
    head.lineTo({-18, -30});
    head.lineTo({-18, 30});
    head.closeSubpath();
    c.fillPath(head);
    c.restore();
}

// Three quarters of a circle ending in an arrowhead.
void turn(gfx::Context& c, bool clockwise) {
    const double pi = std::numbers::pi;
    c.save();
    c.translate(kSide / 2, kSide / 2);
    // Drawn turning right: from the top round by the right to the left side,
    // where the head points on upwards; mirrored for a left turn.
    if (!clockwise) c.scaleBy(-1, 1);
    gfx::Path arc;
    arc.addArc({0, 0}, 32, -pi / 2, pi, false);
    c.strokePath(arc);
    gfx::Path head;
    // A triangle on the left of the arc, centred on x = -32 (the arc's radius), its tip at y = -20
    // above its base at y = 2, so the head points on upwards where the arc ends.
    head.moveTo({-32, -20});
    head.lineTo({-48, 2});
    head.lineTo({-16, 2});
    head.closeSubpath();
    c.fillPath(head);
    c.restore();
}

void frame(gfx::Context& c, double inset) {
    // The inset applies on every side: inset 24 gives a 72-unit box (scale_down), 16 gives 88
    // (scale_up), 20 gives 80 (scale_reset), so the box grows with the meaning.
    c.strokeRect({inset, inset, kSide - 2 * inset, kSide - 2 * inset});
}

void flip(gfx::Context& c, bool vertical) {
    c.save();
    c.translate(kSide / 2, kSide / 2);
    // A quarter turn lays the pair on its side, so the mirror axis runs across instead of up and
    // down.
    if (vertical) c.rotate(std::numbers::pi / 2);
    gfx::Path left, right, axis;
    // Two triangles mirrored across x = 0 with a 16-unit gap: the left one filled, the right one
    // only outlined, as an image and its reflection.
    left.moveTo({-8, -34});
    left.lineTo({-8, 34});
    left.lineTo({-44, 34});
    left.closeSubpath();
    right.moveTo({8, -34});
    right.lineTo({8, 34});
    right.lineTo({44, 34});
    right.closeSubpath();
    c.fillPath(left);
    c.setLineWidth(5);
    c.strokePath(right);
    c.restore();
}

} // namespace

std::vector<Resource> stepPadResources() {
    using Draw = std::function<void(gfx::Context&)>;
    const std::pair<const char*, Draw> buttons[] = {
        {"step_left", [](gfx::Context& c) { arrow(c, std::numbers::pi); }},
        {"step_up", [](gfx::Context& c) { arrow(c, -std::numbers::pi / 2); }},
        {"step_right", [](gfx::Context& c) { arrow(c, 0); }},
        {"step_down", [](gfx::Context& c) { arrow(c, std::numbers::pi / 2); }},
        {"rotate_left", [](gfx::Context& c) { turn(c, false); }},
        {"rotate_right", [](gfx::Context& c) { turn(c, true); }},
        {"scale_down",
         [](gfx::Context& c) {
             frame(c, 24);
             // A minus bar centred on (60, 60): x 40 to 80, y 56 to 64.
             c.fillRect({40, 56, 40, 8});
         }},
        {"scale_up",
         [](gfx::Context& c) {
             frame(c, 16);
             // A plus: the horizontal bar x 36 to 84 and the vertical bar y 36 to 84, both 8 thick
             // and crossing at the centre.
             c.fillRect({36, 56, 48, 8});
             c.fillRect({56, 36, 8, 48});
         }},
        {"horiz_flip", [](gfx::Context& c) { flip(c, false); }},
        {"vertical_flip", [](gfx::Context& c) { flip(c, true); }},
        {"scale_reset",
         [](gfx::Context& c) {
             frame(c, 20);
             // A 24-unit square centred on (60, 60) inside the middle-sized frame.
             c.fillRect({48, 48, 24, 24});
         }},
    };
    std::vector<Resource> all;
    for (const auto& [name, draw] : buttons) {
        // draw = draw copies the std::function into the closure, since the buttons array is local
        // and gone by the time make runs.
        all.push_back({name, std::string(name) + ".png", Encoding::PNG,
                       [draw = draw] { return picture(kSide, draw); }});
    }
    // The pivot: a ring with a dot, readable on light and dark paintings.
    all.push_back({"cursor", "cursor.png", Encoding::PNG, [] {
                       // The ring is 8 across at offset 2, centred on (6, 6); the 3-wide white
                       // stroke under the 1.5-wide black one leaves a white halo round a black
                       // ring, and the dot is 2 across at the same centre.
                       auto context = gfx::Context::imageContext({12, 12});
                       context->setStrokeColor(gfx::Color::white());
                       context->setLineWidth(3);
                       context->strokePath(gfx::Path::ellipse({2, 2, 8, 8}));
                       context->setStrokeColor(gfx::Color::black());
                       context->setLineWidth(1.5);
                       context->strokePath(gfx::Path::ellipse({2, 2, 8, 8}));
                       context->setFillColor(gfx::Color::black());
                       context->fillPath(gfx::Path::ellipse({5, 5, 2, 2}));
                       return context->makeImage();
                   }});
    return all;
}

} // namespace resgen
