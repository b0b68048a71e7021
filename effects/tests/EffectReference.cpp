/*
 * A software reference renderer for a set of named image effects. Each effect is a per-pixel
 * function that is evaluated at texel centres and reads its inputs through bilinear sampling and
 * its parameters by uniform name. run looks the effect up in a static table, evaluates it once per
 * pixel through a fresh Fragment, and stores the result. It also flags pixels whose value sits on
 * a rounding, threshold or tie boundary (ambiguous), and pixels whose 8-bit conversion lands near
 * a .5 (roundingTie). defaultUniforms builds the parameter set, and Image converts to and from
 * 8-bit RGBA bytes.
 */
#include "effects/tests/EffectReference.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace fxref {

namespace {

// Tolerance used by nearInteger and by the kuwahara variance comparison: a value within 2e-4 of an
// integer, or two variances within 2e-4 of each other, count as a tie.
constexpr float kTie = 2e-4f;

// Component-wise arithmetic on all four channels, alpha included; scaling by k scales alpha too,
// so programs that must keep the source alpha overwrite it after using these.
RGBA operator+(RGBA a, RGBA b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]}; }
RGBA operator-(RGBA a, RGBA b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]}; }
RGBA operator*(RGBA a, float k) { return {a[0] * k, a[1] * k, a[2] * k, a[3] * k}; }

// Floor-based remainder whose result takes the sign of y, e.g. glslMod(-0.25, 1) gives 0.75 where
// std::fmod gives -0.25; a y of zero yields NaN.
float glslMod(float x, float y) { return x - y * std::floor(x / y); }
float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
// Two different RGB weightings that both ignore alpha: lum feeds luminance, luminanceRange,
// halftone and holdGassianBlur, while grey feeds the morphology programs and binarization. The lum
// weights sum to 1, so adding the same shift to r, g and b moves lum by exactly that shift.
float lum(RGBA c) { return 0.2125f * c[0] + 0.7154f * c[1] + 0.0721f * c[2]; }
float grey(RGBA c) { return 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2]; }
// Euclidean length over all four channels, so colour distances built from it include the alpha
// difference.
float length4(RGBA c) { return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]); }
// Normal density; its normalising factor cancels because every caller divides by the summed
// weights. For blurRadius 6, gaussianPass derives sigma = 0.3 * (5.5 - 1) + 0.8 = 2.15.
float gaussian(float r, float sigma) {
    return std::exp(-(r * r) / (2.0f * sigma * sigma)) /
           std::sqrt(2.0f * 3.14159265f * sigma * sigma);
}
// Near an integer: a floor there is decided by rounding.
bool nearInteger(float x) { return std::abs(x - std::round(x)) < kTie; }

// Whether a quantisation level would change if the input were one 8-bit
// step away, as it may be after an earlier stage of a chain.
bool levelMoves(float value, float levels) {
    // Example: value 0.25 with 10 levels gives level floor(3.0) = 3, while one step lower gives
    // floor(2.96) = 2, so the level moves and the pixel is flagged.
    const float step = 1.0f / 255.0f;
    const float level = std::floor(value * levels + 0.5f);
    return std::floor((value - step) * levels + 0.5f) != level ||
           std::floor((value + step) * levels + 0.5f) != level;
}

// Per-pixel evaluation context: it holds references to run's inputs and uniforms, so it must not
// outlive them. px and py are normalised texel-centre coordinates, and programs set ambiguous when
// their result depends on a near tie.
struct Fragment {
    const std::vector<Image>& inputs;
    const Uniforms& uniforms;
    float px = 0, py = 0;
    bool ambiguous = false;

    // A missing uniform or an out-of-range index yields 0, so any parameter left unset behaves as
    // zero rather than failing.
    [[nodiscard]] float u(const std::string& name, size_t i = 0) const {
        auto found = uniforms.find(name);
        return found != uniforms.end() && i < found->second.size() ? found->second[i] : 0.0f;
    }
    // input must be a valid index into inputs; programs that read input 1 or 2 need run to be
    // given at least that many images.
    [[nodiscard]] RGBA S(size_t input, float x, float y) const {
        return inputs[input].sample(x, y);
    }
    // Offsets are in normalised coordinates, so callers multiply texel counts by texelWidth or
    // texelHeight first.
    [[nodiscard]] RGBA at(float dx, float dy) const { return S(0, px + dx, py + dy); }
    [[nodiscard]] RGBA src() const { return at(0, 0); }
};

using Program = std::function<RGBA(Fragment&)>;

// One-dimensional symmetric blur along (ux, uy) with taps at integer offsets up to R, capped at 32
// on each side, normalised by the summed weights. A blurRadius of 6 gives 13 taps; an R below 1
// leaves only the centre tap, so the source comes back unchanged.
RGBA gaussianPass(Fragment& f, float ux, float uy) {
    const float R = f.u("blurRadius");
    const float sigma = 0.3f * ((2.0f * R - 1.0f) * 0.5f - 1.0f) + 0.8f;
    const float w0 = gaussian(0, sigma);
    RGBA sum = f.src() * w0;
    float total = w0;
    for (int i = 1; i <= 32 && float(i) <= R; ++i) {
        const float r = float(i);
        const float w = gaussian(r, sigma);
        sum = sum + (f.at(-r * ux, -r * uy) + f.at(r * ux, r * uy)) * w;
        total += 2.0f * w;
    }
    return sum * (1.0f / total);
}

// Returns hue in degrees in [0, 360), saturation, and value as the maximum channel; a grey input
// gives hue 0 and saturation 0.
std::array<float, 3> toHSV(float r, float g, float b) {
    const float hi = std::max(r, std::max(g, b));
    const float lo = std::min(r, std::min(g, b));
    const float delta = hi - lo;
    float s = hi > 0 ? delta / hi : 0;
    float h = 0;
    if (delta > 0) {
        // Red is tested first, then green, so when channels tie for the maximum the earlier
        // channel picks the hue formula.
        if (r == hi) {
            h = 60.0f * (g - b) / delta;
            if (g < b) h += 360.0f;
        } else if (g == hi) {
            h = 60.0f * (b - r) / delta + 120.0f;
        } else {
            h = 60.0f * (r - g) / delta + 240.0f;
        }
    } else {
        s = 0;
    }
    return {h, s, hi};
}

