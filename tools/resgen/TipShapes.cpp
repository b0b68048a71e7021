/*
 * Each public function builds one family of stamp tips as a square Field whose higher values carry
 * more ink. local() places a pixel centre in half-sides around the middle, and most tips turn a
 * distance from there into a soft mask with smoothstep, then multiply in texture. Texture comes
 * from fbm, gradientNoise and speckle fields, or from shapes that a seeded Rng draws through a gfx
 * context, each source seeded from the caller's seed, mostly plus a fixed offset. blotMask
 * outlines the wet blot, splatter and dab, rimOf lifts the edges of those and of the marker, and
 * every tip but hardTip ends with normalize.
 */
#include "tools/resgen/TipShapes.h"

#include "tools/resgen/Drawing.h"
#include "tools/resgen/Noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace resgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Coordinates of pixel (x, y) relative to the centre, in half-sides, turned
// by -angle and with x divided by the aspect ratio.
struct Local {
    float u;
    float v;
};

Local local(int size, int x, int y, float angle = 0, float aspect = 1) {
    const float half = static_cast<float>(size) / 2;
    // Adding 0.5 samples the pixel centre: with size 4 (half 2), x = 0 maps to -0.75 and x = 3 to
    // 0.75.
    const float px = (static_cast<float>(x) + 0.5f - half) / half;
    const float py = (static_cast<float>(y) + 0.5f - half) / half;
    const float c = std::cos(angle), s = std::sin(angle);
    // Dividing u by aspect stretches shapes along u: with aspect 2, a disc of radius 0.5 reaches 1
    // along u.
    return {(c * px + s * py) / aspect, -s * px + c * py};
}

float lengthOf(Local p) { return std::hypot(p.u, p.v); }

// Radius factor of an irregular outline in direction theta: smooth noise
// round a circle, so it closes on itself.
float outline(float theta, float lobes, float wobble, uint32_t seed) {
    // The noise is read on a circle of radius lobes around a fixed point, so theta and theta + 2π
    // read the same value; more lobes give more bumps.
    const float n =
        gradientNoise(std::cos(theta) * lobes + 17.3f, std::sin(theta) * lobes + 5.1f, seed) +
        0.2f * gradientNoise(std::cos(theta) * lobes * 2 + 3.3f, std::sin(theta) * lobes * 2 + 9.7f,
                             seed + 7);
    return 1 + 0.6f * wobble * n;
}

// An irregular soft-edged blot mask.
Field blotMask(int size, uint32_t seed, float radius, float wobble, float lobes, float softness,
               float aspect) {
    // The outline wanders with a slow angular wave and a 2D noise, the way
    // a pool of water finds its way over paper.
    const Field edgeNoise =
        fbm(size, size, {.cells = 2.5f + lobes * 0.5f, .octaves = 5}, seed + 31);
    Field mask(size, size);
    // softness is a share of the size while local() works in half-sides, hence the doubling; the
    // 1.5 / size floor is three quarters of a pixel.
    const float soft = std::max(softness * 2, 1.5f / static_cast<float>(size));
    mask.generate([&](int x, int y) {
        const Local p = local(size, x, y, 0, aspect);
        const float d = lengthOf(p);
        const float theta = std::atan2(p.v, p.u);
        // The angular outline scales the radius, then the 2D noise shifts it by 1.2 × wobble times
        // edgeNoise's distance from 0.5.
        const float r = radius * outline(theta, lobes, wobble, seed) +
                        1.2f * wobble * (edgeNoise.at(x, y) - 0.5f);
        return 1 - smoothstep(r - soft, r, d);
    });
    return mask;
}

// 1 where a mask has an edge nearby, falling to 0 inside it.
Field rimOf(const Field& mask, float width) {
    // width is a share of the mask's width: 0.035 on a 512 mask blurs by 17.92, never below 1.
    const Field inner = blurred(mask, std::max(1.0f, width * static_cast<float>(mask.width())));
    Field rim(mask.width(), mask.height());
    // Deep inside the shape the blurred mask stays near 1 and the rim is 0; the rim reaches 1 once
    // the blur drops to 0.45. Outside the shape it is 1 too, so every caller multiplies it by a
    // mask.
    rim.generate([&](int x, int y) { return smoothstep(0.97f, 0.45f, inner.at(x, y)); });
    return rim;
}

} // namespace

