/*
 * Builds numbered square tiles of kPatternSize pixels that repeat without seams. makePattern
 * passes n to pattern, which takes a four-colour palette from n, a seed from the string "pattern"
 * plus n, and one generator with its parameters fixed for that n. Most generators are colour
 * functions of tile coordinates u, v, and render samples them 3 × 3 per pixel. marble, ripples,
 * zebra and clouds also read a tileable fbm Field at the nearest pixel. camouflage and scattered
 * build per-colour masks instead and stack them through layered.
 */
#include "tools/resgen/Patterns.h"

#include "tools/resgen/Drawing.h"
#include "tools/resgen/Noise.h"
#include "tools/resgen/Tips.h"

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace resgen {

namespace {

// A full turn, so an integer number of cycles across u ends where it began and the tile still
// wraps.
constexpr float kTau = 2 * std::numbers::pi_v<float>;

struct Rgb {
    float r, g, b;
};

// Blends each channel by the same t. t = 0 gives a and t = 1 gives b. No clamp is applied here;
// render and layered clamp at the end.
Rgb mixRgb(Rgb a, Rgb b, float t) { return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)}; }

// Wraps h into [0, 1) first, so callers may pass hue + 0.5 and similar sums. i is the sixth of the
// hue circle and f the position within it. For example, with h = 1.25, s = 1 and v = 1, h becomes
// 0.25, h × 6 = 1.5, i = 1 and f = 0.5, which returns {q, v, p} = {0.5, 1, 0}.
Rgb hsv(float h, float s, float v) {
    h = h - std::floor(h);
    const float i = std::floor(h * 6), f = h * 6 - i;
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // The % 6 sends i = 6 to the last case; float rounding can give that when h sits just under 1.
    switch (static_cast<int>(i) % 6) {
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
    default:
        return {v, p, q};
    }
}

// Four colours that go together: a background, a main colour, an accent
// and a light or dark detail, from the golden-ratio walk round the hues.
std::array<Rgb, 4> palette(int n) {
    // Each n steps the hue by about 0.618 of a turn, so neighbouring numbers land far apart. For n
    // = 2, 0.13 + 1.236068 wraps to 0.366068. n % 4 then picks the palette's mood.
    const float hue = std::fmod(0.13f + 0.618034f * static_cast<float>(n), 1.0f);
    switch (n % 4) {
    case 0: // soft pastel
        return {hsv(hue, 0.15f, 0.97f), hsv(hue, 0.45f, 0.9f), hsv(hue + 0.5f, 0.4f, 0.85f),
                hsv(hue + 0.08f, 0.6f, 0.55f)};
    case 1: // bold
        return {hsv(hue, 0.85f, 0.75f), hsv(hue + 0.5f, 0.8f, 0.95f), hsv(hue + 0.15f, 0.2f, 1.0f),
                hsv(hue, 0.9f, 0.3f)};
    case 2: // earthy
        // The earthy mood squeezes the walked hue into narrow low ranges. The background lies in
        // [0.05, 0.2), and the detail colour ignores hue altogether.
        return {hsv(hue * 0.15f + 0.05f, 0.35f, 0.85f), hsv(hue * 0.2f + 0.02f, 0.6f, 0.55f),
                hsv(hue * 0.3f + 0.2f, 0.45f, 0.6f), hsv(0.08f, 0.5f, 0.25f)};
    default: // dark with bright accents
        return {hsv(hue + 0.6f, 0.5f, 0.2f), hsv(hue, 0.7f, 0.9f), hsv(hue + 0.33f, 0.6f, 0.95f),
                hsv(hue + 0.1f, 0.1f, 0.95f)};
    }
}

using ColorAt = std::function<Rgb(float u, float v)>;

