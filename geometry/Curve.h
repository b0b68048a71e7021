#pragma once

// The abstract curve of the curve fitter: points are Eigen vectors of
// 64-bit floats, derivatives are asked for by order.

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

template <int Order, int Dim> class Curve {
public:
    using Point = Eigen::Matrix<double, Dim, 1>;

    virtual ~Curve() = default;

    virtual void update() = 0;
    [[nodiscard]] virtual double length() const { return length_; }
    // The k-th derivative at t (k = 0 the point).
    [[nodiscard]] virtual Point at(double t, int k) const = 0;
    // Newton steps from t towards the parameter of the curve point nearest
    // the target; at least one step is taken.
    [[nodiscard]] virtual double findClosestParameter(const Point& target, int maxIterations,
                                                      double t) const {
        if (maxIterations < 1) maxIterations = 1;
        for (int i = 0; i < maxIterations; ++i) {
            const Point q = at(t, 0), q1 = at(t, 1), q2 = at(t, 2);
            const Point offset = q - target;
            // The smallest normal double keeps the divisor away from 0.
            const double divisor = q1.dot(q1) + offset.dot(q2) + 0x1p-1022;
            t -= offset.dot(q1) / divisor;
        }
        return t;
    }
    virtual void print(std::ostream& out) const = 0;
    // Points `spacing` apart along the curve, from parameter 0 to 1. The
    // spacing is a length, or with `spacingIsFraction` a fraction of the
    // length; it must lie in 0 .. length ÷ 2, else nothing is answered.
    [[nodiscard]] virtual std::vector<Point>
    sampleWithArcLengthParameterized(double spacing, bool spacingIsFraction, int maxIterations,
                                     std::vector<double>* parameters) const {
        const double step = spacingIsFraction ? spacing * length_ : spacing;
        if (!(step > 0) || !(step <= length_ / 2)) return {};
        std::vector<double> t{0.0};
        for (double fraction = step / length_; fraction < 1.0; fraction += step / length_)
            t.push_back(fraction);
        t.push_back(1.0);
        double previousError = -1;
        for (int round = 0; round < maxIterations; ++round) {
            double error = 0;
            for (size_t i = 1; i + 1 < t.size(); ++i) {
                const Point chord = at(t[i], 0) - at(t[i - 1], 0);
                const double distance = chord.norm();
                const double f = distance - step;
                error += std::fabs(f);
                if (distance == 0) continue;
                const double slope = chord.dot(at(t[i], 1)) / distance;
                if (slope != 0) t[i] = std::clamp(t[i] - f / slope, t[i - 1], 1.0);
            }
            if (error < 1e-6 || (previousError >= 0 && std::fabs(previousError - error) < 1e-6))
                break;
            previousError = error;
        }
        std::vector<Point> points;
        points.reserve(t.size());
        for (double parameter : t)
            points.push_back(at(parameter, 0));
        if (parameters) *parameters = std::move(t);
        return points;
    }
    // The point at fraction s (0..1) of the length.
    [[nodiscard]] virtual Point atWithArcLengthParameterized(double s, int maxIterations,
                                                             double* parameter) const {
        s = std::clamp(s, 0.0, 1.0);
        double t = s;
        for (int i = 0; i < maxIterations; ++i) {
            const double f = arcLength(0, t, 1e-4) - s * length_;
            if (std::fabs(f) < 1e-6) break;
            const double speed = at(t, 1).norm(), bend = at(t, 2).norm();
            const double divisor = speed * speed + f * bend;
            if (divisor == 0) break;
            const double next = t - f * speed / divisor;
            const double change = std::fabs(next - t);
            t = next;
            if (change < 1e-6) break;
        }
        if (parameter) *parameter = t;
        return at(t, 0);
    }

protected:
    // The length between two parameters by adaptive Simpson's 3/8 rule.
    [[nodiscard]] double arcLength(double a, double b, double tolerance) const {
        return adaptiveLength(a, b, tolerance, simpson(a, b), 0);
    }

    double length_ = -1;

private:
    static constexpr int kMaxDepth = 40;

    [[nodiscard]] double speed(double t) const { return at(t, 1).norm(); }
    [[nodiscard]] double simpson(double a, double b) const {
        return (b - a) / 8 *
               (speed(a) + 3 * speed((2 * a + b) / 3) + 3 * speed((a + 2 * b) / 3) + speed(b));
    }
    [[nodiscard]] double adaptiveLength(double a, double b, double tolerance, double whole,
                                        int depth) const {
        const double m = (a + b) / 2;
        const double left = simpson(a, m), right = simpson(m, b);
        const double halves = left + right;
        if (depth >= kMaxDepth || !(std::fabs(halves - whole) > 15 * tolerance))
            return halves + (halves - whole) / 15;
        return adaptiveLength(a, m, tolerance / 2, left, depth + 1) +
               adaptiveLength(m, b, tolerance / 2, right, depth + 1);
    }
};