Field pencilTip(int size, uint32_t seed, const PencilSettings& s) {
    const Field grain = fbm(size, size, {.cells = s.grainCells, .octaves = 2, .gain = 0.6f}, seed);
    const Field body = fbm(size, size, {.cells = 3, .octaves = 2}, seed + 1);
    const Field dust = speckle(size, size, 0.08f, seed + 2);
    Field tip(size, size);
    const float threshold = 1 - s.density;
    tip.generate([&](int x, int y) {
        const float d = lengthOf(local(size, x, y, s.angle, s.aspect));
        const float shape = 1 - smoothstep(s.radius * s.hardness, s.radius, d);
        if (shape <= 0) return 0.0f;
        // The tooth takes graphite where the grain rises above the
        // threshold; pressing harder in the middle fills more of it.
        const float t = threshold - 0.1f * shape + 0.2f * (body.at(x, y) - 0.5f);
        const float lead = smoothstep(t - 0.08f, t + 0.08f, grain.at(x, y));
        return shape * std::min(1.0f, 0.9f * lead + 0.35f * dust.at(x, y));
    });
    tip.normalize();
    return tip;
}

Field wetBlot(int size, uint32_t seed, const BlotSettings& s) {
    const Field mask = blotMask(size, seed, s.radius, s.wobble, s.lobes, s.softness, s.aspect);
    const Field rim = rimOf(mask, s.rimWidth);
    const Field mottle = fbm(size, size, {.cells = 5, .octaves = 4}, seed + 3);
    const Field pigment = fbm(size, size, {.cells = 60, .octaves = 2}, seed + 4);
    Field tip(size, size);
    tip.generate([&](int x, int y) {
        const float m = mask.at(x, y);
        if (m <= 0) return 0.0f;
        // Mottle at 0.5 leaves interior unchanged, and pigment scales it by 0.85 to 1.15; with the
        // defaults 0.5 and 0.35, the body ranges about 0.28 to 0.78.
        const float inside = s.interior * (1 - s.mottling + 2 * s.mottling * mottle.at(x, y)) *
                             (0.85f + 0.3f * pigment.at(x, y));
        return m * std::min(1.0f, inside + s.rim * rim.at(x, y));
    });
    tip.clamp01();
    tip.normalize();
    return tip;
}

Field splatter(int size, uint32_t seed, const SplatterSettings& s) {
    Rng rng(seed);
    const Field body = blotMask(size, seed, s.radius, s.wobble, 2.5f, 0.004f, 1);
    const float half = static_cast<float>(size) / 2;
    Field drops = drawn(size, size, [&](gfx::Context& c) {
        for (int i = 0; i < s.drops; ++i) {
            // Each drop draws from rng in this order, so adding or reordering a draw changes every
            // later drop for the same seed.
            const double angle = rng.range(0, 2 * std::numbers::pi);
            const double reach = s.radius + (s.reach - s.radius) * std::pow(rng.uniform(), 0.8);
            // Droplets shrink and stretch the farther they flew.
            const double far = (reach - s.radius) / std::max(0.01f, s.reach - s.radius);
            // The factor falls from 1.1 to 0.3 as far goes from 0 to 1: on 512 with dropSize 0.05,
            // the largest radius is 14.08.
            const double r = half * s.dropSize * (1.1 - 0.8 * far) * rng.range(0.3, 1.0);
            const double stretch = 1 + 1.5 * far * rng.uniform();
            c.save();
            c.translate(half + std::cos(angle) * reach * half,
                        half + std::sin(angle) * reach * half);
            c.rotate(angle);
            c.fillPath(gfx::Path::ellipse({-r * stretch, -r, 2 * r * stretch, 2 * r}));
            c.restore();
        }
    });
    drops.combine(body, [](float a, float b) { return std::max(a, b); });
    // Pigment gathers at the edge of each drop as it dries.
    const Field rim = rimOf(drops, 0.01f);
    // Away from edges the rim is 0 and drops fall to 0.75, while edges keep full strength.
    drops.combine(rim, [](float m, float r) { return m * (0.75f + 0.25f * r); });
    drops.normalize();
    return drops;
}