// Renders a function of tile coordinates u, v in [0, 1) with 3 × 3
// supersampling; the function must be periodic with period 1.
gfx::Bitmap render(const ColorAt& colorAt) {
    // Sample offsets (sx + 0.5) / 3 put the nine samples at sub-pixel centres. For x = 0 they sit
    // at 1/6, 1/2 and 5/6 of a pixel. The sum is divided by 9, clamped to 0..1 and stored opaque.
    const int n = kPatternSize;
    gfx::Bitmap out(n, n, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Rgb sum{0, 0, 0};
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    const Rgb c = colorAt((static_cast<float>(x) + (sx + 0.5f) / 3) / n,
                                          (static_cast<float>(y) + (sy + 0.5f) / 3) / n);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            uint8_t* p = out.pixel(x, y);
            p[0] = static_cast<uint8_t>(std::lround(std::clamp(sum.r / 9, 0.0f, 1.0f) * 255));
            p[1] = static_cast<uint8_t>(std::lround(std::clamp(sum.g / 9, 0.0f, 1.0f) * 255));
            p[2] = static_cast<uint8_t>(std::lround(std::clamp(sum.b / 9, 0.0f, 1.0f) * 255));
            p[3] = 255;
        }
    return out;
}

// Colours laid through masks: the background, then each colour where its
// plane covers it.
gfx::Bitmap layered(Rgb background, const std::vector<std::pair<Rgb, const Field*>>& layers) {
    // Layers are mixed in order, so a later colour covers an earlier one wherever its mask is 1.
    // Masks are read at whole pixels without supersampling, and each must be kPatternSize square.
    const int n = kPatternSize;
    gfx::Bitmap out(n, n, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Rgb c = background;
            for (const auto& [color, mask] : layers)
                c = mixRgb(c, color, mask->at(x, y));
            uint8_t* p = out.pixel(x, y);
            p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            p[3] = 255;
        }
    return out;
}

// fract stays in [0, 1) for negative input too, so -0.25 gives 0.75; negative slants and u - v
// depend on this. band is 1 over the first width fraction of each unit period.
float fract(float x) { return x - std::floor(x); }
float band(float t, float width) { return fract(t) < width ? 1.0f : 0.0f; }

// Periodic fractal noise at tile coordinates, 0..1.
Field tileNoise(float cells, int octaves, uint32_t seed) {
    // The tileable flag makes the noise wrap at the tile edges. cells sets how many noise cells
    // span the tile.
    return fbm(kPatternSize, kPatternSize, {.cells = cells, .octaves = octaves, .tileable = true},
               seed);
}

gfx::Bitmap checker(const std::array<Rgb, 4>& p, int cells, bool diagonal) {
    return render([=](float u, float v) {
        // The diagonal form uses u + v and u - v as axes. The parity of the summed floors picks
        // the colour, and i & 1 is still right for negative sums. For example, with cells = 8, u =
        // 0.2 and v = 0.3, the square form gives 1 + 2 = 3, which is odd, so p[1].
        const float a = diagonal ? u + v : u, b = diagonal ? u - v : v;
        const int i =
            static_cast<int>(std::floor(a * cells)) + static_cast<int>(std::floor(b * cells));
        return (i & 1) ? p[1] : p[0];
    });
}

gfx::Bitmap stripes(const std::array<Rgb, 4>& p, int count, int slant, float width) {
    return render([=](float u, float v) {
        // Integer count and slant keep t periodic over the tile. Between the main bands, thin
        // accent lines run at double frequency. For example, with width 0.5, t = 0.9 misses the
        // main band, and fract(2.05) = 0.05 < 0.12 gives p[2].
        const float t = u * count + v * slant;
        if (band(t, width) > 0) return p[1];
        return band(t * 2 + 0.25f, 0.12f) > 0 ? p[2] : p[0];
    });
}

gfx::Bitmap dots(const std::array<Rgb, 4>& p, int cells, float radius, bool staggered) {
    return render([=](float u, float v) {
        float cu = u * cells, cv = v * cells;
        // Odd rows shift by half a cell. This wraps cleanly only when cells is even, as 8 is here.
        if (staggered && (static_cast<int>(std::floor(cv)) & 1)) cu += 0.5f;
        const float du = fract(cu) - 0.5f, dv = fract(cv) - 0.5f;
        const float d = std::hypot(du, dv);
        // The inner 45% of each dot's radius takes the accent, and the rest of the dot takes the
        // main colour.
        if (d < radius) return d < radius * 0.45f ? p[2] : p[1];
        return p[0];
    });
}

