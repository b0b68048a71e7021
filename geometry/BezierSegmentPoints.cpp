/*
 * Cubic segment math on four points, mostly in single precision with double inputs: evaluation by
 * Bernstein weights, the derivative in Horner form, length by Gauss–Legendre quadrature of the
 * derivative's length, tangents, a curvature estimate, de Casteljau splitting and hit testing.
 * Length, curvature, splitting and hit testing check for a straight segment first and use chord
 * formulas for it. Hit testing narrows a curve by halving it at t = 0.5 and recursing into both
 * halves, keeping the nearer hit and summing each piece's share of the parameter into one
 * accumulator.
 */
#include "geometry/BezierSegmentPoints.h"

#include "base/GeometryUtilities.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The 24-point Gauss–Legendre rule on [−1, 1]: 24 abscissae, then their 24
// weights, each pair −x, +x from the smallest magnitude outward.
constexpr std::array<float, 48> kGaussLegendre24 = {
    -0.0640568928626056260850430826247450385909f, 0.0640568928626056260850430826247450385909f,
    -0.1911188674736163091586398207570696318404f, 0.1911188674736163091586398207570696318404f,
    -0.3150426796961633743867932913198102407864f, 0.3150426796961633743867932913198102407864f,
    -0.4337935076260451384870842319133497124524f, 0.4337935076260451384870842319133497124524f,
    -0.5454214713888395356583756172183723700107f, 0.5454214713888395356583756172183723700107f,
    -0.6480936519369755692524957869107476266696f, 0.6480936519369755692524957869107476266696f,
    -0.7401241915785543642438281030999784255232f, 0.7401241915785543642438281030999784255232f,
    -0.8200019859739029219539498726697452080761f, 0.8200019859739029219539498726697452080761f,
    -0.8864155270044010342131543419821967550873f, 0.8864155270044010342131543419821967550873f,
    -0.9382745520027327585236490017087214496548f, 0.9382745520027327585236490017087214496548f,
    -0.9747285559713094981983919930081690617411f, 0.9747285559713094981983919930081690617411f,
    -0.9951872199970213601799974097007368118745f, 0.9951872199970213601799974097007368118745f,
    0.1279381953467521569740561652246953718517f,  0.1279381953467521569740561652246953718517f,
    0.1258374563468282961213753825111836887264f,  0.1258374563468282961213753825111836887264f,
    0.1216704729278033912044631534762624256070f,  0.1216704729278033912044631534762624256070f,
    0.1155056680537256013533444839067835598622f,  0.1155056680537256013533444839067835598622f,
    0.1074442701159656347825773424466062227946f,  0.1074442701159656347825773424466062227946f,
    0.0976186521041138882698806644642471544279f,  0.0976186521041138882698806644642471544279f,
    0.0861901615319532759171852029837426671850f,  0.0861901615319532759171852029837426671850f,
    0.0733464814110803057340336152531165181193f,  0.0733464814110803057340336152531165181193f,
    0.0592985849154367807463677585001085845412f,  0.0592985849154367807463677585001085845412f,
    0.0442774388174198061686027482113382288593f,  0.0442774388174198061686027482113382288593f,
    0.0285313886289336631813078159518782864491f,  0.0285313886289336631813078159518782864491f,
    0.0123412297999871995468056670700372915759f,  0.0123412297999871995468056670700372915759f,
};

// Planar distance in single precision; not a number counts as 0.
float distance32(gfx::Point a, gfx::Point b) {
    // The differences are rounded to float before squaring, so the distance is single precision
    // even for double points.
    const auto dx = static_cast<float>(a.x - b.x), dy = static_cast<float>(a.y - b.y);
    const float d = std::sqrt(dx * dx + dy * dy);
    return std::isnan(d) ? 0.0f : d;
}

// t = 0 gives a, t = 1 gives b and t = 0.5 their midpoint; t outside 0..1 extrapolates along the
// line.
gfx::Point lerp(gfx::Point a, gfx::Point b, double t) { return a + (b - a) * t; }

