/*
 * Sets up the overlay as a see-through view with its own pan recogniser, and holds small helpers
 * for fitting buffered freehand nodes, telling filled shape kinds apart and keeping the scale
 * positive.
 */
#include "canvas/PartView.h"

#include "platform/ui/PanGestureRecognizer.h"

PartView::PartView(const gfx::Rect& frame) : ui::View(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    // The recogniser belongs to this view and goes with it.
    addGestureRecognizer(std::make_shared<ui::PanGestureRecognizer>(
        [this](ui::GestureRecognizer& recognizer) { handlePanGesture(recognizer); }));
}

void PartView::handlePanGesture(ui::GestureRecognizer&) {}

void PartView::fitPointsToArray(std::vector<std::shared_ptr<WDBezierNode>>& array, bool end) {
    // Fewer than two buffered nodes give no piece to fit, so the array and pointsCount_ stay
    // unchanged.
    if (pointsToFit_.pointsIndex() < 2) return;
    auto piece = pointsToFit_.fittedPiece(end);
    // pointsCount_ keeps a running total of every node handed out across calls.
    pointsCount_ += int32_t(piece.nodes.size());
    array.insert(array.end(), piece.nodes.begin(), piece.nodes.end());
}

bool PartView::isFilledShape() const {
    // Kinds 2, 6, 8, 10 and 12 are filled by the drawing code; every other kind, including 4, is
    // stroked.
    return partType_ == 2 || partType_ == 6 || partType_ == 8 || partType_ == 10 || partType_ == 12;
}

double PartView::scale() {
    // A zero or negative scale is repaired to 1 when read, so the stroke width in drawRect stays
    // positive.
    if (scale_ <= 0) scale_ = 1;
    return scale_;
}
