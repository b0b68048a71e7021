#pragma once

// Operations on raw pixel buffers in memory: the flood fill behind the fill
// tool, the bounding box of a buffer's painted pixels, and the connected
// region scan of the block export.
//
// Buffers are rows of `width` pixels, `depth` bytes a pixel (RGBA for the
// fills), in memory order: pixel (x, y) starts at byte (y × width + x) × depth.
// Rows are document rows, row 0 at y = 0.

#include "base/WDColor.h"
#include "platform/gfx/Geometry.h"
#include "platform/sys/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class WDImageProcessTool {
public:
    // The fills keep x and y of each pending pixel in 16 bits.
    static constexpr int kMaxFillSide = 32767;

    // The region 8-connected to the pixel at `point` whose pixels are close
    // enough to the seed pixel's colour, as a mask stored through
    // `outputPixels`: one byte a pixel (255 inside, 0 outside) when
    // `outputAlpha`, else four equal bytes a pixel. Answers the region's
    // bounding rectangle in pixels.
    //
    // A seed pixel with alpha 8 or more admits pixels whose squared RGBA byte
    // distance to it is below `thresh` × 12288 (so a threshold of 0 admits
    // only the seed); a more transparent seed admits pixels with alpha below 8.
    // With `eraser`, a seed with alpha below 4 answers the zero rectangle and
    // leaves `*outputPixels` as it was. `color` is not used by the fill.
    //
    // A buffer shorter than width × height × 4 bytes, a size that is not
    // positive, or a side above kMaxFillSide answers the zero rectangle and
    // makes no mask.
    static gfx::Rect fillAreaColorForPixelsSizeAtPointColorOutputPixelsOutputAlphaThreshEraser(
        std::span<const uint8_t> pixels, gfx::Size size, gfx::Point point,
        const std::shared_ptr<WDColor>& color, std::unique_ptr<uint8_t[]>* outputPixels,
        bool outputAlpha, float thresh, bool eraser);

    // The same fill with a fixed tolerance (a squared distance of at most 63)
    // and no eraser test.
    static gfx::Rect fillAreaColorForPixels(std::span<const uint8_t> pixels, gfx::Size size,
                                            gfx::Point point, const std::shared_ptr<WDColor>& color,
                                            std::unique_ptr<uint8_t[]>* outputPixels,
                                            bool outputAlpha);

    // The bounding rectangle of the pixels whose last byte is not 0; the zero
    // rectangle when there are none, or when the buffer is shorter than its
    // size says.
    static gfx::Rect getDirtyRectForPixels(std::span<const uint8_t> pixels, int width, int height,
                                           int depth);

    // Walks the connected regions of set pixels inside `rect` (the whole
    // buffer when empty). The block records it would hand to the block export
    // are not settled, so it answers an empty list, as the export expects.
    static sys::Array frag(std::span<const uint8_t> pixels, int width, int height, int depth,
                           const std::optional<gfx::Rect>& rect, bool outColor);
};
