#pragma once

// A Cairo image surface owned by value, and the conversions between our
// bitmaps (premultiplied RGBA, R first) and Cairo's pixel formats
// (premultiplied ARGB in a native-endian 32-bit word, or 8-bit alpha).

#include "platform/gfx/Bitmap.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gfx {

// Row by row, `width` pixels per row; the buffers must not overlap.
void convertRGBAToCairo(const uint8_t* source, size_t sourceStride, uint8_t* target,
                        size_t targetStride, int width, int height);
void convertCairoToRGBA(const uint8_t* source, size_t sourceStride, uint8_t* target,
                        size_t targetStride, int width, int height);

class CairoSurface {
public:
    CairoSurface() = default;
    // A cleared surface; ARGB32 or A8.
    CairoSurface(int width, int height, cairo_format_t format);
    // A surface whose pixels are left unset, for a maker that writes every
    // one of them before the surface is drawn or read.
    static CairoSurface forOverwrite(int width, int height, cairo_format_t format);
    // A second surface over `other`'s pixels, to draw from on one thread
    // while another draws from `other` or another such surface (a surface
    // object is not safe to share between threads; reading the same bytes
    // is). `other` must outlive it and must not change while it is drawn.
    static CairoSurface sharingPixels(const CairoSurface& other);

    // RGBA8 becomes ARGB32, Grey8 an opaque grey ARGB32, Alpha8 becomes A8.
    static CairoSurface fromBitmap(const Bitmap& bitmap);

    // Copies `bitmap` in; it must have the surface's size. RGBA8 and Grey8
    // need an ARGB32 surface, Alpha8 an A8 one.
    void load(const Bitmap& bitmap);
    // Copies the surface out into `bitmap` of the same size. From ARGB32:
    // RGBA8 as it is, Grey8 as the luminance (76 R + 150 G + 29 B) / 255 of
    // the premultiplied colour, Alpha8 as the alpha. From A8: the alpha for
    // any format (grey and colour as white at that coverage).
    void store(Bitmap& bitmap) const;
    [[nodiscard]] Bitmap toBitmap(PixelFormat format) const;

    [[nodiscard]] cairo_surface_t* get() const { return surface_.get(); }
    [[nodiscard]] bool isValid() const { return surface_ != nullptr; }
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    [[nodiscard]] cairo_format_t format() const;
    [[nodiscard]] size_t stride() const;
    [[nodiscard]] uint8_t* data() const;

private:
    struct Destroy {
        void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    };
    std::unique_ptr<cairo_surface_t, Destroy> surface_;
};

} // namespace gfx
