// The stamp lays of WDPath: one walker for every kind of run, the checks
// that refuse pieces, and the tap stamps.

#include "engine/WDPathLaying.h"

#include "base/UnseededRandom.h"
#include "brush/WDBrush.h"
#include "brush/WDRandom.h"
#include "brush/WDStampGenerator.h"
#include "geometry/WDBezierNode.h"
#include "platform/sys/Log.h"

#include <cmath>
#include <map>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

float valueOf(const std::shared_ptr<WDProperty>& property) {
    return property ? property->value() : 0.0f;
}

// What a lay reads of the brush, once per run.
struct BrushValues {
    float weight, intensity, angle, spacing, rotationalScatter, positionalScatter, sizeScatter,
        angleDynamics, weightDynamics, intensityDynamics, limitPaintWeight;
    float pressMin = 0, pressMax = 1;
    float startAngle = 0;
    bool isuAngle = false;

    explicit BrushValues(const WDBrush& brush)
        : weight(valueOf(brush.weight())), intensity(valueOf(brush.intensity())),
          angle(valueOf(brush.angle())), spacing(valueOf(brush.spacing())),
          rotationalScatter(valueOf(brush.rotationalScatter())),
          positionalScatter(valueOf(brush.positionalScatter())),
          sizeScatter(valueOf(brush.sizeScatter())), angleDynamics(valueOf(brush.angleDynamics())),
          weightDynamics(valueOf(brush.weightDynamics())),
          intensityDynamics(valueOf(brush.intensityDynamics())),
          limitPaintWeight(valueOf(brush.limitPaintWeight())), startAngle(brush.startAngle()),
          isuAngle(brush.isuAngle()) {
        // The press range narrows only when the brush has a generator that has a press limit;
        // otherwise the defaults of 0 and 1 stay, and pressLimited returns p unchanged.
        if (const auto& generator = brush.generator(); generator && generator->pressLimit()) {
            pressMin = generator->pressLimit()->minimumValue();
            pressMax = generator->pressLimit()->maximumValue();
        }
    }

    // The size before scatter at pressure p; the wet pass reverses the
    // factor. A negative zero counts as negative.
    [[nodiscard]] float size(float W, float p, bool reversed) const {
        const bool negative = std::signbit(weightDynamics);
        float fw = negative ? p : 1 - p;
        if (reversed) fw = negative ? 1 - p : p;
        // Example: W 20, weightDynamics 0.5, p 0.25, not reversed: fw is 0.75, so w = max(20 −
        // 7.5, 1) = 12.5. With limitPaintWeight 0.8 the floor is 16, so 16 is returned. The result
        // is never below 1 or below W times limitPaintWeight.
        float w = std::max(W - W * std::fabs(weightDynamics) * fw, 1.0f);
        if (w < W * limitPaintWeight) w = W * limitPaintWeight;
        return w;
    }
    [[nodiscard]] float alphaAt(float q) const {
        const float fa = std::signbit(intensityDynamics) ? q : 1 - q;
        // Example: intensity 0.8 and intensityDynamics 0.5 give 0.8 at q 1 and 0.4 at q 0; the
        // 0.01 floor keeps a stamp from vanishing.
        return std::max(intensity - intensity * std::fabs(intensityDynamics) * fa, 0.01f);
    }
    // Maps p from 0..1 into pressMin..pressMax, e.g. a range of 0.2 to 0.6 turns p 0.5 into 0.4.
    [[nodiscard]] float pressLimited(float p) const { return p * (pressMax - pressMin) + pressMin; }
    // The brush angle is in degrees; stamps take radians.
    [[nodiscard]] float baseAngleRadians() const { return float(angle * kPi / 180); }
};

// A step that is not a number counts as one pixel.
float atLeastOne(float step) { return step >= 1 ? step : 1.0f; }

// Afterwards the list exists and is empty. A list that already exists is cleared in place, so
// every other holder of it sees it emptied too.
template <typename List> void makeEmpty(std::shared_ptr<List>& list) {
    if (!list) list = std::make_shared<List>();
    list->clear();
}

} // namespace

