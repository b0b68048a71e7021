#pragma once

// The curve fitter's working object and result: cubic segments fitted to a
// list of points by Schneider's method (chord-length parameters, least
// squares with fixed end tangents, Newton reparameterisation, and a split at
// the point of largest deviation).

#include "geometry/Bezier.h"

#include <optional>
#include <tuple>
#include <utility>
#include <vector>

template <int Dim> class PiecewiseBezierCurve : public Curve<3, Dim> {
public:
    using Point = typename Curve<3, Dim>::Point;
    using Segment = Bezier<3, Dim>;

    PiecewiseBezierCurve() = default;

    [[nodiscard]] const std::vector<Segment>& segments() const { return segments_; }
    [[nodiscard]] const std::vector<double>& lengthTable() const { return lengthTable_; }

    // Cumulative segment lengths divided by their sum.
    void update() override {
        lengthTable_.clear();
        double total = 0;
        for (const Segment& segment : segments_) {
            total += segment.length();
            lengthTable_.push_back(total);
        }
        for (double& entry : lengthTable_)
            entry = total > 0 ? entry / total : 1.0;
        this->length_ = total;
    }

    // The segment whose share of the length holds t, at t mapped onto it.
    // Past the last entry, the end of the last segment.
    [[nodiscard]] Point at(double t, int k) const override {
        if (segments_.empty()) return Point::Zero();
        for (size_t i = 0; i < lengthTable_.size(); ++i) {
            if (lengthTable_[i] <= t) continue;
            const double from = i == 0 ? 0.0 : lengthTable_[i - 1];
            const double span = lengthTable_[i] - from;
            return segments_[i].at(span > 0 ? (t - from) / span : 0.0, k);
        }
        return segments_.back().at(1.0, k);
    }

    void print(std::ostream& out) const override {
        for (const Segment& segment : segments_)
            segment.print(out);
    }

    // Fits the points first..last with unit end tangents a (at the start,
    // into the span) and b (at the end, back into the span); a segment is
    // accepted when its largest squared deviation is below the threshold.
    void fit(const std::vector<Point>& points, double threshold) {
        points_ = &points;
        segments_.clear();
        const size_t n = points.size();
        if (n >= 2) {
            const Point a = unit(points[1] - points[0]);
            const Point b = unit(points[n - 2] - points[n - 1]);
            fitCubicSpan(0, n - 1, a, b, threshold);
        }
        points_ = nullptr;
        update();
    }

private:
    struct Span {
        size_t first, last;
        Point a, b;
    };

    static Point unit(const Point& v) {
        const double length = v.norm();
        return length == 0 ? v : Point(v / length);
    }

    const Point& p(size_t i) const { return (*points_)[i]; }

    // Spans wait on an explicit stack, left before right, so that the
    // segments come out in order and a long input cannot exhaust the
    // call stack.
    void fitCubicSpan(size_t first, size_t last, const Point& a, const Point& b, double e) {
        std::vector<Span> pending{{first, last, a, b}};
        while (!pending.empty()) {
            const Span span = pending.back();
            pending.pop_back();
            if (const auto split = fitOrSplit(span, e)) {
                const Point c = unit(p(*split - 1) - p(*split + 1));
                pending.push_back({*split, span.last, -c, span.b});
                pending.push_back({span.first, *split, span.a, c});
            }
        }
    }

    // Appends a segment for the span, or answers where to split it.
    std::optional<size_t> fitOrSplit(const Span& span, double e) {
        const size_t first = span.first, last = span.last;
        if (last == first + 1) {
            const double d = (p(first) - p(last)).norm() / 3;
            segments_.emplace_back(std::array<Point, 4>{p(first), p(first) + span.a * d,
                                                        p(last) + span.b * d, p(last)});
            return std::nullopt;
        }
        std::vector<double> u = chordLengthParameters(first, last);
        if (u.empty()) {
            // Every point coincides: the segment is that point.
            segments_.emplace_back(std::array<Point, 4>{p(first), p(first), p(first), p(first)});
            return std::nullopt;
        }
        Segment segment = generateSegment(first, last, u, span.a, span.b);
        auto [error, split] = deviation(segment, first, last, u);
        if (error < e) {
            segments_.push_back(std::move(segment));
            return std::nullopt;
        }
        if (error < e * e) {
            for (int round = 0; round < 20; ++round) {
                for (size_t i = 0; i < u.size(); ++i)
                    u[i] = segment.findClosestParameter(p(first + i), 1, u[i]);
                segment = generateSegment(first, last, u, span.a, span.b);
                std::tie(error, split) = deviation(segment, first, last, u);
                if (error < e) {
                    segments_.push_back(std::move(segment));
                    return std::nullopt;
                }
            }
        }
        return split;
    }

    // Empty when the span has no length.
    std::vector<double> chordLengthParameters(size_t first, size_t last) const {
        std::vector<double> u(last - first + 1, 0.0);
        for (size_t i = 1; i < u.size(); ++i)
            u[i] = u[i - 1] + (p(first + i) - p(first + i - 1)).norm();
        const double total = u.back();
        if (!(total > 0)) return {};
        for (double& value : u)
            value /= total;
        return u;
    }

    // The least-squares handle lengths along the fixed end tangents.
    Segment generateSegment(size_t first, size_t last, const std::vector<double>& u, const Point& a,
                            const Point& b) const {
        const Point& start = p(first);
        const Point& end = p(last);
        double c00 = 0, c01 = 0, c11 = 0, x0 = 0, x1 = 0;
        for (size_t i = 0; i < u.size(); ++i) {
            const double t = u[i], mt = 1 - t;
            const Point a0 = a * (3 * mt * mt * t);
            const Point a1 = b * (3 * mt * t * t);
            const Point chordPoint =
                start * (mt * mt * mt + 3 * mt * mt * t) + end * (3 * mt * t * t + t * t * t);
            const Point r = p(first + i) - chordPoint;
            c00 += a0.dot(a0);
            c01 += a0.dot(a1);
            c11 += a1.dot(a1);
            x0 += r.dot(a0);
            x1 += r.dot(a1);
        }
        const double det = c00 * c11 - c01 * c01;
        const double alphaA = det == 0 ? 0 : (x0 * c11 - x1 * c01) / det;
        const double alphaB = det == 0 ? 0 : (c00 * x1 - c01 * x0) / det;
        const double chord = (start - end).norm();
        const auto usable = [chord](double alpha) {
            return alpha >= 1e-6 * chord && alpha <= 2 * chord;
        };
        if (usable(alphaA) && usable(alphaB))
            return Segment({start, start + a * alphaA, end + b * alphaB, end});
        return Segment({start, start + a * (chord / 3), end + b * (chord / 3), end});
    }

    // The largest squared distance of an inner point from the segment, and
    // that point's index (the span's middle before any point is measured).
    std::pair<double, size_t> deviation(const Segment& segment, size_t first, size_t last,
                                        const std::vector<double>& u) const {
        double largest = 0;
        size_t split = first + (last - first + 1) / 2;
        for (size_t i = first + 1; i < last; ++i) {
            const double distance = (segment.at(u[i - first], 0) - p(i)).squaredNorm();
            if (distance > largest) {
                largest = distance;
                split = i;
            }
        }
        return {largest, split};
    }

    std::vector<Segment> segments_;
    const std::vector<Point>* points_ = nullptr;
    std::vector<double> lengthTable_;
};
