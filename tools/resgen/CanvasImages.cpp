/*
 * Builds the canvas's own images in code and adds them as PNG resources: eight drop-shadow pieces,
 * white tool icons and a soft round brush-size preview. Every shadow piece comes from
 * `shadowPiece`, which sets only the alpha, from a distance function chosen per piece by
 * `shadowSegment`. The icons draw a glyph function onto a fresh 2× context, which is optionally
 * turned a quarter. `addCanvasImages` puts each index or glyph in a lambda, so nothing is drawn
 * until a resource is made.
 */
#include "tools/resgen/CanvasImages.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace resgen {

namespace {

// Corner pieces are 32 × 32. Edge pieces are 32 long across the edge and 1 pixel along it.
constexpr int kShadowSize = 32;
// The darkest alpha, right at the sheet: 255 × 0.35 = 89.25, stored as 89.
constexpr double kShadowAlpha = 0.35;

// Black whose alpha falls from the sheet's edge outwards; `distance` gives
// how far (0 at the sheet, 1 at the far side) the pixel centre lies.
gfx::ImagePtr shadowPiece(int width, int height,
                          const std::function<double(double, double)>& distance) {
    gfx::Bitmap bitmap(width, height, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Sampled at the pixel centre. The clamp makes anything beyond one shadow width clear.
            const double t = std::clamp(distance(x + 0.5, y + 0.5), 0.0, 1.0);
            // The fall is quadratic: t = 0.5 gives 0.25, so an alpha of 22.
            const double fall = (1 - t) * (1 - t);
            // Only the alpha byte is written here.
            bitmap.pixel(x, y)[3] = uint8_t(std::lround(255 * kShadowAlpha * fall));
        }
    }
    return gfx::Image::create(std::move(bitmap));
}

// Pieces in the order of the sheet's edges, drawn as they show on screen:
// the sheet lies below the top pieces, left of the right ones, and so on.
gfx::ImagePtr shadowSegment(int segment) {
    const double n = kShadowSize;
    // Distance from the piece's corner that touches the sheet, in shadow widths. For the top-left
    // piece that is (32, 32); its pixel (0.5, 0.5) lies 44.5 away, about 1.39, which clamps to 1
    // and leaves it clear.
    auto corner = [n](double cx, double cy) {
        return [n, cx, cy](double x, double y) { return std::hypot(x - cx, y - cy) / n; };
    };
    switch (segment) {
    case 0:
        return shadowPiece(kShadowSize, kShadowSize, corner(n, n));
    case 1:
        // The top edge is darkest at its bottom row, next to the sheet below it.
        return shadowPiece(1, kShadowSize, [n](double, double y) { return (n - y) / n; });
    case 2:
        return shadowPiece(kShadowSize, kShadowSize, corner(0, n));
    case 3:
        // The right edge is darkest at its left column.
        return shadowPiece(kShadowSize, 1, [n](double x, double) { return x / n; });
    case 4:
        return shadowPiece(kShadowSize, kShadowSize, corner(0, 0));
    case 5:
        // The bottom edge is darkest at its top row.
        return shadowPiece(1, kShadowSize, [n](double, double y) { return y / n; });
    case 6:
        return shadowPiece(kShadowSize, kShadowSize, corner(n, 0));
    default:
        // Index 7, the left edge, is darkest at its right column. Any other index also lands here.
        return shadowPiece(kShadowSize, 1, [n](double x, double) { return (n - x) / n; });
    }
}

constexpr double kIconSize = 44;

// A white glyph on clear, drawn y-down in a 44-point square at 2×, turned a
// quarter for the landscape bar.
gfx::ImagePtr icon(const std::function<void(gfx::Context&)>& glyph, bool landscape) {
    // A 44-point square at scale 2, so 88 pixels.
    auto context = gfx::Context::imageContext({kIconSize, kIconSize}, 2);
    if (landscape) {
        // The quarter turn is made about the square's centre, so the glyph stays within the
        // square.
        context->translate(kIconSize / 2, kIconSize / 2);
        context->rotate(-M_PI / 2);
        context->translate(-kIconSize / 2, -kIconSize / 2);
    }
    // Fill and stroke are both set to white, so a glyph only needs to call fill or stroke.
    context->setFillColor(gfx::Color::white());
    context->setStrokeColor(gfx::Color::white());
    glyph(*context);
    return context->makeImage();
}

