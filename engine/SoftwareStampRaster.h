#pragma once

// The plain stamp program ("brush": the stamp texture's alpha times the
// stamp's alpha, blended one / one minus source alpha) drawn by the
// processor into RGBA bytes, computing what the software GL renderer
// computes for the same quads: its fixed-point rasterisation and fill rule,
// its attribute planes, its per-quad level of detail, its 8-bit trilinear
// filter and its conversions. The blend is looked up in tables measured on
// the renderer itself. No GL here; SoftwareStamps measures, checks and
// drives it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The levels of a mipmapped alpha texture (a power of two a side), level 0
// first, each a row of bytes per texture row followed by kPadding bytes (so
// that sixteen bytes can be read from any texel).
struct StampMipLevels {
    static constexpr std::size_t kPadding = 16;
    struct Level {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> alpha;
    };
    std::vector<Level> levels;
};

// What the renderer's blend makes of a destination byte and a source alpha
// byte: the alpha channel (source plus destination times one minus source
// alpha) and a colour channel of a source whose colour is black
// (destination times one minus source alpha). Indexed [destination][source].
struct StampBlendTables {
    std::array<uint8_t, 65536> alpha{};
    std::array<uint8_t, 65536> colour{};
    // Whether the tables are the renderer's usual 8-bit arithmetic, which
    // is then computed instead of looked up.
    bool arithmetic = false;

    // Sets `arithmetic` from the tables.
    void recognise();
};

// RGBA bytes of a rectangle of the canvas: row 0 is canvas row `y` (rows run
// up the canvas, as the texture's rows do).
struct StampPixels {
    uint8_t* pixels = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
};

class SoftwareStampRaster {
public:
    // A stamp's quad as the GL draw takes it: four vertices of x, y, u, v,
    // alpha in corner order (the two triangles are 0, 1, 2 and 2, 1, 3).
    using Quad = std::array<float, 20>;

    // For a canvas of the size (the viewport and the projection span it).
    SoftwareStampRaster(int canvasWidth, int canvasHeight, const StampMipLevels& mips,
                        const StampBlendTables& blend);

    // Whether the renderer would clip the quad (a corner off the canvas);
    // such quads are not drawn here.
    [[nodiscard]] bool needsClipping(const Quad& quad) const;
    // The canvas rows [first, last] the quad covers at most; last < first
    // when it covers none.
    void rowSpan(const Quad& quad, int& first, int& last) const;
    // The canvas columns likewise.
    void columnSpan(const Quad& quad, int& first, int& last) const;

    // Draws the quad into the target, on canvas rows [rowBegin, rowEnd) only.
    // The target must hold every pixel the quad covers in those rows.
    void draw(const Quad& quad, const StampPixels& target, int rowBegin, int rowEnd) const;

    // An unturned stamp worked out once for every band of rows it reaches:
    // the canvas pixels it covers (a rectangle: its two triangles together)
    // and its taps.
    struct Plan {
        int left = 0, right = -1, bottom = 0, top = -1;
        int levels = 1, level = 0, weight = -1;
        float alpha = 0;
        // Where its taps start in the list they were added to: each level's
        // column taps, then each level's row taps.
        std::size_t taps = 0;
        [[nodiscard]] bool empty() const { return left > right || bottom > top; }
    };
    // The plan of an unturned stamp whose two triangles sample the texture
    // alike, its taps added to `taps`; nothing (draw() then takes the quad)
    // for any other.
    [[nodiscard]] bool plan(const Quad& quad, Plan& plan, std::vector<uint32_t>& taps) const;
    // Draws a planned stamp on canvas rows [rowBegin, rowEnd) only: the same
    // bytes as draw() of its quad.
    void drawPlan(const Plan& plan, const uint32_t* taps, const StampPixels& target, int rowBegin,
                  int rowEnd) const;

private:
    friend struct StampPlanning;
    struct Plane {
        float a0, dadx, dady;
    };
    struct Triangle {
        // Snapped positions (pixel centres at multiples of 256),
        // counter-clockwise.
        int64_t x[3], y[3];
        Plane s, t;
    };
    // The level pair and blend weight of a quad (weight < 0: one level).
    struct Detail {
        int level = 0;
        int weight = -1;
    };
    struct TriangleDetail {
        // Every quad of the triangle has `detail`; the texture runs along
        // the rows and columns.
        bool uniform = false, unturned = false;
        Detail detail;
    };

    [[nodiscard]] float windowX(float x) const;
    [[nodiscard]] float windowY(float y) const;
    // The quad's corners in window coordinates less half a pixel (pixel
    // centres at whole numbers), unsnapped and snapped.
    struct Corners {
        float x[4], y[4];
        int64_t fx[4], fy[4];
    };
    void cornersOf(const Quad& quad, Corners& corners) const;
    // Its triangles 0, 1, 2 and 2, 1, 3; those of zero area are not present.
    void trianglesOf(const Quad& quad, const Corners& corners, Triangle (&triangles)[2],
                     bool (&present)[2]) const;
    [[nodiscard]] TriangleDetail triangleDetail(const Triangle& triangle) const;
    // Rows of an unturned shape with one level of detail, from taps worked
    // out per column and per row.
    template <class Rows>
    void drawRows(Rows& rows, const Detail& detail, const uint32_t* columns0,
                  const uint32_t* columns1, int columnsFrom, const uint32_t* rows0,
                  const uint32_t* rows1, int rowsFrom, float alpha, const uint8_t* sources,
                  const StampPixels& target) const;
    // A triangle pixel by pixel.
    void drawTurned(const Triangle& triangle, const TriangleDetail& detail, const int (&clip)[4],
                    const uint8_t* sources, const StampPixels& target) const;
    [[nodiscard]] Detail detailOf(float rho2) const;
    [[nodiscard]] Detail quadDetail(const Triangle& triangle, int x, int y) const;
    [[nodiscard]] int bilinear(int level, float s, float t) const;
    void blend(uint8_t* pixel, uint8_t source) const;

    int width_, height_;
    float m0_, m12_, m5_, m13_, halfWidth_, halfHeight_;
    const StampMipLevels& mips_;
    const StampBlendTables& blend_;
    // Whether a source alpha of 0 leaves every destination byte as it was.
    bool zeroKeeps_ = false;
    // The texture's alpha byte as the program reads it.
    std::array<float, 256> texel_{};
};
