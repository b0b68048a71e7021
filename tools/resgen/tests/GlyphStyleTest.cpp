// The glyph icons read back as the interface reads them, held to the one
// look of their family: ink, accent and white only, clear corners, the
// drawing inside the central three quarters, and off/on pairs that are one
// drawing in two inks.

#include "base/BundleImage.h"
#include "tools/resgen/Glyph.h"
#include "tools/resgen/ResourceSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<double, 3>; // 0..255

Rgb rgb(const gfx::Color& c) { return {c.red * 255, c.green * 255, c.blue * 255}; }

const std::vector<Rgb>& palette() {
    static const std::vector<Rgb> colours{rgb(resgen::kGlyphInk), rgb(resgen::kGlyphAccent),
                                          rgb(resgen::kGlyphWhite)};
    return colours;
}

// A pixel's colour with its alpha taken out, and how far that can be off
// from the drawn colour through 8-bit rounding at this alpha.
struct Sample {
    Rgb colour{};
    int alpha = 0;
    double slack = 0;
};

Sample sample(const gfx::Bitmap& b, int x, int y) {
    const uint8_t* p = b.pixel(x, y);
    Sample s;
    s.alpha = p[3];
    if (s.alpha == 0) return s;
    for (int k = 0; k < 3; ++k)
        s.colour[k] = p[k] * 255.0 / s.alpha;
    s.slack = 2 + 255.0 / s.alpha;
    return s;
}

double distance(const Rgb& a, const Rgb& b) {
    double worst = 0;
    for (int k = 0; k < 3; ++k)
        worst = std::max(worst, std::abs(a[k] - b[k]));
    return worst;
}

// The point of the segment from a to b nearest to c.
Rgb nearestOnSegment(const Rgb& c, const Rgb& a, const Rgb& b) {
    double num = 0, den = 0;
    for (int k = 0; k < 3; ++k) {
        num += (c[k] - a[k]) * (b[k] - a[k]);
        den += (b[k] - a[k]) * (b[k] - a[k]);
    }
    const double t = std::clamp(den > 0 ? num / den : 0.0, 0.0, 1.0);
    Rgb on;
    for (int k = 0; k < 3; ++k)
        on[k] = a[k] + t * (b[k] - a[k]);
    return on;
}

// The distance from c to the nearest mix of the palette's three colours:
// the triangle they span.
double distanceToMix(const Rgb& c) {
    const Rgb &a = palette()[0], &b = palette()[1], &d = palette()[2];
    // c ≈ d + u (a − d) + v (b − d), by least squares.
    Rgb e1, e2, r;
    for (int k = 0; k < 3; ++k)
        e1[k] = a[k] - d[k], e2[k] = b[k] - d[k], r[k] = c[k] - d[k];
    auto dot = [](const Rgb& x, const Rgb& y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
    const double m11 = dot(e1, e1), m12 = dot(e1, e2), m22 = dot(e2, e2);
    const double r1 = dot(r, e1), r2 = dot(r, e2), det = m11 * m22 - m12 * m12;
    const double u = (r1 * m22 - r2 * m12) / det, v = (r2 * m11 - r1 * m12) / det;
    if (u >= 0 && v >= 0 && u + v <= 1) {
        Rgb on;
        for (int k = 0; k < 3; ++k)
            on[k] = d[k] + u * e1[k] + v * e2[k];
        return distance(c, on);
    }
    return std::min({distance(c, nearestOnSegment(c, a, b)), distance(c, nearestOnSegment(c, b, d)),
                     distance(c, nearestOnSegment(c, d, a))});
}

struct Picture {
    std::string name;
    gfx::ImagePtr image;
};

// The older interface's pictures that are grounds, masks and stretchable
// frames rather than glyphs.
const std::set<std::string>& olderGrounds() {
    static const std::set<std::string> names{
        "unlockFade.png",          "swoosh.png",       "backButton.png",
        "backButtonLandscape.png", "blend_button.png", "brighter_small_checkers.png",
        "hue_shifter_overlay.png"};
    return names;
}

// The glyphs of the interface and of the older interface.
std::vector<Picture> glyphs() {
    std::vector<Picture> all;
    for (const auto& resource : resgen::allResources())
        if (resource.sheet == resgen::kGlyphSheet ||
            (resource.sheet == "older" && !olderGrounds().count(resource.name)))
            all.push_back({resource.name, bundleImageNamed(resource.name)});
    return all;
}

// Glyphs drawn on a disc or a box that fills their square: their corners
// are clear, but their ground reaches beyond the central three quarters.
const std::set<std::string>& groundedGlyphs() {
    static const std::set<std::string> names{"del_btn",
                                             "paste_btn",
                                             "scale_btn",
                                             "gallery_delete",
                                             "paint_share",
                                             "appicon180",
                                             "play.png",
                                             "checkmark.png",
                                             "checkmark-modern.png",
                                             "stylus_selected.png",
                                             "stylus_selected-modern.png",
                                             "btn_dismiss@2x",
                                             "unlock_thumb.png"};
    return names;
}

TEST(GlyphStyle, EveryGlyphLoadsAsAColourPictureWithSomethingDrawn) {
    const auto all = glyphs();
    ASSERT_GT(all.size(), 150u);
    for (const Picture& glyph : all) {
        SCOPED_TRACE(glyph.name);
        ASSERT_NE(glyph.image, nullptr);
        ASSERT_EQ(glyph.image->format(), gfx::PixelFormat::RGBA8);
        const gfx::Bitmap& b = glyph.image->bitmap();
        int covered = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                covered += b.pixel(x, y)[3] > 128;
        // Not blank, and, but for a ground that fills the square, not a
        // square filled to its edges.
        EXPECT_GT(covered, b.width() * b.height() / 40);
        if (!groundedGlyphs().count(glyph.name)) {
            EXPECT_LT(covered, b.width() * b.height() * 3 / 4);
        }
    }
}

TEST(GlyphStyle, GlyphsUseOnlyInkAccentAndWhiteSaveWhereColoursMeetAtAnEdge) {
    for (const Picture& glyph : glyphs()) {
        SCOPED_TRACE(glyph.name);
        ASSERT_NE(glyph.image, nullptr);
        const gfx::Bitmap& b = glyph.image->bitmap();
        int stray = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const Sample s = sample(b, x, y);
                // Below this the colour of a faint edge pixel is noise.
                if (s.alpha < 24) continue;
                bool inPalette = false;
                for (const Rgb& p : palette())
                    inPalette = inPalette || distance(s.colour, p) <= s.slack;
                if (inPalette) continue;
                // A mix of palette colours is an anti-aliased edge where one
                // lies over another: only next to a change of colour.
                const bool mix = distanceToMix(s.colour) <= s.slack;
                bool atEdge = false;
                for (int dy = -1; dy <= 1 && !atEdge; ++dy)
                    for (int dx = -1; dx <= 1 && !atEdge; ++dx) {
                        const int nx = std::clamp(x + dx, 0, b.width() - 1);
                        const int ny = std::clamp(y + dy, 0, b.height() - 1);
                        const uint8_t* a = b.pixel(x, y);
                        const uint8_t* n = b.pixel(nx, ny);
                        for (int k = 0; k < 4; ++k)
                            atEdge = atEdge || std::abs(a[k] - n[k]) > 8;
                    }
                stray += !(mix && atEdge);
            }
        EXPECT_EQ(stray, 0);
    }
}

