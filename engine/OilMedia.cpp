/*
 * Implements the GL-free media arithmetic that the header declares. cut drives a stroke: it finds
 * corners from the key angles, maps keys to smooth-point indices and passes each stretch to the
 * caller's draw callback. It then trims the drawn keys from the segment and calls updateStroke.
 * taperedSizes, ranges, endRange, inWeights and strokePoint serve the drawing of one stretch. The
 * colour, pen-taper, smudge and square helpers work only on their arguments.
 */
#include "engine/OilMedia.h"

#include "base/ColorConversion.h"
#include "engine/BrushUniforms.h"
#include "engine/PXOilSegment.h"
#include "platform/sys/Log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace OilMedia {

namespace {

// In radians: a change in angle between neighbouring keys at or above this marks a corner.
constexpr double kCornerTurn = 2.0;
constexpr int64_t kChunkKeys = 14;
// Chunking starts only above 18 keys and takes 14 keys at a time.
constexpr int64_t kMostKeysBeforeChunking = 18;

// 0 when the path or its key list is missing, which ends the chunk loop.
int64_t keyCount(const PXOilSegment& segment) {
    const auto& path = segment.path();
    return path && path->kpoints() ? int64_t(path->kpoints()->size()) : 0;
}

double distance(const gfx::Point& a, const gfx::Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

// Wraps the difference so that nearly full turns count as small: a = 0.1 and b = 6.2 give 6.1,
// then 2π − 6.1 ≈ 0.18.
double turn(double a, double b) {
    double t = std::fmod(std::abs(b - a), 2 * std::numbers::pi);
    if (t > std::numbers::pi) t = 2 * std::numbers::pi - t;
    return t;
}

// A large turn between angles i − 1 and i marks key i − 1. Angles {0, 0, 0, 2.5, 2.5} give one
// corner at key 2; a turn at i = 2 would mark key 1 and be skipped as too near the start.
std::vector<int64_t> corners(const WDStrokeNumbers& angles) {
    std::vector<int64_t> found;
    for (size_t i = 1; i < angles.size(); ++i) {
        const int64_t at = int64_t(i) - 1;
        if (turn(angles[i - 1], angles[i]) < kCornerTurn) continue;
        if (at < (found.empty() ? 2 : found.back() + 2)) continue;
        found.push_back(at);
    }
    return found;
}

// Matches by exact point equality and returns the first match; a bad index or a null entry gives
// nullopt.
std::optional<int64_t> smoothIndexOfKey(const WDPath& path, int64_t key) {
    const auto& keys = path.kpoints();
    const auto& smooth = path.smoothPoints();
    if (!keys || !smooth || key < 0 || key >= int64_t(keys->size()) || !(*keys)[key])
        return std::nullopt;
    const gfx::Point& p = *(*keys)[key];
    for (size_t i = 0; i < smooth->size(); ++i)
        if ((*smooth)[i] && *(*smooth)[i] == p) return int64_t(i);
    return std::nullopt;
}

gfx::Rect cut(PXOilSegment& segment, bool fullChunk,
              const std::function<gfx::Rect(const Stretch&)>& draw,
              const std::function<void()>& updateStroke) {
    gfx::Rect dirty;
    auto add = [&](const gfx::Rect& r) { dirty = dirty.unionIgnoringZero(r.integral()); };
    if (!segment.path()) return dirty;

    // Corners, all found on the keys as collected.
    int64_t previous = -1, previousMiddle = 0;
    for (int64_t k :
         corners(segment.path()->kangles() ? *segment.path()->kangles() : WDStrokeNumbers{})) {
        const auto a = smoothIndexOfKey(*segment.path(), k);
        const auto b = smoothIndexOfKey(*segment.path(), k + 1);
        if (!a || !b) {
            // A key without its smooth stamp cannot place the cut.
            sys::logf("oil corner %lld skipped: no smooth point", static_cast<long long>(k));
            continue;
        }
        // Halfway between the smooth points of key k and key k + 1, so the cut falls between the
        // two keys.
        const int64_t middle = (*a + *b) / 2;
        add(draw({previous < 0 ? k + 2 : k - previous + 1, previousMiddle, middle, true,
                  segment.inCorner(), true, true, true}));
        // draw has already read the old flag, so only stretches after the first corner start in a
        // corner.
        segment.setInCorner(true);
        updateStroke();
        previous = k;
        previousMiddle = middle;
    }
    if (previous >= 0) {
        segment.removeToKIndex(previous + 1);
        updateStroke();
    }

    // Long runs without corners in chunks.
    while (keyCount(segment) > kMostKeysBeforeChunking) {
        const auto at = smoothIndexOfKey(*segment.path(), kChunkKeys);
        if (!at) break;
        // Chunks are drawn without an out-corner; fullChunk adds one smooth point at the chunk's
        // end.
        add(draw({kChunkKeys, 0, *at + (fullChunk ? 1 : 0), true, segment.inCorner(), false, true,
                  true}));
        const int64_t before = keyCount(segment);
        segment.removeToKIndex(kChunkKeys);
        segment.setInCorner(false);
        updateStroke();
        // Stops if trimming did not shrink the segment, so the loop cannot spin.
        if (keyCount(segment) >= before) break;
    }

    // The open tail.
    const int64_t keys = keyCount(segment);
    const auto& smooth = segment.path() ? segment.path()->smoothPoints() : nullptr;
    if (keys == 0 || !smooth || smooth->empty()) return dirty;
    // The tail is drawn last with an out-corner taper, active only when the segment is its
    // stroke's end, and without update.
    add(draw({keys, 0, int64_t(smooth->size()) - 1, true, segment.inCorner(), true, segment.isEnd(),
              false}));
    return dirty;
}

// q is the distance to the nearest tapered end, measured in sizes; q = 0.5 gives √0.75 ≈ 0.87 × z,
// and q ≥ 1 keeps z. Sizes ≤ 0 pass through unchanged. t is clamped to the last point, and an f
// outside the range gives no sizes.
WDStrokeNumbers taperedSizes(const WDPath& path, int64_t f, int64_t t, bool incorner,
                             bool outcorner) {
    WDStrokeNumbers sizes;
    const auto& points = path.smoothPoints();
    const auto& zs = path.smoothSizes();
    if (!points || !zs) return sizes;
    const int64_t count = int64_t(std::min(points->size(), zs->size()));
    if (count == 0 || f < 0 || f >= count) return sizes;
    t = std::min(t, count - 1);
    const gfx::Point first = *(*points)[f], last = *(*points)[t];
    for (int64_t s = f; s <= t; ++s) {
        const double z = (*zs)[s];
        if (z <= 0) {
            sizes.push_back(float(z));
            continue;
        }
        const gfx::Point& p = *(*points)[s];
        const double d1 = incorner ? distance(p, first) / z : 1;
        const double d2 = outcorner ? distance(p, last) / z : 1;
        const double q = std::min(d1, d2);
        sizes.push_back(float(q < 1 ? z * std::sqrt(q * (2 - q)) : z));
    }
    return sizes;
}

// When blending, the in-range spans at most 4 records and stops 2 before the end. Otherwise it
// spans keycount records and stops before the six lift-off records. An empty range is repaired to
// one record past its start, wrapped by the count: inStart 10, keycount 5, inCount 14 gives
// min(15, 8) = 8, which is repaired to 11.
Ranges ranges(int64_t inStart, int64_t keycount, int64_t inCount, int64_t outStart,
              int64_t outCount, bool blending) {
    Ranges r;
    r.inFrom = inStart;
    r.inTo =
        blending ? std::min(inStart + 4, inCount - 2) : std::min(inStart + keycount, inCount - 6);
    if (r.inTo <= r.inFrom) {
        sys::log("trans error 1!");
        r.inRepaired = true;
        r.inTo = inCount > 0 ? (r.inFrom + 1) % inCount : r.inFrom;
    }
    if (blending) {
        r.outFrom = outStart;
        r.outTo = std::min(outStart + keycount, outCount - 6);
    } else {
        r.outFrom = r.inFrom;
        r.outTo = r.inTo;
    }
    if (r.outTo <= r.outFrom) {
        sys::log("trans error 2!");
        r.outRepaired = true;
        r.outTo = outCount > 0 ? (r.outFrom + 1) % outCount : r.outFrom;
    }
    return r;
}

// The last four kept records, ending just before the cropped end: 50 records with a crop of 2 give
// 44..47. Fewer than 7 kept records start the range at record 3.
std::pair<int64_t, int64_t> endRange(int64_t outCount, int64_t endCrop) {
    const int64_t kept = outCount - endCrop;
    return {kept < 7 ? 3 : kept - 4, kept - 1};
}

// When blending, weights fall linearly from 1 at sample 0 to 0 at 2n/3, the second-to-last is 0
// and the last is 0.5. n = 6 gives 1, 0.75, 0.5, 0.25, 0, 0.5.
WDStrokeNumbers inWeights(int64_t n, bool blending) {
    WDStrokeNumbers weights;
    const double reach = 2.0 * double(n) / 3.0;
    const int64_t lastBlended = int64_t(std::floor(reach));
    for (int64_t i = 0; i < n; ++i) {
        if (!blending)
            weights.push_back(1);
        else if (i == n - 1)
            weights.push_back(0.5f);
        else if (i == n - 2)
            weights.push_back(0);
        else
            weights.push_back(i <= lastBlended ? float(1 - double(i) / reach) : 0);
    }
    return weights;
}

gfx::Point strokePoint(const float* records, int64_t first, int64_t last, int side, int64_t r,
                       int64_t s, double p) {
    auto inside = [&](int64_t index) {
        if (index >= first && index <= last) return index;
        sys::logf("exemplar record %lld outside %lld..%lld", static_cast<long long>(index),
                  static_cast<long long>(first), static_cast<long long>(last));
        return std::clamp(index, first, last);
    };
    r = inside(r);
    s = inside(s);
    // Offsets 0, 2 and 4 choose the left, spine or right pair within a record of seven floats.
    const int offset = std::clamp(side, 0, 2) * 2;
    auto at = [&](int64_t index, int o) {
        const float* record = records + index * 7 + o;
        return gfx::Point{record[0], record[1]};
    };
    const gfx::Point left = at(r, 0);
    if (r >= s) return left;
    double length = 0;
    // First pass measures the chosen side's polyline from r to s; the second walks it to the point
    // at p × that length, skipping zero-length pieces.
    for (int64_t j = r; j < s; ++j)
        length += distance(at(j, offset), at(j + 1, offset));
    const double target = length * p;
    double before = 0;
    for (int64_t j = r; j < s; ++j) {
        const gfx::Point a = at(j, offset), b = at(j + 1, offset);
        const double piece = distance(a, b);
        if (piece <= 0) continue;
        if (before + piece >= target) {
            const double f = (target - before) / piece;
            return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
        }
        before += piece;
    }
    return left;
}

RGBA labColor(const RGBA& paint) {
    float l = 0, a = 0, b = 0;
    rgbToLab(l, a, b, paint[0], paint[1], paint[2]);
    return {std::clamp(l, 0.0f, 100.0f), a, b, paint[3]};
}

// A sample with any positive channel counts as paint. The first such sample is taken whole; later
// ones mix 5% into the oil. Without paint the oil's alpha fades by 3% a call (1 → 0.97 → 0.9409),
// and with no oil yet the result is transparent black.
std::optional<RGBA> pickUp(const std::optional<RGBA>& oil, const RGBA& sample) {
    const float largest = *std::max_element(sample.begin(), sample.end());
    if (largest > 0) {
        if (!oil) return sample;
        const float w = 0.05f, keep = 1.0f - w;
        RGBA mixed;
        for (size_t c = 0; c < 4; ++c)
            mixed[c] = keep * (*oil)[c] + w * sample[c];
        return mixed;
    }
    if (!oil) return RGBA{0, 0, 0, 0};
    RGBA faded = *oil;
    faded[3] *= 0.97f;
    return faded;
}

RGBA mixedBrushColor(const RGBA& paint, const std::optional<RGBA>& oil, float brushAlpha) {
    if (!oil || (*oil)[3] <= 0) return paint;
    return dipColor(paint, oil, brushAlpha);
}

// Each end ramps toward min(1.5 × its size, 1.3 × weight). At the start, key 0 gets the full
// target and key 7 an eighth of the change. With only the start handled, the last eight keys are
// held back (g − 8 returned). The end ramp leaves key g − b unchanged and moves the last key (b −
// 1)/b of the way. A start with 7 or fewer keys and no end draws nothing yet.
int64_t penTaper(WDStrokeNumbers& z, double weight, bool& isStart, bool& isEnd) {
    const int64_t g = int64_t(z.size());
    const double limit = weight * 1.3;
    if (g == 0) return 0;
    auto raiseEnd = [&](int64_t b) {
        const double target = std::min(double(z[g - 1]) * 1.5, limit);
        for (int64_t i = g - b; i < g; ++i)
            z[i] = float(z[i] + (target - z[i]) * (double(i - (g - b)) / double(b)));
        isEnd = false;
    };
    if (g > 7 && isStart) {
        const double target = std::min(double(z[0]) * 1.5, limit);
        for (int64_t i = 0; i < 8; ++i)
            z[i] = float(z[i] + (target - z[i]) * (1 - double(i) / 8));
        isStart = false;
        if (!isEnd) return g - 8;
        raiseEnd(8);
        return g;
    }
    if (isEnd) {
        raiseEnd(std::min<int64_t>(g, 8));
        return g;
    }
    return isStart ? 0 : g;
}

uint32_t smudgeSize(uint32_t stored) {
    // For example, 21 becomes 22 and 7 becomes 20.
    if (stored == 0) return 200;
    if (stored < 20) return 20;
    return stored % 2 == 1 ? stored + 1 : stored;
}

gfx::Rect smudgeSquare(const gfx::Point& point, double size, double spacing) {
    // For size 40 and spacing 0.5 the side is 60, centred on the point.
    const double side = (spacing + 1) * size;
    return {{point.x - side / 2, point.y - side / 2}, {side, side}};
}

// A new stroke resets the amount to 1; after that each piece leaves about 0.1, and the next piece
// reaches 0.
float smudgeAmount(float amount, bool starting) {
    if (starting) return 1;
    amount += -0.9f;
    if (amount <= 0.1f) amount -= 0.004f;
    return amount < 0 ? 0 : amount;
}

std::array<gfx::Point, 4> turnedSquare(const gfx::Point& point, double size, double angle) {
    const double h = size * 0.5, c = std::cos(angle), s = std::sin(angle);
    std::array<gfx::Point, 4> corners;
    const std::array<std::pair<double, double>, 4> offsets = {std::pair{-h, -h}, std::pair{h, -h},
                                                              std::pair{-h, h}, std::pair{h, h}};
    for (size_t i = 0; i < 4; ++i) {
        const auto [dx, dy] = offsets[i];
        // Rotates each corner offset by the angle about the point, keeping the corner order of the
        // quad strips.
        corners[i] = {point.x + dx * c - dy * s, point.y + dx * s + dy * c};
    }
    return corners;
}

} // namespace OilMedia
