/*
 * Builds the canvas transform from the pivots, the scale and the angle, and maps points through it
 * both ways. Conversions to view points flip y against the view's height. The static helpers are
 * the zoom arithmetic: fitting a painting into the view, the zoom limits, clamping a pinch factor,
 * the eased animation steps and the angle that straightens the view.
 */
#include "canvas/CanvasViewTransform.h"

#include "base/GeometryUtilities.h"

#include <algorithm>
#include <cmath>

void CanvasViewTransform::rebuild(float screenScale) {
    gfx::AffineTransform t = gfx::AffineTransform::identity();
    t = t.translated(deviceSpacePivot.x, deviceSpacePivot.y);
    t = t.rotated(angle);
    // Dividing by the screen scale turns pixels into points, and the negative y factor flips the
    // axis. A scale of 2 on a screen scale of 2 gives one point per document pixel.
    t = t.scaled(double(scale) / screenScale, -double(scale) / screenScale);
    t = t.translated(-userSpacePivot.x, -userSpacePivot.y);
    // Whole-point translations keep the sheet's pixels on the device grid.
    t.tx = std::round(float(t.tx));
    t.ty = std::round(float(t.ty));
    canvasTransform = t;
}

gfx::Point CanvasViewTransform::documentFromDevice(gfx::Point device) const {
    const auto inverse = canvasTransform.inverted();
    // A transform that cannot be inverted, such as scale 0, passes the device point through
    // unchanged.
    return inverse ? inverse->apply(device) : device;
}

gfx::Point CanvasViewTransform::viewFromDocument(gfx::Point document, double height) const {
    const gfx::Point device = deviceFromDocument(document);
    return {device.x, height - device.y};
}

gfx::Point CanvasViewTransform::documentFromView(gfx::Point view, double height) const {
    return documentFromDevice({view.x, height - view.y});
}

float CanvasViewTransform::viewLength(gfx::Point a, gfx::Point b) const {
    const gfx::Point pa = deviceFromDocument(a);
    const gfx::Point pb = deviceFromDocument(b);
    const float dx = float(pa.x) - float(pb.x);
    const float dy = float(pa.y) - float(pb.y);
    const float length = std::sqrt(dx * dx + dy * dy);
    // Non-finite coordinates can produce NaN, which is reported as length 0.
    return std::isnan(length) ? 0.0f : length;
}

float CanvasViewTransform::fitScale(gfx::Size viewPoints, float screenScale, gfx::Size painting) {
    const double viewWidth = viewPoints.width * screenScale;
    const double viewHeight = viewPoints.height * screenScale;
    const float paintingAspect = float(painting.width / painting.height);
    const float viewAspect = float(viewWidth / viewHeight);
    // A painting wider than the view fits by width. A 1024 × 768 point view at screen scale 2 is
    // 2048 × 1536 pixels (aspect 1.33); a 4000 × 2000 painting (aspect 2) gets 2048 / 4000 =
    // 0.512.
    if (paintingAspect > viewAspect) return float(viewWidth / painting.width);
    return float(viewHeight / painting.height);
}

float CanvasViewTransform::minimumZoom(gfx::Size screenPoints, float screenScale,
                                       std::optional<gfx::Size> painting) {
    if (!painting) return 0.25f;
    // The painting may shrink to a quarter of the screen's pixels on its tighter side: 1024 × 2 ×
    // 0.25 / 2048 = 0.25.
    const double byWidth = screenPoints.width * screenScale * 0.25 / painting->width;
    const double byHeight = screenPoints.height * screenScale * 0.25 / painting->height;
    return float(std::min(byWidth, byHeight));
}

float CanvasViewTransform::maximumZoom(gfx::Size screenPoints, std::optional<gfx::Size> painting) {
    if (!painting) return 24;
    const double screenSide = std::min(screenPoints.width, screenPoints.height);
    const double paintingSide = std::min(painting->width, painting->height);
    // A screen whose shorter side exceeds the painting's shorter side allows 48.
    return screenSide > paintingSide ? 48 : 24;
}

double CanvasViewTransform::clampFactor(double factor, float scale, float minimum, float maximum) {
    // With scale 10, factor 3 and maximum 24, the factor becomes 2.4.
    if (scale * factor > maximum) return maximum / scale;
    if (scale * factor < minimum) return minimum / scale;
    return factor;
}

std::vector<float> CanvasViewTransform::easedSteps() {
    std::vector<float> steps;
    // The sum is kept in float, so the values drift slightly from exact tenths; the loop stops
    // once the sum reaches 1.
    for (float t = 0.1f; t < 1; t += 0.1f)
        steps.push_back(sineEase(t));
    return steps;
}

float CanvasViewTransform::straighteningDelta(float angle) {
    constexpr double kPi = 3.141592653589793;
    // Negative angles also take this branch. Angle 4 gives ceil(4 / π) = 2, so the view turns
    // forward by 2π − 4 ≈ 2.28.
    if (angle < kPi) return -angle;
    return float(std::ceil(angle / kPi) * kPi - angle);
}
