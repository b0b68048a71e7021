// Re-laying stamps along a smoothed curve through the key stamps.

#include "engine/WDPathLaying.h"

#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDBezierSegment.h"

#include <cmath>
#include <numbers>

// Indices a..b are clamped to the last index both kpoints_ and kalphas_ cover, and each key point
// becomes a node whose z is its alpha; a null point counts as the origin. Example: a=2, b=10 with
// 6 points and 8 alphas gives last=5, nodes 2..5 and three flattened segments. Null lists, a<0,
// b<a or a single node give an empty result.
std::vector<std::shared_ptr<WD3DPoint>> WDPath::kflattenedPointsFromIndex(int64_t a, int64_t b) {
    std::vector<std::shared_ptr<WD3DPoint>> points;
    if (!kpoints_ || !kalphas_ || a < 0 || b < a) return points;
    const auto last =
        std::min<int64_t>(b, int64_t(std::min(kpoints_->size(), kalphas_->size())) - 1);
    WDNodeList nodes;
    for (int64_t i = a; i <= last; ++i) {
        const gfx::Point p = (*kpoints_)[size_t(i)] ? *(*kpoints_)[size_t(i)] : gfx::Point{};
        nodes.push_back(WDBezierNode::bezierNodeWithAnchorPoint(
            WD3DPoint(float(p.x), float(p.y), (*kalphas_)[size_t(i)])));
    }
    // Smoothing must come before flattening, because it moves the anchors and sets the handles the
    // segments curve through.
    averayPoints(nodes);
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
        WDBezierSegment::segmentWithStart(*nodes[i], *nodes[i + 1])->flattenIntoArray(points);
    return points;
}

// Fewer than three nodes are left as they are; the first and last anchors are never moved and get
// no handles here.
void WDPath::averayPoints(const WDNodeList& nodes) {
    if (nodes.size() < 3) return;
    // Each inner anchor becomes half itself plus a quarter of each neighbour, e.g. in x and y prev
    // (0,0), here (4,0), next (8,4) gives (4,1); for i ≥ 2 prev is the anchor already moved one
    // step before.
    for (std::size_t i = 1; i + 1 < nodes.size(); ++i) {
        const auto& prev = *nodes[i - 1]->anchorPoint();
        const auto& here = *nodes[i]->anchorPoint();
        const auto& next = *nodes[i + 1]->anchorPoint();
        auto moved = here.multiplyByScalar(0.5f)
                         ->add(*prev.multiplyByScalar(0.25f))
                         ->add(*next.multiplyByScalar(0.25f));
        nodes[i]->setAnchorPoint(moved);
    }
    // Both handles lie on the line from prev to next, so the curve passes each inner anchor
    // without a kink; each handle reaches a third of the way to its own neighbour.
    for (std::size_t i = 1; i + 1 < nodes.size(); ++i) {
        const auto& prev = *nodes[i - 1]->anchorPoint();
        const auto anchor = nodes[i]->anchorPoint();
        const auto& next = *nodes[i + 1]->anchorPoint();
        const auto v = next.subtract(prev)->unitVector();
        const float before = prev.subtract(*anchor)->magnitude() / 3;
        const float after = next.subtract(*anchor)->magnitude() / 3;
        nodes[i]->setInPoint(anchor->subtract(*v->multiplyByScalar(before)));
        nodes[i]->setOutPoint(anchor->add(*v->multiplyByScalar(after)));
    }
}

void WDPath::fractFrom(int64_t a, int64_t b, double space, std::vector<gfx::Point>& points,
                       WDStrokeNumbers& sizes, WDStrokeNumbers& angles, WDStrokeNumbers& alphas) {
    const auto brush = this->brush();
    if (!brush) return;
    const auto value = [](const std::shared_ptr<WDProperty>& p) { return p ? p->value() : 0.0f; };
    const float W = WDPathLaying::fullWeight(*this);
    const float weightDynamics = value(brush->weightDynamics());
    const float intensityDynamics = value(brush->intensityDynamics());
    const float intensity = value(brush->intensity());
    const float limit = value(brush->limitPaintWeight());
    const float angleDynamics = value(brush->angleDynamics());
    const float baseAngle = float(value(brush->angle()) * std::numbers::pi / 180);
    float pressMin = 0, pressMax = 1;
    if (const auto& g = brush->generator(); g && g->pressLimit()) {
        pressMin = g->pressLimit()->minimumValue();
        pressMax = g->pressLimit()->maximumValue();
    }
    // Spacing below 1, zero and negative included, is raised to 1.
    const float step = space >= 1 ? float(space) : 1.0f;
    const auto path = kflattenedPointsFromIndex(a, b);
    // offset carries the distance past each segment's end into the next: step 4 on a 10-long
    // segment stamps at 0, 4 and 8, then the next segment starts at 2.
    float offset = 0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const WD3DPoint& A = *path[i];
        const WD3DPoint& B = *path[i + 1];
        const float dx = B.x() - A.x(), dy = B.y() - A.y();
        const float d = std::sqrt(dx * dx + dy * dy);
        // Zero-length or NaN-length pieces lay nothing and keep offset as it was.
        if (!(d > 0)) continue;
        const double theta = std::atan2(double(dy), double(dx));
        float r = offset;
        float p = A.z();
        // The cap counts every entry in points, including any present before the call, since
        // results are appended.
        while (r <= d && points.size() < kMaxStampsPerPiece) {
            // Negative weightDynamics shrinks the weight with pressure p, positive with 1-p.
            // Example: W=20, weightDynamics 0.5, p=0.2, limit 0.7 gives 20-20·0.5·0.8=12, raised
            // to the floor 14.
            const float fw = std::signbit(weightDynamics) ? p : 1 - p;
            float w = std::max(W - W * std::fabs(weightDynamics) * fw, 1.0f);
            if (w < W * limit) w = W * limit;
            // Pressure is mapped into the generator's press limit before it scales intensity; the
            // alpha never drops below 0.01.
            const float q = p * (pressMax - pressMin) + pressMin;
            const float fa = std::signbit(intensityDynamics) ? q : 1 - q;
            points.push_back({A.x() + double(dx / d) * r, A.y() + double(dy / d) * r});
            sizes.push_back(w);
            angles.push_back(float(theta) * angleDynamics + baseAngle);
            alphas.push_back(
                std::max(intensity - intensity * std::fabs(intensityDynamics) * fa, 0.01f));
            r += step;
            // Pressure moves linearly from A's z toward B's, by one step's share of the segment
            // per stamp.
            p += (B.z() - A.z()) / (d / step);
        }
        offset = r - d;
    }
}
