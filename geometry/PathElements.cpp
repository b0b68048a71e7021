/*
 * Converts a platform path into BezierElement objects, then splits it into subpaths or measures
 * it. Lengths come from walking the elements in order while tracking the current point and the
 * start of the current subpath, since each element is measured from the point before it. Points at
 * a fraction of the length find the first element whose running length reaches that fraction and
 * interpolate inside it.
 */
#include "geometry/PathElements.h"

#include "platform/sys/Log.h"

#include <algorithm>
#include <optional>

BezierElementList elements(const gfx::Path& path) {
    BezierElementList list;
    list.reserve(path.elements().size());
    for (const gfx::PathElement& element : path.elements())
        elementsApplier(list, &element);
    return list;
}

std::vector<gfx::Path> subpaths(const gfx::Path& path) {
    std::vector<gfx::Path> result;
    std::optional<gfx::Path> current;
    for (const auto& element : elements(path)) {
        switch (element->elementType()) {
        case BezierElementMoveTo:
            // A new move ends any open subpath without closing it.
            if (current) result.push_back(std::move(*current));
            current.emplace();
            current->moveTo(element->point());
            break;
        case BezierElementClose:
            // A close with no open subpath is dropped; after a close, drawing elements before the
            // next move are logged and dropped, as the final line in move, line, close, line.
            if (!current) break;
            current->closeSubpath();
            result.push_back(std::move(*current));
            current.reset();
            break;
        default:
            if (current)
                element->addToPath(*current);
            else
                sys::logf("Cannot add to nil path: %s", element->stringValue().c_str());
            break;
        }
    }
    if (current) result.push_back(std::move(*current));
    return result;
}

namespace {

// Walks the elements keeping the current point c and the subpath start s as
// the length measure needs them.
template <typename Visit> void walkForLength(const BezierElementList& list, Visit visit) {
    gfx::Point c = kNoPoint, s = kNoPoint;
    for (size_t index = 0; index < list.size(); ++index) {
        const BezierElement& e = *list[index];
        // Measured before c and s advance, because the element starts at the previous current
        // point.
        visit(index, bezierElementLength(e, c, s));
        if (e.elementType() == BezierElementMoveTo) s = e.point();
        // A close keeps c where the last drawn element ended and forgets the subpath start.
        if (e.elementType() == BezierElementClose)
            s = kNoPoint;
        else
            c = e.point();
    }
}

} // namespace

double pathLength(const gfx::Path& path) {
    double total = 0;
    walkForLength(elements(path), [&](size_t, double length) { total += length; });
    return total;
}

double pathLengthFrom(const gfx::Path& path, int64_t i, int64_t j) {
    // The range is inclusive: i = 1, j = 3 sums elements 1, 2 and 3, while i ≥ j answers 0.
    if (!(i < j)) return 0;
    double total = 0;
    walkForLength(elements(path), [&](size_t index, double length) {
        const auto k = static_cast<int64_t>(index);
        if (k >= i && k <= j) total += length;
    });
    return total;
}

gfx::Point pointAtPercent(const gfx::Path& path, double f, gfx::Point* slope) {
    const BezierElementList list = elements(path);
    if (list.empty()) return kNoPoint;
    if (f == 0) return list.front()->point();
    const double total = pathLength(path);
    gfx::Point c = kNoPoint, s = kNoPoint;
    double before = 0;
    for (const auto& element : list) {
        const BezierElement& e = *element;
        const double length = bezierElementLength(e, c, s);
        const double after = before + length;
        // For drawn lengths 30 and 70 and f = 0.5, the first ends at 0.3 and is passed; the second
        // ends at 1.0, so t = (50 − 30) ÷ 70 ≈ 0.29.
        if (!(f > after / total))
            return bezierElementPointAtT(e, slope, c, s, (f * total - before) / length);
        if (e.elementType() == BezierElementMoveTo) s = e.point();
        c = e.point();
        before = after;
    }
    return kNoPoint;
}

gfx::Point pointFromIndex(const gfx::Path& path, int64_t i, int64_t j, double f,
                          gfx::Point* slope) {
    const BezierElementList list = elements(path);
    const auto n = static_cast<int64_t>(list.size());
    if (n == 0) return kNoPoint;
    // A start at or past the last element answers its point; j is cut back to the last index.
    if (i >= n - 1) return list.back()->point();
    if (j >= n - 1) j = n - 1;
    // Indices outside the list name its nearest element.
    const auto elementPoint = [&](int64_t k) {
        return list[static_cast<size_t>(std::clamp<int64_t>(k, 0, n - 1))]->point();
    };
    const auto total = static_cast<float>(pathLengthFrom(path, i, j));
    // A zero-length span gives no fraction to walk, so the start element's point is answered.
    if (f == 0 || total == 0) return elementPoint(i);
    if (f == 1) return elementPoint(j);

    gfx::Point c = kNoPoint, s = kNoPoint;
    float before = 0;
    for (int64_t k = 0; k < n; ++k) {
        const BezierElement& e = *list[static_cast<size_t>(k)];
        // Past j the walk has overshot the span, so the first element after it answers its own
        // point.
        if (k > j) return e.point();
        // Only elements from i on add to the running length; earlier ones just advance c and s.
        if (k >= i) {
            const auto length = static_cast<float>(bezierElementLength(e, c, s));
            const float after = before + length;
            if (!(f > after / total))
                return bezierElementPointAtT(e, slope, c, s, (f - before / total) * total / length);
            before = after;
        }
        if (e.elementType() == BezierElementMoveTo) s = e.point();
        c = e.point();
    }
    return kNoPoint;
}