void WDPathLaying::resetStamps(WDPath& path) {
    // The points go first: clearing them drops the list's pointers into the centre block, so the
    // use-count check below can find the block unheld.
    makeEmpty(path.points_);
    // A block nothing else holds any more is handed out again from its start.
    if (path.centreBlock_ && path.centreBlock_.use_count() == 1) path.centreBlockUsed_ = 0;
    makeEmpty(path.sizes_);
    makeEmpty(path.angles_);
    makeEmpty(path.alphas_);
}

// Works through the getters and setters, so each smooth list is made if absent, cleared, and
// stored back.
void WDPathLaying::resetSmooth(WDPath& path) {
    auto points = path.smoothPoints();
    auto sizes = path.smoothSizes();
    auto angles = path.smoothAngles();
    auto alphas = path.smoothAlphas();
    auto pressures = path.smoothPressures();
    makeEmpty(points);
    makeEmpty(sizes);
    makeEmpty(angles);
    makeEmpty(alphas);
    makeEmpty(pressures);
    path.setSmoothPoints(points);
    path.setSmoothSizes(sizes);
    path.setSmoothAngles(angles);
    path.setSmoothAlphas(alphas);
    path.setSmoothPressures(pressures);
}

std::shared_ptr<gfx::Point> WDPathLaying::newCentre(WDPath& path, gfx::Point value) {
    constexpr std::size_t kBlock = 512;
    // A fresh block of 512 is made only when there is none or the current one is full; an older
    // block lives on while any centre taken from it is still held.
    if (!path.centreBlock_ || path.centreBlockUsed_ == kBlock) {
        path.centreBlock_ = std::shared_ptr<gfx::Point[]>(new gfx::Point[kBlock]);
        path.centreBlockUsed_ = 0;
    }
    gfx::Point* slot = &path.centreBlock_[path.centreBlockUsed_++];
    *slot = value;
    // Shares the block's ownership: no allocation of its own.
    return std::shared_ptr<gfx::Point>(path.centreBlock_, slot);
}

void WDPathLaying::appendStamp(WDPath& path, gfx::Point centre, float size, float angle,
                               float alpha) {
    // resetStamps makes all four lists, which appendStamp and layRun then keep in step: entry i of
    // each describes stamp i.
    if (!path.points_) resetStamps(path);
    path.points_->push_back(newCentre(path, centre));
    path.sizes_->push_back(size);
    path.angles_->push_back(angle);
    path.alphas_->push_back(alpha);
}

float WDPathLaying::fullWeight(const WDPath& path) {
    const auto brush = path.brush();
    const float weight = brush ? valueOf(brush->weight()) : 0.0f;
    // Example: scale 2 and weight 10 give 20; with limitBrushSize set they give 100 whatever the
    // weight. With no brush the weight reads as 0.
    return path.limitBrushSize() ? path.scale() * 50.0f : path.scale() * weight;
}