// First derivative of one axis, in single precision.
float derivativeAxis(double s, double o, double i, double e, double t) {
    // The derivative of the cubic is c0 + c1·t + c2·t², evaluated as c0 + t·(c1 + t·c2), with the
    // t² coefficient and the inner sum rounded to float. For start 0, handles 1 and 2, end 3: c2 =
    // 0, c1 = 0 and c0 = 3, so the speed is 3 at every t.
    const auto c2 = static_cast<float>(3 * (-s + 3 * o - 3 * i + e));
    const double c1 = 6 * s - 12 * o + 6 * i;
    const double c0 = 3 * (o - s);
    const auto inner = static_cast<float>(c1 + t * c2);
    return static_cast<float>(c0 + t * inner);
}

// Each axis is derived on its own from the matching coordinates of the four points.
gfx::Point derivative32(const BezierSegmentPoints& s, double t) {
    return {derivativeAxis(s.start.x, s.outHandle.x, s.inHandle.x, s.end.x, t),
            derivativeAxis(s.start.y, s.outHandle.y, s.inHandle.y, s.end.y, t)};
}

// Projection parameter of p on the chord, in single precision.
float chordParameter(const BezierSegmentPoints& s, gfx::Point p) {
    // u = (offset·chord) ÷ |chord|², 0 at start and 1 at end; start (0,0), end (10,0) and p (4,3)
    // give 40 ÷ 100 = 0.4. A zero-length chord divides by 0, giving NaN or an infinity, which
    // callers reject or clamp.
    const gfx::Point chord = s.end - s.start, offset = p - s.start;
    const auto numerator = static_cast<float>(offset.x * chord.x + offset.y * chord.y);
    const auto denominator = static_cast<float>(chord.x * chord.x + chord.y * chord.y);
    return numerator / denominator;
}

} // namespace

bool bezierSegmentIsStraight(const BezierSegmentPoints& s) {
    // Both handles must pass, so one handle off the line makes the segment a curve.
    return pointsAreCollinear(s.start, s.outHandle, s.end) &&
           pointsAreCollinear(s.start, s.inHandle, s.end);
}

gfx::Point bezierSegmentPointAtT(const BezierSegmentPoints& s, float t) {
    // The four Bernstein weights sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    const float mt = 1.0f - t;
    const float w0 = mt * mt * mt;
    const float w1 = 3.0f * t * mt * mt;
    const float w2 = 3.0f * t * t * mt;
    const float w3 = t * t * t;
    return {s.start.x * w0 + s.outHandle.x * w1 + s.inHandle.x * w2 + s.end.x * w3,
            s.start.y * w0 + s.outHandle.y * w1 + s.inHandle.y * w2 + s.end.y * w3};
}

float bezierSegmentDerivativeLength(const BezierSegmentPoints& s, double t) {
    // The length of the tangent vector is the speed of the curve at t, the integrand of the
    // length.
    const gfx::Point d = derivative32(s, t);
    const auto x = static_cast<float>(d.x), y = static_cast<float>(d.y);
    return std::sqrt(x * x + y * y);
}

float bezierSegmentLength(const BezierSegmentPoints& s) {
    // A straight segment answers its chord length without quadrature.
    if (bezierSegmentIsStraight(s)) return distance32(s.start, s.end);
    float sum = 0;
    for (size_t i = 0; i < 24; ++i) {
        // Each abscissa x in −1..1 maps to t = (x + 1) ÷ 2 in 0..1; the matching weight sits 24
        // places after its abscissa.
        const float t = 0.5f * kGaussLegendre24[i] + 0.5f;
        sum += kGaussLegendre24[24 + i] * bezierSegmentDerivativeLength(s, t);
    }
    // The 0.5 is the factor of that mapping: the weights sum to 2, so a constant speed v gives 0.5
    // · 2v = v.
    return 0.5f * sum;
}