void brushGlyph(gfx::Context& c) {
    gfx::Path handle;
    // A diagonal handle. The tip below overlaps it near (17, 23) to (21, 27), so the two pieces
    // meet.
    handle.moveTo({34, 6});
    handle.lineTo({38, 10});
    handle.lineTo({22, 26});
    handle.lineTo({18, 22});
    handle.closeSubpath();
    c.fillPath(handle);
    gfx::Path tip;
    tip.moveTo({17, 23});
    tip.lineTo({21, 27});
    tip.lineTo({12, 38});
    tip.lineTo({6, 38});
    tip.lineTo({6, 32});
    tip.closeSubpath();
    c.fillPath(tip);
}

void eraserGlyph(gfx::Context& c) {
    // There is no save or restore, because each icon has its own context that ends with `icon`.
    c.translate(22, 22);
    c.rotate(-M_PI / 4);
    gfx::Path body;
    // The body is outlined 2 wide, and its left 10 pixels are filled as the end.
    body.addRoundedRect({-14, -7, 28, 14}, 3);
    c.setLineWidth(2);
    c.strokePath(body);
    gfx::Path end;
    end.addRoundedRect({-14, -7, 10, 14}, 3);
    c.fillPath(end);
}

void penGlyph(gfx::Context& c) {
    gfx::Path nib;
    // A diamond nib outlined 2 wide, with a slit from its lower point to the centre and a dot of
    // radius 2.5 there.
    nib.moveTo({22, 6});
    nib.lineTo({32, 22});
    nib.lineTo({22, 38});
    nib.lineTo({12, 22});
    nib.closeSubpath();
    c.setLineWidth(2);
    c.strokePath(nib);
    gfx::Path slit;
    slit.moveTo({22, 38});
    slit.lineTo({22, 22});
    c.strokePath(slit);
    gfx::Path dot;
    dot.addEllipseInRect({19.5, 19.5, 5, 5});
    c.fillPath(dot);
}

// A soft white round dab, as a brush of the shown size would lay it.
gfx::ImagePtr sizePreview() {
    constexpr int kSize = 200;
    gfx::Bitmap bitmap(kSize, kSize, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // r is 0 at the centre and 1 at the edge.
            const double r =
                std::hypot(x + 0.5 - kSize / 2.0, y + 0.5 - kSize / 2.0) / (kSize / 2.0);
            // The disc is fully opaque out to r = 0.75 and fades to clear at r = 1. For example, r
            // = 0.875 gives 0.5, stored as 128.
            const double a = std::clamp((1 - r) * 4, 0.0, 1.0);
            const uint8_t v = uint8_t(std::lround(255 * a));
            uint8_t* p = bitmap.pixel(x, y);
            // All four channels are equal, which is white premultiplied by its alpha.
            p[0] = p[1] = p[2] = p[3] = v;
        }
    }
    return gfx::Image::create(std::move(bitmap));
}

} // namespace

void addCanvasImages(std::vector<Resource>& all) {
    // The names follow shadowSegment's cases, so index i names the piece that case i draws.
    static const char* const kShadows[] = {
        "shadow_topleft.png",     "shadow_top.png",    "shadow_topright.png",   "shadow_right.png",
        "shadow_bottomright.png", "shadow_bottom.png", "shadow_bottomleft.png", "shadow_left.png"};
    for (int i = 0; i < 8; ++i) {
        all.push_back({kShadows[i], kShadows[i], Encoding::PNG, [i] { return shadowSegment(i); }});
    }
    all.push_back(
        {"brush.png", "brush.png", Encoding::PNG, [] { return icon(brushGlyph, false); }});
    all.push_back({"brush_landscape.png", "brush_landscape.png", Encoding::PNG,
                   [] { return icon(brushGlyph, true); }});
    all.push_back(
        {"eraser.png", "eraser.png", Encoding::PNG, [] { return icon(eraserGlyph, false); }});
    all.push_back({"eraser_landscape.png", "eraser_landscape.png", Encoding::PNG,
                   [] { return icon(eraserGlyph, true); }});
    all.push_back({"pen.png", "pen.png", Encoding::PNG, [] { return icon(penGlyph, false); }});
    // Unlike the others, its resource name has no ".png"; its file name does.
    all.push_back({"brushSizePreview", "brushSizePreview.png", Encoding::PNG, sizePreview});
}

} // namespace resgen
