#include "tools/resgen/OilExemplars.h"

#include "engine/OilExemplarStrokes.h"
#include "platform/gfx/Context.h"
#include "tools/resgen/Field.h"
#include "tools/resgen/Noise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <thread>

namespace resgen {

namespace {

constexpr int kSize = kOilExemplarAtlasSize;

// Which stroke covers each pixel, and where the pixel's centre lies in that
// stroke's own frame: s along the spine from the start, d across it
// (positive to the left).
struct StrokeFrame {
    std::vector<int16_t> stroke;
    std::vector<float> s, d;
};

StrokeFrame frameOf(const OilExemplarTable& table) {
    const size_t count = size_t(kSize) * kSize;
    StrokeFrame frame{std::vector<int16_t>(count, -1), std::vector<float>(count, 0),
                      std::vector<float>(count, 0)};
    std::vector<float> nearest(count, std::numeric_limits<float>::max());
    // Points spread along and across every stroke, finer than a pixel; each
    // pixel keeps the point nearest its centre and moves it onto the centre
    // (exact where the spine is locally straight, and the strokes bend
    // gently).
    constexpr double step = 0.35, beyond = 3;
    for (size_t i = 0; i < table.strokes.size(); ++i) {
        const OilExemplarStroke& stroke = table.strokes[i];
        for (double s = -beyond; s <= stroke.length() + beyond; s += step) {
            const double on = std::clamp(s, 0.0, stroke.length());
            const OilExemplarPoint spine = stroke.spineAt(on), dir = stroke.directionAt(on),
                                   n = stroke.leftNormalAt(on);
            const double px = spine.x + dir.x * (s - on), py = spine.y + dir.y * (s - on);
            const double reach = stroke.halfWidthAt(on) + beyond;
            for (double d = -reach; d <= reach; d += step) {
                const double x = px + n.x * d, y = py + n.y * d;
                const int ix = int(std::floor(x)), iy = int(std::floor(y));
                if (ix < 0 || iy < 0 || ix >= kSize || iy >= kSize) continue;
                const double dx = ix + 0.5 - x, dy = iy + 0.5 - y;
                const float dist = float(dx * dx + dy * dy);
                const size_t at = size_t(iy) * kSize + ix;
                if (dist >= nearest[at]) continue;
                nearest[at] = dist;
                frame.stroke[at] = int16_t(i);
                frame.s[at] = float(s + dx * dir.x + dy * dir.y);
                frame.d[at] = float(d + dx * n.x + dy * n.y);
            }
        }
    }
    return frame;
}

// The planes every exemplar image is made from: the un-composited paint
// lightness (L*), the coverage, and the mask (clay only).
struct Planes {
    std::vector<float> lightness, alpha, mask;
};

void inParallel(int rows, const std::function<void(int y)>& f) {
    const int count = int(std::max(1u, std::min(16u, std::thread::hardware_concurrency())));
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t)
        threads.emplace_back([&, t] {
            for (int y = t; y < rows; y += count)
                f(y);
        });
    for (auto& thread : threads)
        thread.join();
}

float clamp01(double v) { return float(std::clamp(v, 0.0, 1.0)); }

// Thick acrylic: grooves left by the bristles run along the stroke, the
// paint is heaped towards the spine and loaded at the touch-down, the light
// comes from one side, the edges are ragged, and the lift-off runs dry and
// breaks into bristle lines.
void paintAcrylic(const OilExemplarStroke& stroke, int index, double s, double d, float& lightness,
                  float& alpha) {
    const uint32_t seed = 0x5eed0 + uint32_t(index) * 977;
    const double length = stroke.length(), h = std::max(stroke.halfWidthAt(s), 0.5);
    const double loaded = std::exp(-std::max(s, 0.0) / (1.5 * stroke.width()));
    // Bristle lines keep their places across the brush, also where the
    // stroke narrows at its ends.
    const double half = stroke.width() / 2;
    auto bristle = [&](double across) {
        return (std::clamp(across / half, -1.0, 1.0) + 1) * 15 +
               0.05 * gradientNoise(float(s / 150), 0.5f, seed);
    };
    auto height = [&](double across) {
        const double t = std::clamp(across / std::max(h, 0.5 * half), -1.0, 1.0);
        const double b = bristle(across);
        const double body = std::sqrt(std::max(0.0, 1 - t * t));
        const double grooves = 0.55 * gradientNoise(float(b), float(s / 1500), seed + 1) +
                               0.3 * gradientNoise(float(b * 1.7), float(s / 1000), seed + 2) +
                               0.5 * gradientNoise(float(b * 0.35), float(s / 2000), seed + 3);
        return (0.5 + 0.5 * loaded) * body + 0.14 * grooves;
    };
    const double slope = height(d + 0.75) - height(d - 0.75);
    // Lit from the stroke's left: that flank is lighter than the right.
    const double t = std::clamp(d / std::max(h, 0.5 * half), -1.0, 1.0);
    lightness = float(46 + 150 * slope + 10 * t + 6 * (std::sqrt(std::max(0.0, 1 - t * t)) - 0.6) +
                      3 * loaded + 1.5 * gradientNoise(float(s / 40), float(t * 2), seed + 4));

    // Ragged edges eat into the stroke only, so paint never passes its
    // outline.
    const int side = d >= 0 ? 1 : -1;
    const double rag =
        h * (0.015 + 0.06 * (0.5 + 0.5 * gradientNoise(float(s / 9), float(side * 5), seed + 5))) +
        0.8 * (0.5 + 0.5 * gradientNoise(float(s / 2.5), float(side * 9), seed + 6));
    const double inside = std::min({h - rag - std::abs(d), s + 0.5, length - s + 0.5});
    const double edge = std::clamp(inside / 1.3 + 0.5, 0.0, 1.0);

    const double lift = stroke.recordDistance(stroke.records() - kOilExemplarLiftOffRecords);
    const double dry = std::clamp((s - lift) / (length - lift), 0.0, 1.0);
    const double strand = 0.5 + 0.5 * gradientNoise(float(bristle(d) * 0.9), 3.3f, seed + 7) +
                          0.1 * gradientNoise(float(s / 5), float(bristle(d)), seed + 8);
    const double holds =
        dry <= 0 ? 1 : smoothstep(float(dry - 0.15), float(dry + 0.05), float(strand));
    alpha = clamp01(edge * holds * (1 - 0.1 * dry));
}

struct Fingerprint {
    OilExemplarPoint centre;
    double phase;
};

// Clay: smooth extruded ribbons, round in section and at both ends, lit from
// the upper left, with faint fingerprints and creases along their length.
void paintClay(const OilExemplarStroke& stroke, int index, double s, double d, double x, double y,
               const std::vector<Fingerprint>& prints, float& lightness, float& alpha,
               float& mask) {
    const uint32_t seed = 0xc1a0 + uint32_t(index) * 131;
    const double length = stroke.length(), half = stroke.width() / 2;
    const double h = stroke.halfWidthAt(s);
    alpha = clamp01(std::min({h - std::abs(d), s + 0.5, length - s + 0.5}) / 1.0 + 0.5);

    // The ribbon as a tube: height √(h² − d²), its slope along from how the
    // width changes (the round ends), across from d.
    const double tube = std::sqrt(std::max(0.25, h * h - d * d));
    const double dh = (stroke.halfWidthAt(s + 0.5) - stroke.halfWidthAt(s - 0.5));
    const double along = -h * dh / tube, across = d / tube;
    const OilExemplarPoint dir = stroke.directionAt(s), n = stroke.leftNormalAt(s);
    double nx = -(along * dir.x) + across * n.x, ny = -(along * dir.y) + across * n.y, nz = 1;
    // Keep steep rims from going black.
    const double norm = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= norm, ny /= norm, nz /= norm;
    const double lx = -0.45, ly = -0.55, lz = 0.70; // towards the light, unit length
    const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
    const double hx = lx, hy = ly, hz = lz + 1, hn = std::sqrt(hx * hx + hy * hy + hz * hz);
    const double specular = std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hn), 40);

    double print = 0;
    for (const Fingerprint& f : prints) {
        const double fx = x - f.centre.x, fy = y - f.centre.y, r2 = fx * fx + fy * fy;
        if (r2 > 110 * 110) continue;
        const double r = std::sqrt(r2) + 3 * gradientNoise(float(x / 30), float(y / 30), seed);
        print += std::sin(2 * std::numbers::pi * r / 5 + f.phase) * std::exp(-r2 / (2 * 30 * 30));
    }
    // Creases: short folds along the ribbon, shaded a little into the clay
    // on either side.
    double crease = 0, fold = 0;
    const double body = std::clamp((h / half - 0.6) / 0.2, 0.0, 1.0);
    for (int side : {-1, 1}) {
        const double at =
            side * (0.58 + 0.06 * gradientNoise(float(s / 90), float(side * 3), seed + 1)) * h;
        const double present =
            body * smoothstep(0.2f, 0.4f, gradientNoise(float(s / 60), float(side * 7), seed + 2));
        const float off = float(std::abs(d - at));
        crease = std::max(crease, present * (1 - smoothstep(0.3f, 1.1f, off)));
        fold = std::max(fold, present * (1 - smoothstep(0.5f, 3.5f, off)));
    }
    lightness = float(26 + 46 * diffuse + 28 * specular + 1.2 * print - 14 * fold);

    mask = clamp01(std::max(1.0 - alpha, crease));
}

