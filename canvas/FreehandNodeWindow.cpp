/*
 * Turns touch samples into Bézier nodes through a five-slot window. Each sample appends a node
 * whose pressure is averaged with the newest node's. When the window fills, the inner nodes are
 * smoothed and given tangent handles, and the first three slots are returned as a piece. The last
 * three slots then slide to the front, so consecutive pieces share a node. pointsIndex_ counts the
 * filled slots; 0 means no stroke yet, so the next sample starts one. Every piece is also added to
 * the stroke record, with the shared node kept once.
 */
#include "canvas/FreehandNodeWindow.h"

#include "base/GeometryUtilities.h"

#include <algorithm>
#include <cmath>

namespace {

FreehandNodeWindow::Node nodeAt(float x, float y, float pressure) {
    return WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(x, y, pressure));
}

} // namespace

float FreehandNodeWindow::pressureForDistance(float distance, float screenScale) {
    if (std::isnan(distance)) distance = 0;
    // Distances beyond 54 × screen scale are capped at d = 3, so they all give the same pressure.
    float d = distance / (screenScale * 18.0f);
    d = std::min(d, 3.0f);
    return 1.0f - sineEase(1.0f - d / 3.0f);
}

void FreehandNodeWindow::begin(gfx::Point location) {
    window_.fill(nullptr);
    accumulated_.clear();
    // Slot 0 is the touch-down at pressure 1; firstEver_ lets the first moved sample replace that
    // pressure.
    window_[0] = nodeAt(float(location.x), float(location.y), 1.0f);
    pointsIndex_ = 1;
    firstEver_ = true;
}

std::optional<FreehandNodeWindow::Piece>
FreehandNodeWindow::addSample(gfx::Point location, float screenScale, bool realPressure) {
    // With no stroke started, the sample becomes the touch-down and is then added again as a
    // second node at the same spot.
    if (pointsIndex_ == 0) begin(location);
    const float x = float(location.x), y = float(location.y);
    const WD3DPoint& newest = *window_[size_t(pointsIndex_ - 1)]->anchorPoint();
    float pressure = 1.0f;
    if (!realPressure) {
        const float dx = x - newest.x(), dy = y - newest.y();
        pressure = pressureForDistance(std::sqrt(dx * dx + dy * dy), screenScale);
    }
    return addSampleWithPressure(location, pressure);
}

std::optional<FreehandNodeWindow::Piece>
FreehandNodeWindow::addSampleWithPressure(gfx::Point location, float pressure) {
    if (pointsIndex_ == 0) begin(location);
    const float x = float(location.x), y = float(location.y);
    const WD3DPoint& newest = *window_[size_t(pointsIndex_ - 1)]->anchorPoint();
    // The first moved sample's pressure is copied onto the touch-down node as is. Later samples
    // are averaged with the newest node: 0.4 after 0.8 gives 0.6.
    if (firstEver_) {
        window_[0]->setInPressure(pressure);
        window_[0]->setAnchorPressure(pressure);
        window_[0]->setOutPressure(pressure);
        firstEver_ = false;
    } else {
        pressure = (pressure + newest.z()) * 0.5f;
    }
    window_[size_t(pointsIndex_)] = nodeAt(x, y, pressure);
    ++pointsIndex_;
    // At three nodes slot 1 is smoothed once, from slots 0 and 2.
    if (pointsIndex_ == 3) averagePointsFrom(1, 2);
    if (pointsIndex_ == kWindowSize) return fittedPiece(false);
    return std::nullopt;
}

FreehandNodeWindow::Piece FreehandNodeWindow::finish() { return fittedPiece(true); }

void FreehandNodeWindow::setFirstPressure(float pressure) {
    // Ignored when no stroke has begun.
    if (pointsIndex_ == 0 || !window_[0]) return;
    window_[0]->setInPressure(pressure);
    window_[0]->setAnchorPressure(pressure);
    window_[0]->setOutPressure(pressure);
}

FreehandNodeWindow::Piece FreehandNodeWindow::tap(gfx::Point location) {
    // A tap is a single-node piece that ends the stroke.
    Piece piece{{nodeAt(float(location.x), float(location.y), 1.0f)}, true};
    accumulated_.push_back(piece.nodes.front());
    return piece;
}

void FreehandNodeWindow::averagePointsFrom(int a, int b) {
    for (int i = a; i < b; ++i) {
        // Slots are updated in order, so each one averages with its already smoothed predecessor.
        const auto& previous = *window_[size_t(i - 1)]->anchorPoint();
        const auto& current = *window_[size_t(i)]->anchorPoint();
        const auto& next = *window_[size_t(i + 1)]->anchorPoint();
        const auto sides = previous.multiplyByScalar(0.25f)->add(*next.multiplyByScalar(0.25f));
        window_[size_t(i)]->setAnchorPoint(current.multiplyByScalar(0.5f)->add(*sides));
    }
}

FreehandNodeWindow::Piece FreehandNodeWindow::fittedPiece(bool ending) {
    const int n = pointsIndex_;
    // A full window smooths slots 2 and 3; a finish with two nodes smooths none.
    averagePointsFrom(2, n - 1);
    for (int i = 1; i <= n - 2; ++i) {
        const auto& previous = *window_[size_t(i - 1)]->anchorPoint();
        const auto& anchor = *window_[size_t(i)]->anchorPoint();
        const auto& next = *window_[size_t(i + 1)]->anchorPoint();
        // Handles lie along the chord from the previous to the next node, each a third of the
        // distance to that neighbour.
        const auto direction = next.subtract(previous)->normalize();
        const float inLength = previous.distanceTo(anchor) / 3.0f;
        const float outLength = next.distanceTo(anchor) / 3.0f;
        window_[size_t(i)]->setInPoint(anchor.subtract(*direction->multiplyByScalar(inLength)));
        window_[size_t(i)]->setOutPoint(anchor.add(*direction->multiplyByScalar(outLength)));
    }
    // A full window hands out slots 0 to 2 and keeps 3 and 4 for the next piece; a finish hands
    // out all n nodes.
    const int count = n == kWindowSize ? 3 : n;
    Piece piece;
    piece.nodes.assign(window_.begin(), window_.begin() + count);
    piece.ending = ending;
    append(piece.nodes);
    if (n == kWindowSize) {
        // Slots 2, 3 and 4 move to 0, 1 and 2, so the next piece starts at this piece's last node.
        window_[0] = window_[2];
        window_[1] = window_[3];
        window_[2] = window_[4];
        window_[3] = window_[4] = nullptr;
        pointsIndex_ = 3;
    }
    return piece;
}

void FreehandNodeWindow::append(const std::vector<Node>& nodes) {
    // The piece's first node is the previous piece's last, carried over.
    if (!accumulated_.empty()) accumulated_.pop_back();
    accumulated_.insert(accumulated_.end(), nodes.begin(), nodes.end());
}