gfx::Bitmap plaid(const std::array<Rgb, 4>& p, int cells) {
    return render([=](float u, float v) {
        // a and b each take one of the values 0, 0.4, 0.5 or 0.9 from a wide band and a narrow
        // band. Where threads cross, p[3] is laid on by a × b, up to 0.81.
        const float a = band(u * cells, 0.3f) * 0.5f + band(u * cells * 2 + 0.1f, 0.08f) * 0.4f;
        const float b = band(v * cells, 0.3f) * 0.5f + band(v * cells * 2 + 0.1f, 0.08f) * 0.4f;
        Rgb c = mixRgb(p[0], p[1], a);
        c = mixRgb(c, p[2], b);
        return mixRgb(c, p[3], a * b);
    });
}

gfx::Bitmap bricks(const std::array<Rgb, 4>& p, int rows, uint32_t seed) {
    return render([=](float u, float v) {
        // Each course is rows high in v. A brick spans two row units along u, and odd courses
        // shift by half a brick. Mortar takes p[3].
        const float rv = v * rows;
        const int row = static_cast<int>(std::floor(rv));
        const float ru = u * rows / 2 + ((row & 1) ? 0.5f : 0);
        const int col = static_cast<int>(std::floor(ru));
        if (fract(rv) < 0.08f || fract(ru) < 0.04f) return p[3];
        // Taking col modulo rows / 2 gives the half brick cut at the right edge the same hash as
        // its other half at the left edge. For example, with rows = 8 on an odd course near u = 1,
        // col 4 becomes 0.
        const uint32_t h = latticeHash(col % (rows / 2), row % rows, seed);
        return mixRgb(p[1], p[2], static_cast<float>(h & 255u) / 255.0f * 0.6f);
    });
}

gfx::Bitmap waves(const std::array<Rgb, 4>& p, int count, int cycles, float amplitude) {
    return render([=](float u, float v) {
        // The whole number of sine cycles keeps the bent bands periodic in u. Each band period is
        // split into thirds of p[0], p[1] and p[2].
        const float t = v * count + amplitude * std::sin(kTau * u * cycles);
        const float f = fract(t);
        if (f < 0.33f) return p[0];
        return f < 0.66f ? p[1] : p[2];
    });
}

gfx::Bitmap chevrons(const std::array<Rgb, 4>& p, int count, int teeth) {
    return render([=](float u, float v) {
        // tri is 1 at tooth edges and 0 at tooth middles. Shifting t by up to half a band bends
        // every band into teeth.
        const float tri = std::abs(fract(u * teeth) - 0.5f) * 2; // 0..1 zigzag
        const float t = v * count + tri * 0.5f;
        return band(t, 0.5f) > 0 ? p[1] : (band(t * 2, 0.2f) > 0 ? p[3] : p[0]);
    });
}

gfx::Bitmap marble(const std::array<Rgb, 4>& p, uint32_t seed, float veins) {
    // The Field is read at the nearest pixel, and the min keeps u × kPatternSize from reaching
    // kPatternSize. The lambda holds n by reference, which is sound because render runs before
    // marble returns.
    const Field n = tileNoise(3, 5, seed);
    return render([&, veins](float u, float v) {
        const int x = std::min(kPatternSize - 1, static_cast<int>(u * kPatternSize));
        const int y = std::min(kPatternSize - 1, static_cast<int>(v * kPatternSize));
        const float s = std::sin(kTau * (u * 2 + v + veins * n.at(x, y)));
        // The power of 8 keeps vein near 1 only where the noise-bent sine is close to zero, which
        // makes the veins thin.
        const float vein = std::pow(1 - std::abs(s), 8.0f);
        return mixRgb(mixRgb(p[0], p[1], n.at(x, y) * 0.6f), p[3], vein);
    });
}

gfx::Bitmap camouflage(const std::array<Rgb, 4>& p, uint32_t seed, float cells) {
    // Each of the three masks comes from its own seed. The third mask uses noise half again as
    // fine.
    const Field a = tileNoise(cells, 4, seed), b = tileNoise(cells, 4, seed + 1),
                c = tileNoise(cells * 1.5f, 4, seed + 2);
    Field ma(kPatternSize, kPatternSize), mb(kPatternSize, kPatternSize),
        mc(kPatternSize, kPatternSize);
    // A smoothstep only 0.03 wide turns the noise into almost hard-edged patches.
    ma.generate([&](int x, int y) { return smoothstep(0.5f, 0.53f, a.at(x, y)); });
    mb.generate([&](int x, int y) { return smoothstep(0.55f, 0.58f, b.at(x, y)); });
    mc.generate([&](int x, int y) { return smoothstep(0.6f, 0.63f, c.at(x, y)); });
    return layered(p[0], {{p[1], &ma}, {p[2], &mb}, {p[3], &mc}});
}

