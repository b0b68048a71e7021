#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/ui/Colour.h"

#include <cstdint>
#include <vector>

namespace ui {

// Whole pixels of a render target, [x0, x1) × [y0, y1), row 0 at the top.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    friend constexpr bool operator==(const PixelBox&, const PixelBox&) = default;

    [[nodiscard]] bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    [[nodiscard]] double area() const { return isEmpty() ? 0 : double(x1 - x0) * (y1 - y0); }
    [[nodiscard]] PixelBox intersection(const PixelBox& o) const;
    // The smallest box holding both.
    [[nodiscard]] PixelBox unionWith(const PixelBox& o) const;
    [[nodiscard]] bool contains(const PixelBox& o) const {
        return o.isEmpty() || (x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1);
    }
};

// Whether a transform keeps rectangles upright (no turn, no shear).
[[nodiscard]] bool keepsRectanglesUpright(const gfx::AffineTransform& t);
// Every pixel a quad (the rectangle through the transform, in pixels) can
// touch: its bounding box, rounded outwards.
[[nodiscard]] PixelBox pixelsTouched(const gfx::AffineTransform& toPixels, const gfx::Rect& rect);
// The pixels whose centres lie inside an upright quad, with a margin for
// rounding: those GL surely rasterises. Empty for a quad that is not upright.
[[nodiscard]] PixelBox pixelsSurelyInside(const gfx::AffineTransform& toPixels,
                                          const gfx::Rect& rect);
// The box of an upright quad whose edges lie on pixel edges: exactly the
// pixels GL rasterises for it; empty for any other quad.
[[nodiscard]] PixelBox pixelAlignedBox(const gfx::AffineTransform& toPixels, const gfx::Rect& rect);
// Whether a picture of width × height texels drawn over `rect` puts each
// texel on one whole pixel, unturned and unmirrored.
[[nodiscard]] bool texelsOnPixels(const gfx::AffineTransform& toPixels, const gfx::Rect& rect,
                                  int width, int height);

// One quad of a composited frame, recorded before anything is drawn so that
// what later quads hide can be left out.
struct DrawItem {
    enum class Kind : uint8_t { Shadow, Fill, Texture, Border, PushClip, PopClip };
    Kind kind = Kind::Fill;
    gfx::AffineTransform toRoot; // the view's points to root points
    gfx::Rect rect;              // in the view's points
    double radius = 0;
    double alpha = 1;
    double border = 0;
    Colour colour;
    unsigned texture = 0;
    // For a GL view's picture: the framebuffer it was rendered in, from
    // which an opaque one landing texel for pixel is copied as it is.
    unsigned framebuffer = 0;
    bool flipY = false;
    bool roundClip = false;
    // The stencil count the quad is drawn where (for a clip: the count
    // before it is pushed).
    int stencilLevel = 0;
    // For a pushed clip, the index of the item that lifts it.
    size_t popIndex = 0;
    // Pixels it may change (within every clip around it) and pixels it
    // leaves wholly opaque whatever lay below (maybe none).
    PixelBox reach;
    PixelBox cover;
    // The box every clip around it that cuts by scissor leaves.
    PixelBox scissor;
    // Whether later quads hide part of it, so that its reach, not only the
    // scissor, must bound what is drawn.
    bool trimmed = false;
    bool skipped = false;
    // Pixels inside the reach that later opaque quads hide: the quad is
    // drawn only around them (see punchHiddenHoles).
    PixelBox hole;
    // Whether every pixel it draws is opaque, so that blending it over what
    // lies below gives the very value it brings.
    bool opaque = false;
    // For a picture: whether each of its texels lands on one whole pixel,
    // so that reading the nearest texel gives just what filtering would.
    bool texelAligned = false;
    // Which picture the texture held when the quad was recorded: a GL
    // view's picture generation, or the compositor's number for an upload.
    uint64_t picture = 0;

    friend bool operator==(const DrawItem&, const DrawItem&) = default;

    [[nodiscard]] bool changesStencil() const {
        return kind == Kind::PushClip || kind == Kind::PopClip;
    }
};

// Marks skipped every colour quad that later opaque quads hide wholly, and
// narrows the reach of one that they hide along a whole side, so that only
// pixels left visible are drawn; then skips clips with nothing left in
// them. The picture drawn stays the same to the last bit.
void cullHiddenDraws(std::vector<DrawItem>& items);

// Whether the quads drawn (those not skipped) leave every pixel of `box`
// opaque, so that nothing below them, a clear included, can show.
[[nodiscard]] bool drawsCoverWholly(const std::vector<DrawItem>& items, const PixelBox& box);

} // namespace ui