std::vector<Fingerprint> fingerprintsOf(const OilExemplarStroke& stroke, int index) {
    Rng rng(0xf1 + uint64_t(index));
    std::vector<Fingerprint> prints;
    for (double s = rng.range(40, 200); s < stroke.length() - 20; s += rng.range(180, 320)) {
        const OilExemplarPoint p = stroke.spineAt(s), n = stroke.leftNormalAt(s);
        const double off = rng.range(-0.5, 0.5) * stroke.width() / 2;
        prints.push_back({{p.x + n.x * off, p.y + n.y * off}, rng.range(0, 6.28)});
    }
    return prints;
}

// Shifts the lightness so that its mean over the covered pixels is the
// brushes' average luminance; repeated because clamping to 0..100 moves it.
void settleMean(Planes& planes, bool clay) {
    for (int round = 0; round < 4; ++round) {
        double sum = 0;
        size_t count = 0;
        for (size_t i = 0; i < planes.alpha.size(); ++i) {
            const float cover = clay ? planes.alpha[i] * (1 - planes.mask[i]) : planes.alpha[i];
            if (cover < 0.5f) continue;
            sum += planes.lightness[i];
            ++count;
        }
        if (count == 0) return;
        const double shift = kExemplarAverageLuminance - sum / double(count);
        for (float& l : planes.lightness)
            l = float(std::clamp(l + shift, 0.0, 100.0));
    }
}

