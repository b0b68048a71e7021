#pragma once

// The freehand tool's nodes of one stroke: each touch sample becomes a node
// whose z is pressure (taken from the distance to the previous sample when no
// stylus reports it), the newest five nodes are smoothed in place, and a
// piece of three nodes is handed out for painting whenever the window fills,
// so the work per sample stays constant. Every node of the stroke is kept
// once, in order, for the stroke's record.

#include "geometry/WDBezierNode.h"
#include "platform/gfx/Geometry.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class FreehandNodeWindow {
public:
    using Node = std::shared_ptr<WDBezierNode>;

    // A piece to paint: its nodes, and whether it ends the stroke (unset for
    // the pieces painted while the touch moves).
    struct Piece {
        std::vector<Node> nodes;
        bool ending = false;
    };

    static constexpr int kWindowSize = 5;

    // Pressure from the distance to the newest node: 0 for no movement, 1 at
    // 54 × screen scale document units and beyond.
    [[nodiscard]] static float pressureForDistance(float distance, float screenScale);

    // A new stroke at the touch-down point, pressure 1.
    void begin(gfx::Point location);
    // A moved sample; answers the piece to paint when the window filled.
    std::optional<Piece> addSample(gfx::Point location, float screenScale, bool realPressure);
    // The same with the pressure given (before averaging with the newest).
    std::optional<Piece> addSampleWithPressure(gfx::Point location, float pressure);
    // The touch-down node's pressure, when a stylus reports it.
    void setFirstPressure(float pressure);
    // The tail: every node still in the window, ending the stroke.
    Piece finish();
    // A touch that never moved: one node at (x, y, 1), recorded.
    Piece tap(gfx::Point location);

    // Replaces anchors a … b − 1, in order, by the mean with their
    // neighbours (half itself, a quarter each side) on all three axes.
    void averagePointsFrom(int a, int b);
    // Builds the next piece from the window (see addSample and finish).
    Piece fittedPiece(bool ending);

    [[nodiscard]] int pointsIndex() const { return pointsIndex_; }
    [[nodiscard]] const Node& slot(int index) const { return window_.at(size_t(index)); }
    [[nodiscard]] const std::vector<Node>& accumulatedPoints() const { return accumulated_; }

private:
    void append(const std::vector<Node>& nodes);

    std::array<Node, kWindowSize> window_{};
    int pointsIndex_ = 0;
    bool firstEver_ = false;
    std::vector<Node> accumulated_;
};
