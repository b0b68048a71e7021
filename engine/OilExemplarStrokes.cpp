/*
 * Builds the oil and clay exemplar tables by laying out generated stroke shapes in rows of the
 * atlas and sampling each one at its key spacing. buildTable takes a Plan (stroke width, heading
 * sway, wave range and rows of stroke indices) and makes each stroke from shapeFor. It places the
 * strokes right to left along their row, then writes one record of left, spine and right points
 * per key, divided by the atlas size. OilExemplarStroke integrates its heading into a sampled
 * spine when it is constructed; spineAt interpolates those samples, and translate moves the start
 * and the samples together. oilExemplarTable keeps both tables as function-local statics, which
 * the first call builds.
 */
#include "engine/OilExemplarStrokes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

// Pixels between spine samples; spineAt divides by this to find its sample pair.
constexpr double kSampleStep = 0.5;
constexpr double kAtlas = kOilExemplarAtlasSize;
// Free border round the atlas and free run between two strokes of a row:
// mipmaps blend neighbours that lie closer than 32 pixels.
constexpr double kMargin = 24;
constexpr double kGap = 48;

// Record count per stroke index; the array length sets how many strokes a table has, and counts[i]
// becomes stroke i's records and its pointCounts entry.
constexpr std::array<int, 18> kOilCounts = {53, 43, 30, 32, 19, 33, 32, 36, 38,
                                            58, 55, 57, 55, 24, 22, 22, 21, 24};
constexpr std::array<int, 24> kClayCounts = {98, 84, 155, 60, 67, 57, 91, 49, 90, 65, 75, 74,
                                             75, 97, 84,  50, 80, 41, 31, 30, 56, 59, 44, 44};

// The first record of each table is the one the brush data was measured
// with; the first stroke of each atlas is laid out to start there.
constexpr OilExemplarPoint kOilFirstSpine{0.637032, 0.702164};
// Measured left, spine and right points of clay's first record, as fractions of the atlas;
// buildTable writes them over the computed record 0.
constexpr OilExemplarPoint kClayFirstLeft{0.382635, 0.944317};
constexpr OilExemplarPoint kClayFirstSpine{0.382694, 0.944753};
constexpr OilExemplarPoint kClayFirstRight{0.382796, 0.944991};

// y is the atlas row a row's strokes are centred on; strokes holds stroke indices.
struct Row {
    double y;
    std::vector<int> strokes; // laid right to left, each travelling left
};

// width is the stroke width in pixels, amplitude the heading sway in radians, and the two waves
// bound each stroke's wave length.
struct Plan {
    double width;
    double amplitude;
    double shortestWave, longestWave;
    std::vector<Row> rows;
};

// Rows packed so that every row fits between the margins (checked by the
// tests through the strokes' outlines).
Plan oilPlan() {
    // The last row sits at stroke 0's y, because stroke 0 keeps its fixed start and is never moved
    // onto a row.
    return {96,
            0.07,
            600,
            1000,
            {{150, {9, 1}},
             {334, {11, 7}},
             {518, {10, 8}},
             {702, {12, 3}},
             {886, {2, 6, 13}},
             {1070, {4, 14, 15, 16}},
             {1254, {17}},
             {kOilFirstSpine.y * kAtlas, {5, 0}}}};
}

// Clay strokes are half as wide as oil ones, sway more and use shorter waves.
Plan clayPlan() {
    return {48,
            0.18,
            360,
            600,
            {{100, {2, 22}},
             {326, {6, 8}},
             {552, {1, 14, 19}},
             {778, {10, 12, 23}},
             {1004, {16, 11, 18}},
             {1230, {4, 9, 21}},
             {1456, {3, 5, 17}},
             {1682, {7, 15, 20}},
             {kClayFirstSpine.y * kAtlas, {13, 0}}}};
}

// Fractional part in [0, 1), also for negatives: fraction(-0.25) is 0.75.
double fraction(double value) { return value - std::floor(value); }