Planes makePlanes(OilExemplarKind kind) {
    const OilExemplarTable& table = oilExemplarTable(kind);
    const bool clay = kind == OilExemplarKind::Clay;
    const StrokeFrame frame = frameOf(table);
    std::vector<std::vector<Fingerprint>> prints;
    for (size_t i = 0; i < table.strokes.size(); ++i)
        prints.push_back(fingerprintsOf(table.strokes[i], int(i)));

    const size_t count = size_t(kSize) * kSize;
    Planes planes{std::vector<float>(count, 100), std::vector<float>(count, 0),
                  std::vector<float>(count, clay ? 1.0f : 0.0f)};
    inParallel(kSize, [&](int y) {
        for (int x = 0; x < kSize; ++x) {
            const size_t at = size_t(y) * kSize + x;
            const int index = frame.stroke[at];
            if (index < 0) continue;
            const OilExemplarStroke& stroke = table.strokes[index];
            if (clay)
                paintClay(stroke, index, frame.s[at], frame.d[at], x + 0.5, y + 0.5, prints[index],
                          planes.lightness[at], planes.alpha[at], planes.mask[at]);
            else
                paintAcrylic(stroke, index, frame.s[at], frame.d[at], planes.lightness[at],
                             planes.alpha[at]);
        }
    });
    settleMean(planes, clay);
    return planes;
}

