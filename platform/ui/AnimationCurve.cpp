#include "platform/ui/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A cubic Bézier timing curve from (0, 0) to (1, 1) with control points
// (x1, y1) and (x2, y2): solve x(s) = fraction for s, answer y(s).
double bezierTiming(double x1, double y1, double x2, double y2, double fraction) {
    auto coord = [](double p1, double p2, double s) {
        const double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    double lo = 0, hi = 1, s = fraction;
    for (int i = 0; i < 60; ++i) {
        s = (lo + hi) / 2;
        if (coord(x1, x2, s) < fraction)
            lo = s;
        else
            hi = s;
    }
    return coord(y1, y2, s);
}

} // namespace

double curveProgress(AnimationCurve curve, double fraction) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction == 0 || fraction == 1) return fraction;
    switch (curve) {
    case AnimationCurve::Linear:
        return fraction;
    case AnimationCurve::EaseIn:
        return bezierTiming(0.42, 0, 1, 1, fraction);
    case AnimationCurve::EaseOut:
        return bezierTiming(0, 0, 0.58, 1, fraction);
    case AnimationCurve::EaseInOut:
        return bezierTiming(0.42, 0, 0.58, 1, fraction);
    }
    return fraction;
}

} // namespace ui
