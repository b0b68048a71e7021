/*
 * Keeps one growing path's parallel windows in step: addPath appends each later piece's key lists
 * (kpoints, kangles, ksizes, kalphas) and smoothed lists (points, sizes, angles, alphas,
 * pressures) onto the segment's path, the remove methods drop matching heads from both windows,
 * and clearAll empties them. The helpers below treat a null list as empty.
 */
#include "engine/PXOilSegment.h"

#include "platform/sys/Log.h"

#include <algorithm>

namespace {

// A null target list is created only when there is something to add to it.
template <typename List> void append(std::shared_ptr<List>& to, const std::shared_ptr<List>& from) {
    if (!from || from->empty()) return;
    if (!to) to = std::make_shared<List>();
    to->insert(to->end(), from->begin(), from->end());
}

// Removes up to count entries from the front; a shorter list is emptied.
template <typename List> void dropFront(const std::shared_ptr<List>& list, uint64_t count) {
    if (!list) return;
    const auto n = static_cast<std::ptrdiff_t>(std::min<uint64_t>(count, list->size()));
    list->erase(list->begin(), list->begin() + n);
}

template <typename List> void empty(const std::shared_ptr<List>& list) {
    if (list) list->clear();
}

template <typename List> uint64_t countOf(const std::shared_ptr<List>& list) {
    return list ? list->size() : 0;
}

} // namespace

// The first piece is adopted by pointer, not copied, so later appends also show through the
// caller's handle to that piece.
void PXOilSegment::addPath(const std::shared_ptr<WDPath>& piece) {
    if (!piece) return;
    if (!path_) {
        path_ = piece;
        return;
    }
    path_->setBrush(piece->brush());
    // Setting each list back matters when the path's list was null and append made a fresh one.
    auto list = path_->kpoints();
    append(list, piece->kpoints());
    path_->setKpoints(list);
    auto kangles = path_->kangles();
    append(kangles, piece->kangles());
    path_->setKangles(kangles);
    auto ksizes = path_->ksizes();
    append(ksizes, piece->ksizes());
    path_->setKsizes(ksizes);
    auto kalphas = path_->kalphas();
    append(kalphas, piece->kalphas());
    path_->setKalphas(kalphas);
    auto points = path_->smoothPoints();
    append(points, piece->smoothPoints());
    path_->setSmoothPoints(points);
    auto sizes = path_->smoothSizes();
    append(sizes, piece->smoothSizes());
    path_->setSmoothSizes(sizes);
    auto angles = path_->smoothAngles();
    append(angles, piece->smoothAngles());
    path_->setSmoothAngles(angles);
    auto alphas = path_->smoothAlphas();
    append(alphas, piece->smoothAlphas());
    path_->setSmoothAlphas(alphas);
    auto pressures = path_->smoothPressures();
    append(pressures, piece->smoothPressures());
    path_->setSmoothPressures(pressures);
    endPressure_ = piece->endPressure();
}

void PXOilSegment::copySmoothToIndex(int64_t index, WDStrokePoints& points, WDStrokeNumbers& sizes,
                                     WDStrokeNumbers& angles, WDStrokeNumbers& alphas) const {
    if (!path_) return;
    const uint64_t count = countOf(path_->smoothPoints());
    const auto n = static_cast<uint64_t>(index);
    uint64_t last = n;
    // A negative index becomes huge after the unsigned cast and is clamped here; with count 0,
    // count - 1 wraps, nothing is logged and the return below ends the call.
    if (!(n <= count - 1)) {
        sys::logf("out of smooth count(index=%d count=%d)", int(index), int(count));
        last = count - 1;
    }
    // An empty window has nothing to copy whatever the index says.
    const auto copyHead = [last](auto& out, const auto& list) {
        if (!list) return;
        // Index 3 over ten smoothed entries copies entries 0 to 3; index 12 logs and copies all
        // ten. A shorter list gives fewer, and the outputs are not cleared first.
        const uint64_t n = std::min<uint64_t>(last + 1, list->size());
        out.insert(out.end(), list->begin(), list->begin() + static_cast<std::ptrdiff_t>(n));
    };
    if (count == 0) return;
    copyHead(points, path_->smoothPoints());
    copyHead(sizes, path_->smoothSizes());
    copyHead(angles, path_->smoothAngles());
    copyHead(alphas, path_->smoothAlphas());
}

