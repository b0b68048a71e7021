#pragma once

// The two smudge passes ("smudgeCopy" into the smudge buffer, "smudgeBack"
// into the canvas) computed by the processor on RGBA bytes, as the software
// GL renderer computes them: its rasterisation of the two quads, its
// attribute planes, its 8-bit bilinear filter (trilinear, with a level per
// 2 × 2 quad, for the mipmapped mix-back mask), the programs' float
// arithmetic in the same order, and its conversion to bytes. No GL here;
// SoftwareSmudge reads, checks and uploads.

#include "engine/SoftwareStampRaster.h"
#include "platform/gfx/Geometry.h"

#include <array>
#include <cstdint>
#include <vector>

// One stamp of a smudge piece, with the programs' inputs.
struct SmudgeStamp {
    // The canvas square (canvas pixels), and it divided by the canvas size
    // as the programs receive it.
    gfx::Rect square;
    float origin[2] = {0, 0};
    float size[2] = {0, 0};
    // The path's starting flag, the brush's spacing and 1 / the stamp size.
    bool firstTap = false;
    float radius = 0;
    float pad = 1;
};

class SoftwareSmudgeRaster {
public:
    // For a smudge buffer `bufferSide` square on a canvas of the size, the
    // mix back masked by the levels of `backMask`.
    SoftwareSmudgeRaster(int bufferSide, int canvasWidth, int canvasHeight,
                         const StampMipLevels& backMask);

    // Whether the passes can be computed here (the buffer's texture
    // coordinates follow its columns and rows); when not, GL draws them.
    [[nodiscard]] bool usable() const { return separable_; }

    // The canvas pixels a stamp's passes read or write: its square made
    // integral, grown by two pixels and clamped onto the canvas (so that a
    // square off the canvas still holds the edge texels its samples clamp
    // to). x, y, width, height.
    [[nodiscard]] std::array<int, 4> reach(const gfx::Rect& square) const;

    // The copy pass: every buffer texel from the canvas square's samples
    // (and, after the first piece, half the buffer's previous texel).
    // `canvas` holds the stamp's reach; `buffer` is side² RGBA bytes, row 0
    // first. Rows are split over threads.
    void copy(const StampPixels& canvas, std::vector<uint8_t>& buffer,
              const SmudgeStamp& stamp) const;
    // The mix back of the buffer into the canvas over the square, reading
    // the canvas as it was before the pass.
    void back(const StampPixels& canvas, const std::vector<uint8_t>& buffer,
              const SmudgeStamp& stamp);

    // Both passes for every stamp in order.
    void run(const StampPixels& canvas, std::vector<uint8_t>& buffer,
             const std::vector<SmudgeStamp>& stamps);

    // Whether the copy may take eight pixels at a time where the processor
    // can (on unless switched off; both ways compute the same bytes).
    static void setWideCopyForTesting(bool enabled);

private:
    // A quad drawn as the triangles 0, 1, 2 and 2, 1, 3 of its corners, in
    // window coordinates less half a pixel (pixel centres at whole numbers).
    struct Plane {
        float a0 = 0, dadx = 0, dady = 0;
        [[nodiscard]] float at(int x, int y) const;
    };
    struct Triangle {
        bool present = false;
        // Snapped corners (1/256 pixel), counter-clockwise, and the edges'
        // fill-rule biases.
        int64_t x[3] = {}, y[3] = {}, bias[3] = {};
        Plane s, t;
        [[nodiscard]] bool covers(int px, int py) const;
    };
    struct QuadSetup {
        Triangle triangles[2];
        int left = 0, right = -1, bottom = 0, top = -1;
        // The triangle a pixel centre falls in, or -1.
        [[nodiscard]] int triangleAt(int px, int py) const;
    };
    // `corners` in order (min x, min y), (max x, min y), (min x, max y),
    // (max x, max y) with texture coordinates 0..1; the projection and
    // viewport span width × height.
    static QuadSetup setUp(const float (&x)[4], const float (&y)[4], int width, int height);

    void sample(const StampPixels& pixels, int width, int height, float s, float t,
                int (&out)[4]) const;
    [[nodiscard]] int maskAt(float s, float t, int level, int weight) const;
    // Whether a quad's four canvas coordinates minify the canvas texture.
    [[nodiscard]] bool minifies(const float (&s)[4], const float (&t)[4]) const;

    int side_, width_, height_;
    const StampMipLevels& mask_;
    std::array<float, 256> texel_{};
    // The buffer pass's texture coordinates per texel: the same quad for
    // every stamp.
    std::vector<float> bufferU_, bufferV_;
    std::vector<bool> covered_, previousDirect_;
    // The triangle whose plane each texel takes, and each plane's u per
    // column and v per row.
    std::vector<uint8_t> planeOf_;
    std::vector<float> columnU_[2], rowV_[2];
    bool separable_ = false;
    // Per 2 × 2 quad whose four pixels lie in the buffer, are covered and
    // read their previous texel at its own centre: 1 + the plane they
    // share, or 3 when their planes differ; 0 for any other quad.
    std::vector<uint8_t> plainQuads_;
    std::vector<uint8_t> before_;

    friend struct SmudgeCopy;
};