Field bristleTip(int size, uint32_t seed, const BristleSettings& s) {
    Rng rng(seed);
    const float half = static_cast<float>(size) / 2;
    // Strands run along y; the outline decides how wide the brush is at
    // each height.
    auto halfWidthAt = [&](float t) { // t: 0 at the far end, 1 at the heel
        // Teardrop is widest where t^0.65 = 0.5, near t = 0.34, and 0 at both ends; Flat stays
        // between 0.92 and 1.0 of width.
        switch (s.shape) {
        case BristleShape::Teardrop:
            return s.width *
                   std::pow(
                       std::max(0.0f, std::sin(kPi * std::pow(std::clamp(t, 0.0f, 1.0f), 0.65f))),
                       0.9f);
        case BristleShape::Flat:
            return s.width * (0.92f + 0.08f * std::sin(kPi * t));
        case BristleShape::Round:
            // Round leaves the switch for a half circle: full width at t = 0.5, 0 at t = 0 and 1.
            break;
        }
        const float a = 2 * t - 1;
        return s.width * std::sqrt(std::max(0.0f, 1 - a * a));
    };
    Field strands = drawn(size, size, [&](gfx::Context& c) {
        c.translate(half, half);
        c.rotate(s.angle);
        c.setLineCap(gfx::LineCap::Round);
        for (int i = 0; i < s.strands; ++i) {
            const float across = static_cast<float>(rng.range(-1, 1));
            const double bend = rng.range(-0.04, 0.04) * half;
            c.setLineWidth(std::max(0.8, size * s.strandWidth * rng.range(0.4, 1.3)));
            c.setStrokeColor(gfx::Color::grey(rng.range(0.55, 1.0)));
            // A strand is broken into pieces where the brush ran dry.
            double t = rng.range(0, 0.06);
            while (t < 1) {
                // The 0.03 floor makes every piece advance t, so the loop ends; dryness 0 gives
                // pieces of 0.11 to 0.53 with no gaps, dryness 1 gives 0.03 with gaps up to 0.25.
                const double piece = rng.range(0.08, 0.5) * (1 - s.dryness) + 0.03;
                const double end = std::min(1.0, t + piece);
                gfx::Path path;
                const int steps = 8;
                for (int k = 0; k <= steps; ++k) {
                    const double tt = t + (end - t) * k / steps;
                    const float w = halfWidthAt(static_cast<float>(tt));
                    const double x = across * w * half + bend * std::sin(std::numbers::pi * tt);
                    const double y = (s.length - 2 * s.length * tt) * half;
                    if (k == 0)
                        path.moveTo({x, y});
                    else
                        path.lineTo({x, y});
                }
                c.strokePath(path);
                t = end + rng.range(0.0, 0.25) * s.dryness;
            }
        }
    });
    // Paint also sits between the strands, within the outline.
    const Field body = drawn(size, size, [&](gfx::Context& c) {
        c.translate(half, half);
        c.rotate(s.angle);
        gfx::Path outlinePath;
        const int steps = 48;
        for (int k = 0; k <= steps; ++k) {
            const float t = static_cast<float>(k) / steps;
            outlinePath.lineTo(
                {halfWidthAt(t) * half * 0.92, (s.length - 2 * s.length * t) * half});
        }
        for (int k = steps; k >= 0; --k) {
            const float t = static_cast<float>(k) / steps;
            outlinePath.lineTo(
                {-halfWidthAt(t) * half * 0.92, (s.length - 2 * s.length * t) * half});
        }
        outlinePath.closeSubpath();
        c.fillPath(outlinePath);
    });
    const Field softBody = blurred(body, size * 0.02);
    const Field paper = fbm(size, size, {.cells = 30, .octaves = 2}, seed + 9);
    strands.combine(softBody, [&](float a, float b) { return std::max(a, s.fill * b); });
    strands.combine(paper, [](float a, float p) { return a * (0.8f + 0.4f * p); });
    Field tip = blurred(strands, 0.6);
    tip.clamp01();
    tip.normalize();
    return tip;
}

