/*
 * Builds the outline of the shape being dragged out between a start and an end point, for kinds
 * including a heart read from a bundled SVG, a line, an arrow, a triangle, a rectangle, an ellipse
 * and a five-pointed star, with stroked and filled kinds sharing one outline. createPath works in
 * view points, or in device pixels from the draw points when an image is being built. getGrayImage
 * turns an image into the grey form used for the main screen's icon and for the shape image.
 */
#include "canvas/PartView.h"

#include "base/BundleImage.h"
#include "platform/gfx/SVGPathReader.h"
#include "platform/sys/Log.h"
#include "platform/sys/Paths.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

namespace {

constexpr double kPi = std::numbers::pi;

gfx::Point rotated(gfx::Point v, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

gfx::Point add(gfx::Point a, gfx::Point b) { return {a.x + b.x, a.y + b.y}; }
gfx::Point sub(gfx::Point a, gfx::Point b) { return {a.x - b.x, a.y - b.y}; }
gfx::Point mul(gfx::Point v, double k) { return {v.x * k, v.y * k}; }

// The unit vector from `from` towards `to`; none when they coincide.
gfx::Point unit(gfx::Point from, gfx::Point to) {
    const gfx::Point v = sub(to, from);
    const double length = std::hypot(v.x, v.y);
    // Coincident points give a zero vector, so shapes built from it collapse to their anchor
    // instead of dividing by zero.
    if (length == 0) return {0, 0};
    return mul(v, 1 / length);
}

// The heart's outline as drawn in the bundle, read once.
const std::optional<gfx::Path>& loveOutline() {
    // Read and parsed once, on first use; a missing or unreadable file is logged once, and from
    // then on every heart is left out.
    static const std::optional<gfx::Path> outline = []() -> std::optional<gfx::Path> {
        const auto file = sys::Paths::resources() / "love.svg";
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            sys::logf("PartView: no heart outline at %s", file.string().c_str());
            return std::nullopt;
        }
        std::stringstream text;
        text << in.rdbuf();
        auto path = gfx::SVGPathReader::pathFromDocument(text.str());
        if (!path) {
            sys::log("PartView: unreadable heart outline");
            return std::nullopt;
        }
        return *path;
    }();
    return outline;
}

void addHeart(gfx::Path& path, gfx::Point s, double d, double angle) {
    const auto& outline = loveOutline();
    if (!outline || outline->isEmpty()) return;
    const gfx::Rect box = outline->boundingBox();
    const gfx::Point c{box.midX(), box.midY()};
    // The outline is scaled so half its bounding-box diagonal equals d: a 100 by 100 box has g ≈
    // 70.7, so d = 35 gives k ≈ 0.5.
    const double g = std::hypot(box.width(), box.height()) / 2;
    if (g == 0) return;
    const double k = d / g;
    // Each point is taken relative to the box centre, scaled, rotated by angle and placed at s, so
    // s becomes the heart's centre.
    const auto map = [&](gfx::Point p) { return add(s, rotated(mul(sub(p, c), k), angle)); };
    outline->apply([&](const gfx::PathElement& e) {
        switch (e.type) {
        case gfx::PathElementType::MoveToPoint:
            path.moveTo(map(e.points[0]));
            break;
        case gfx::PathElementType::AddLineToPoint:
            path.lineTo(map(e.points[0]));
            break;
        case gfx::PathElementType::AddQuadCurveToPoint:
            path.quadCurveTo(map(e.points[0]), map(e.points[1]));
            break;
        case gfx::PathElementType::AddCurveToPoint:
            path.curveTo(map(e.points[0]), map(e.points[1]), map(e.points[2]));
            break;
        case gfx::PathElementType::CloseSubpath:
            path.closeSubpath();
            break;
        }
    });
}

} // namespace

