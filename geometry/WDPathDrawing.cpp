// How a path draws itself: its outline, its node marks and handles, and its
// fill (which also makes fill masks).

#include "geometry/FillMask.h"
#include "geometry/WDPath.h"
#include "platform/gfx/Context.h"

#include <cmath>
#include <numbers>

namespace {

// kMarkHalf is half the side of every node square, measured after the transform, so addSquare and
// addBox both draw marks 10 units across whatever the zoom.
constexpr double kMarkHalf = 5;
constexpr double kHandleDot = 3;
// The mirror dot replaces the usual 3-unit handle dot with a 4.5-unit one for the single draw that
// follows a mirror snap.
constexpr double kMirrorDot = 4.5;
constexpr double kPointDot = 1;
constexpr gfx::Color kHighlight{0.4, 0.76, 0.98, 1};

// Adds a closed square centred on c, so many squares can share one path and be filled or stroked
// in one call.
void addSquare(gfx::Path& path, gfx::Point c) {
    path.moveTo({c.x - kMarkHalf, c.y - kMarkHalf});
    path.lineTo({c.x + kMarkHalf, c.y - kMarkHalf});
    path.lineTo({c.x + kMarkHalf, c.y + kMarkHalf});
    path.lineTo({c.x - kMarkHalf, c.y + kMarkHalf});
    path.closeSubpath();
}

void addBox(gfx::Path& path, double x0, double y0, double x1, double y1) {
    path.moveTo({x0, y0});
    path.lineTo({x1, y0});
    path.lineTo({x1, y1});
    path.lineTo({x0, y1});
    path.closeSubpath();
}

void addDot(gfx::Path& path, gfx::Point c, double radius) {
    // Moving to the arc's start at angle 0 first keeps the circle from being joined by a line to
    // the current point of the previous subpath.
    path.moveTo({c.x + radius, c.y});
    path.addArc(c, radius, 0, 2 * std::numbers::pi, false);
    path.closeSubpath();
}

double lengthOf(gfx::Point v) { return std::hypot(v.x, v.y); }

gfx::Point difference(const WD3DPoint& a, const WD3DPoint& b) {
    // The coordinates are converted to double before subtracting, and the result is the vector
    // from b to a.
    return {static_cast<double>(a.x()) - b.x(), static_cast<double>(a.y()) - b.y()};
}

// The length-weighted mean of two directions; not a number when both are
// of length zero.
gfx::Point weighted(gfx::Point p, gfx::Point q) {
    // Example: p=(3,0) and q=(0,4) give lp=3 and lq=4, so the result is (9/7, 16/7), which leans
    // toward the longer vector.
    const double lp = lengthOf(p), lq = lengthOf(q);
    return {(p.x * lp + q.x * lq) / (lp + lq), (p.y * lp + q.y * lq) / (lp + lq)};
}

} // namespace

// This holds only for an open path with at least two nodes whose goForward_ is false; in that case
// addMark gives the two end nodes half-square marks, and drawInContext also outlines them in full.
bool WDPath::marksEndHalves() { return !closed_ && !goForward_ && nodeRefs().size() >= 2; }

// An inner node, or any node when end halves are off, gets a full square; a first or last node
// gets the half of its square chosen from the direction the path leaves it.
void WDPath::addMark(gfx::Path& marks, size_t index, const gfx::AffineTransform& transform) {
    const WDNodeList& list = nodeRefs();
    const WDBezierNode& node = *list[index];
    const gfx::Point c = transform.apply(node.anchorPoint()->CGPoint());
    const bool first = index == 0, last = index + 1 == list.size();
    if (!marksEndHalves() || (!first && !last)) {
        addSquare(marks, c);
        return;
    }
    // The direction the path leaves the node, in document coordinates.
    gfx::Point d;
    // The first node uses its out handle if it has one, otherwise a blend of the chord to the next
    // anchor and the next node's in handle; the last node uses its in handle, otherwise a blend of
    // the previous node's out handle and the chord back to the previous anchor.
    if (first) {
        const WDBezierNode& next = *list[1];
        d = node.hasOutPoint() ? difference(*node.outPoint(), *node.anchorPoint())
                               : weighted(difference(*next.anchorPoint(), *node.anchorPoint()),
                                          difference(*next.inPoint(), *next.anchorPoint()));
    } else {
        const WDBezierNode& before = *list[index - 1];
        d = node.hasInPoint() ? difference(*node.inPoint(), *node.anchorPoint())
                              : weighted(difference(*before.outPoint(), *before.anchorPoint()),
                                         difference(*before.anchorPoint(), *node.anchorPoint()));
    }
    constexpr double pi = std::numbers::pi;
    // Adding π/4 makes each of the four 90° sectors centred on an axis start at a range boundary,
    // and the wrap keeps a in (−π, π]. Examples: d=(1,0) gives a=π/4, which selects the half with
    // x ≥ c.x; d=(−1,0) gives 5π/4, which wraps to −3π/4 and falls to the last branch. A NaN
    // direction fails every test and also reaches the last branch.
    double a = std::atan2(d.y, d.x) + pi / 4;
    if (a > pi) a -= 2 * pi;
    // The half is chosen in context axes.
    if (a >= 0 && a < pi / 2)
        addBox(marks, c.x, c.y - kMarkHalf, c.x + kMarkHalf, c.y + kMarkHalf);
    else if (a >= pi / 2 && a <= pi)
        addBox(marks, c.x - kMarkHalf, c.y, c.x + kMarkHalf, c.y + kMarkHalf);
    else if (a >= -pi / 2 && a < 0)
        addBox(marks, c.x - kMarkHalf, c.y - kMarkHalf, c.x + kMarkHalf, c.y);
    else
        addBox(marks, c.x - kMarkHalf, c.y - kMarkHalf, c.x, c.y + kMarkHalf);
}

