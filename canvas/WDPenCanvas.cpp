/*
 * Redraws the pen and area tools' overlay from the shared active state on each display. drawRect
 * clears the dirty rect. For the pen tool it first draws the active pen path and stops there while
 * a subpath is being edited. Otherwise it strokes a one-point light-grey preview: a shape between
 * the two penPoints_, or for type 8 the tool's freehand curve mapped from document to view.
 */
#include "canvas/WDPenCanvas.h"

#include "brush/WDActiveState.h"
#include "canvas/PenShapes.h"
#include "canvas/WDAreaTool.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDPenTool.h"
#include "engine/WDPainting.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"

#include <cmath>

namespace {

const gfx::Color kLightGrey{0.75, 0.75, 0.75, 1};

// Joins the anchors in order with straight segments, ignoring handles, then closes the figure.
gfx::Path closedFigure(const PenShapes::Nodes& nodes) {
    gfx::Path figure;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const auto& a = *nodes[i]->anchorPoint();
        if (i == 0) {
            figure.moveTo({a.x(), a.y()});
        } else {
            figure.lineTo({a.x(), a.y()});
        }
    }
    figure.closeSubpath();
    return figure;
}

// The shape a drag from p0 to p1 (view points) will create.
std::optional<gfx::Path> previewFigure(int32_t type, bool penTool, gfx::Point p0, gfx::Point p1) {
    // c1 and c2 are the other two corners of the axis-aligned box the drag spans.
    const gfx::Point c1{p1.x, p0.y}, c2{p0.x, p1.y};
    switch (type) {
    case PenShapes::Rectangle:
    case PenShapes::Square:
    case PenShapes::Triangle:
    case PenShapes::Hexagon:
        return closedFigure(PenShapes::shapeNodes(type, p0, p1, c1, c2));
    case PenShapes::Circle: {
        // The circle is centred on the drag's start with the drag length as radius: a drag from
        // (0,0) to (3,4) gives r 5 and a 10×10 box at (-5,-5).
        const double r = std::hypot(p1.x - p0.x, p1.y - p0.y);
        return gfx::Path::ellipse({p0.x - r, p0.y - r, 2 * r, 2 * r});
    }
    case PenShapes::Ellipse:
        // standardized turns a drag up or left, which has a negative width or height, into a rect
        // with positive size.
        return gfx::Path::ellipse(gfx::Rect{p0.x, p0.y, p1.x - p0.x, p1.y - p0.y}.standardized());
    case PenShapes::Line: {
        // The line preview is drawn only for the pen tool.
        if (!penTool) return std::nullopt;
        gfx::Path segment;
        segment.moveTo(p0);
        segment.lineTo(p1);
        return segment;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

WDPenCanvas::WDPenCanvas(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
}

void WDPenCanvas::setPenPoints(std::vector<gfx::Point> points) {
    penPoints_ = std::move(points);
    setNeedsDisplay();
}

void WDPenCanvas::drawRect(gfx::Context& context, const gfx::Rect& rect) {
    auto& state = WDActiveState::sharedInstance();
    const bool pen = state.isToolPen();
    if (!pen && !state.isToolArea()) return;
    const auto canvas = canvas_.lock();
    if (!canvas) return;
    context.save();
    // The Clear blend mode erases the previous frame's marks, so the view stays transparent behind
    // the new ones.
    context.setBlendMode(gfx::BlendMode::Clear);
    context.fillRect(rect);
    context.restore();

    const int32_t type = pen ? state.pathPenType() : state.areaPenType();
    const std::shared_ptr<WDPath> curve =
        pen ? state.penTool()->freehandPath() : state.areaTool()->freehandPath();
    const gfx::AffineTransform toView = canvas->convertFromDocumentTransform();
    if (pen && canvas->painting()) {
        if (const auto& penPath = canvas->painting()->activePenPath()) {
            penPath->drawInContext(context, kLightGrey, false, toView, true);
            if (penPath->editingPath()) return;
        }
    }
    context.setLineWidth(1);
    context.setStrokeColor(kLightGrey);
    // Type 8 skips the two-point preview and strokes the freehand curve instead.
    if (type != 8 && penPoints_.size() == 2) {
        if (const auto figure = previewFigure(type, pen, penPoints_[0], penPoints_[1]))
            context.strokePath(*figure);
    }
    if (type == 8 && curve) {
        if (const auto outline = curve->pathRef()) context.strokePath(outline->transformed(toView));
    }
}