gfx::Path PartView::createPath(bool forImage) {
    // View drawing uses the start and end points; the image path uses the draw points scaled to
    // device pixels.
    gfx::Point s = startPoint_, e = endPoint_;
    if (forImage) {
        const double k = ui::Screen::main().scale();
        s = mul(drawStartPoint_, k);
        e = mul(drawEndPoint_, k);
    }
    // The squared distance passes through float, so d carries only float precision.
    const double d = std::sqrt(float((e.x - s.x) * (e.x - s.x) + (e.y - s.y) * (e.y - s.y)));
    // u points from e back towards s.
    const gfx::Point u = unit(e, s);
    gfx::Path path;
    switch (partType_) {
    case 1:
    case 2:
        // The heart is centred on s, sized by the drag distance and turned by the image angle.
        addHeart(path, s, d, imageAngle_);
        break;
    case 3:
        // Kind 3 is a single segment; closing it adds no area.
        path.moveTo(s);
        path.lineTo(e);
        path.closeSubpath();
        break;
    case 4: {
        // The arrowhead barbs are 20 long on screen and 40 in the image, each turned 30° off the
        // line back towards s.
        const double length = forImage ? 40 : 20;
        path.moveTo(s);
        path.lineTo(e);
        path.moveTo(add(e, mul(rotated(u, kPi / 6), length)));
        path.lineTo(e);
        path.lineTo(add(e, mul(rotated(u, -kPi / 6), length)));
        break;
    }
    case 5:
    case 6: {
        // The apex is at e, with two sides of length v opening 30° either side of the direction
        // back to s, e.g. d = 10 gives sides about 17.3 long.
        const double v = d * 1.7320507764816284;
        path.moveTo(e);
        path.lineTo(add(e, mul(rotated(u, kPi / 6), v)));
        path.lineTo(add(e, mul(rotated(u, -kPi / 6), v)));
        path.closeSubpath();
        break;
    }
    case 7:
    case 8:
        // An axis-aligned rectangle with s and e at opposite corners.
        path.moveTo(s);
        path.lineTo({e.x, s.y});
        path.lineTo(e);
        path.lineTo({s.x, e.y});
        path.closeSubpath();
        break;
    case 9:
    case 10:
        path.addEllipseInRect(gfx::Rect::fromPoints(s, e));
        break;
    case 11:
    case 12: {
        // A zero drag gives no star rather than a degenerate one.
        if (d == 0) break;
        // o is the step between successive tips and w the length of each edge out to an inner
        // point; both grow linearly with d.
        const double o = 2 * d * 0.5877852522924731;
        const double w = (o / 2) / 0.8090169943749475;
        gfx::Point tip = e;
        // Starting at tip e, each pass turns π/10 from the direction towards s to reach an inner
        // point, then 0.3π to step o to the next tip; five passes lay down all the tips.
        for (int i = 0; i < 5; ++i) {
            const gfx::Point toCentre = unit(tip, s);
            if (i == 0)
                path.moveTo(tip);
            else
                path.lineTo(tip);
            path.lineTo(add(tip, mul(rotated(toCentre, kPi / 10), w)));
            tip = add(tip, mul(rotated(toCentre, 0.3 * kPi), o));
        }
        path.closeSubpath();
        break;
    }
    default:
        break;
    }
    return path;
}

gfx::ImagePtr PartView::getGrayImage(const gfx::ImagePtr& image, bool keepAlpha) {
    // A null or zero-sized image gives null.
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return nullptr;
    const int w = image->pixelWidth(), h = image->pixelHeight();
    // Transparent areas end up black, so the grey copy reads as coverage.
    if (!keepAlpha) {
        // Drawn onto black without alpha, then turned grey.
        gfx::Bitmap rgba(w, h, gfx::PixelFormat::RGBA8);
        {
            // The context writes back into the bitmap when it ends.
            auto context = gfx::Context::bitmapContext(rgba);
            if (!context) return nullptr;
            context->setFillColor({0, 0, 0, 1});
            context->fillRect({0, 0, double(w), double(h)});
            context->drawImage(*image, {0, 0, double(w), double(h)});
        }
        return gfx::Image::create(std::move(rgba), image->scale())->greyCopy();
    }
    gfx::Bitmap rgba(w, h, gfx::PixelFormat::RGBA8);
    {
        auto context = gfx::Context::bitmapContext(rgba);
        if (!context) return nullptr;
        context->drawImage(*image, {0, 0, double(w), double(h)});
    }
    // Luminance with weights 76, 150 and 29 out of 255, which sum to 255, e.g. pure red gives 76;
    // alpha stays as drawn.
    for (int y = 0; y < h; ++y) {
        uint8_t* p = rgba.row(y);
        for (int x = 0; x < w; ++x, p += 4) {
            const uint8_t grey = uint8_t((76 * p[0] + 150 * p[1] + 29 * p[2]) / 255);
            p[0] = p[1] = p[2] = grey;
        }
    }
    return gfx::Image::create(std::move(rgba), image->scale());
}