gfx::Point bezierSegmentSlopeAtT(const BezierSegmentPoints& s, float t) {
    // The unit tangent at t, pointing in the direction of travel.
    return normalizePoint(derivative32(s, t));
}

gfx::Point bezierSegmentStartSlope(const BezierSegmentPoints& s) {
    // A handle lying on its anchor gives no direction, so the other handle is used; start (0,0)
    // with out handle (3,4) gives (−3,−4), normalized to (−0.6,−0.8).
    const gfx::Point handle = s.outHandle == s.start ? s.inHandle : s.outHandle;
    return normalizePoint(s.start - handle);
}

gfx::Point bezierSegmentEndSlope(const BezierSegmentPoints& s) {
    // Mirrors the start: an in handle lying on the end falls back to the out handle, and end minus
    // handle points along travel.
    const gfx::Point handle = s.inHandle == s.end ? s.outHandle : s.inHandle;
    return normalizePoint(s.end - handle);
}

float bezierSegmentCurvatureAtT(const BezierSegmentPoints& s, float t) {
    if (bezierSegmentIsStraight(s)) return 0;
    // The neighbour lies 0.02 ahead, or 0.02 behind when ahead would pass 1, so t = 0.99 uses
    // 0.97.
    float other = t + 0.02f;
    if (other > 1.0f) other = t - 0.02f;
    const gfx::Point d = derivative32(s, t);
    const gfx::Point k = bezierSegmentPointAtT(s, other) - bezierSegmentPointAtT(s, t);
    const float lengthK = distance32(k, {});
    const float lengthD = distance32(d, {});
    // A zero derivative or zero chord gives no angle, so the turn is reported as 0.
    if (lengthK == 0 || lengthD == 0) return 0;
    // The angle between the tangent line and the chord to a nearby point
    // grows with how fast the curve turns. The cosine is taken without its
    // sign, so that a chord taken backwards (near t = 1) measures the same
    // turn as one taken forwards.
    const auto dotDK = static_cast<float>(d.x * k.x + d.y * k.y);
    // Rounding can push the ratio just above 1, outside the domain of acos, so it is capped.
    const float cosine = std::min(std::fabs(dotDK) / (lengthD * lengthK), 1.0f);
    // Dividing the angle by the chord length makes it a turn per unit length, so a tighter bend
    // over the same span scores higher.
    return std::acos(cosine) / lengthK;
}

gfx::Point bezierSegmentSplitAtT(const BezierSegmentPoints& s, BezierSegmentPoints* left,
                                 BezierSegmentPoints* right, float t) {
    if (bezierSegmentIsStraight(s)) {
        // Halves of a straight segment keep their handles on their anchors, so each half is
        // straight again.
        const gfx::Point m = lerp(s.start, s.end, t);
        if (left) *left = {s.start, s.start, m, m};
        if (right) *right = {m, m, s.end, s.end};
        return m;
    }
    // For start (0,0), handles (0,4) and (4,4), end (4,0) at t = 0.5 this gives l1 (0,2), m0
    // (2,4), r2 (4,2), l2 (1,3), r1 (3,3) and m (2,3).
    const gfx::Point l1 = lerp(s.start, s.outHandle, t);
    const gfx::Point m0 = lerp(s.outHandle, s.inHandle, t);
    const gfx::Point r2 = lerp(s.inHandle, s.end, t);
    const gfx::Point l2 = lerp(l1, m0, t);
    const gfx::Point r1 = lerp(m0, r2, t);
    const gfx::Point m = lerp(l2, r1, t);
    if (left) *left = {s.start, l1, l2, m};
    if (right) *right = {m, r1, r2, s.end};
    return m;
}

gfx::Rect bezierSegmentControlBounds(const BezierSegmentPoints& s) {
    // The anchors span the first rectangle, built in float; widening it by both handles gives the
    // box of all four control points, which contains the curve.
    const auto x0 = static_cast<float>(std::min(s.start.x, s.end.x));
    const auto y0 = static_cast<float>(std::min(s.start.y, s.end.y));
    const auto w = static_cast<float>(std::fabs(s.end.x - s.start.x));
    const auto h = static_cast<float>(std::fabs(s.end.y - s.start.y));
    gfx::Rect bounds{x0, y0, w, h};
    bounds = rectIncludingPoint(bounds, s.outHandle);
    return rectIncludingPoint(bounds, s.inHandle);
}