// Every stroke heads π (travelling toward −x) with the plan's width and sway. The wave length
// steps through the plan's range by the fractional part of index × 0.618…; for oil index 2 that is
// 1.236 → 0.236, giving 600 + 400 × 0.236 ≈ 694 px. The phase advances by a fixed angle per index.
OilExemplarStroke::Shape shapeFor(OilExemplarKind kind, const Plan& plan, int index, int records) {
    OilExemplarStroke::Shape shape;
    shape.records = records;
    shape.width = plan.width;
    shape.heading = std::numbers::pi;
    shape.waveAmplitude = plan.amplitude;
    shape.waveLength =
        plan.shortestWave + (plan.longestWave - plan.shortestWave) * fraction(index * 0.6180339887);
    shape.wavePhase = index * 2.3999632297;
    // Only stroke 0 gets a set start; the others start at (0, 0) and buildTable moves them.
    if (index != 0) return shape;
    if (kind == OilExemplarKind::Oil) {
        shape.start = {kOilFirstSpine.x * kAtlas, kOilFirstSpine.y * kAtlas};
    } else {
        // Narrower, so that it ends inside the atlas, and setting off a little
        // downward as its measured touch-down does, then rising.
        shape.width = 36;
        shape.start = {kClayFirstSpine.x * kAtlas, kClayFirstSpine.y * kAtlas};
        shape.waveAmplitude = 0.25;
        shape.waveLength = 500;
        shape.wavePhase = -0.8038;
    }
    return shape;
}

// Appends seven floats (kOilExemplarRecordFloats): the three points' x and y as fractions of the
// atlas, then 0.
void writeRecord(std::vector<float>& records, OilExemplarPoint left, OilExemplarPoint spine,
                 OilExemplarPoint right) {
    for (const OilExemplarPoint& p : {left, spine, right}) {
        records.push_back(static_cast<float>(p.x / kAtlas));
        records.push_back(static_cast<float>(p.y / kAtlas));
    }
    records.push_back(0);
}

OilExemplarTable buildTable(OilExemplarKind kind) {
    const bool clay = kind == OilExemplarKind::Clay;
    const Plan plan = clay ? clayPlan() : oilPlan();
    const std::vector<int> counts = clay ? std::vector<int>(kClayCounts.begin(), kClayCounts.end())
                                         : std::vector<int>(kOilCounts.begin(), kOilCounts.end());

    // Indexed by stroke number, so the table comes out in index order whatever the row order.
    // Every index from 0 to counts.size() − 1 must appear in some row before the second loop
    // dereferences placed[i].
    std::vector<std::optional<OilExemplarStroke>> placed(counts.size());
    for (const Row& row : plan.rows) {
        // The cursor starts at the right margin. Strokes travel left, so each next stroke starts
        // kGap to the left of where the previous one ended.
        double cursor = kAtlas - kMargin;
        for (int index : row.strokes) {
            OilExemplarStroke stroke(kind, shapeFor(kind, plan, index, counts[index]));
            if (index != 0) {
                // Centred on the row across its sway, starting at the cursor.
                double top = 1e9, bottom = -1e9;
                for (double s = 0; s <= stroke.length(); s += 4) {
                    top = std::min(top, stroke.spineAt(s).y);
                    bottom = std::max(bottom, stroke.spineAt(s).y);
                }
                stroke.translate(cursor - stroke.spineAt(0).x, row.y - (top + bottom) / 2);
            }
            // This also follows stroke 0's fixed end, so strokes after it in its row continue from
            // there.
            cursor = stroke.spineAt(stroke.length()).x - kGap;
            placed[index] = stroke;
        }
    }

    OilExemplarTable table;
    for (size_t i = 0; i < counts.size(); ++i) {
        const OilExemplarStroke& stroke = *placed[i];
        table.strokes.push_back(stroke);
        table.pointCounts.push_back(counts[i]);
        for (int r = 0; r < stroke.records(); ++r) {
            const double s = stroke.recordDistance(r);
            const OilExemplarPoint p = stroke.spineAt(s), n = stroke.leftNormalAt(s);
            const double h = stroke.halfWidthAt(s);
            // Left is the spine plus the left normal times the half width, and right is the spine
            // minus it.
            writeRecord(table.records, {p.x + n.x * h, p.y + n.y * h}, p,
                        {p.x - n.x * h, p.y - n.y * h});
        }
    }
    // At s = 0 the touch-down makes the half width 0, so the computed record 0 collapses onto the
    // spine. For clay it is replaced by the measured three points.
    if (clay) {
        auto scaled = [](OilExemplarPoint p) {
            return OilExemplarPoint{p.x * kAtlas, p.y * kAtlas};
        };
        table.records.erase(table.records.begin(),
                            table.records.begin() + kOilExemplarRecordFloats);
        std::vector<float> first;
        writeRecord(first, scaled(kClayFirstLeft), scaled(kClayFirstSpine),
                    scaled(kClayFirstRight));
        table.records.insert(table.records.begin(), first.begin(), first.end());
    }
    return table;
}

} // namespace