// When h / 60 is near an integer, rounding in an earlier stage could put floor into the
// neighbouring sector, so the caller's flag is set. A sector outside 0 to 5, such as h of 360 or a
// negative h, falls to the default and returns black.
std::array<float, 3> fromHSV(float h, float s, float v, bool& ambiguous) {
    const float sector = std::floor(h / 60.0f);
    if (nearInteger(h / 60.0f)) ambiguous = true;
    const float f = h / 60.0f - sector;
    const float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (int(sector)) {
    case 0:
        return {v, t, p};
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, t};
    case 3:
        return {p, q, v};
    case 4:
        return {t, p, v};
    case 5:
        return {v, p, q};
    default:
        return {0, 0, 0};
    }
}

// Hue is returned as a fraction of a turn in [0, 1]. Example: pure red gives hi 1, lo 0, l 0.5, s
// = 1 / (2 - 1) = 1, dg = db = 2/3, so h = db - dg = 0.
std::array<float, 3> toHSL(float r, float g, float b) {
    const float hi = std::max(std::max(r, g), b), lo = std::min(std::min(r, g), b);
    const float delta = hi - lo, l = (hi + lo) / 2.0f;
    if (delta == 0) return {0, 0, l};
    const float s = l < 0.5f ? delta / (hi + lo) : delta / (2.0f - hi - lo);
    const float dr = ((hi - r) / 6.0f + delta / 2.0f) / delta;
    const float dg = ((hi - g) / 6.0f + delta / 2.0f) / delta;
    const float db = ((hi - b) / 6.0f + delta / 2.0f) / delta;
    float h;
    if (r == hi)
        h = db - dg;
    else if (g == hi)
        h = 1.0f / 3.0f + dr - db;
    else
        h = 2.0f / 3.0f + dg - dr;
    if (h < 0)
        h += 1;
    else if (h > 1)
        h -= 1;
    return {h, s, l};
}

// Wraps h by at most one turn, then evaluates a piecewise-linear ramp: rising over the first
// sixth, flat at f2 up to one half, falling until two thirds, and f1 after that.
float hueToRGB(float f1, float f2, float h) {
    if (h < 0)
        h += 1;
    else if (h > 1)
        h -= 1;
    if (6 * h < 1) return f1 + (f2 - f1) * 6 * h;
    if (2 * h < 1) return f2;
    if (3 * h < 2) return f1 + (f2 - f1) * (2.0f / 3.0f - h) * 6;
    return f1;
}

// Red and blue read the ramp a third of a turn either side of green; zero saturation short-cuts to
// grey.
std::array<float, 3> fromHSL(float h, float s, float l) {
    if (s == 0) return {l, l, l};
    const float f2 = l < 0.5f ? l * (1 + s) : (l + s) - s * l;
    const float f1 = 2 * l - f2;
    return {hueToRGB(f1, f2, h + 1.0f / 3.0f), hueToRGB(f1, f2, h),
            hueToRGB(f1, f2, h - 1.0f / 3.0f)};
}

// The 3 × 3 neighbourhood, top-left to bottom-right by rows; top is −th.
std::array<RGBA, 9> neighbours(Fragment& f, float tw, float th) {
    // Entry k holds offset (i, j) at k = (j + 1) * 3 + (i + 1), so the centre is entry 4.
    std::array<RGBA, 9> n;
    int k = 0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            n[size_t(k++)] = f.at(float(i) * tw, float(j) * th);
    return n;
}

// Only r, g and b are summed and the alpha of the result stays 0, so each caller sets alpha
// itself; the weights follow the row order of neighbours.
RGBA convolve(Fragment& f, const std::array<float, 9>& weights) {
    const auto n = neighbours(f, f.u("texelWidth"), f.u("texelHeight"));
    RGBA sum{0, 0, 0, 0};
    for (size_t k = 0; k < 9; ++k)
        for (int c = 0; c < 3; ++c)
            sum[size_t(c)] += n[k][size_t(c)] * weights[k];
    return sum;
}

std::array<float, 2> seedPosition(RGBA c, float sizeX, float sizeY) {
    const float z = c[2] * 256.0f;
    const float x = c[0] * 256.0f + glslMod(z, 8.0f) * 256.0f;
    const float y = c[1] * 256.0f + std::floor(z / 8.0f) * 256.0f;
    return {x / sizeX, y / sizeY};
}

// Visits samples from -R to R in unit texel steps along one axis, horizontal unless vertical is
// nonzero, capped at 65 samples. R = 1 visits -1, 0 and 1; R = 1.5 visits -1.5, -0.5, 0.5 and 1.5,
// which fall between texels and are bilinearly mixed.
template <typename Visit> void morphologyWindow(Fragment& f, Visit visit) {
    const float R = f.u("radius");
    const bool vertical = f.u("vertical") != 0;
    const float ux = vertical ? 0 : f.u("texelWidth");
    const float uy = vertical ? f.u("texelHeight") : 0;
    for (int i = 0; i <= 64; ++i) {
        const float r = -R + float(i);
        if (r > R) break;
        const RGBA s = f.at(ux * r, uy * r);
        visit(s, grey(s));
    }
}

// Splits the image into cells fw wide and fw / aspect tall in normalised units, and measures the
// distance to the cell centre with y scaled by the aspect so the dot is round in pixels. Halftone
// paints black inside a radius that grows with darkness and white outside it. Polka keeps the cell
// colour inside fw / 2 * dotScaling and black outside. Pixels on cell borders or near a dot edge
// are flagged.
RGBA dotCell(Fragment& f, bool polka) {
    const float tw = f.u("texelWidth"), th = f.u("texelHeight");
    const float fw = f.u("fractionalWidthOfPixel");
    const float a = tw / th;
    const float dx = fw, dy = fw / a;
    if (nearInteger(f.px / dx) || nearInteger(f.py / dy)) f.ambiguous = true;
    const float qx = f.px - glslMod(f.px, dx) + dx / 2.0f;
    const float qy = f.py - glslMod(f.py, dy) + dy / 2.0f;
    // The 0.5 - 0.5a terms cancel in ay - by, which equals (py - qy) * a.
    const float ay = f.py * a + 0.5f - 0.5f * a, by = qy * a + 0.5f - 0.5f * a;
    const float D = std::sqrt((f.px - qx) * (f.px - qx) + (ay - by) * (ay - by));
    const RGBA c = f.S(0, qx, qy);
    if (!polka) {
        const float k = 1.0f - lum(c);
        const float limit = fw * 0.5f * k;
        if (std::abs(D - limit) < 1e-4f) f.ambiguous = true;
        const float v = D <= limit ? 0.0f : 1.0f;
        return {v, v, v, c[3]};
    }
    const float limit = fw * 0.5f * f.u("dotScaling");
    if (std::abs(D - limit) < 1e-4f) f.ambiguous = true;
    const float inside = D <= limit ? 1.0f : 0.0f;
    return {c[0] * inside, c[1] * inside, c[2] * inside, c[3]};
}

