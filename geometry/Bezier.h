#pragma once

// A Bezier segment of the curve fitter, with its table of derivative
// control points and its length, both computed when it is made.

#include "geometry/Curve.h"

#include <algorithm>
#include <array>

template <int Order, int Dim> class Bezier : public Curve<Order, Dim> {
public:
    using Point = typename Curve<Order, Dim>::Point;

    explicit Bezier(const std::array<Point, Order + 1>& controlPoints) : table_{} {
        table_[0] = controlPoints;
        update();
    }

    [[nodiscard]] const Point& coeff(int i) const { return table_[0][static_cast<size_t>(i)]; }

    // Row k of the table holds the differences of row k − 1; the factors
    // Order!/(Order − k)! turn them into derivatives.
    void update() override {
        for (int k = 1; k <= Order; ++k)
            for (int i = 0; i + k <= Order; ++i)
                table_[k][i] = table_[k - 1][i + 1] - table_[k - 1][i];
        double factor = 1;
        for (int k = 0; k <= Order; ++k) {
            factors_[k] = factor;
            factor *= Order - k;
        }
        this->length_ = this->arcLength(0, 1, 1e-4);
    }

    [[nodiscard]] Point at(double t, int k) const override {
        if (k < 0 || k > Order) return Point::Zero();
        t = std::clamp(t, 0.0, 1.0);
        std::array<Point, Order + 1> work = table_[k];
        for (int level = Order - k; level > 0; --level)
            for (int i = 0; i < level; ++i)
                work[i] = work[i] + (work[i + 1] - work[i]) * t;
        return work[0] * factors_[k];
    }

    void print(std::ostream& out) const override {
        out << "Bezier";
        for (const Point& p : table_[0])
            out << " (" << p.transpose() << ")";
        out << "\n";
    }

private:
    std::array<std::array<Point, Order + 1>, Order + 1> table_;
    std::array<double, Order + 1> factors_{};
};