// Shapes scattered over the tile (wrapped at the edges), in three colours.
gfx::Bitmap scattered(const std::array<Rgb, 4>& p, uint32_t seed, int count,
                      const std::function<gfx::Path(double size)>& shape, double size) {
    // Each colour gets its own mask, with its own seed stepped by 977. Each mask holds count / 3
    // shapes, so 36 gives 12 per colour.
    std::array<Field, 3> masks;
    for (int layer = 0; layer < 3; ++layer) {
        Rng rng(seed + static_cast<uint32_t>(layer) * 977u);
        masks[static_cast<size_t>(layer)] =
            drawnTileable(kPatternSize, kPatternSize, [&](gfx::Context& c) {
                // Copying rng makes every call of this callback replay the same shapes from the
                // same state.
                Rng local = rng;
                for (int i = 0; i < count / 3; ++i) {
                    c.save();
                    c.translate(local.range(0, kPatternSize), local.range(0, kPatternSize));
                    c.rotate(local.range(0, 2 * std::numbers::pi));
                    const double s = size * local.range(0.6, 1.2);
                    c.scaleBy(s, s);
                    // Shapes are built at unit size, and the context scale s sets their real size.
                    // s is size times a factor from range(0.6, 1.2). Every shape here ignores its
                    // argument.
                    c.fillPath(shape(1));
                    c.restore();
                }
            });
    }
    return layered(p[0], {{p[1], &masks[0]}, {p[2], &masks[1]}, {p[3], &masks[2]}});
}

// Ten points placed every 36 degrees from angle π/2 alternate between radius 1 and radius 0.42.
gfx::Path star(double) {
    gfx::Path path;
    for (int i = 0; i < 10; ++i) {
        const double a = std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = (i & 1) ? 0.42 : 1.0;
        if (i == 0)
            path.moveTo({r * std::cos(a), r * std::sin(a)});
        else
            path.lineTo({r * std::cos(a), r * std::sin(a)});
    }
    path.closeSubpath();
    return path;
}

gfx::Path heart(double) {
    gfx::Path path;
    path.moveTo({0, -0.9});
    // The two cubics mirror each other about x = 0 and run from the tip at y = -0.9 to the notch
    // at y = 0.45.
    path.curveTo({-1.2, 0.0}, {-0.6, 1.0}, {0, 0.45});
    path.curveTo({0.6, 1.0}, {1.2, 0.0}, {0, -0.9});
    path.closeSubpath();
    return path;
}

gfx::Path confetti(double) { return gfx::Path::rect({-1, -0.35, 2, 0.7}); }

// Five circles of radius 0.42, 72 degrees apart, are centred 0.5 from the origin so they overlap
// as petals.
gfx::Path flower(double) {
    gfx::Path path;
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * std::numbers::pi / 5;
        const double cx = 0.5 * std::cos(a), cy = 0.5 * std::sin(a);
        path.addEllipseInRect({cx - 0.42, cy - 0.42, 0.84, 0.84});
    }
    return path;
}

gfx::Path leaf(double) {
    gfx::Path path;
    path.moveTo({-1, 0});
    path.quadCurveTo({0, 0.8}, {1, 0});
    path.quadCurveTo({0, -0.8}, {-1, 0});
    path.closeSubpath();
    return path;
}