// Built once on first call as a function-local static; every entry maps an effect name to a
// per-fragment lambda.
const std::map<std::string, Program>& programs() {
    static const std::map<std::string, Program> table = {
        {"passthrough", [](Fragment& f) { return f.src(); }},
        {"sketch",
         [](Fragment& f) {
             // Sobel on the red channel: h is the bottom row minus the top row and v is the right
             // column minus the left. The edge magnitude times edgeStrength is subtracted from 1,
             // so edges come out dark.
             const float tw = f.u("texelWidth"), th = f.u("texelHeight");
             auto I = [&](float x, float y) { return f.at(x * tw, y * th)[0]; };
             const float h =
                 -I(-1, -1) - 2 * I(0, -1) - I(1, -1) + I(-1, 1) + 2 * I(0, 1) + I(1, 1);
             const float v =
                 -I(-1, 1) - 2 * I(-1, 0) - I(-1, -1) + I(1, 1) + 2 * I(1, 0) + I(1, -1);
             const float g = 1.0f - std::sqrt(h * h + v * v) * f.u("edgeStrength");
             return RGBA{g, g, g, f.src()[3]};
         }},
        {"horizGaussianBlur", [](Fragment& f) { return gaussianPass(f, f.u("texelWidth"), 0); }},
        {"verticalGaussianBlur",
         [](Fragment& f) { return gaussianPass(f, 0, f.u("texelHeight")); }},
        {"areaMag",
         [](Fragment& f) {
             // Largest four-channel difference to the neighbours nstep texels away along each
             // axis, written as an opaque grey.
             const RGBA s = f.src();
             const float dx = f.u("nstep") * f.u("texelWidth");
             const float dy = f.u("nstep") * f.u("texelHeight");
             float m = length4(s - f.at(-dx, 0));
             m = std::max(m, length4(s - f.at(dx, 0)));
             m = std::max(m, length4(s - f.at(0, -dy)));
             m = std::max(m, length4(s - f.at(0, dy)));
             return RGBA{m, m, m, 1};
         }},
        {"areaColor",
         [](Fragment& f) {
             // Takes hue and saturation from the color uniform and scales value by 1 minus the
             // source red; alpha is red plus 0.2 clamped to [0, 1], and the colour is multiplied
             // by that alpha. The fourth color component is not read.
             const RGBA s = f.src();
             auto hsv = toHSV(f.u("color", 0), f.u("color", 1), f.u("color", 2));
             hsv[2] *= 1.0f - s[0];
             const auto rgb = fromHSV(hsv[0], hsv[1], hsv[2], f.ambiguous);
             const float a = clamp01(s[0] + 0.2f);
             return RGBA{rgb[0] * a, rgb[1] * a, rgb[2] * a, a};
         }},
        {"luminanceRange",
         [](Fragment& f) {
             // Adds the same shift to all three channels; because the lum weights sum to 1, a
             // rangeReduction of 1 moves every pixel's luminance exactly to 0.5. The result is not
             // clamped here.
             const RGBA s = f.src();
             const float shift = (0.5f - lum(s)) * f.u("rangeReduction");
             return RGBA{s[0] + shift, s[1] + shift, s[2] + shift, s[3]};
         }},
        {"gray",
         [](Fragment& f) {
             const RGBA s = f.src();
             const float v = 0.33333f * (s[0] + s[1] + s[2]);
             return RGBA{v, v, v, s[3]};
         }},
        {"black",
         [](Fragment& f) {
             // For l below 0.5 the darkness a is 1 - 1.2l², e.g. l 0.25 gives 0.925 and grey 0.075
             // * alpha; at 0.5 it jumps from 0.7 to 1 - 2l = 0, so brighter pixels come out as
             // grey equal to alpha.
             const RGBA s = f.src();
             const float l = 0.33333f * (s[0] + s[1] + s[2]);
             const float a = std::max(l < 0.5f ? 1.0f - 1.2f * l * l : 1.0f - 2.0f * l, 0.0f);
             return RGBA{(1 - a) * s[3], (1 - a) * s[3], (1 - a) * s[3], s[3]};
         }},
        {"contrast",
         [](Fragment& f) {
             // Scales about 0.5 without clamping; out-of-range values are clamped only by toBytes.
             const RGBA s = f.src();
             const float k = f.u("contrast");
             return RGBA{(s[0] - 0.5f) * k + 0.5f, (s[1] - 0.5f) * k + 0.5f,
                         (s[2] - 0.5f) * k + 0.5f, s[3]};
         }},
        {"faceSmooth",
         [](Fragment& f) {
             // Weighted mean of input 1's red over a square of floor(2R) + 1 taps per side (capped
             // at 65), with each weight 1 - |g - q| taken against input 0's centre red. R 6 gives
             // 13 × 13 taps. If every weight is 0 the division yields NaN, which toBytes writes as
             // 0.
             const float g = f.src()[0];
             const float R = f.u("radius"), tw = f.u("texelWidth"), th = f.u("texelHeight");
             float sum = 0, total = 0;
             for (int j = 0; j <= 64 && float(j) <= 2 * R; ++j) {
                 const float y = -th * R + float(j) * th;
                 for (int i = 0; i <= 64 && float(i) <= 2 * R; ++i) {
                     const float x = -tw * R + float(i) * tw;
                     const float q = f.S(1, f.px + x, f.py + y)[0];
                     const float d = 1.0f - std::abs(g - q);
                     sum += d * q;
                     total += d;
                 }
             }
             const float v = sum / total;
             return RGBA{v, v, v, f.src()[3]};
         }},
        {"waterblack",
         [](Fragment& f) {
             // Overlay blend chosen per channel by the base (input 0) against the top (input 1);
             // alpha is the top composited over the base, and the colour is divided by that alpha,
             // with zero alpha giving transparent black.
             const RGBA b = f.S(0, f.px, f.py), t = f.S(1, f.px, f.py);
             RGBA c{};
             for (size_t i = 0; i < 3; ++i)
                 c[i] = b[i] <= 0.5f ? 2 * t[i] * b[i] : 1 - 2 * (1 - t[i]) * (1 - b[i]);
             const float A = t[3] + b[3] * (1 - t[3]);
             if (A == 0) return RGBA{0, 0, 0, 0};
             return RGBA{c[0] / A, c[1] / A, c[2] / A, A};
         }},
        {"pixellation",
         [](Fragment& f) {
             // Samples the centre of the block of numPixel texels containing the pixel. Example:
             // tw 0.001 and numPixel 18 give dx 0.018, so px 0.0095 reads at 0.009; pixels on a
             // block boundary are flagged.
             const float dx = f.u("texelWidth") * f.u("numPixel");
             const float dy = f.u("texelHeight") * f.u("numPixel");
             if (nearInteger(f.px / dx) || nearInteger(f.py / dy)) f.ambiguous = true;
             return f.S(0, f.px - glslMod(f.px, dx) + dx / 2, f.py - glslMod(f.py, dy) + dy / 2);
         }},
        {"sharpen",
         [](Fragment& f) {
             // Computes c(1 + 4s) minus s times the four neighbours, i.e. 9c - 2 * around for
             // sharpness 2, then overwrites the alpha this weighted sum produced with the lower
             // neighbour's alpha.
             const float tw = f.u("texelWidth"), th = f.u("texelHeight"), s = f.u("sharpness");
             const RGBA c = f.src(), below = f.at(0, th);
             const RGBA around = f.at(-tw, 0) + f.at(tw, 0) + f.at(0, -th) + below;
             RGBA out = c * (1 + 4 * s) - around * s;
             out[3] = below[3];
             return out;
         }},
        {"colorInvert",
         [](Fragment& f) {
             const RGBA s = f.src();
             return RGBA{1 - s[0], 1 - s[1], 1 - s[2], s[3]};
         }},
        {"toon",
         [](Fragment& f) {
             // Rounds r, g and b to the nearest of q steps and leaves alpha alone; e.g. 0.34 with
             // q 10 gives floor(3.9) / 10 = 0.3. A pixel is flagged if one 8-bit step either way
             // would change the level.
             RGBA s = f.src();
             const float q = f.u("quantizationLevels");
             for (size_t i = 0; i < 3; ++i) {
                 if (levelMoves(s[i], q)) f.ambiguous = true;
                 s[i] = std::floor(s[i] * q + 0.5f) / q;
             }
             return s;
         }},
        {"posterize",
         [](Fragment& f) {
             // The same rounding as toon but over all four channels, alpha included, and flagged
             // only when the rounded value lies on an exact .5 tie.
             RGBA s = f.src();
             const float q = f.u("colorLevels");
             for (size_t i = 0; i < 4; ++i) {
                 if (nearInteger(s[i] * q + 0.5f)) f.ambiguous = true;
                 s[i] = std::floor(s[i] * q + 0.5f) / q;
             }
             return s;
         }},
        {"swirl",
         [](Fragment& f) {
             // Rotates the sample point about center by 8 * angle * k², with k falling linearly
             // from 1 at the centre to 0 at radius; e.g. d 0.25 and radius 0.5 give k 0.5 and a
             // rotation of 2 * angle. Distances are in normalised coordinates.
             const float cx = f.u("center", 0), cy = f.u("center", 1), R = f.u("radius");
             float x = f.px, y = f.py;
             const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
             if (d < R) {
                 const float k = (R - d) / R;
                 const float theta = k * k * f.u("angle") * 8.0f;
                 const float qx = x - cx, qy = y - cy;
                 x = cx + qx * std::cos(theta) - qy * std::sin(theta);
                 y = cy + qx * std::sin(theta) + qy * std::cos(theta);
             }
             return f.S(0, x, y);
         }},
        {"vignette",
         [](Fragment& f) {
             // Smoothstep of the distance between vignetteStart and vignetteEnd blends the colour
             // toward vignetteColor. With the defaults, d 0.525 gives t0 = 0.5 and t = 0.5.
             const RGBA s = f.src();
             const float dx = f.px - f.u("vignetteCenter", 0), dy = f.py - f.u("vignetteCenter", 1);
             const float d = std::sqrt(dx * dx + dy * dy);
             const float e0 = f.u("vignetteStart"), e1 = f.u("vignetteEnd");
             const float t0 = clamp01((d - e0) / (e1 - e0));
             const float t = t0 * t0 * (3 - 2 * t0);
             RGBA out = s;
             for (size_t i = 0; i < 3; ++i)
                 out[i] = s[i] + (f.u("vignetteColor", i) - s[i]) * t;
             return out;
         }},
        {"colorBalance",
         [](Fragment& f) {
             // Each channel gets three overlapping ramps for shadows, midtones and highlights,
             // each peaking at k = 0.7. Example shadow weight: L 0 gives clamp(1.83) * 0.7 = 0.7,
             // while L 0.5 gives 0. With preserveLuminosity set, the result keeps its HSL hue and
             // saturation but takes the source's lightness.
             const RGBA s = f.src();
             const float a = 0.25f, b = 0.333f, k = 0.7f;
             std::array<float, 3> n{};
             for (size_t i = 0; i < 3; ++i) {
                 const float L = s[i];
                 const float shadows =
                     f.u("shadowsShift", i) * (std::clamp((L - b) / -a + 0.5f, 0.0f, 1.0f) * k);
                 const float midtones = f.u("midtonesShift", i) *
                                        (std::clamp((L - b) / a + 0.5f, 0.0f, 1.0f) *
                                         std::clamp((L + b - 1) / -a + 0.5f, 0.0f, 1.0f) * k);
                 const float highlights = f.u("highlightsShift", i) *
                                          (std::clamp((L + b - 1) / a + 0.5f, 0.0f, 1.0f) * k);
                 n[i] = clamp01(s[i] + shadows + midtones + highlights);
             }
             if (f.u("preserveLuminosity") != 0) {
                 auto hsl = toHSL(n[0], n[1], n[2]);
                 hsl[2] = toHSL(s[0], s[1], s[2])[2];
                 n = fromHSL(hsl[0], hsl[1], hsl[2]);
             }
             return RGBA{n[0], n[1], n[2], s[3]};
         }},
        {"edgeLighten",
         [](Fragment& f) {
             // strength scales only the middle tap of each side. The output averages the absolute
             // horizontal and vertical differences over all four channels, alpha included.
             const float k = f.u("strength"), sx = f.u("texcelStep", 0), sy = f.u("texcelStep", 1);
             const RGBA y0 = f.at(-sx, -sy) + f.at(0, -sy * k) + f.at(sx, -sy);
             const RGBA y1 = f.at(-sx, sy) + f.at(0, sy * k) + f.at(sx, sy);
             const RGBA x0 = f.at(-sx, -sy) + f.at(-sx * k, 0) + f.at(-sx, sy);
             const RGBA x1 = f.at(sx, -sy) + f.at(sx * k, 0) + f.at(sx, sy);
             RGBA out{};
             for (size_t i = 0; i < 4; ++i)
                 out[i] = (std::abs(x1[i] - x0[i]) + std::abs(y1[i] - y0[i])) * 0.5f;
             return out;
         }},
        {"relie",
         [](Fragment& f) {
             // Difference between samples at opposite diagonal offsets plus 0.5 grey, so flat
             // areas come out mid-grey; the y offset is negated and alpha comes from the source.
             const float k = f.u("strength");
             const float ox = f.u("texcelStep", 0) * k, oy = -f.u("texcelStep", 1) * k;
             RGBA out = f.at(ox, oy) - f.at(-ox, -oy) + RGBA{0.5f, 0.5f, 0.5f, 0};
             out[3] = f.src()[3];
             return out;
         }},
        {"scrapBlur",
         [](Fragment& f) {
             // Averages four samples five steps away along the axes, without the centre.
             const float sx = 5 * f.u("texcelStep", 0), sy = 5 * f.u("texcelStep", 1);
             return (f.at(-sx, 0) + f.at(0, -sy) + f.at(sx, 0) + f.at(0, sy)) * 0.25f;
         }},
        {"contrastEnhance",
         [](Fragment& f) {
             // Reads input 2, so three inputs are required; it pushes the source away from that
             // image by contrast and writes opaque alpha.
             const RGBA s = f.src(), b = f.S(2, f.px, f.py);
             const float k = f.u("contrast");
             return RGBA{(s[0] - b[0]) * k + s[0], (s[1] - b[1]) * k + s[1],
                         (s[2] - b[2]) * k + s[2], 1};
         }},
        {"luminance",
         [](Fragment& f) {
             const RGBA s = f.src();
             const float l = lum(s);
             return RGBA{l, l, l, s[3]};
         }},
        {"highGassianBlur",
         [](Fragment& f) {
             // Samples run from -R to R with both x and y stepping, so the taps lie along a
             // diagonal, each coordinate clamped to [0, 1]. blurRadius 5 gives 11 taps and sigma
             // 2.0.
             const float R = f.u("blurRadius");
             const float sigma = 0.3f * (R - 1) + 0.8f;
             RGBA sum{0, 0, 0, 0};
             float total = 0;
             for (int i = 0; i <= 64; ++i) {
                 const float r = -R + float(i);
                 if (r > R) break;
                 const float w = gaussian(r, sigma);
                 const float x = clamp01(f.px + f.u("texcelStep", 0) * r);
                 const float y = clamp01(f.py + f.u("texcelStep", 1) * r);
                 sum = sum + f.S(0, x, y) * w;
                 total += w;
             }
             return sum * (1.0f / total);
         }},
        {"contrastHold",
         [](Fragment& f) {
             // Writes the difference from input 1 scaled by contrast around a 0.5 grey, with
             // opaque alpha.
             const RGBA s = f.src(), b = f.S(1, f.px, f.py);
             const float k = f.u("contrast");
             return RGBA{(s[0] - b[0]) * k + 0.5f, (s[1] - b[1]) * k + 0.5f,
                         (s[2] - b[2]) * k + 0.5f, 1};
         }},
        {"holdGassianBlur",
         [](Fragment& f) {
             // Blends from input 1 toward the source by the slope clamped to [0, 1]; slopes
             // between the two ends are flagged.
             const RGBA s = f.src(), b = f.S(1, f.px, f.py);
             const float slope = std::abs((lum(s) - lum(b)) * f.u("contrast")) / 0.3f;
             // Between the two ends the slope magnifies rounding tenfold.
             if (slope > 0.02f && slope < 1.02f) f.ambiguous = true;
             const float k = clamp01(slope);
             return b + (s - b) * k;
         }},
        {"USMSharpen",
         [](Fragment& f) {
             // Computes (s - w·b) / (1 - w); the default weight 0.6 gives 2.5s - 1.5b, alpha
             // included.
             const RGBA s = f.src(), b = f.S(1, f.px, f.py);
             const float w = f.u("weight");
             return (s - b * w) * (1.0f / (1 - w));
         }},
        {"localBinaryPattern",
         [](Fragment& f) {
             // Compares each neighbour's red with the centre's red and adds that neighbour's bit
             // weight when it is not smaller; a flat area sets all eight bits, giving 255 / 255 =
             // white.
             const auto n = neighbours(f, f.u("texelWidth"), f.u("texelHeight"));
             const float K = n[4][0];
             // top-left 0, top 1, top-right 2, left 3, right 5, bottom-left 6,
             // bottom 7, bottom-right 8.
             const std::array<std::pair<size_t, float>, 8> bits = {
                 {{2, 1}, {1, 2}, {0, 4}, {3, 8}, {6, 16}, {7, 32}, {8, 64}, {5, 128}}};
             float sum = 0;
             for (auto [k, w] : bits) {
                 // Equal bytes compare through the filter, whose weights may
                 // leave a neighbour a hair below the centre.
                 if (std::abs(n[k][0] - K) < 0.5f / 255.0f) f.ambiguous = true;
                 if (n[k][0] >= K) sum += w;
             }
             return RGBA{sum / 255.0f, sum / 255.0f, sum / 255.0f, 1};
         }},
        {"JFAVoronoi", [](Fragment& f) { return f.src(); }},
        {"voronoiConsumer",
         [](Fragment& f) {
             // Input 1 holds packed seed positions; the pixel takes input 0's colour at the
             // decoded position, using the size uniform as the divisor.
             const RGBA seed = f.S(1, f.px, f.py);
             const auto at = seedPosition(seed, f.u("size", 0), f.u("size", 1));
             return f.S(0, at[0], at[1]);
         }},
        {"expansion",
         [](Fragment& f) {
             // Grey dilation: the largest grey value in the window, starting from 0, with alpha
             // from the source.
             float best = 0;
             morphologyWindow(f, [&](RGBA, float g) { best = std::max(best, g); });
             return RGBA{best, best, best, f.src()[3]};
         }},
        {"expansionRGB",
         [](Fragment& f) {
             // Takes the maximum of each channel independently, so the result may combine channels
             // from different samples.
             RGBA best{0, 0, 0, f.src()[3]};
             morphologyWindow(f, [&](RGBA s, float) {
                 for (size_t i = 0; i < 3; ++i)
                     best[i] = std::max(best[i], s[i]);
             });
             return best;
         }},
        {"expansionColor",
         [](Fragment& f) {
             // Keeps the whole sample with the highest grey value; the strict comparison lets the
             // earliest sample in window order win exact ties, and near ties are flagged.
             float best = 0;
             RGBA chosen = f.src();
             morphologyWindow(f, [&](RGBA s, float g) {
                 if (std::abs(g - best) < 1e-4f) f.ambiguous = true;
                 if (g > best) {
                     best = g;
                     chosen = s;
                 }
             });
             return chosen;
         }},
        {"erosion",
         [](Fragment& f) {
             // Grey erosion: the smallest grey value in the window, starting from 1.
             float best = 1;
             morphologyWindow(f, [&](RGBA, float g) { best = std::min(best, g); });
             return RGBA{best, best, best, f.src()[3]};
         }},
        {"erosionRGB",
         [](Fragment& f) {
             // Takes the minimum of each channel independently, so channels may come from
             // different samples.
             RGBA best{1, 1, 1, f.src()[3]};
             morphologyWindow(f, [&](RGBA s, float) {
                 for (size_t i = 0; i < 3; ++i)
                     best[i] = std::min(best[i], s[i]);
             });
             return best;
         }},
        {"erosionColor",
         [](Fragment& f) {
             // Keeps the whole sample with the lowest grey value, with earlier samples winning
             // ties and near ties flagged.
             float best = 1;
             RGBA chosen = f.src();
             morphologyWindow(f, [&](RGBA s, float g) {
                 if (std::abs(g - best) < 1e-4f) f.ambiguous = true;
                 if (g < best) {
                     best = g;
                     chosen = s;
                 }
             });
             return chosen;
         }},
        {"binarization",
         [](Fragment& f) {
             // White when grey is at or above threshold, black otherwise; values within 1.5/255 of
             // the threshold are flagged.
             const float g = grey(f.src());
             if (std::abs(g - f.u("threshold")) < 1.5f / 255.0f) f.ambiguous = true;
             const float v = g >= f.u("threshold") ? 1.0f : 0.0f;
             return RGBA{v, v, v, f.src()[3]};
         }},
        {"bilateral",
         [](Fragment& f) {
             // Like gaussianPass, but each tap's weight is also reduced by its colour distance
             // from the centre, down to zero at 1 / distanceNormalizationFactor. Both x and y
             // offsets are nonzero, so taps lie on a diagonal, and vertical only flips which
             // diagonal. Radius 5 gives sigma 1.85, and the output is clamped.
             const float R = f.u("radius");
             const float sigma = 0.3f * ((2 * R - 1) * 0.5f - 1) + 0.8f;
             const float scale = f.u("texelScale");
             const float ux = f.u("texelWidth") * scale;
             const float uy = (f.u("vertical") != 0 ? 1.0f : -1.0f) * f.u("texelHeight") * scale;
             const RGBA s = f.src();
             const float w0 = gaussian(0, sigma);
             RGBA sum = s * w0;
             float total = w0;
             for (int i = 1; i <= 32 && float(i) <= R; ++i) {
                 const float r = float(i);
                 const float w = gaussian(r, sigma);
                 for (float sign : {1.0f, -1.0f}) {
                     const RGBA q = f.at(sign * r * ux, sign * r * uy);
                     const float wq =
                         w *
                         (1 - std::min(length4(s - q) * f.u("distanceNormalizationFactor"), 1.0f));
                     sum = sum + q * wq;
                     total += wq;
                 }
             }
             RGBA out = sum * (1.0f / total);
             for (auto& c : out)
                 c = clamp01(c);
             return out;
         }},
        {"medianBlur",
         [](Fragment& f) {
             // Per-channel median of the 3 × 3 window: nth_element places the fifth smallest of
             // nine at index 4. The channels are chosen independently, and alpha is 1.
             auto n = neighbours(f, f.u("texelWidth"), f.u("texelHeight"));
             RGBA out{0, 0, 0, 1};
             for (size_t c = 0; c < 3; ++c) {
                 std::array<float, 9> v{};
                 for (size_t k = 0; k < 9; ++k)
                     v[k] = n[k][c];
                 std::nth_element(v.begin(), v.begin() + 4, v.end());
                 out[c] = v[4];
             }
             return out;
         }},
        {"kuwahara",
         [](Fragment& f) {
             // Four quadrants, each of (floor(R) + 1)² samples including the centre at fixed
             // steps, e.g. 16 for R 3. The quadrant with the least variance summed over r, g and b
             // gives its mean; the strict comparison keeps the earlier quadrant on equal
             // variances, and variances that differ by less than kTie are flagged.
             const float R = f.u("radius");
             const float n = (std::floor(R) + 1) * (std::floor(R) + 1);
             const float stepX = 1.0f / 768.0f, stepY = 1.0f / 1024.0f;
             float best = 100;
             std::array<float, 3> result{0, 0, 0};
             std::vector<float> variances;
             for (auto [dx, dy] :
                  {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                 std::array<float, 3> sum{}, squares{};
                 for (int j = 0; j <= 24 && float(j) <= R; ++j)
                     for (int i = 0; i <= 24 && float(i) <= R; ++i) {
                         const RGBA q = f.at(float(i) * dx * stepX, float(j) * dy * stepY);
                         for (size_t c = 0; c < 3; ++c) {
                             sum[c] += q[c];
                             squares[c] += q[c] * q[c];
                         }
                     }
                 std::array<float, 3> mean{};
                 float variance = 0;
                 for (size_t c = 0; c < 3; ++c) {
                     mean[c] = sum[c] / n;
                     variance += std::abs(squares[c] / n - mean[c] * mean[c]);
                 }
                 for (float other : variances)
                     if (other != variance && std::abs(other - variance) < kTie) f.ambiguous = true;
                 variances.push_back(variance);
                 if (variance < best) {
                     best = variance;
                     result = mean;
                 }
             }
             return RGBA{result[0], result[1], result[2], f.src()[3]};
         }},
        {"laplacian",
         [](Fragment& f) {
             // Convolution with the user's matrix plus a 0.5 bias on r, g and b, so a zero
             // response maps to mid-grey.
             std::array<float, 9> w{};
             for (size_t k = 0; k < 9; ++k)
                 w[k] = f.u("convolutionMatrix", k);
             RGBA out = convolve(f, w);
             for (size_t i = 0; i < 3; ++i)
                 out[i] += 0.5f;
             out[3] = f.src()[3];
             return out;
         }},
        {"emboss",
         [](Fragment& f) {
             // For intensity 1 the kernel is -2, -1, 0, -1, 1, 1, 0, 1, 2, whose weights sum to 1,
             // so flat areas keep their colour.
             const float i = f.u("intensity");
             RGBA out = convolve(f, {-2 * i, -i, 0, -i, 1, i, 0, i, 2 * i});
             out[3] = f.src()[3];
             return out;
         }},
        {"convolution",
         [](Fragment& f) {
             // Convolution with the user's matrix and no bias, so negative responses become 0 in
             // toBytes.
             std::array<float, 9> w{};
             for (size_t k = 0; k < 9; ++k)
                 w[k] = f.u("convolutionMatrix", k);
             RGBA out = convolve(f, w);
             out[3] = f.src()[3];
             return out;
         }},
        {"cgacolorspace",
         [](Fragment& f) {
             // Snaps to the corner, not the centre, of a fixed 1/200 by 1/320 cell. It then picks
             // the nearest of four palette entries by four-channel distance, with the lower index
             // winning ties, and keeps the sample's alpha.
             const float cx = 1.0f / 200.0f, cy = 1.0f / 320.0f;
             if (nearInteger(f.px / cx) || nearInteger(f.py / cy)) f.ambiguous = true;
             const RGBA c = f.S(0, f.px - glslMod(f.px, cx), f.py - glslMod(f.py, cy));
             const std::array<RGBA, 4> palette = {RGBA{0, 0, 0, 1}, RGBA{1, 1, 1, 1},
                                                  RGBA{85.0f / 255.0f, 1, 1, 1},
                                                  RGBA{1, 85.0f / 255.0f, 1, 1}};
             size_t best = 0;
             float bestDistance = length4(c - palette[0]);
             std::vector<float> distances{bestDistance};
             for (size_t k = 1; k < 4; ++k) {
                 const float d = length4(c - palette[k]);
                 distances.push_back(d);
                 if (d < bestDistance) {
                     best = k;
                     bestDistance = d;
                 }
             }
             // The corner lies between texels: a 1/255 difference in the
             // filtered sample may change a near choice.
             for (size_t k = 0; k < 4; ++k)
                 if (k != best && std::abs(distances[k] - bestDistance) < 0.01f) f.ambiguous = true;
             return RGBA{palette[best][0], palette[best][1], palette[best][2], c[3]};
         }},
        {"halftone", [](Fragment& f) { return dotCell(f, false); }},
        {"polkaDot", [](Fragment& f) { return dotCell(f, true); }},
    };
    return table;
}

} // namespace

