// The colour tools' pictures: the hue ring's and the hue strip's colour
// tracks, the colour slider's frame, the palette's remove badge and the
// gradient editor's opacity handle.

#include "base/ColorConversion.h"
#include "platform/gfx/Bitmap.h"
#include "tools/resgen/Glyph.h"
#include "tools/resgen/GlyphIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace resgen {

namespace {

constexpr double kPi = std::numbers::pi;

// The ring is shown at up to 240 points on a pad.
constexpr int kWheelSide = 480;
// The strip's picture lies 176 × 16 points inside a 200-point strip.
constexpr int kStripWidth = 352;
constexpr int kStripHeight = 32;
// The slider frame is stretched by the one column after its 16-pixel left
// cap; its right cap is as wide, and it stretches in height as a whole.
constexpr int kBorderCap = 16;
constexpr int kBorderHeight = 32;

const std::string kTrackSheet = "tracks";

std::array<double, 3> pureHue(double hue) {
    float r = 0, g = 0, b = 0;
    hsvToRGB(r, g, b, float(hue), 1, 1);
    return {r, g, b};
}

void setPixel(gfx::Bitmap& bitmap, int x, int y, const std::array<double, 3>& rgb, double alpha) {
    uint8_t* p = bitmap.pixel(x, y);
    for (int k = 0; k < 3; ++k)
        p[k] = uint8_t(std::lround(std::clamp(rgb[k], 0.0, 1.0) * alpha * 255));
    p[3] = uint8_t(std::lround(alpha * 255));
}

// The hue at a direction from the ring's centre, y down.
double wheelHueAt(double dx, double dy) {
    // Angles on screen, y down: hue 0 to the right, growing counter-clockwise.
    const double a = std::atan2(dy, dx);
    const double turn = (a > 0 ? 2 * kPi - a : -a) / (2 * kPi);
    return turn - std::floor(turn);
}

// A disc of every hue at full saturation and brightness, the hue given by
// the direction from the centre.
gfx::ImagePtr colourWheel() {
    gfx::Bitmap bitmap(kWheelSide, kWheelSide, gfx::PixelFormat::RGBA8);
    const double c = kWheelSide / 2.0;
    for (int y = 0; y < kWheelSide; ++y)
        for (int x = 0; x < kWheelSide; ++x) {
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            const double alpha = std::clamp(c - std::hypot(dx, dy) + 0.5, 0.0, 1.0);
            if (alpha > 0) setPixel(bitmap, x, y, pureHue(wheelHueAt(dx, dy)), alpha);
        }
    return gfx::Image::create(std::move(bitmap));
}

// Every hue from 0 at the left to 1 at the right, one column each.
gfx::ImagePtr hueStrip() {
    gfx::Bitmap bitmap(kStripWidth, kStripHeight, gfx::PixelFormat::RGBA8);
    for (int x = 0; x < kStripWidth; ++x) {
        const auto rgb = pureHue((x + 0.5) / kStripWidth);
        for (int y = 0; y < kStripHeight; ++y)
            setPixel(bitmap, x, y, rgb, 1);
    }
    return gfx::Image::create(std::move(bitmap));
}

// The slider's frame, laid over its track with multiply blending: a dark
// rounded outline and a shade under the top edge that sinks the track in.
gfx::ImagePtr sliderBorder() {
    const double w = 2 * kBorderCap + 1, h = kBorderHeight;
    auto c = gfx::Context::imageContext({w, h});
    gfx::Path frame;
    frame.addRoundedRect({0.75, 0.75, w - 1.5, h - 1.5}, 7.25);
    c->save();
    c->clipToPath(frame);
    gfx::Color shade = kGlyphInk;
    shade.alpha = 0.55;
    gfx::Color none = kGlyphInk;
    none.alpha = 0;
    c->drawLinearGradient(gfx::Gradient::evenlySpaced({shade, none}), {0, 0}, {0, 7});
    c->restore();
    c->setStrokeColor(kGlyphInk);
    c->setLineWidth(1.5);
    c->strokePath(frame);
    return c->makeImage();
}

// The palette's remove badge: a white bar on an accent disc, at the upper
// right of the swatch it lies over.
void removeBadge(Glyph& g) {
    g.fill(Glyph::circle({80, 40}, 24));
    g.withColor(kGlyphWhite, [&] { g.stroke(Glyph::line({68, 40}, {92, 40}), Glyph::kOutline); });
}

// A disc half solid, half a checkerboard: colour that lets the ground show.
void opacity(Glyph& g) {
    const gfx::Point centre{60, 60};
    g.stroke(Glyph::circle(centre, 40));
    auto& c = g.context();
    c.save();
    c.clipToPath(Glyph::circle(centre, 40));
    g.fill(Glyph::roundedRect({20, 20, 40, 80}, 0));
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 4; ++column)
            if ((row + column) % 2 == 0)
                g.fill(Glyph::roundedRect({60.0 + column * 10, 20.0 + row * 10, 10, 10}, 0));
    c.restore();
}

} // namespace

std::vector<Resource> colourToolImages() {
    std::vector<Resource> all;
    all.push_back({"color_wheel.png", "color_wheel.png", Encoding::PNG, colourWheel, kTrackSheet});
    all.push_back(
        {"color_wheel_horiz.png", "color_wheel_horiz.png", Encoding::PNG, hueStrip, kTrackSheet});
    all.push_back(
        {"slider_border.png", "slider_border.png", Encoding::PNG, sliderBorder, kTrackSheet});
    addGlyph(all, "color_dec", 120, kGlyphAccent, removeBadge);
    addGlyph(all, "opacity_icon.png", 80, kGlyphInk, opacity);
    return all;
}

} // namespace resgen