// Cells around points scattered on a torus, each with its own colour and a
// dark seam: stained glass, giraffe patches, terrazzo.
gfx::Bitmap cells(const std::array<Rgb, 4>& p, uint32_t seed, int count, float seam, bool stones) {
    Rng rng(seed);
    struct Site {
        float x, y;
        Rgb color;
    };
    std::vector<Site> sites;
    for (int i = 0; i < count; ++i) {
        // A site's colour comes from t. Below 0.5 it runs from p[1] to p[2]; above that, it only
        // goes 0.6 of the way to p[3]. For example, t = 0.9 gives mix(p[2], p[3], 0.48).
        const float t = static_cast<float>(rng.uniform());
        sites.push_back(
            {static_cast<float>(rng.uniform()), static_cast<float>(rng.uniform()),
             t < 0.5f ? mixRgb(p[1], p[2], t * 2) : mixRgb(p[2], p[3], (t - 0.5f) * 1.2f)});
    }
    return render([&, seam, stones](float u, float v) {
        // The starting value 9 is above any torus distance, which is at most about 0.707. second
        // is a real distance only when there are at least two sites, and each call here passes 14
        // or more.
        float best = 9, second = 9;
        Rgb color = p[0];
        for (const Site& s : sites) {
            float dx = std::abs(u - s.x), dy = std::abs(v - s.y);
            dx = std::min(dx, 1 - dx); // distance on the torus: the tile wraps
            dy = std::min(dy, 1 - dy);
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < best) {
                second = best;
                best = d;
                color = s.color;
            } else if (d < second) {
                second = d;
            }
        }
        // Stones keep their colour only where the nearest site is well inside the cell, which
        // shrinks them away from the seams. For example, with best = 0.02 and second = 0.05, the
        // limit is 0.026, so the pixel is coloured. Otherwise a seam of p[0] runs wherever the two
        // nearest sites are almost equally far.
        if (stones) return best < 0.6f * second - 0.004f ? color : p[0];
        return second - best < seam ? p[0] : color;
    });
}

gfx::Bitmap scales(const std::array<Rgb, 4>& p, int rows) {
    return render([=](float u, float v) {
        float cu = u * rows, cv = v * rows;
        const int row = static_cast<int>(std::floor(cv));
        if (row & 1) cu += 0.5f;
        // dv is measured from the row's top, so each scale is a half disc hanging from there,
        // overlapped by the next row. Rings fall every 0.25 of distance; for example, d = 0.26
        // gives fract(1.04) = 0.04, which is p[3].
        const float du = fract(cu) - 0.5f, dv = fract(cv);
        const float d = std::hypot(du, dv);
        if (d > 0.5f) return p[0];
        const float ring = fract(d * 4);
        return ring < 0.2f ? p[3] : mixRgb(p[1], p[2], d * 2);
    });
}

gfx::Bitmap argyle(const std::array<Rgb, 4>& p, int count) {
    return render([=](float u, float v) {
        const float a = fract(u * count), b = fract(v * count);
        // The diamond is where the L1 distance from the cell's centre is under 0.5. Its colour
        // alternates by cell parity. The diagonal lines through the cell corners are drawn over
        // everything.
        const bool inDiamond = std::abs(a - 0.5f) + std::abs(b - 0.5f) < 0.5f;
        const int parity =
            (static_cast<int>(std::floor(u * count)) + static_cast<int>(std::floor(v * count))) & 1;
        Rgb c = inDiamond ? (parity ? p[1] : p[2]) : p[0];
        const float line1 = fract((u + v) * count * 1), line2 = fract((u - v) * count * 1);
        if (line1 < 0.04f || line2 < 0.04f) c = p[3];
        return c;
    });
}

gfx::Bitmap herringbone(const std::array<Rgb, 4>& p, int count) {
    return render([=](float u, float v) {
        const int column = static_cast<int>(std::floor(u * count));
        // Neighbouring columns slant opposite ways. An even count makes the last column differ
        // from the first, so the tile still wraps.
        const float slant = (column & 1) ? 1.0f : -1.0f;
        const float t = v * count * 2 + slant * u * count * 2;
        const float f = fract(t);
        if (fract(u * count) < 0.05f || f < 0.12f) return p[3];
        return f < 0.56f ? p[1] : p[2];
    });
}

gfx::Bitmap houndstooth(const std::array<Rgb, 4>& p, int count) {
    return render([=](float u, float v) {
        const float a = fract(u * count), b = fract(v * count);
        // Four quadrant rules build the tooth. The top-left quadrant is solid. The bottom-right
        // quadrant is solid except its far corner. The other two quadrants carry diagonal slivers;
        // for example, a = 0.3 and b = 0.8 give fract(1.1) = 0.1 < 0.25, which is dark.
        const bool dark = (a < 0.5f && b < 0.5f) || (a >= 0.5f && b >= 0.5f && a + b < 1.5f) ||
                          (a < 0.5f && b >= 0.5f && fract(a + b) < 0.25f) ||
                          (a >= 0.5f && b < 0.5f && fract(a + b) > 0.75f);
        return dark ? p[3] : p[0];
    });
}