void WDPathLaying::layRun(WDPath& path, const WD3DPoint& a, const WD3DPoint& b,
                          WDRandom& randomizer, Kind kind, const Taper* taper,
                          ChunkedDraw* chunks) {
    const auto brush = path.brush();
    if (!brush) return;
    if (!path.points_) resetStamps(path);
    // The Unit lay also writes the five smooth lists, so they must exist before the walk starts.
    if (kind == Kind::Unit && !path.smoothPoints_) resetSmooth(path);
    const BrushValues v(*brush);

    const float dx = b.x() - a.x();
    const float dy = b.y() - a.y();
    float d = std::sqrt(dx * dx + dy * dy);
    // A NaN length is treated as zero, so the loop runs only when the carried remainder is at most
    // zero.
    if (std::isnan(d)) d = 0;
    const double theta = std::atan2(double(dy), double(dx));
    const float W = fullWeight(path);
    // On a zero-length run both components are 1, so the arithmetic below stays defined.
    const float ux = d > 0 ? dx / d : 1.0f;
    const float uy = d > 0 ? dy / d : 1.0f;
    // The direction term of the standard lay, with the brush's start angle.
    const float s = std::sin(float(kPi - double(float(theta))));

    // The Wet kind keeps its own remainder, so a wet pass leaves the dry spacing untouched. The
    // remainder is how far into this run the first stamp falls. Example: step 5, run length 12:
    // stamps at 0, 5 and 10, r ends at 15, and 3 carries over.
    float& remainder = kind == Kind::Wet ? path.wetRemainder_ : path.remainder_;
    float r = remainder;
    double cx = a.x() + double(ux) * double(r);
    double cy = a.y() + double(uy) * double(r);
    float p = a.z();
    const float dp = b.z() - a.z();
    const bool standardUAngle = kind == Kind::Standard && v.isuAngle;

    while (r <= d) {
        // Unit counts its per-pixel smooth list; its key list grows only at spacing and would
        // understate the work.
        const std::size_t laid = kind == Kind::Unit && path.smoothPoints_
                                     ? path.smoothPoints_->size()
                                     : path.points_->size();
        if (laid >= kMaxStampsPerPiece) {
            sys::log("Stroke piece refused: over 1000000 stamps");
            break;
        }
        // N is 1 when the run's direction term matches the sine of the brush's start angle and
        // falls as they differ; only the isuAngle size and step use it.
        const float N = 1 - std::fabs(std::sin(v.startAngle) - s);
        float S0;
        float alpha;
        if (kind == Kind::Taper && taper) {
            float I = float(std::hypot(float(cx - taper->end.x()), float(cy - taper->end.y())));
            if (std::isnan(I)) I = 0;
            const float L = taper->length;
            if (I <= L) {
                // A weight0_ of 0 marks that no taper stamp has been sized yet; the first stamp
                // inside the taper fixes the size and alpha that later stamps scale down from.
                if (path.weight0_ == 0) {
                    path.weight0_ = v.size(W, p, false);
                    path.alpha0_ = v.alphaAt(v.pressLimited(p));
                }
                // A taper of length 0 ends on a stamp of size and alpha 0.
                const float f = L > 0 ? I / L : 0.0f;
                // Example: L 40, I 10, weight0_ 16: f is 0.25, so S0 is 8, and alpha is a quarter
                // of alpha0_.
                S0 = std::sqrt(f) * path.weight0_;
                alpha = L > 0 ? I * path.alpha0_ / L : 0.0f;
                // Alpha0_ decays by 1% at each taper stamp, so alpha falls faster than distance
                // alone would make it.
                path.alpha0_ *= 0.99f;
            } else {
                S0 = v.size(W, p, false);
                alpha = v.alphaAt(p);
            }
        } else if (standardUAngle) {
            const float fw = std::signbit(v.weightDynamics) ? p : 1 - p;
            const float k = std::fabs(v.weightDynamics) * W * fw;
            // Example: W 20, weightDynamics 0.5, p 0.5: k is 5, so S0 is 10 at N 1 and 15 at N 0.
            S0 = std::max(W - k - k * N, 1.0f);
            alpha = v.alphaAt(v.pressLimited(p));
        } else {
            S0 = v.size(W, p, kind == Kind::Wet);
            alpha = v.alphaAt(v.pressLimited(p));
        }

        // Three draws per stamp in a fixed order: a randomizer made from the same seed repeats the
        // same scatter, and any change to the number or order of draws shifts every later stamp.
        const float r1 = randomizer.nextFloat();
        const float r2 = randomizer.nextFloatMin(-1, 1);
        const float r3 = randomizer.nextFloatMin(-1, 1);
        const float o = (W / 2) * r2 * v.positionalScatter;
        // (uy, −ux) is the run direction turned a right angle, so positional scatter moves a
        // centre across the run by up to half of W times the scatter.
        const gfx::Point centre{cx + double(uy) * double(o), cy - double(ux) * double(o)};
        const float S = S0 * (1 + r3 * v.sizeScatter);
        const float angle = float(theta) * v.angleDynamics +
                            float(2 * kPi) * r1 * v.rotationalScatter + v.baseAngleRadians();

        if (kind == Kind::Unit) {
            // The smooth list and the key list share one centre pointer, so a key stamp and its
            // smooth twin sit at the same point.
            auto point = newCentre(path, centre);
            path.smoothPoints_->push_back(point);
            path.smoothSizes_->push_back(S);
            path.smoothAngles_->push_back(angle);
            path.smoothAlphas_->push_back(alpha);
            path.smoothPressures_->push_back(p);
            if (path.kstep_ == 0) {
                path.points_->push_back(point);
                path.sizes_->push_back(S);
                path.angles_->push_back(angle);
                path.alphas_->push_back(alpha);
                // Example: S 10 and spacing 0.3 give sstep_ 3, so kstep_ counts 0, 1, 2 and wraps:
                // every third pixel's stamp becomes a key.
                path.sstep_ = atLeastOne(S * v.spacing);
            }
            path.kstep_ += 1;
            if (path.kstep_ >= path.sstep_) path.kstep_ = 0;
            r += 1;
            cx += ux;
            cy += uy;
            p += dp / d;
            continue;
        }

        appendStamp(path, centre, S, angle, alpha);
        if (chunks) chunks->drawDue(path);
        // Under isuAngle the step shrinks as N nears 1, e.g. spacing 0.2 and S 20 give a step of 4
        // at N 0 and 1.4 at N 1; atLeastOne keeps every step at least one pixel.
        const float step = standardUAngle ? atLeastOne((1 - 0.65f * N) * v.spacing * S)
                                          : atLeastOne(S * v.spacing);
        cx += double(ux) * double(step);
        cy += double(uy) * double(step);
        r += step;
        // The same as adding dp times step over d: pressure moves in proportion to the distance
        // covered.
        p += dp / (d / step);
    }
    // After a normal exit r is past d, so the next run starts that far in. After the stamp-limit
    // break it can be zero or negative.
    remainder = r - d;
}

