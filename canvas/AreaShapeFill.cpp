/*
 * Fills a shape into the painting's scratch texture. A figure drawn in the unit square is mapped
 * onto the quad and filled in white into an RGBA bitmap the painting's size. That bitmap is handed
 * to the painting as its active texture data. The answer is the figure's bounds clipped to the
 * painting, or an empty rectangle when the painting refuses the data.
 */
#include "canvas/AreaShapeFill.h"

#include "engine/WDPainting.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"

#include <cmath>

namespace {

// The figure of a type in the unit square.
gfx::Path unitFigure(int32_t type) {
    gfx::Path path;
    // Types 11 and 12 give the inscribed ellipse, 13 a triangle with its apex at (0.5, 1) and its
    // base on y = 0, 14 a hexagon, and any other type the whole square.
    switch (type) {
    case 11:
    case 12:
        path.addEllipseInRect({0, 0, 1, 1});
        break;
    case 13:
        path.moveTo({0.5, 1});
        path.lineTo({1, 0});
        path.lineTo({0, 0});
        path.closeSubpath();
        break;
    case 14:
        // Six vertices at 60° steps on the circle of radius 0.5 about the centre, starting at (1,
        // 0.5).
        for (int k = 0; k < 6; ++k) {
            const double a = k * M_PI / 3;
            const gfx::Point p{0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a)};
            if (k == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        path.closeSubpath();
        break;
    default:
        path.addRect({0, 0, 1, 1});
        break;
    }
    return path;
}

} // namespace

gfx::Rect strokeAreaWithQuad(WDPainting& painting, int32_t type,
                             const std::array<gfx::Point, 4>& quad) {
    const gfx::Point b = quad[0], c1 = quad[1], c2 = quad[3];
    // The affine map sends the unit x axis to C1 − B, the unit y axis to quad[3] − B, and the
    // origin to B, so the corner (1, 1) lands at C1 + C2 − B.
    const gfx::AffineTransform toQuad{c1.x - b.x, c1.y - b.y, c2.x - b.x, c2.y - b.y, b.x, b.y};
    const gfx::Path figure = unitFigure(type).transformed(toQuad);
    const int width = int(painting.width()), height = int(painting.height());
    gfx::Bitmap bitmap(width, height, gfx::PixelFormat::RGBA8);
    {
        auto context = gfx::Context::bitmapContext(bitmap);
        // Flips y about the bitmap's centre: a point at y = 0 lands at y = height.
        context->translate(width / 2.0, height / 2.0);
        context->scaleBy(1, -1);
        context->translate(-width / 2.0, -height / 2.0);
        context->setFillColor(gfx::Color::white());
        context->fillPath(figure);
    }
    const sys::Data bytes(bitmap.data(), bitmap.data() + bitmap.byteCount());
    if (!painting.setActiveTextureData(&bytes, {}, true)) return {};
    return figure.boundingBox().intersection(painting.bounds());
}