gfx::Bitmap weave(const std::array<Rgb, 4>& p, int count) {
    return render([=](float u, float v) {
        const int i = static_cast<int>(std::floor(u * count)),
                  j = static_cast<int>(std::floor(v * count));
        const float a = fract(u * count), b = fract(v * count);
        // The crossing's parity picks which thread lies on top. The shade runs from 0.75 at that
        // thread's edges to 1 at its middle. Its ends, within 0.05 of the cell border, show p[3]
        // as gaps.
        const bool overX = ((i + j) & 1) == 0;
        const float across = overX ? b : a;
        const float shade = 0.75f + 0.25f * std::sin(across * std::numbers::pi_v<float>);
        Rgb c = overX ? p[1] : p[2];
        c = {c.r * shade, c.g * shade, c.b * shade};
        if (std::abs((overX ? a : b) - 0.5f) > 0.45f) return p[3];
        return c;
    });
}

gfx::Bitmap ripples(const std::array<Rgb, 4>& p, uint32_t seed) {
    const Field n = tileNoise(2, 3, seed);
    return render([&](float u, float v) {
        const int x = std::min(kPatternSize - 1, static_cast<int>(u * kPatternSize));
        const int y = std::min(kPatternSize - 1, static_cast<int>(v * kPatternSize));
        // Eight turns of sine over the noise value give contour bands. t then runs from p[0]
        // through p[1] to p[2].
        const float t = 0.5f + 0.5f * std::sin(kTau * 8 * n.at(x, y));
        return t < 0.5f ? mixRgb(p[0], p[1], t * 2) : mixRgb(p[1], p[2], (t - 0.5f) * 2);
    });
}

gfx::Bitmap grid(const std::array<Rgb, 4>& p, int major, int minor) {
    return render([=](float u, float v) {
        // Major lines are tested first and win where both kinds meet. With 4 and 16, every major
        // line also lies on a minor one.
        if (fract(u * major) < 0.03f || fract(v * major) < 0.03f) return p[1];
        if (fract(u * minor) < 0.04f || fract(v * minor) < 0.04f) return mixRgb(p[0], p[1], 0.35f);
        return p[0];
    });
}

gfx::Bitmap tiles(const std::array<Rgb, 4>& p, int count, uint32_t seed) {
    return render([=](float u, float v) {
        const int i = static_cast<int>(std::floor(u * count)),
                  j = static_cast<int>(std::floor(v * count));
        const float a = fract(u * count), b = fract(v * count);
        // Grout takes the first 7% of each cell on both axes.
        if (a < 0.07f || b < 0.07f) return p[0];
        const uint32_t h = latticeHash(i % count, j % count, seed);
        // The low two bits of the hash split the colours. 0 gives p[3], 1 or 3 gives p[1], and 2
        // gives p[2], so p[1] covers half the tiles. Bits 8 to 15 then fade the tile up to 15%
        // toward p[0].
        const Rgb c = (h & 3u) == 0 ? p[3] : ((h & 1u) ? p[1] : p[2]);
        return mixRgb(c, p[0], 0.15f * static_cast<float>((h >> 8) & 255u) / 255.0f);
    });
}

gfx::Bitmap zebra(const std::array<Rgb, 4>& p, uint32_t seed, int count) {
    const Field n = tileNoise(3, 4, seed);
    return render([&, count](float u, float v) {
        const int x = std::min(kPatternSize - 1, static_cast<int>(u * kPatternSize));
        const int y = std::min(kPatternSize - 1, static_cast<int>(v * kPatternSize));
        // Stripes across u are bent by the noise, up to 1.5 stripe widths. The first 45% of each
        // stripe is dark.
        const float t = u * count + 1.5f * n.at(x, y);
        return fract(t) < 0.45f ? p[3] : p[0];
    });
}

gfx::Bitmap clouds(const std::array<Rgb, 4>& p, uint32_t seed) {
    const Field n = tileNoise(4, 6, seed);
    return render([&](float u, float v) {
        const int x = std::min(kPatternSize - 1, static_cast<int>(u * kPatternSize));
        const int y = std::min(kPatternSize - 1, static_cast<int>(v * kPatternSize));
        // Where the noise rises from 0.35 to 0.75, the colour goes from p[1] to p[0].
        const float t = smoothstep(0.35f, 0.75f, n.at(x, y));
        return mixRgb(p[1], p[0], t);
    });
}