// In fill mode this fills the outline with the nonzero rule and draws nothing else. In stroke mode
// it strokes the outline, then draws marks for displayMode 1 (handles of selected nodes) or 2 (a
// mark for each node). When pathRef() gives nothing, marks are drawn from the nodes alone.
void WDPath::drawInContext(gfx::Context& context, const gfx::Color& color, bool fill,
                           const gfx::AffineTransform& transform, int32_t displayMode) {
    const WDNodeList& list = nodeRefs();
    if (list.empty() && !outline_) return;
    // Open paths are never filled, so any fill request for one draws nothing.
    if (fill && !closed_) return;
    const auto at = [&transform](const std::shared_ptr<WD3DPoint>& p) {
        return transform.apply(p->CGPoint());
    };

    if (const auto outline = pathRef()) {
        const gfx::Path shape = outline->transformed(transform);
        if (fill) {
            context.setFillColor(color);
            context.fillPath(shape, gfx::FillRule::NonZero);
            return;
        }
        context.setLineWidth(1);
        // touched_ changes the colour of the outline stroke only; the marks switch back to color
        // below.
        context.setStrokeColor(touched_ ? kHighlight : color);
        context.strokePath(shape);
        if (displayMode != 1 && displayMode != 2) return;
        context.setStrokeColor(color);
        const bool halves = marksEndHalves();
        // lastIndex is read only when halves is true, and that needs at least two nodes, so its
        // unsigned wrap on an empty list is never used.
        const size_t lastIndex = list.size() - 1;

        // In mode 2, the end nodes get outlined full squares, and each node's filled mark is drawn
        // over them; a long press stops after the outline and the end squares.
        if (displayMode == 2) {
            gfx::Path ends;
            if (halves) {
                addSquare(ends, at(list.front()->anchorPoint()));
                addSquare(ends, at(list.back()->anchorPoint()));
                context.strokePath(ends);
            }
            if (longPress_) return;
            context.setFillColor(gfx::Color::black());
            gfx::Path marks;
            for (size_t i = 0; i < list.size(); ++i)
                addMark(marks, i, transform);
            context.fillPath(marks);
            return;
        }

        // In mode 1, unselected nodes get an outlined square, and selected nodes get lines to
        // whichever handles they have.
        gfx::Path lines;
        for (const auto& node : list) {
            const gfx::Point anchor = at(node->anchorPoint());
            if (!node->selected()) {
                addSquare(lines, anchor);
                continue;
            }
            if (node->hasInPoint()) {
                lines.moveTo(anchor);
                lines.lineTo(at(node->inPoint()));
            }
            if (node->hasOutPoint()) {
                lines.moveTo(anchor);
                lines.lineTo(at(node->outPoint()));
            }
        }
        if (halves) {
            if (list.front()->selected()) addSquare(lines, at(list.front()->anchorPoint()));
            if (list[lastIndex]->selected()) addSquare(lines, at(list[lastIndex]->anchorPoint()));
        }
        context.strokePath(lines);
        context.setFillColor(gfx::Color::black());
        gfx::Path marks;
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& node = list[i];
            if (!node->selected()) continue;
            addMark(marks, i, transform);
            // Clearing the flag while drawing means the larger dots appear on this draw only; both
            // handle dots are drawn even if hasInPoint or hasOutPoint is false.
            if (node->testHandlerMirror()) {
                // Shown once, right after the drag that snapped to the mirror.
                node->setTestHandlerMirror(false);
                addDot(marks, at(node->inPoint()), kMirrorDot);
                addDot(marks, at(node->outPoint()), kMirrorDot);
                continue;
            }
            if (node->hasInPoint()) addDot(marks, at(node->inPoint()), kHandleDot);
            if (node->hasOutPoint()) addDot(marks, at(node->outPoint()), kHandleDot);
        }
        context.fillPath(marks);
        return;
    }

    // Without an outline, fill mode draws nothing at all.
    if (fill) return;
    context.setFillColor(color);
    context.setStrokeColor(color);
    if (displayMode == 2) {
        context.setFillColor(gfx::Color::black());
        gfx::Path marks;
        for (const auto& node : list)
            addSquare(marks, at(node->anchorPoint()));
        context.fillPath(marks);
    } else if (displayMode == 1) {
        context.setFillColor(gfx::Color::black());
        gfx::Path lines;
        for (const auto& node : list) {
            if (!node->selected()) continue;
            lines.moveTo(at(node->inPoint()));
            lines.lineTo(at(node->anchorPoint()));
            lines.lineTo(at(node->outPoint()));
        }
        context.strokePath(lines);
        for (const auto& node : list) {
            gfx::Path mark;
            addSquare(mark, at(node->anchorPoint()));
            if (node->selected()) {
                addDot(mark, at(node->inPoint()), kHandleDot);
                addDot(mark, at(node->outPoint()), kHandleDot);
                context.fillPath(mark);
            } else {
                context.strokePath(mark);
            }
        }
    } else if (displayMode == 0) {
        // In mode 0, each anchor gets a 1-unit dot and no squares.
        gfx::Path dots;
        for (const auto& node : list)
            addDot(dots, at(node->anchorPoint()), kPointDot);
        context.fillPath(dots);
    }
}

// Returns nullopt for open paths. Otherwise it hands fillMaskWithSize a callback that fills the
// outline in white; fill mode returns before any marks, so the display mode passed has no effect.
std::optional<sys::Data> WDPath::fillingImageWithSize(gfx::Size size,
                                                      const gfx::AffineTransform& transform) {
    if (!closed_) return std::nullopt;
    return fillMaskWithSize(size, [&](gfx::Context& context) {
        drawInContext(context, gfx::Color::white(), true, transform, 0);
    });
}
