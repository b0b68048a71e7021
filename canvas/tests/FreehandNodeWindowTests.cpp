/*
 * Exercises FreehandNodeWindow, which turns a touch's samples into curve nodes with in, anchor and
 * out points. begin seeds a touch-down node, addSample adds and smooths nodes and hands back a
 * piece of three once enough are buffered, and tap or finish return the ending piece. Pressure
 * comes from the distance moved, scaled by screen scale, and each node is also kept in
 * accumulatedPoints.
 */
#include "canvas/FreehandNodeWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Piece = FreehandNodeWindow::Piece;

TEST(FreehandNodeWindow, PressureFromDistance) {
    struct Case {
        float distance;
        float screenScale;
        float pressure;
    };
    // Pressure is distance / (54 × screenScale), capped at 1: at scale 2, 54 gives 0.5 and 108
    // gives 1; zero and NaN give 0.
    for (const Case& c : {Case{0, 2, 0}, Case{108, 2, 1}, Case{54, 1, 1}, Case{500, 2, 1},
                          Case{54, 2, 0.5f}, Case{std::numeric_limits<float>::quiet_NaN(), 2, 0}}) {
        EXPECT_NEAR(FreehandNodeWindow::pressureForDistance(c.distance, c.screenScale), c.pressure,
                    1e-6)
            << c.distance << " at " << c.screenScale;
    }
}

TEST(FreehandNodeWindow, ATapIsOneFullPressureNode) {
    FreehandNodeWindow window;
    window.begin({3, 4});
    // A tap yields one node at the touch point with pressure 1 in z, marked as ending.
    const Piece piece = window.tap({3, 4});
    ASSERT_EQ(piece.nodes.size(), 1u);
    EXPECT_TRUE(piece.ending);
    const auto& anchor = *piece.nodes[0]->anchorPoint();
    EXPECT_EQ(anchor.x(), 3);
    EXPECT_EQ(anchor.y(), 4);
    EXPECT_EQ(anchor.z(), 1.0f);
    EXPECT_EQ(window.accumulatedPoints().size(), 1u);
}

TEST(FreehandNodeWindow, FirstMoveSetsTheTouchDownPressureAndLaterMovesAverage) {
    FreehandNodeWindow window;
    window.begin({0, 0});
    // Not moved: pressure 0 for the new node and the touch-down node.
    EXPECT_FALSE(window.addSample({0, 0}, 1, false));
    EXPECT_EQ(window.slot(0)->anchorPressure(), 0);
    EXPECT_EQ(window.slot(0)->inPressure(), 0);
    EXPECT_EQ(window.slot(1)->anchorPressure(), 0);
    // 54 units or more: 1 before averaging with the newest node's 0.
    EXPECT_FALSE(window.addSample({100, 0}, 1, false));
    // After the second sample the window holds three nodes, so pointsIndex is 3.
    EXPECT_EQ(window.pointsIndex(), 3);
    // Node 2 is not smoothed yet; its pressure is (1 + 0) / 2.
    EXPECT_FLOAT_EQ(window.slot(2)->anchorPressure(), 0.5f);
}

TEST(FreehandNodeWindow, TheThirdNodeSmoothsTheSecond) {
    FreehandNodeWindow window;
    window.begin({0, 0});
    (void)window.addSample({10, 0}, 100, true);
    (void)window.addSample({10, 10}, 100, true);
    const auto& smoothed = *window.slot(1)->anchorPoint();
    // Smoothing weights the middle node by one half and each neighbour by one quarter: x = 5 + 0 +
    // 2.5 = 7.5, y = 0 + 0 + 2.5 = 2.5.
    EXPECT_FLOAT_EQ(smoothed.x(), 0.5f * 10 + 0.25f * 0 + 0.25f * 10);
    EXPECT_FLOAT_EQ(smoothed.y(), 0.5f * 0 + 0.25f * 0 + 0.25f * 10);
}

TEST(FreehandNodeWindow, FourMovesPaintTheFirstPieceAndKeepTheLastThreeNodes) {
    FreehandNodeWindow window;
    window.begin({0, 0});
    std::optional<Piece> piece;
    // A piece appears only on the fourth sample; each earlier addSample returns nothing.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FALSE(piece.has_value()) << i;
        piece = window.addSample({i * 10.0, 0}, 1, false);
    }
    ASSERT_TRUE(piece);
    ASSERT_EQ(piece->nodes.size(), 3u);
    EXPECT_FALSE(piece->ending);
    EXPECT_EQ(window.pointsIndex(), 3);
    // The piece's last node becomes slot 0, so the next piece starts where this one ended.
    EXPECT_EQ(window.slot(0), piece->nodes[2]);
    // Inner handles point along the neighbours, a third of the distance out.
    const auto& inner = *piece->nodes[1];
    EXPECT_LT(inner.inPoint()->x(), inner.anchorPoint()->x());
    EXPECT_GT(inner.outPoint()->x(), inner.anchorPoint()->x());
    // finish paints the remaining buffered nodes as an ending piece that starts from the
    // carried-over node.
    const Piece tail = window.finish();
    EXPECT_TRUE(tail.ending);
    EXPECT_EQ(tail.nodes.size(), 3u);
    EXPECT_EQ(tail.nodes.front(), piece->nodes[2]);
}

TEST(FreehandNodeWindow, TwoSamplesPaintOneTwoNodePieceAtTheEnd) {
    FreehandNodeWindow window;
    window.begin({0, 0});
    // One sample after begin gives only two nodes, too few for a piece, so finish paints both.
    EXPECT_FALSE(window.addSample({5, 5}, 1, false));
    const Piece tail = window.finish();
    EXPECT_EQ(tail.nodes.size(), 2u);
    EXPECT_TRUE(tail.ending);
}

TEST(FreehandNodeWindow, EverySampleIsRecordedOnce) {
    // For each sample count, accumulatedPoints holds one node per sample, the touch-down included,
    // and no node appears twice in neighbouring places.
    for (int samples : {2, 3, 4, 5, 6, 7, 12, 31}) {
        FreehandNodeWindow window;
        window.begin({0, 0});
        for (int i = 1; i < samples; ++i)
            (void)window.addSample({i * 3.0, i * 2.0}, 2, false);
        (void)window.finish();
        const auto& nodes = window.accumulatedPoints();
        ASSERT_EQ(nodes.size(), size_t(samples)) << samples;
        for (size_t i = 1; i < nodes.size(); ++i)
            EXPECT_NE(nodes[i], nodes[i - 1]) << samples;
    }
}

} // namespace
