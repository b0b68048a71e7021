#pragma once

// The die-cut look every sticker shares: the motif's silhouette (the union
// of its body parts) gets a darker rim a fortieth of the side wide and,
// beyond it, a white border a twentieth of the side wide, as if cut out of
// white sticker paper; the corners stay clear. Motifs are drawn on a grid of
// 512 units with y down, whatever the pixel size.

#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "tools/resgen/Palette.h"

#include <vector>

namespace resgen {

class StickerArt {
public:
    static constexpr double kGrid = 512;
    static constexpr double kBorder = kGrid / 20;
    static constexpr double kRimWidth = kGrid / 40;
    // Ink lines of the details.
    static constexpr double kLine = kGrid / 60;

    // `rim` colours the silhouette's rim.
    explicit StickerArt(const Paint& main) : rim_(main.rim) {}

    // Parts of the body: a filled shape, or a band (a stroked line `width`
    // units wide, round capped) such as a stem or a string.
    void body(const gfx::Path& shape, const gfx::Color& fill);
    void band(const gfx::Path& line, double width, const gfx::Color& colour);
    // Details over the body, outside the silhouette: a fill, or a line.
    void fill(const gfx::Path& shape, const gfx::Color& colour);
    void line(const gfx::Path& line, const gfx::Color& colour = palette::kInk,
              double width = kLine);

    // The sticker, side × side pixels; mirrored left to right on request.
    [[nodiscard]] gfx::ImagePtr render(double side, bool mirrored = false) const;

private:
    struct Op {
        gfx::Path path;
        gfx::Color colour;
        double width = 0; // 0: filled
        bool silhouette = false;
    };
    std::vector<Op> ops_;
    gfx::Color rim_;
};

// Shapes on the 512-unit grid, y down.
namespace shapes {

[[nodiscard]] gfx::Path circle(double cx, double cy, double r);
[[nodiscard]] gfx::Path ellipse(double cx, double cy, double rx, double ry);
[[nodiscard]] gfx::Path roundedRect(double x, double y, double w, double h, double r);
[[nodiscard]] gfx::Path polygon(std::initializer_list<gfx::Point> points);
[[nodiscard]] gfx::Path polyline(std::initializer_list<gfx::Point> points);
// A star of `points` tips between radii `outer` and `inner`, the first tip
// at `angle` (radians, y down: -π/2 points up).
[[nodiscard]] gfx::Path star(double cx, double cy, int points, double outer, double inner,
                             double angle);
// The ellipse turned by `angle` radians about its centre.
[[nodiscard]] gfx::Path turnedEllipse(double cx, double cy, double rx, double ry, double angle);
// What of the disc (cx, cy, r) lies outside the disc (bx, by, br): a
// crescent when the second overlaps the first's edge.
[[nodiscard]] gfx::Path crescent(double cx, double cy, double r, double bx, double by, double br);
// The arc of the circle from `from` to `to` radians (y down, increasing
// clockwise on screen), as an open line.
[[nodiscard]] gfx::Path arc(double cx, double cy, double r, double from, double to);

} // namespace shapes

} // namespace resgen