void PXOilSegment::removeToKIndex(int64_t index) {
    if (!path_) return;
    const uint64_t kc = countOf(path_->kpoints());
    const auto k = static_cast<uint64_t>(index);
    // An empty key window counts as "at or past the last key point".
    if (kc == 0 || !(k < kc - 1)) {
        clearAll();
        return;
    }
    const auto& p = (*path_->kpoints())[k];
    const auto& smooth = path_->smoothPoints();
    uint64_t r = countOf(smooth);
    // Matches key k by value; with no match or a null key, r stays at the smoothed count and the
    // error below leaves every list untouched.
    if (smooth && p) {
        const auto found = std::find_if(smooth->begin(), smooth->end(),
                                        [&](const auto& q) { return q && *q == *p; });
        r = static_cast<uint64_t>(found - smooth->begin());
    }
    if (r >= countOf(smooth)) {
        sys::logf("ERROR: remove path(index=%d count=%d) error!", int(index), int(kc));
        return;
    }
    // With keys 0..9 and key 3 matching smoothed entry 12, keys 0 to 2 and smoothed entries 0 to
    // 11 go, so key 3 and its match become both heads; index 0 still drops one key.
    const uint64_t keys = std::max<uint64_t>(k, 1);
    dropFront(path_->kpoints(), keys);
    dropFront(path_->kangles(), keys);
    dropFront(path_->ksizes(), keys);
    dropFront(path_->kalphas(), keys);
    const uint64_t smooths = std::max<uint64_t>(r, 1);
    dropFront(path_->smoothPoints(), smooths);
    dropFront(path_->smoothSizes(), smooths);
    dropFront(path_->smoothAngles(), smooths);
    dropFront(path_->smoothAlphas(), smooths);
    dropFront(path_->smoothPressures(), smooths);
}

void PXOilSegment::removeToSindex(int64_t index) {
    if (!path_) return;
    const uint64_t sc = countOf(path_->smoothPoints());
    const auto s = static_cast<uint64_t>(index);
    // Negative indexes and the last smoothed entry empty everything here too.
    if (sc == 0 || !(s < sc - 1)) {
        clearAll();
        return;
    }
    const auto& keys = path_->kpoints();
    const auto& smooth = path_->smoothPoints();
    std::shared_ptr<gfx::Point> q = countOf(keys) ? keys->front() : nullptr;
    for (uint64_t i = 0, n = std::max<uint64_t>(s, 1); i < n && !smooth->empty(); ++i) {
        // Here points match by pointer identity, not by value as in removeToKIndex: a key goes
        // only when the same point object reaches the smoothed head.
        if (q && smooth->front() == q) {
            dropFront(keys, 1);
            dropFront(path_->kangles(), 1);
            dropFront(path_->ksizes(), 1);
            dropFront(path_->kalphas(), 1);
            q = countOf(keys) ? keys->front() : nullptr;
        }
        dropFront(path_->smoothPoints(), 1);
        dropFront(path_->smoothSizes(), 1);
        dropFront(path_->smoothAngles(), 1);
        dropFront(path_->smoothAlphas(), 1);
        dropFront(path_->smoothPressures(), 1);
    }
    // Example: s = 2 over smoothed P0 P1 P2 P3 and keys P0 P2 drops P0 from both and P1 from the
    // smoothed list, leaving P2 at both heads, so nothing is inserted.
    if (countOf(keys) && countOf(smooth) && keys->front() != smooth->front()) {
        // The key window gets the smoothed head's values but no point, as
        // the window it mirrors has always done.
        const auto front = [](const std::shared_ptr<WDStrokeNumbers>& from,
                              const std::shared_ptr<WDStrokeNumbers>& to) {
            if (from && !from->empty() && to) to->insert(to->begin(), from->front());
        };
        front(path_->smoothSizes(), path_->ksizes());
        front(path_->smoothAngles(), path_->kangles());
        front(path_->smoothAlphas(), path_->kalphas());
    }
}

// Keeps the path and its brush; lists that were null stay null.
void PXOilSegment::clearAll() {
    if (!path_) return;
    empty(path_->kpoints());
    empty(path_->kangles());
    empty(path_->ksizes());
    empty(path_->kalphas());
    empty(path_->smoothPoints());
    empty(path_->smoothSizes());
    empty(path_->smoothAngles());
    empty(path_->smoothAlphas());
    empty(path_->smoothPressures());
}