// Expects width * height * 4 bytes, interleaved RGBA in row-major order; each byte maps to 0 to 1
// by dividing by 255.
Image Image::fromBytes(const std::vector<uint8_t>& bytes, int width, int height) {
    Image image{width, height, {}};
    image.texels.resize(size_t(width) * height);
    for (size_t i = 0; i < image.texels.size(); ++i)
        for (size_t c = 0; c < 4; ++c)
            image.texels[i][c] = bytes[i * 4 + c] / 255.0f;
    return image;
}

// Clamps each channel, scales it by 255 and rounds with lround, so 0.5 becomes 127.5 and rounds up
// to 128; NaN is written as 0.
std::vector<uint8_t> Image::toBytes() const {
    std::vector<uint8_t> bytes(texels.size() * 4);
    for (size_t i = 0; i < texels.size(); ++i)
        for (size_t c = 0; c < 4; ++c) {
            const float v = texels[i][c];
            bytes[i * 4 + c] =
                static_cast<uint8_t>(std::lround(std::isnan(v) ? 0 : clamp01(v) * 255));
        }
    return bytes;
}

// Clamp-to-edge addressing: coordinates outside the image read the nearest border texel.
RGBA Image::texel(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return texels[size_t(y) * width + x];
}

RGBA Image::sample(float u, float v) const {
    const float x = u * float(width) - 0.5f, y = v * float(height) - 0.5f;
    const float x0 = std::floor(x), y0 = std::floor(y);
    // GL filters with limited subtexel precision; the software renderer
    // quantises the weights to 1/256.
    const float fx = std::round((x - x0) * 256.0f) / 256.0f;
    const float fy = std::round((y - y0) * 256.0f) / 256.0f;
    const int ix = int(x0), iy = int(y0);
    const RGBA a = texel(ix, iy), b = texel(ix + 1, iy), c = texel(ix, iy + 1),
               d = texel(ix + 1, iy + 1);
    RGBA out{};
    for (size_t k = 0; k < 4; ++k) {
        const float top = a[k] + (b[k] - a[k]) * fx;
        const float bottom = c[k] + (d[k] - c[k]) * fx;
        out[k] = top + (bottom - top) * fy;
    }
    return out;
}

