/*
 * Builds the shape chooser's pictures from the shape brush's list of names and the canvas
 * overlay's own outlines. shapePictures reads the names and asks an overlay for each part type
 * whether it is filled. shapeDrag gives the fixed drag each outline comes from, and shapeOutline
 * takes the overlay's path for that drag. drawShapePicture then scales the path into a kShapeSide
 * square and strokes or fills it in the ink. Each call makes its own overlay, so the functions
 * share no state and can be called in any order.
 */
#include "tools/corepictures/ShapePictures.h"

#include "brush/WDStampGenerator.h"
#include "brushlib/PXBrushDefinition.h"
#include "canvas/PartView.h"
#include "platform/gfx/Context.h"

#include <algorithm>
#include <cmath>

namespace corepictures {

namespace {

// The overlay set up as the canvas sets it while a shape is dragged.
std::shared_ptr<PartView> overlayFor(int partType) {
    auto view = std::make_shared<PartView>(gfx::Rect{0, 0, double(kShapeSide), double(kShapeSide)});
    const ShapeDrag drag = shapeDrag(partType);
    view->setPartType(partType);
    view->setState(2);
    view->setStartPoint(drag.start);
    view->setDrawStartPoint(drag.start);
    view->setEndPoint(drag.end);
    view->setDrawEndPoint(drag.end);
    view->setImageAngle(0);
    return view;
}

} // namespace

std::vector<ShapePicture> shapePictures() {
    std::vector<ShapePicture> pictures;
    const auto brush = PXBrushDefinition::generatorWithClassName("PXShapeBrush");
    // The names sit in entry 1 of the brush's shape list; without the brush or that array the
    // result is an empty list, not an error.
    if (!brush || brush->allShapes().size() < 2 || !brush->allShapes()[1].array()) return pictures;
    const auto& names = *brush->allShapes()[1].array();
    for (size_t i = 0; i < names.size(); ++i) {
        // Part types count from 1: the name at position 0 is type 1, so twelve names give types 1
        // to 12.
        const int type = int(i) + 1;
        pictures.push_back(
            {names[i].stringValue().value_or(""), type, overlayFor(type)->isFilledShape()});
    }
    return pictures;
}

ShapeDrag shapeDrag(int partType) {
    const double d = kShapeDragLength;
    switch (partType) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 11:
    case 12:
        // These types drag straight up by d (y grows downward, so −d is up); the rest go
        // diagonally with legs of d/√2 ≈ 90.5 for d = 128, so every drag is d long.
        return {{0, 0}, {0, -d}};
    default:
        return {{0, 0}, {d / std::sqrt(2.0), -d / std::sqrt(2.0)}};
    }
}

gfx::Path shapeOutline(int partType) { return overlayFor(partType)->createPath(false); }

gfx::ImagePtr drawShapePicture(const ShapePicture& shape) {
    const gfx::Path outline = shapeOutline(shape.partType);
    // An outline with nothing in it gives a null image.
    if (outline.isEmpty()) return nullptr;
    // Scaled about its middle to fill the central three quarters, with
    // room for half a line on every side.
    const gfx::Rect box = outline.tightBoundingBox();
    // For a side of 512, a filled shape gets 384 and a hollow one 384 − 25.6 = 358.4, so the half
    // line (12.8) on each side still ends inside 384.
    const double room = kShapeSide * 0.75 - (shape.filled ? 0 : kShapeLine);
    // The longer side of the box sets the scale, so proportions are kept and the shorter side
    // stays under room.
    const double scale = room / std::max(box.width(), box.height());
    // The order matters: move the box's middle to the origin, scale about it, then move it to the
    // square's centre at (256, 256).
    const auto fit =
        gfx::AffineTransform::translation(-box.midX(), -box.midY())
            .concat(gfx::AffineTransform::scale(scale, scale))
            .concat(gfx::AffineTransform::translation(kShapeSide / 2.0, kShapeSide / 2.0));
    auto context = gfx::Context::imageContext({double(kShapeSide), double(kShapeSide)});
    context->setFillColor(kShapeInk);
    context->setStrokeColor(kShapeInk);
    context->setLineWidth(kShapeLine);
    context->setLineCap(gfx::LineCap::Round);
    context->setLineJoin(gfx::LineJoin::Round);
    if (shape.filled)
        context->fillPath(outline.transformed(fit));
    else
        context->strokePath(outline.transformed(fit));
    return context->makeImage();
}

} // namespace corepictures