const Planes& planesOf(OilExemplarKind kind) {
    static const Planes oil = makePlanes(OilExemplarKind::Oil);
    static const Planes clay = makePlanes(OilExemplarKind::Clay);
    return kind == OilExemplarKind::Clay ? clay : oil;
}

uint8_t toByte(double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// An opaque RGB bitmap of one grey value per pixel.
gfx::Bitmap greyRGB(const std::function<double(size_t)>& value) {
    gfx::Bitmap bitmap(kSize, kSize, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint8_t v = toByte(value(size_t(y) * kSize + x));
            uint8_t* p = bitmap.pixel(x, y);
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    return bitmap;
}

gfx::Bitmap grey8(const std::function<double(size_t)>& value) {
    gfx::Bitmap bitmap(kSize, kSize, gfx::PixelFormat::Grey8);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            *bitmap.pixel(x, y) = toByte(value(size_t(y) * kSize + x));
    return bitmap;
}

double encodeSRGB(double linear) {
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

double decodeSRGB(double c) {
    return c <= 0.0031308 * 12.92 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double lightnessOfGrey(double grey) {
    const double y = decodeSRGB(grey);
    const double f = y > 216.0 / 24389 ? std::cbrt(y) : y * 841.0 / 108 + 4.0 / 29;
    return 116 * f - 16;
}

double greyOfLightness(double lightness) {
    const double f = (lightness + 16) / 116;
    const double y = f > 6.0 / 29 ? f * f * f : (f - 4.0 / 29) * 108.0 / 841;
    return encodeSRGB(std::clamp(y, 0.0, 1.0));
}

const std::vector<ExemplarImage>& exemplarImages() {
    static const std::vector<ExemplarImage> images = {{"acrylic", true},
                                                      {"acrylic_alpha", false},
                                                      {"playdoh", true},
                                                      {"playdoh_alpha", true},
                                                      {"playdoh_mask", true}};
    return images;
}

gfx::ImagePtr makeExemplarImage(std::string_view name) {
    const bool clay = name.starts_with("playdoh");
    if (!clay && !name.starts_with("acrylic")) return nullptr;
    const Planes& p = planesOf(clay ? OilExemplarKind::Clay : OilExemplarKind::Oil);
    // Paint laid over white with its coverage, as the oil programs undo it.
    auto overWhite = [&p](size_t i, float cover) {
        return greyOfLightness(p.lightness[i]) * cover + (1 - cover);
    };
    if (name == "acrylic")
        return gfx::Image::create(greyRGB([&](size_t i) { return overWhite(i, p.alpha[i]); }));
    if (name == "acrylic_alpha")
        return gfx::Image::create(grey8([&](size_t i) { return p.alpha[i]; }));
    if (name == "playdoh")
        return gfx::Image::create(
            greyRGB([&](size_t i) { return overWhite(i, p.alpha[i] * (1 - p.mask[i])); }));
    if (name == "playdoh_alpha")
        return gfx::Image::create(greyRGB([&](size_t i) { return p.alpha[i]; }));
    if (name == "playdoh_mask")
        return gfx::Image::create(greyRGB([&](size_t i) { return p.mask[i]; }));
    return nullptr;
}

gfx::ImagePtr makeExemplarContactSheet() {
    constexpr int cell = 512, label = 20;
    const auto& images = exemplarImages();
    const double width = double(images.size()) * cell;
    auto sheet = gfx::Context::imageContext(gfx::Size(width, cell + label), 1);
    sheet->setFillColor(gfx::Color::grey(0.5));
    sheet->fillRect({0, 0, width, double(cell + label)});
    const gfx::Font font = gfx::Font::systemFont(12);
    for (size_t i = 0; i < images.size(); ++i) {
        const double x = double(i) * cell;
        if (const auto image = makeExemplarImage(images[i].name))
            sheet->drawImage(*image->resized(cell - 4, cell - 4),
                             {x + 2, 2, cell - 4.0, cell - 4.0});
        sheet->setFillColor(gfx::Color::white());
        sheet->drawText(std::string(images[i].name), {x + 4, double(cell) + 2}, font);
    }
    return sheet->makeImage();
}

} // namespace resgen