// Texel sizes come from the first image. JFAVoronoi gets no texelWidth or texelHeight, so u()
// reads them as 0, while texcelStep is always set. Morphology programs default to radius 1,
// horizontal; entries from the per-program table are applied last and override anything set
// earlier.
Uniforms defaultUniforms(const std::string& program, const Image& first) {
    Uniforms u;
    const float tw = 1.0f / float(first.width), th = 1.0f / float(first.height);
    if (program != "JFAVoronoi") {
        u["texelWidth"] = {tw};
        u["texelHeight"] = {th};
    }
    u["texcelStep"] = {tw, th};
    static const std::map<std::string, Uniforms> defaults = {
        {"sketch", {{"edgeStrength", {1.0f}}}},
        {"horizGaussianBlur", {{"blurRadius", {6.0f}}}},
        {"verticalGaussianBlur", {{"blurRadius", {6.0f}}}},
        {"areaMag", {{"nstep", {6.0f}}}},
        {"areaColor", {{"color", {0.8f, 0.6f, 0.2f, 1.0f}}}},
        {"luminanceRange", {{"rangeReduction", {0.8f}}}},
        {"contrast", {{"contrast", {3.0f}}}},
        {"faceSmooth", {{"radius", {6.0f}}}},
        {"pixellation", {{"numPixel", {18.0f}}}},
        {"sharpen", {{"sharpness", {2.0f}}}},
        {"toon", {{"threshold", {0.2f}}, {"quantizationLevels", {10.0f}}}},
        {"posterize", {{"colorLevels", {10.0f}}}},
        {"swirl", {{"center", {0.5f, 0.5f}}, {"radius", {0.5f}}, {"angle", {1.0f}}}},
        {"vignette",
         {{"vignetteCenter", {0.5f, 0.5f}},
          {"vignetteColor", {0, 0, 0}},
          {"vignetteStart", {0.3f}},
          {"vignetteEnd", {0.75f}}}},
        {"diffuseBlur", {{"distance", {30.0f}}}},
        {"colorBalance",
         {{"shadowsShift", {0, 0, 0}},
          {"midtonesShift", {0, 0, 0}},
          {"highlightsShift", {0, 0, 0}},
          {"preserveLuminosity", {1}}}},
        {"edgeLighten", {{"strength", {3.0f}}}},
        {"relie", {{"strength", {3.0f}}}},
        {"contrastEnhance", {{"contrast", {3.0f}}}},
        {"highGassianBlur", {{"blurRadius", {5.0f}}}},
        {"contrastHold", {{"contrast", {5.0f}}}},
        {"holdGassianBlur", {{"contrast", {3.0f}}}},
        {"USMSharpen", {{"weight", {0.6f}}}},
        {"JFAVoronoi", {{"size", {1024.0f, 1024.0f}}}},
        {"voronoiConsumer", {{"size", {1024.0f, 1024.0f}}}},
        {"binarization", {{"threshold", {0.5f}}}},
        {"bilateral",
         {{"radius", {5.0f}},
          {"distanceNormalizationFactor", {4.0f}},
          {"texelScale", {2.0f}},
          {"vertical", {0}}}},
        {"kuwahara", {{"radius", {3.0f}}}},
        {"laplacian", {{"convolutionMatrix", {0.5f, 1, 0.5f, 1, -6, 1, 0.5f, 1, 0.5f}}}},
        {"emboss", {{"intensity", {1.0f}}}},
        {"convolution", {{"convolutionMatrix", {-1, 0, 1, -2, 0, 2, -1, 0, 1}}}},
        {"halftone", {{"fractionalWidthOfPixel", {0.01f}}}},
        {"polkaDot", {{"fractionalWidthOfPixel", {0.01f}}, {"dotScaling", {0.9f}}}},
    };
    for (const char* morphology :
         {"expansion", "expansionRGB", "expansionColor", "erosion", "erosionRGB", "erosionColor"})
        if (program == morphology) {
            u["radius"] = {1.0f};
            u["vertical"] = {0};
        }
    if (auto found = defaults.find(program); found != defaults.end())
        for (const auto& [name, values] : found->second)
            u[name] = values;
    return u;
}