// Integrates the heading with the midpoint rule: each 0.5 px step uses the heading at the middle
// of the step. The extra step keeps a sample pair at s = length(). For oil stroke 0 (96 wide, 53
// records) the length is 52 × 19.2 = 998.4 and steps is 1997 + 1, so there are 1999 samples.
OilExemplarStroke::OilExemplarStroke(OilExemplarKind kind, const Shape& shape)
    : kind_(kind), shape_(shape) {
    const int steps = static_cast<int>(std::ceil(length() / kSampleStep)) + 1;
    samples_.reserve(steps + 1);
    OilExemplarPoint p = shape.start;
    samples_.push_back(p);
    for (int i = 0; i < steps; ++i) {
        const double theta = headingAt((i + 0.5) * kSampleStep);
        p.x += kSampleStep * std::cos(theta);
        p.y += kSampleStep * std::sin(theta);
        samples_.push_back(p);
    }
}

// Clamping holds the heading at its end values beyond either end.
double OilExemplarStroke::headingAt(double s) const {
    s = std::clamp(s, 0.0, length());
    return shape_.heading +
           shape_.waveAmplitude *
               std::sin(2 * std::numbers::pi * s / shape_.waveLength + shape_.wavePhase);
}

OilExemplarPoint OilExemplarStroke::spineAt(double s) const {
    s = std::clamp(s, 0.0, length());
    const double position = s / kSampleStep;
    // Capping i at size − 2 keeps i + 1 in range at s = length().
    const size_t i = std::min(static_cast<size_t>(position), samples_.size() - 2);
    const double t = position - static_cast<double>(i);
    const OilExemplarPoint a = samples_[i], b = samples_[i + 1];
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

OilExemplarPoint OilExemplarStroke::directionAt(double s) const {
    const double theta = headingAt(s);
    return {std::cos(theta), std::sin(theta)};
}

// Rotating the direction by +90° gives (0, −1) for a heading of π, which points up the image.
OilExemplarPoint OilExemplarStroke::leftNormalAt(double s) const {
    const OilExemplarPoint d = directionAt(s);
    return {-d.y, d.x};
}

// Widths are shaped in stages: touch-down, then lift-off by kind.
double OilExemplarStroke::halfWidthAt(double s) const {
    s = std::clamp(s, 0.0, length());
    double h = shape_.width / 2;
    // Clay leaves the extruder a little uneven.
    if (kind_ == OilExemplarKind::Clay) h *= 1 + 0.03 * std::sin(s / 23.0 + shape_.records);
    // A rounded touch-down that reaches full width at record 3.
    const double touch = recordDistance(kOilExemplarTouchDownRecords);
    if (s < touch) {
        // A quarter circle from 0 at s = 0 to full width at the touch distance; halfway, q = 0.5
        // gives √0.75 ≈ 0.87 of h.
        const double q = 1 - s / touch;
        h *= std::sqrt(std::max(0.0, 1 - q * q));
    }
    const double lift = recordDistance(records() - kOilExemplarLiftOffRecords);
    if (s <= lift || length() <= lift) return h;
    // Oil narrows linearly over the lift-off to 65% of h at the end.
    if (kind_ == OilExemplarKind::Oil) return h * (1 - 0.35 * (s - lift) / (length() - lift));
    // Clay narrows a little, then ends in a round cap over its last records.
    const double cap = recordDistance(records() - 4);
    // Clay narrows linearly to 92% at records − 4, then closes in a quarter circle to 0 at
    // length().
    if (s <= cap) return h * (1 - 0.08 * (s - lift) / (cap - lift));
    const double c = (s - cap) / (length() - cap);
    return h * 0.92 * std::sqrt(std::max(0.0, 1 - c * c));
}

// The start moves too, so shape_ stays in step with the samples.
void OilExemplarStroke::translate(double dx, double dy) {
    shape_.start.x += dx;
    shape_.start.y += dy;
    for (OilExemplarPoint& p : samples_) {
        p.x += dx;
        p.y += dy;
    }
}

// Both statics are reached on every call, so the first call builds both tables whatever kind it
// asks for.
const OilExemplarTable& oilExemplarTable(OilExemplarKind kind) {
    static const OilExemplarTable oil = buildTable(OilExemplarKind::Oil);
    static const OilExemplarTable clay = buildTable(OilExemplarKind::Clay);
    return kind == OilExemplarKind::Clay ? clay : oil;
}

// Fixed stroke indices into the clay table.
const std::vector<int>& clayEndStrokeIDs() {
    static const std::vector<int> ids = {19, 10, 12, 2, 17, 20, 9, 11, 15, 22, 5, 16, 3, 23, 18};
    return ids;
}