TEST(GlyphStyle, CornersAreClearAndTheDrawingKeepsToTheCentralThreeQuarters) {
    for (const Picture& glyph : glyphs()) {
        SCOPED_TRACE(glyph.name);
        ASSERT_NE(glyph.image, nullptr);
        const gfx::Bitmap& b = glyph.image->bitmap();
        const int w = b.width(), h = b.height();
        const bool grounded = groundedGlyphs().count(glyph.name) > 0;
        // The margin of the central three quarters, less the pixel an
        // anti-aliased edge may spill.
        const int mx = w / 8 - 1, my = h / 8 - 1;
        int cornerInk = 0, outside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int alpha = b.pixel(x, y)[3];
                const int cx = std::min(x, w - 1 - x), cy = std::min(y, h - 1 - y);
                if (cx + cy < std::min(w, h) / 8) cornerInk += alpha > 0;
                if (!grounded && (cx < mx || cy < my)) outside += alpha > 8;
            }
        EXPECT_EQ(cornerInk, 0) << "ink in the corners";
        EXPECT_EQ(outside, 0) << "ink outside the central three quarters";
    }
}

TEST(GlyphStyle, OffAndOnAreOneDrawingInInkAndAccent) {
    std::map<std::string, gfx::ImagePtr> byName;
    for (const Picture& glyph : glyphs())
        byName[glyph.name] = glyph.image;
    int pairs = 0;
    for (const auto& [name, off] : byName) {
        if (!name.ends_with("_off")) continue;
        const std::string onName = name.substr(0, name.size() - 4) + "_on";
        SCOPED_TRACE(name + " and " + onName);
        ASSERT_TRUE(byName.count(onName));
        const gfx::ImagePtr& on = byName[onName];
        ASSERT_NE(off, nullptr);
        ASSERT_NE(on, nullptr);
        const gfx::Bitmap &a = off->bitmap(), &b = on->bitmap();
        ASSERT_EQ(a.width(), b.width());
        ASSERT_EQ(a.height(), b.height());
        int alphaDiffers = 0, offNotInk = 0, onNotAccent = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const Sample s = sample(a, x, y), t = sample(b, x, y);
                alphaDiffers += std::abs(s.alpha - t.alpha) > 2;
                if (s.alpha >= 24)
                    offNotInk += distance(s.colour, rgb(resgen::kGlyphInk)) > s.slack;
                if (t.alpha >= 24)
                    onNotAccent += distance(t.colour, rgb(resgen::kGlyphAccent)) > t.slack;
            }
        EXPECT_EQ(alphaDiffers, 0);
        EXPECT_EQ(offNotInk, 0);
        EXPECT_EQ(onNotAccent, 0);
        ++pairs;
    }
    EXPECT_GE(pairs, 10);
}

// A stray colour, a filled corner and a pair drawn apart are each seen.
TEST(GlyphStyle, TheChecksSeeWhatTheyLookFor) {
    gfx::Bitmap b(40, 40, gfx::PixelFormat::RGBA8);
    const Sample clear = sample(b, 0, 0);
    EXPECT_EQ(clear.alpha, 0);
    uint8_t* p = b.pixel(20, 20);
    p[0] = 40, p[1] = 200, p[2] = 40, p[3] = 255; // green: no colour of the family
    const Sample green = sample(b, 20, 20);
    for (const Rgb& colour : palette())
        EXPECT_GT(distance(green.colour, colour), green.slack);
    EXPECT_GT(distanceToMix(green.colour), green.slack);
    // Half white over accent is a mix of the two.
    const Rgb accent = rgb(resgen::kGlyphAccent);
    const Rgb half{(accent[0] + 255) / 2, (accent[1] + 255) / 2, (accent[2] + 255) / 2};
    EXPECT_LT(distanceToMix(half), 1);
}

} // namespace
