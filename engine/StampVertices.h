#pragma once

// Vertex data of stamp quads and of the oil ribbon, built on the processor
// so that the draw operations only upload and draw. Pure arithmetic: no GL.
//
// A stamp quad's corners run (min x, min y), (max x, min y), (min x, max y),
// (max x, max y) of its square, turned about its centre by its angle, with
// texture coordinates (0, 0), (1, 0), (0, 1), (1, 1).

#include "geometry/WDPath.h"
#include "platform/gfx/Geometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct StampQuad {
    std::array<gfx::Point, 4> corners;
    // The integral bounding rectangle of the turned square.
    gfx::Rect bounds;
};

[[nodiscard]] StampQuad stampQuad(gfx::Point centre, float size, float angle);

// The stamps [first, first + count) of the lists as one triangle strip,
// joined by repeated vertices: 6n − 2 vertices of x, y, u, v, alpha, or with
// centres of x, y, u, v, centre x, centre y, alpha. The rectangle joins the
// stamps' bounds, ignoring zero rectangles. Nothing when a list is shorter
// than first + count or the buffer size would overflow.
struct StampStrip {
    std::vector<float> vertices;
    gfx::Rect bounds;
    std::size_t stampCount = 0;
    int floatsPerVertex = 5;
};
[[nodiscard]] std::optional<StampStrip> stampStrip(const WDStrokePoints& points,
                                                   const WDStrokeNumbers& sizes,
                                                   const WDStrokeNumbers& angles,
                                                   const WDStrokeNumbers& alphas, std::size_t first,
                                                   std::size_t count, bool withCentres);

// The same stamps as separate quads: four vertices each in corner order,
// without the strip's joining repeats, written over `vertices` (storage the
// caller may reuse). Nothing when the lists are short or the data too big.
[[nodiscard]] std::optional<gfx::Rect>
stampQuadVertices(const WDStrokePoints& points, const WDStrokeNumbers& sizes,
                  const WDStrokeNumbers& angles, const WDStrokeNumbers& alphas, std::size_t first,
                  std::size_t count, bool withCentres, std::vector<float>& vertices);
// The same written to `out` (room for 4 × count vertices), for callers that
// write straight into buffer storage and have checked the lists' lengths
// and stampQuadsFit; answers the stamps' joined bounds.
gfx::Rect writeStampQuads(const WDStrokePoints& points, const WDStrokeNumbers& sizes,
                          const WDStrokeNumbers& angles, const WDStrokeNumbers& alphas,
                          std::size_t first, std::size_t count, bool withCentres, float* out);
// Whether the vertex data and indices of `count` quads fit a draw.
[[nodiscard]] bool stampQuadsFit(std::size_t count, bool withCentres);

// Indices of `count` such quads as a triangle list, written over `indices`:
// triangles (0, 1, 2) and (2, 1, 3) of each quad, the very triangles, vertex
// order included, that a strip makes of a stamp (an odd strip triangle
// swaps its first two vertices), so both paint the same pixels; only the
// strip's empty joining triangles are left out. Short indices reach
// kMaxShortIndexedQuads quads at most.
inline constexpr std::size_t kMaxShortIndexedQuads = 65536 / 4;
void stampTriangleIndices(std::size_t count, std::vector<uint32_t>& indices);
void stampTriangleIndices(std::size_t count, std::vector<uint16_t>& indices);

// The four vertices (x, y, u, v, alpha) of one stamp in strip order.
[[nodiscard]] std::array<float, 20> stampVertices(const StampQuad& quad, float alpha);

// The oil ribbon of n stamps: 4n vertices of ten floats (x, y, in u, in v,
// out u, out v, in alpha, out alpha, alpha, alpha). The rectangle spans the
// right, left and centre points, its corners starting at 1000000 for the
// minimum and 0 for the maximum.
struct OilRibbon {
    std::vector<float> vertices;
    gfx::Rect bounds;
    std::size_t stampCount = 0;
};
[[nodiscard]] std::optional<OilRibbon>
oilRibbon(const WDStrokePoints& points, const WDStrokeNumbers& angles, const WDStrokeNumbers& sizes,
          const WDStrokeNumbers& alphas, const std::vector<gfx::Point>& inleft,
          const std::vector<gfx::Point>& inspine, const std::vector<gfx::Point>& inright,
          const std::vector<gfx::Point>& outleft, const std::vector<gfx::Point>& outspine,
          const std::vector<gfx::Point>& outright, const WDStrokeNumbers& inalpha,
          const WDStrokeNumbers& outalpha);