Field chalkTip(int size, uint32_t seed, const ChalkSettings& s) {
    const Field edge = fbm(size, size, {.cells = 6, .octaves = 4, .gain = 0.55f}, seed);
    // The tooth: noise stretched along x, as chalk catches on ribbed paper.
    Field tooth(size, size);
    tooth.generate([&](int x, int y) {
        const float fx = static_cast<float>(x) / static_cast<float>(size) * s.grainCells / s.streak;
        const float fy = static_cast<float>(y) / static_cast<float>(size) * s.grainCells;
        return 0.5f + 0.35f * gradientNoise(fx, fy, seed + 5) +
               0.2f * gradientNoise(fx * 2.3f, fy * 2.3f, seed + 6);
    });
    Field tip(size, size);
    tip.generate([&](int x, int y) {
        const float d = lengthOf(local(size, x, y, 0, s.aspect));
        // Edge noise at 0.5 keeps radius; 0 or 1 moves it in or out by roughness × radius.
        const float r = s.radius * (1 - s.roughness + 2 * s.roughness * edge.at(x, y));
        const float shape = 1 - smoothstep(r * 0.8f, r, d);
        if (shape <= 0) return 0.0f;
        // Tooth must pass 1 - coverage, lowered by 0.15 at full shape: coverage 0.55 gives 0.30 in
        // the middle, fully covered above 0.40.
        const float t = 1 - s.coverage - 0.15f * shape;
        return shape * smoothstep(t - 0.05f, t + 0.1f, tooth.at(x, y));
    });
    tip.normalize();
    return tip;
}

Field softDisc(int size, uint32_t seed, const SoftSettings& s) {
    const Field cloud = fbm(size, size, {.cells = 4, .octaves = 4}, seed);
    Field tip(size, size);
    tip.generate([&](int x, int y) {
        const float d = lengthOf(local(size, x, y));
        const float beyond = std::max(0.0f, d - s.core);
        // With sigma 0.45 and power 2, a point 0.45 beyond the core gets e^-1, about 0.37.
        float v = std::exp(-std::pow(beyond / s.sigma, s.power));
        // Fading from d = 0.9 to 0 at d = 1 keeps the outside of the circle empty whatever sigma
        // and power are.
        v *= 1 - smoothstep(0.9f, 1.0f, d);
        return v * (1 - s.noise + 2 * s.noise * cloud.at(x, y));
    });
    tip.clamp01();
    tip.normalize();
    return tip;
}

Field hardTip(int size, uint32_t seed, const HardSettings& s) {
    const Field ragged = fbm(size, size, {.cells = 24, .octaves = 3}, seed);
    // The edge fades over soft × 2 half-sides; the 1 / size floor keeps that fade at least one
    // pixel wide.
    const float soft = std::max(s.softness, 1.0f / static_cast<float>(size));
    Field tip(size, size);
    tip.generate([&](int x, int y) {
        const Local p = local(size, x, y, s.angle, s.aspect);
        float d;
        if (s.square) {
            const float inner = s.extent - s.corner;
            const float qx = std::max(std::abs(p.u) - inner, 0.0f);
            const float qy = std::max(std::abs(p.v) - inner, 0.0f);
            // Signed distance to the rounded square, moved so that its edge
            // lies at `extent` like a disc's.
            d = std::hypot(qx, qy) +
                std::min(std::max(std::abs(p.u), std::abs(p.v)) - inner, 0.0f) - s.corner +
                s.extent;
        } else {
            d = lengthOf(p);
        }
        // Ragged noise pulls the edge in by 0.25 × dryEdge × ragged; with dryEdge 0 the ragged
        // field has no effect.
        const float edge = s.extent - s.dryEdge * 0.25f * ragged.at(x, y);
        float v = 1 - smoothstep(edge - soft * 2, edge, d);
        if (s.dryEdge > 0) {
            // Near the border the paper shows through in flecks.
            const float nearEdge = smoothstep(edge - 0.25f * s.dryEdge, edge, d);
            v *= 1 - nearEdge * smoothstep(0.45f, 0.6f, ragged.at(x, y));
        }
        return v;
    });
    return tip;
}

