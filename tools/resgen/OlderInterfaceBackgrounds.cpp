// The older interface's grounds, masks and stretchable frames: the unlock
// strip's fade and its thumb, the size presets' swoosh, the back button's
// and the blend-mode button's frames, the checkerboard under transparent
// pictures and the hue shifter's strip shading.

#include "platform/gfx/Bitmap.h"
#include "tools/resgen/Glyph.h"
#include "tools/resgen/GlyphIcons.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace resgen {

namespace {

const std::string kOlderSheet = "older";

gfx::Color withAlpha(gfx::Color c, double alpha) {
    c.alpha = alpha;
    return c;
}

// A mask stretched over the unlock strip: full in the middle, fading out
// over the last eighth at either end.
gfx::ImagePtr unlockFade() {
    constexpr int kWidth = 256, kHeight = 32;
    gfx::Bitmap bitmap(kWidth, kHeight, gfx::PixelFormat::RGBA8);
    for (int x = 0; x < kWidth; ++x) {
        const double edge = std::min(x + 0.5, kWidth - x - 0.5) / (kWidth / 8.0);
        const double t = std::clamp(edge, 0.0, 1.0);
        const auto alpha = uint8_t(std::lround(255 * t * t * (3 - 2 * t)));
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* p = bitmap.pixel(x, y);
            p[0] = p[1] = p[2] = p[3] = alpha;
        }
    }
    return gfx::Image::create(std::move(bitmap));
}

// The slider's thumb: a white key with an arrow pointing the way to slide.
gfx::ImagePtr unlockThumb() {
    return glyphPicture(80, 48, 80 / Glyph::kGrid, kGlyphInk, [](Glyph& g) {
        g.withColor(kGlyphWhite, [&] { g.fill(Glyph::roundedRect({3, 3, 114, 66}, 18)); });
        g.stroke(Glyph::line({34, 36}, {70, 36}));
        g.arrowHead({90, 36}, 0, 24, 30);
    });
}

// A faint sweep of ink across a preset's tile, kept to its aspect.
gfx::ImagePtr swoosh() {
    auto c = gfx::Context::imageContext({400, 300});
    c->setLineCap(gfx::LineCap::Round);
    gfx::Path band;
    band.moveTo({-20, 250});
    band.curveTo({120, 120}, {260, 300}, {420, 90});
    c->setStrokeColor(withAlpha(kGlyphInk, 0.06));
    c->setLineWidth(70);
    c->strokePath(band);
    c->setStrokeColor(withAlpha(kGlyphInk, 0.1));
    c->setLineWidth(6);
    c->strokePath(band);
    return c->makeImage();
}

// The back button's frame: a dark shape pointed at its left end and
// rounded at its right, stretched by the column after its left cap.
gfx::ImagePtr backButton(int cap, int height) {
    const double w = 2 * cap + 1, h = height;
    auto c = gfx::Context::imageContext({w, h});
    gfx::Path shape;
    const double r = h * 0.2;
    shape.moveTo({1, h / 2});
    shape.lineTo({cap - 2.0, 1});
    shape.lineTo({w - 1 - r, 1});
    shape.addArc({w - 1 - r, 1 + r}, r, -1.5707963267948966, 0, false);
    shape.lineTo({w - 1, h - 1 - r});
    shape.addArc({w - 1 - r, h - 1 - r}, r, 0, 1.5707963267948966, false);
    shape.lineTo({cap - 2.0, h - 1});
    shape.closeSubpath();
    c->setFillColor(kGlyphInk);
    c->setLineJoin(gfx::LineJoin::Round);
    c->fillPath(shape);
    return c->makeImage();
}

// The blend-mode button's frame: a white pill with a thin ink rim,
// stretched by its middle column.
gfx::ImagePtr blendButton() {
    constexpr double kWidth = 33, kHeight = 30;
    auto c = gfx::Context::imageContext({kWidth, kHeight});
    gfx::Path pill;
    pill.addRoundedRect({1, 1, kWidth - 2, kHeight - 2}, 8);
    c->setFillColor(kGlyphWhite);
    c->fillPath(pill);
    c->setStrokeColor(kGlyphInk);
    c->setLineWidth(1.5);
    c->strokePath(pill);
    return c->makeImage();
}

// Small checks of white and a light grey, a pattern under transparent
// pictures.
gfx::ImagePtr brighterCheckers() {
    constexpr int kSide = 16, kSquare = 8;
    gfx::Bitmap bitmap(kSide, kSide, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = bitmap.pixel(x, y);
            const bool light = (x / kSquare + y / kSquare) % 2 == 0;
            p[0] = p[1] = p[2] = light ? 255 : 232;
            p[3] = 255;
        }
    return gfx::Image::create(std::move(bitmap));
}

// The hue shifter's strip shading, laid over each strip with multiply
// blending: darker at the strip's top and bottom edges, rounded at its
// ends, stretched by the column after its 10-point left cap.
gfx::ImagePtr hueShifterOverlay() {
    constexpr double kWidth = 21, kHeight = 15;
    auto c = gfx::Context::imageContext({kWidth, kHeight});
    gfx::Path strip;
    strip.addRoundedRect({0.5, 0.5, kWidth - 1, kHeight - 1}, 7);
    c->save();
    c->clipToPath(strip);
    c->drawLinearGradient(gfx::Gradient({{0, withAlpha(kGlyphInk, 0.55)},
                                         {0.45, withAlpha(kGlyphInk, 0.05)},
                                         {1, withAlpha(kGlyphInk, 0.35)}}),
                          {0, 0}, {0, kHeight});
    c->restore();
    c->setStrokeColor(withAlpha(kGlyphInk, 0.8));
    c->setLineWidth(1);
    c->strokePath(strip);
    return c->makeImage();
}

} // namespace

std::vector<Resource> olderInterfaceBackgrounds() {
    std::vector<Resource> all;
    auto add = [&all](const char* name, std::function<gfx::ImagePtr()> make) {
        all.push_back({name, name, Encoding::PNG, std::move(make), kOlderSheet});
    };
    add("unlockFade.png", unlockFade);
    add("unlock_thumb.png", unlockThumb);
    add("swoosh.png", swoosh);
    add("backButton.png", [] { return backButton(16, 30); });
    add("backButtonLandscape.png", [] { return backButton(11, 24); });
    add("blend_button.png", blendButton);
    add("brighter_small_checkers.png", brighterCheckers);
    add("hue_shifter_overlay.png", hueShifterOverlay);
    return all;
}

} // namespace resgen