std::optional<std::vector<std::shared_ptr<WD3DPoint>>>
WDPathLaying::layablePoints(WDPath& path, float remainder) {
    // Checked before flattening: a curve through a point at infinity would
    // be subdivided to the flattener's depth limit.
    const auto finite = [](const std::shared_ptr<WD3DPoint>& p) {
        return p && std::isfinite(p->x()) && std::isfinite(p->y()) && std::isfinite(p->z());
    };
    for (const auto& node : *path.nodes()) {
        if (!node || !finite(node->anchorPoint()) || !finite(node->inPoint()) ||
            !finite(node->outPoint())) {
            sys::log("Stroke piece refused: a coordinate is not finite");
            return std::nullopt;
        }
    }
    auto points = path.flattenedPoints();
    // The remainder is checked only after flattening; a non-finite one refuses the piece just the
    // same.
    if (!std::isfinite(remainder)) {
        sys::log("Stroke piece refused: the spacing remainder is not finite");
        return std::nullopt;
    }
    // An upper bound on stamps: every step is at least one pixel, so a segment of length L lays at
    // most about L + 1. Example: two points 100 apart with remainder 0 give 1 + 101 = 102. A
    // negative remainder adds its size.
    double stamps = std::max(0.0, -double(remainder)) + 1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& point = points[i];
        if (!point || !std::isfinite(point->x()) || !std::isfinite(point->y()) ||
            !std::isfinite(point->z())) {
            sys::log("Stroke piece refused: a coordinate is not finite");
            return std::nullopt;
        }
        if (i > 0) stamps += points[i - 1]->CGPoint().distanceTo(point->CGPoint()) + 1;
    }
    if (stamps > double(kMaxStampsPerPiece)) {
        sys::log("Stroke piece refused: over 1000000 stamps");
        return std::nullopt;
    }
    return points;
}