Field markerTip(int size, uint32_t seed, const MarkerSettings& s) {
    const float half = static_cast<float>(size) / 2;
    Field shape = drawn(size, size, [&](gfx::Context& c) {
        c.translate(half, half);
        c.rotate(s.angle);
        const double w = s.width * half, h = s.height * half;
        gfx::Path path;
        // The corner radius is s.corner times the shorter full side: the defaults on 512 give w
        // 140.8, h 217.6 and radius 70.4.
        path.addRoundedRect({-w, -h, 2 * w, 2 * h}, s.corner * std::min(w, h) * 2);
        c.fillPath(path);
    });
    shape = blurred(shape, size * 0.006);
    const Field rim = rimOf(shape, 0.03f);
    Field streak(size, size);
    streak.generate([&](int x, int y) {
        const Local p = local(size, x, y, s.angle);
        // The noise changes 40 cells per unit along v but 3 along u, so the streaks run along the
        // turned u axis.
        return 0.5f + 0.5f * gradientNoise(p.u * 3, p.v * 40, seed);
    });
    Field tip(size, size);
    tip.generate([&](int x, int y) {
        const float m = shape.at(x, y);
        const float level = s.interior * (1 - s.streaks + s.streaks * streak.at(x, y));
        return m * std::min(1.0f, level + s.rim * rim.at(x, y));
    });
    tip.normalize();
    return tip;
}

Field sprayTip(int size, uint32_t seed, const SpraySettings& s) {
    Rng rng(seed);
    const float half = static_cast<float>(size) / 2;
    Field drops = drawn(size, size, [&](gfx::Context& c) {
        for (int i = 0; i < s.drops; ++i) {
            const double dx = rng.normal() * s.spread, dy = rng.normal() * s.spread;
            // Offsets past √0.9, about 0.95 half-sides, are skipped, so fewer than s.drops drops
            // may be drawn.
            if (dx * dx + dy * dy > 0.9) continue;
            // Squaring the uniform favours small drops: on 512 with dropSize 0.006, the largest
            // radius is 3.07 and the floor 0.6.
            const double r = std::max(0.6, size * s.dropSize * std::pow(rng.uniform(), 2.0));
            c.setFillColor(gfx::Color::grey(rng.range(0.5, 1.0)));
            c.fillPath(
                gfx::Path::ellipse({half + dx * half - r, half + dy * half - r, 2 * r, 2 * r}));
        }
    });
    const Field haze = softDisc(size, seed + 1, {.sigma = s.spread * 1.3f, .power = 2});
    drops.combine(
        haze, [&](float d, float h) { return std::min(1.0f, d * (0.4f + 0.6f * h) + s.haze * h); });
    drops.normalize();
    return drops;
}

Field mosaicTip(int size, uint32_t seed, const MosaicSettings& s) {
    Rng rng(seed);
    struct Cell {
        float x, y, level;
    };
    std::vector<Cell> cells;
    for (int i = 0; i < s.cells; ++i)
        cells.push_back({static_cast<float>(rng.range(-1.1, 1.1)),
                         static_cast<float>(rng.range(-1.1, 1.1)),
                         static_cast<float>(1 - s.variance * rng.uniform())});
    const float seam = s.seam * 2;
    const Field paper = fbm(size, size, {.cells = 40, .octaves = 2}, seed + 2);
    Field tip(size, size);
    tip.generate([&](int x, int y) {
        const Local p = local(size, x, y);
        const float d = lengthOf(p);
        const float envelope = 1 - smoothstep(s.envelope * (1 - s.softness), s.envelope, d);
        if (envelope <= 0) return 0.0f;
        // Nearest and second-nearest cell centres give the cell and the
        // distance to its seam.
        float best = 1e9f, second = 1e9f;
        float level = 0;
        for (const Cell& cell : cells) {
            const float dx = p.u - cell.x, dy = (p.v - cell.y) / s.stretch;
            const float dd = std::sqrt(dx * dx + dy * dy);
            if (dd < best) {
                second = best;
                best = dd;
                level = cell.level;
            } else if (dd < second) {
                second = dd;
            }
        }
        // second - best is 0 halfway between the two nearest centres, giving a dark seam that
        // widens with seam.
        const float gap = smoothstep(0, seam, second - best);
        return envelope * level * gap * (0.8f + 0.4f * paper.at(x, y));
    });
    tip.clamp01();
    tip.normalize();
    return tip;
}