bool bezierSegmentHitTest(const BezierSegmentPoints& segment, gfx::Point* nearest, float* t,
                          gfx::Point probe, float tolerance) {
    // The recursion only adds to the parameter, so it is zeroed first; range 1 makes the whole
    // segment span 0..1.
    if (t) *t = 0;
    return bezierSegmentHitTestInRange(segment, nearest, t, probe, tolerance, 1.0);
}

bool bezierSegmentHitTestInRange(const BezierSegmentPoints& s, gfx::Point* nearest,
                                 float* tAccumulator, gfx::Point probe, float tolerance,
                                 double range) {
    // The reach is the control bounds grown by half the tolerance on every side; a probe outside
    // it misses with no further work.
    const double grow = tolerance / 2.0;
    const gfx::Rect reach = bezierSegmentControlBounds(s).insetBy(-grow, -grow);
    if (!reach.contains(probe)) return false;

    if (bezierSegmentIsStraight(s)) {
        const float u = chordParameter(s, probe);
        // A projection beyond either end, or none at all for a zero-length chord, misses.
        if (std::isnan(u) || u < 0 || u > 1) return false;
        const gfx::Point q = lerp(s.start, s.end, u);
        // The test is strict and negated so that a NaN distance also misses.
        if (!(distance32(q, probe) < tolerance)) return false;
        if (nearest) *nearest = q;
        // The local parameter is scaled by the share of the whole segment this piece covers.
        if (tAccumulator) *tAccumulator += static_cast<float>(u * range);
        return true;
    }

    // A curve this thin is within reach anywhere in its grown bounds.
    if (reach.width() < 1.1 * tolerance || reach.height() < 1.1 * tolerance) {
        // Here the projection is clamped rather than rejected and no distance is checked, so any
        // probe in the reach hits; a degenerate chord counts as u = 0.
        float u = chordParameter(s, probe);
        u = std::isnan(u) ? 0.0f : std::clamp(u, 0.0f, 1.0f);
        const gfx::Point q = bezierSegmentSplitAtT(s, nullptr, nullptr, u);
        if (nearest) *nearest = q;
        if (tAccumulator) *tAccumulator += static_cast<float>(u * range);
        return true;
    }

    // Each half covers range ÷ 2 of the parameter; recursion ends on straight or thin pieces, or
    // when the probe lies outside a half's reach.
    BezierSegmentPoints left, right;
    bezierSegmentSplitAtT(s, &left, &right, 0.5f);
    gfx::Point leftNearest, rightNearest;
    // Both start at 0 because each child call adds its share rather than assigning it.
    float leftT = 0, rightT = 0;
    const bool leftHit =
        bezierSegmentHitTestInRange(left, &leftNearest, &leftT, probe, tolerance, range / 2);
    const bool rightHit =
        bezierSegmentHitTestInRange(right, &rightNearest, &rightT, probe, tolerance, range / 2);
    if (!leftHit && !rightHit) return false;

    // On equal distances the left half wins, which gives the smaller parameter.
    const bool leftWins =
        leftHit && (!rightHit || distance32(leftNearest, probe) <= distance32(rightNearest, probe));
    if (leftWins) {
        if (nearest) *nearest = leftNearest;
        if (tAccumulator) *tAccumulator += leftT;
    } else {
        if (nearest) *nearest = rightNearest;
        // The right half begins range ÷ 2 later: with range 1, a hit at u = 0.4 in a straight
        // right half adds 0.4 · 0.5 = 0.2, then 0.5, giving t = 0.7.
        if (tAccumulator) *tAccumulator += rightT + static_cast<float>(range / 2);
    }
    return true;
}