gfx::Bitmap tartan(const std::array<Rgb, 4>& p, int count) {
    return render([=](float u, float v) {
        auto sett = [](float t) {
            const float f = fract(t);
            // Each period is split into widths 0.4, 0.1, 0.4 and 0.1, which index p[1], p[3], p[0]
            // and p[2] through colors below.
            return f < 0.4f ? 0 : (f < 0.5f ? 1 : (f < 0.9f ? 2 : 3));
        };
        const int a = sett(u * count), b = sett(v * count);
        const std::array<Rgb, 4> colors{p[1], p[3], p[0], p[2]};
        // The twill: alternate threads of warp and weft show.
        const bool warp = (static_cast<int>(std::floor((u + v) * kPatternSize / 2)) & 1) == 0;
        // The parity of floor((u + v) × kPatternSize / 2) flips every two pixels along the
        // diagonal. It gives the column colour 65% or 35% of the mix, and that alternation draws
        // the twill lines.
        return mixRgb(colors[static_cast<size_t>(a)], colors[static_cast<size_t>(b)],
                      warp ? 0.35f : 0.65f);
    });
}

gfx::Bitmap pattern(int n) {
    const auto p = palette(n);
    // The seed comes from the pattern's name, so each number gets its own repeatable seed. The
    // palette still follows n % 4, so 22 and 46 both draw clouds but in different colours and
    // noise.
    const uint32_t seed = seedFor("pattern" + std::to_string(n));
    switch (n) {
    case 0:
        return checker(p, 8, false);
    case 1:
        return stripes(p, 6, 6, 0.5f);
    case 2:
        return dots(p, 8, 0.3f, true);
    case 3:
        return plaid(p, 4);
    case 4:
        return bricks(p, 8, seed);
    case 5:
        return waves(p, 8, 3, 0.3f);
    case 6:
        return chevrons(p, 6, 4);
    case 7:
        return marble(p, seed, 2.5f);
    case 8:
        return camouflage(p, seed, 3);
    case 9:
        return scattered(p, seed, 36, star, 14);
    case 10:
        return scattered(p, seed, 30, heart, 16);
    case 11:
        return scattered(p, seed, 120, confetti, 7);
    case 12:
        return cells(p, seed, 40, 0.012f, false);
    case 13:
        return scales(p, 6);
    case 14:
        return argyle(p, 4);
    case 15:
        return herringbone(p, 8);
    case 16:
        return houndstooth(p, 8);
    case 17:
        return weave(p, 8);
    case 18:
        return ripples(p, seed);
    case 19:
        return grid(p, 4, 16);
    case 20:
        return tiles(p, 8, seed);
    case 21:
        return zebra(p, seed, 7);
    case 22:
        return clouds(p, seed);
    case 23:
        return tartan(p, 2);
    case 24:
        return scattered(p, seed, 24, flower, 18);
    case 25:
        return scattered(p, seed, 45, leaf, 16);
    case 26:
        return cells(p, seed, 90, 0.006f, true);
    case 27:
        return checker(p, 6, true);
    case 28:
        return stripes(p, 12, 0, 0.35f);
    case 29:
        return dots(p, 4, 0.4f, false);
    case 30:
        return plaid(p, 2);
    case 31:
        return bricks(p, 4, seed);
    case 32:
        return waves(p, 4, 2, 0.6f);
    case 33:
        return chevrons(p, 12, 8);
    case 34:
        return marble(p, seed, 5);
    case 35:
        return camouflage(p, seed, 6);
    case 36:
        return scattered(p, seed, 90, star, 6);
    case 37:
        return cells(p, seed, 14, 0.02f, false);
    case 38:
        return scales(p, 4);
    case 39:
        return argyle(p, 2);
    case 40:
        return herringbone(p, 4);
    case 41:
        return houndstooth(p, 4);
    case 42:
        return weave(p, 4);
    case 43:
        return stripes(p, 8, -8, 0.3f);
    case 44:
        return tiles(p, 16, seed);
    case 45:
        return zebra(p, seed, 4);
    case 46:
        return clouds(p, seed);
    // Every n from 47 upward, and any negative n, falls here.
    default:
        return tartan(p, 4);
    }
}

} // namespace

// The one public entry point. n picks the palette, the seed and the generator together.
gfx::Bitmap makePattern(int n) { return pattern(n); }

} // namespace resgen