Field fibreTip(int size, uint32_t seed, const FibreSettings& s) {
    Rng rng(seed);
    const float half = static_cast<float>(size) / 2;
    Field fibres = drawn(size, size, [&](gfx::Context& c) {
        c.setLineCap(gfx::LineCap::Round);
        for (int i = 0; i < s.fibres; ++i) {
            const double angle = rng.range(0, std::numbers::pi);
            const double cx = rng.range(-0.6, 0.6) * half, cy = rng.range(-0.6, 0.6) * half;
            const double len = rng.range(0.3, 0.9) * half;
            const double dx = std::cos(angle) * len, dy = std::sin(angle) * len;
            const double bend = s.curl * rng.range(-0.5, 0.5) * len;
            gfx::Path path;
            path.moveTo({half + cx - dx, half + cy - dy});
            // (-dy, dx) / len is the unit normal, so the control point sits bend away from the
            // segment's middle.
            path.quadCurveTo({half + cx - dy * bend / len, half + cy + dx * bend / len},
                             {half + cx + dx, half + cy + dy});
            c.setLineWidth(std::max(0.7, size * s.width * rng.range(0.5, 1.5)));
            c.setStrokeColor(gfx::Color::grey(rng.range(0.4, 1.0)));
            c.strokePath(path);
        }
    });
    Field tip(size, size);
    tip.generate([&](int x, int y) {
        const float d = lengthOf(local(size, x, y));
        return fibres.at(x, y) * (1 - smoothstep(s.radius * 0.7f, s.radius, d));
    });
    tip = blurred(tip, 0.5);
    tip.normalize();
    return tip;
}

Field netTip(int size, uint32_t seed, const NetSettings& s) {
    const Field warp = fbm(size, size, {.cells = 5, .octaves = 3}, seed);
    Field tip(size, size);
    const float period = s.spacing * 2;
    const float line = s.lineWidth * 2;
    tip.generate([&](int x, int y) {
        const Local p = local(size, x, y);
        // Warp shifts each projection by (warp - 0.5) × wobble × 20, which bends the lines.
        const float w = (warp.at(x, y) - 0.5f) * s.wobble * 20;
        float v = 0;
        for (float a : {s.angle, s.angle + kPi / 2.2f}) {
            const float t = (std::cos(a) * p.u + std::sin(a) * p.v + w) / period;
            const float dist = std::abs(t - std::round(t)) * period;
            v = std::max(v, 1 - smoothstep(line * 0.5f, line, dist));
        }
        const float d = lengthOf(p);
        return v * (1 - smoothstep(0.55f, 0.92f, d));
    });
    tip.normalize();
    return tip;
}

Field paintDab(int size, uint32_t seed, const DabSettings& s) {
    const Field mask = blotMask(size, seed, s.radius, s.wobble, 2.2f, 0.01f, s.aspect);
    const Field rim = rimOf(mask, 0.05f);
    Field combed(size, size);
    combed.generate([&](int x, int y) {
        const Local p = local(size, x, y, s.angle);
        return 0.5f + 0.5f * gradientNoise(p.u * 28, p.v * 2.5f, seed + 3) +
               0.25f * gradientNoise(p.u * 70, p.v * 4, seed + 4);
    });
    Field tip(size, size);
    tip.generate([&](int x, int y) {
        const float m = mask.at(x, y);
        if (m <= 0) return 0.0f;
        const float body = 1 - s.streaks + s.streaks * std::clamp(combed.at(x, y), 0.0f, 1.0f);
        // load sets the body's opacity and ridge adds the rim; with the defaults the body spans
        // 0.375 to 0.75.
        return m * std::min(1.0f, s.load * body + s.ridge * rim.at(x, y));
    });
    tip.clamp01();
    tip.normalize();
    return tip;
}

} // namespace resgen