// Returns an empty Result for an unknown program or an empty input list. The output has the first
// input's size. With a stride above 1, only pixels whose linear index is a multiple of stride are
// evaluated (stride 3 computes 0, 3, 6 and so on), and the rest are left zero and marked
// ambiguous.
Result run(const std::string& program, const std::vector<Image>& inputs, const Uniforms& uniforms,
           int stride) {
    Result result;
    auto found = programs().find(program);
    if (found == programs().end() || inputs.empty()) return result;
    const Image& first = inputs.front();
    result.image = {first.width, first.height, std::vector<RGBA>(first.texels.size())};
    result.ambiguous.assign(first.texels.size(), false);
    result.roundingTie.assign(first.texels.size(), false);
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x) {
            // A fresh Fragment per pixel resets ambiguous, so a flag never carries over from one
            // pixel to the next.
            Fragment f{inputs, uniforms};
            f.px = (float(x) + 0.5f) / float(first.width);
            f.py = (float(y) + 0.5f) / float(first.height);
            const size_t i = size_t(y) * first.width + x;
            if (stride > 1 && i % size_t(stride) != 0) {
                result.ambiguous[i] = true;
                continue;
            }
            result.image.texels[i] = found->second(f);
            result.ambiguous[i] = f.ambiguous;
            // A pixel is flagged when any channel, after clamping and scaling to 255, lies within
            // 0.02 of a .5 boundary, e.g. 0.5 giving 127.5, where rounding could go either way.
            for (float v : result.image.texels[i]) {
                const float scaled = clamp01(v) * 255.0f;
                if (std::abs(scaled - std::floor(scaled) - 0.5f) < 0.02f)
                    result.roundingTie[i] = true;
            }
        }
    return result;
}

} // namespace fxref