void WDPathLaying::layTapStamps(WDPath& path, WDRandom& randomizer) {
    const auto brush = path.brush();
    const auto node = path.lastNode();
    if (!brush || !node || !node->anchorPoint()) return;
    const BrushValues v(*brush);
    const gfx::Point P = node->anchorPoint()->CGPoint();
    const float W = fullWeight(path);
    // A tap stamp has no pressure: it takes the brush's intensity, with the same 0.01 floor as
    // alphaAt.
    const float alpha = v.intensity > 0.01f ? v.intensity : 0.01f;
    const int32_t type = brush->brushType();
    if (type == 70 || type == 11) {
        // Phi takes one of six values, k/6 for k from 0 to 5, used directly as radians. It comes
        // from unseededRandom, so it is not repeated by the randomizer's seed.
        const double phi = double(unseededRandom() % 6) / 6;
        const float t = 0.6f * W;
        for (int i = 0; i < 10; ++i) {
            const float r = randomizer.nextFloat();
            const uint32_t k1 = unseededRandom();
            const uint32_t k2 = unseededRandom();
            // Each factor runs from −0.5 to 0.499, so every centre lies within half of t of the
            // anchor along each axis.
            const gfx::Point centre{P.x + t * std::cos(phi) * (double(k1 % 1000) / 1000 - 0.5),
                                    P.y + t * std::sin(phi) * (double(k2 % 1000) / 1000 - 0.5)};
            appendStamp(path, centre, t, float(2 * kPi) * r + v.baseAngleRadians(), alpha);
        }
        return;
    }
    const float r = randomizer.nextFloat();
    // Every other brush lays one stamp of full weight at the anchor, turned only by its rotational
    // scatter.
    appendStamp(path, P, W, float(2 * kPi) * r * v.rotationalScatter + v.baseAngleRadians(), alpha);
}

// --- The brush's polyline with its pressures -------------------------------------

namespace {

struct KeptPolyline {
    // The map is keyed by raw address, which a later brush can reuse; the weak owner tells a live
    // entry from a stale one.
    std::weak_ptr<const sys::Object> owner;
    std::vector<float> pressures;
};

std::map<const WDBrush*, KeptPolyline>& keptPolylines() {
    // A function-local static: made on first use and shared by every brush.
    static std::map<const WDBrush*, KeptPolyline> kept;
    return kept;
}

} // namespace

void storeBrushFlattenedPoints(WDBrush& brush,
                               const std::vector<std::shared_ptr<WD3DPoint>>& points) {
    std::vector<gfx::Point> plain;
    std::vector<float> pressures;
    for (const auto& point : points) {
        plain.push_back(point->CGPoint());
        pressures.push_back(point->z());
    }
    brush.setFlattenedPoints(std::move(plain));
    auto& kept = keptPolylines();
    // Expired entries are pruned on each store, so the map does not keep pressures for brushes
    // that are gone.
    std::erase_if(kept, [](const auto& entry) { return entry.second.owner.expired(); });
    kept[&brush] = {brush.weak_from_this(), std::move(pressures)};
}

std::vector<WD3DPoint> brushFlattenedPoints(const WDBrush& brush) {
    const auto& plain = brush.flattenedPoints();
    const auto& kept = keptPolylines();
    const auto found = kept.find(&brush);
    const std::vector<float>* pressures = nullptr;
    // Pressures are used only for a live entry whose count matches the polyline; otherwise every
    // point reads pressure 0.
    if (found != kept.end() && !found->second.owner.expired() &&
        found->second.pressures.size() == plain.size())
        pressures = &found->second.pressures;
    std::vector<WD3DPoint> points;
    points.reserve(plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        points.emplace_back(float(plain[i].x), float(plain[i].y), pressures ? (*pressures)[i] : 0);
    return points;
}

void clearBrushFlattenedPoints(WDBrush& brush) {
    brush.setFlattenedPoints({});
    // Both the brush's polyline and its kept pressures go, so a later read returns no points.
    keptPolylines().erase(&brush);
}
