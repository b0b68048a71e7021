// The oil segment's windows: appending pieces and trimming their heads.

#include "engine/PXOilFeature.h"
#include "engine/PXOilSegment.h"

#include <gtest/gtest.h>

namespace {

using PointPtr = std::shared_ptr<gfx::Point>;

// Every point is its own object, so tests compare points by pointer (shared_ptr equality), not by
// coordinates; x only tells them apart in output.
PointPtr point(double x) { return std::make_shared<gfx::Point>(x, 0); }

// A piece whose key points are the smoothed points at the given indices;
// each value list carries the index of its own entry.
std::shared_ptr<WDPath> piece(int smoothCount, const std::vector<int>& keyAt, float base) {
    auto path = WDPath::create();
    auto smooth = std::make_shared<WDStrokePoints>();
    // Entry i of a list holds base + offset + i, so the front value after trimming shows how many
    // entries went: with base 0, smoothed pressures 400, 401, … and a front of 403 means three
    // were dropped.
    auto numbers = [&](int n, float offset) {
        auto list = std::make_shared<WDStrokeNumbers>();
        for (int i = 0; i < n; ++i)
            list->push_back(base + offset + float(i));
        return list;
    };
    for (int i = 0; i < smoothCount; ++i)
        smooth->push_back(point(base + i));
    auto keys = std::make_shared<WDStrokePoints>();
    // Key points are the same objects as the smoothed points they name, which is how the segment
    // can find a key's place in the smooth window.
    for (int i : keyAt)
        keys->push_back((*smooth)[size_t(i)]);
    path->setSmoothPoints(smooth);
    path->setSmoothSizes(numbers(smoothCount, 100));
    path->setSmoothAngles(numbers(smoothCount, 200));
    path->setSmoothAlphas(numbers(smoothCount, 300));
    path->setSmoothPressures(numbers(smoothCount, 400));
    path->setKpoints(keys);
    path->setKsizes(numbers(int(keyAt.size()), 500));
    path->setKangles(numbers(int(keyAt.size()), 600));
    path->setKalphas(numbers(int(keyAt.size()), 700));
    return path;
}

// A fresh segment has stroke IDs of -1, no path, a zero dirty rect and its start still pending.
TEST(PXOilSegment, StartsWithoutExemplarStrokesAndWithTheStartPending) {
    PXOilSegment segment;
    EXPECT_EQ(segment.inStrokeID(), -1);
    EXPECT_EQ(segment.curStrokeID(), -1);
    EXPECT_EQ(segment.outStrokeID(), -1);
    EXPECT_TRUE(segment.isStart());
    EXPECT_FALSE(segment.isEnd());
    EXPECT_FALSE(segment.inCorner());
    EXPECT_EQ(segment.inPathIdx(), 0);
    EXPECT_EQ(segment.path(), nullptr);
    EXPECT_TRUE(segment.dirtyRect().isZero());
}

// The first piece becomes the segment's path and the second's lists are appended onto it: 3 + 3
// keys make 6 and 6 + 6 smoothed entries make 12, while the end pressure comes from the last piece
// added.
TEST(PXOilSegment, AppendsPiecesToTheFirstPiecesPath) {
    PXOilSegment segment;
    auto first = piece(6, {0, 2, 4}, 0);
    first->setEndPressure(0.3f);
    auto second = piece(6, {1, 3, 5}, 10);
    second->setEndPressure(0.7f);
    segment.addPath(first);
    segment.addPath(second);
    ASSERT_EQ(segment.path(), first);
    EXPECT_EQ(first->kpoints()->size(), 6u);
    EXPECT_EQ(first->smoothPressures()->size(), 12u);
    EXPECT_FLOAT_EQ(segment.endPressure(), 0.7f);
    // Appending keeps the point objects shared between the two windows.
    EXPECT_EQ((*first->kpoints())[3], (*first->smoothPoints())[7]);
}

// Key 2 is smoothed point 3, so keys 0 and 1 and smoothed points 0..2 go: 5 − 2 = 3 keys and 8 − 3
// = 5 smoothed entries remain, and key 2 becomes the shared head.
TEST(PXOilSegment, RemoveToKeyIndexDropsBothHeadsUpToThatPoint) {
    PXOilSegment segment;
    // Five keys; the third is the fourth smoothed point.
    segment.addPath(piece(8, {0, 1, 3, 5, 7}, 0));
    segment.removeToKIndex(2);
    const auto& path = segment.path();
    ASSERT_EQ(path->kpoints()->size(), 3u);
    EXPECT_EQ(path->smoothPoints()->size(), 5u);
    EXPECT_EQ(path->kpoints()->front(), path->smoothPoints()->front());
    // 502 is the key size list's entry for key 2, and 403 is smoothed pressure 3, showing the
    // value lists were trimmed with their points.
    EXPECT_FLOAT_EQ(path->ksizes()->front(), 502);
    EXPECT_FLOAT_EQ(path->smoothPressures()->front(), 403);
}

// Both k = 0 and k = 1 remove only the first key and the first smoothed point, leaving 4 and 7.
TEST(PXOilSegment, RemoveToKeyIndexZeroAndOneDropOneEntry) {
    for (int64_t k : {0, 1}) {
        PXOilSegment segment;
        segment.addPath(piece(8, {0, 1, 3, 5, 7}, 0));
        segment.removeToKIndex(k);
        EXPECT_EQ(segment.path()->kpoints()->size(), 4u) << k;
        EXPECT_EQ(segment.path()->smoothPoints()->size(), 7u) << k;
    }
}

// Index 4 is the last key; the larger values and -1 give the same result, clearing the value lists
// as well as the points.
TEST(PXOilSegment, RemoveToKeyIndexAtOrPastTheLastKeyEmptiesEverything) {
    for (int64_t k : {4, 5, 100, -1}) {
        PXOilSegment segment;
        segment.addPath(piece(8, {0, 1, 3, 5, 7}, 0));
        segment.removeToKIndex(k);
        EXPECT_TRUE(segment.path()->kpoints()->empty()) << k;
        EXPECT_TRUE(segment.path()->smoothPressures()->empty()) << k;
        EXPECT_TRUE(segment.path()->kalphas()->empty()) << k;
    }
}

// The replaced key is a new object, so the pointer lookup finds no match in the smooth window and
// neither list shrinks; `path` is the segment's own path object.
TEST(PXOilSegment, RemoveToKeyIndexOfAKeyMissingFromTheSmoothWindowChangesNothing) {
    PXOilSegment segment;
    auto path = piece(8, {0, 1, 3, 5, 7}, 0);
    (*path->kpoints())[2] = point(-5);
    segment.addPath(path);
    segment.removeToKIndex(2);
    EXPECT_EQ(path->kpoints()->size(), 5u);
    EXPECT_EQ(path->smoothPoints()->size(), 8u);
}

// Index 2 copies smoothed entries 0..2 inclusive, so sizes 100..102; an index past the end (9 on a
// window of 5) copies the whole window. Only points and sizes are cleared between calls, so only
// those are checked the second time.
TEST(PXOilSegment, CopySmoothToIndexCopiesTheHeadOrTheWholeWindow) {
    PXOilSegment segment;
    segment.addPath(piece(5, {0, 2}, 0));
    WDStrokePoints points;
    WDStrokeNumbers sizes, angles, alphas;
    segment.copySmoothToIndex(2, points, sizes, angles, alphas);
    EXPECT_EQ(points.size(), 3u);
    EXPECT_EQ(sizes, (WDStrokeNumbers{100, 101, 102}));
    EXPECT_EQ(angles.size(), 3u);
    EXPECT_EQ(alphas.size(), 3u);
    points.clear();
    sizes.clear();
    segment.copySmoothToIndex(9, points, sizes, angles, alphas);
    EXPECT_EQ(points.size(), 5u);
    EXPECT_EQ(sizes.size(), 5u);
}

// Keys sit at smoothed 0, 2 and 4.
TEST(PXOilSegment, RemoveToSmoothIndexKeepsTheKeyWindowInStep) {
    PXOilSegment segment;
    segment.addPath(piece(8, {0, 2, 4}, 0));
    segment.removeToSindex(3);
    const auto& path = segment.path();
    // Smoothed 0..2 went, taking keys at 0 and 2 with them.
    EXPECT_EQ(path->smoothPoints()->size(), 5u);
    ASSERT_EQ(path->kpoints()->size(), 1u);
    // The new smoothed head (3) is not a key: its values lead the key lists.
    EXPECT_EQ(path->ksizes()->size(), 2u);
    // 103 and 303 are the smoothed size and alpha at old index 3, placed ahead of the remaining
    // key's own values (502, 702).
    EXPECT_FLOAT_EQ(path->ksizes()->front(), 103);
    EXPECT_FLOAT_EQ(path->kalphas()->front(), 303);
    // After the first trim five smoothed entries remain, so index 4 is the last one and both
    // windows empty; `path` still refers to the same object.
    segment.removeToSindex(4);
    EXPECT_TRUE(path->smoothPoints()->empty());
    EXPECT_TRUE(path->kpoints()->empty());
}

// Trimming, clearing and copying must not fail on a segment without a path or with an empty one.
TEST(PXOilSegment, ClearAllAndEmptyWindowsAreHarmless) {
    PXOilSegment segment;
    segment.removeToKIndex(0);
    segment.removeToSindex(0);
    segment.clearAll();
    segment.addPath(WDPath::create());
    segment.removeToKIndex(0);
    segment.removeToSindex(2);
    WDStrokePoints points;
    WDStrokeNumbers sizes, angles, alphas;
    segment.copySmoothToIndex(0, points, sizes, angles, alphas);
    EXPECT_TRUE(points.empty());
}

// A default feature has stroke ID 0, and the setters store their values unchanged.
TEST(PXOilFeature, IsAPlainRecord) {
    PXOilFeature feature;
    EXPECT_EQ(feature.strokeID(), 0);
    feature.setStrokeID(7);
    feature.setDistToStart(2.5f);
    EXPECT_EQ(feature.strokeID(), 7);
    EXPECT_FLOAT_EQ(feature.distToStart(), 2.5f);
}

} // namespace
