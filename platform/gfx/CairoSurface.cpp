/*
 * Converts pixels between the bitmap layout (premultiplied RGBA bytes) and Cairo's ARGB32 words or
 * A8 bytes, and owns a Cairo image surface through a move-only handle. A surface comes cleared
 * from the constructor, unset from forOverwrite (its malloc'd buffer freed along with the
 * surface), or as a second view over another surface's bytes. load and store flush the surface
 * before touching its bytes, and load marks it dirty afterwards, so Cairo's view of the memory
 * stays current. fromBitmap and toBitmap pair an unset buffer with a conversion that writes every
 * pixel.
 */
#include "platform/gfx/CairoSurface.h"

#include "platform/gfx/GreyCopy.h"

#include "platform/sys/Exception.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace gfx {

namespace {

// On a little-endian machine RGBA bytes read as one word are 0xAABBGGRR and
// Cairo wants 0xAARRGGBB: the same word with red and blue exchanged, an
// operation that is its own inverse and vectorises well.
inline uint32_t swapRedBlue(uint32_t v) {
    // Alpha and green stay put under the 0xff00ff00 mask while bytes 0 and 2 trade places:
    // 0x80402010 (A 0x80, B 0x40, G 0x20, R 0x10) becomes 0x80102040.
    return (v & 0xff00ff00u) | ((v >> 16) & 0xffu) | ((v & 0xffu) << 16);
}

// Serves both conversion directions because the swap undoes itself. memcpy makes no assumption
// about row alignment, and each row starts at its own stride, so padding bytes are never read or
// written.
void swapRows(const uint8_t* source, size_t sourceStride, uint8_t* target, size_t targetStride,
              int width, int height) {
    // Eight pixels at a time in a block of fixed size, which the compiler
    // turns into a few vector instructions; then the rest one by one.
    constexpr int kBlock = 8;
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = source + sourceStride * y;
        uint8_t* out = target + targetStride * y;
        int x = 0;
        // The block loop runs only while eight whole pixels remain: at width 19, blocks start at 0
        // and 8, and pixels 16 to 18 go through the single-pixel loop.
        for (; x + kBlock <= width; x += kBlock) {
            uint32_t v[kBlock];
            std::memcpy(v, in + 4 * x, sizeof v);
            for (uint32_t& word : v)
                word = swapRedBlue(word);
            std::memcpy(out + 4 * x, v, sizeof v);
        }
        for (; x < width; ++x) {
            uint32_t v;
            std::memcpy(&v, in + 4 * x, 4);
            v = swapRedBlue(v);
            std::memcpy(out + 4 * x, &v, 4);
        }
    }
}

} // namespace

void convertRGBAToCairo(const uint8_t* source, size_t sourceStride, uint8_t* target,
                        size_t targetStride, int width, int height) {
    // The loop below assembles each word from the RGBA bytes with alpha in the top byte, which
    // gives the right result whatever the byte order; little-endian machines take the faster swap
    // and return early.
    if constexpr (std::endian::native == std::endian::little) {
        swapRows(source, sourceStride, target, targetStride, width, height);
        return;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = source + sourceStride * y;
        auto* out = reinterpret_cast<uint32_t*>(target + targetStride * y);
        for (int x = 0; x < width; ++x, in += 4)
            out[x] = uint32_t(in[3]) << 24 | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
    }
}

void convertCairoToRGBA(const uint8_t* source, size_t sourceStride, uint8_t* target,
                        size_t targetStride, int width, int height) {
    // The inverse of convertRGBAToCairo: bits 16, 8, 0 and 24 of each word become R, G, B and A.
    if constexpr (std::endian::native == std::endian::little) {
        swapRows(source, sourceStride, target, targetStride, width, height);
        return;
    }
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(source + sourceStride * y);
        uint8_t* out = target + targetStride * y;
        for (int x = 0; x < width; ++x, out += 4) {
            const uint32_t p = in[x];
            out[0] = uint8_t(p >> 16);
            out[1] = uint8_t(p >> 8);
            out[2] = uint8_t(p);
            out[3] = uint8_t(p >> 24);
        }
    }
}

// Negative sizes become 0. Cairo signals failure through the surface's status rather than a null
// pointer, hence the check; if it throws, the already-built surface_ member still destroys the
// error surface.
CairoSurface::CairoSurface(int width, int height, cairo_format_t format)
    : surface_(cairo_image_surface_create(format, std::max(width, 0), std::max(height, 0))) {
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS)
        throw sys::Exception("Surface Error", "cannot make a surface of that size");
}

CairoSurface CairoSurface::forOverwrite(int width, int height, cairo_format_t format) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Cairo gives a negative stride when the format or width cannot be used.
    const int stride = cairo_format_stride_for_width(format, width);
    if (stride < 0) throw sys::Exception("Surface Error", "cannot make a surface of that size");
    const size_t bytes = size_t(stride) * size_t(height);
    // Cairo's own surfaces are cleared when made; this one's memory is the
    // caller's to fill, and goes with the surface.
    auto* pixels = static_cast<unsigned char*>(std::malloc(std::max<size_t>(bytes, 1)));
    if (!pixels) throw sys::Exception("Surface Error", "cannot make a surface of that size");
    markUnset(pixels, bytes);
    // Bytes past the last pixel of a row are nobody's to write: cleared.
    const size_t used = size_t(width) * (format == CAIRO_FORMAT_A8 ? 1 : 4);
    if (size_t(stride) > used)
        for (int y = 0; y < height; ++y)
            std::memset(pixels + size_t(stride) * size_t(y) + used, 0, size_t(stride) - used);
    CairoSurface surface;
    surface.surface_.reset(
        cairo_image_surface_create_for_data(pixels, format, width, height, stride));
    // Only the key's address identifies the user data; being static, it is the same address for
    // every surface.
    static const cairo_user_data_key_t kPixels{};
    // When either step fails, Cairo has not taken the buffer, so the surface is released first and
    // the memory it points at freed after.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface.get(), &kPixels, pixels, std::free) !=
            CAIRO_STATUS_SUCCESS) {
        surface.surface_.reset();
        std::free(pixels);
        throw sys::Exception("Surface Error", "cannot make a surface of that size");
    }
    return surface;
}

// The new surface is given no way to free the bytes, so it never owns them. An invalid `other`
// yields an invalid surface rather than an exception.
CairoSurface CairoSurface::sharingPixels(const CairoSurface& other) {
    CairoSurface surface;
    if (!other.isValid()) return surface;
    surface.surface_.reset(cairo_image_surface_create_for_data(
        other.data(), other.format(), other.width(), other.height(), int(other.stride())));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw sys::Exception("Surface Error", "cannot make a surface of that size");
    return surface;
}

CairoSurface CairoSurface::fromBitmap(const Bitmap& bitmap) {
    // RGBA8 and Grey8 both map to ARGB32; only Alpha8 gets A8.
    const cairo_format_t format =
        bitmap.format() == PixelFormat::Alpha8 ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32;
    // Every pixel of the surface is written by the load.
    CairoSurface surface = forOverwrite(bitmap.width(), bitmap.height(), format);
    surface.load(bitmap);
    return surface;
}

int CairoSurface::width() const { return cairo_image_surface_get_width(get()); }
int CairoSurface::height() const { return cairo_image_surface_get_height(get()); }
cairo_format_t CairoSurface::format() const { return cairo_image_surface_get_format(get()); }
size_t CairoSurface::stride() const {
    return static_cast<size_t>(cairo_image_surface_get_stride(get()));
}
uint8_t* CairoSurface::data() const { return cairo_image_surface_get_data(get()); }

void CairoSurface::load(const Bitmap& bitmap) {
    // The size is checked before the format, so a mismatch in both reports the size.
    if (!isValid() || bitmap.width() != width() || bitmap.height() != height())
        throw sys::Exception("Surface Error", "bitmap and surface sizes differ");
    const bool alphaOnly = format() == CAIRO_FORMAT_A8;
    if (alphaOnly != (bitmap.format() == PixelFormat::Alpha8))
        throw sys::Exception("Surface Error", "bitmap format does not suit the surface");
    // Flushed before the bytes are written directly, and marked dirty at the end so Cairo drops
    // anything cached from the old contents.
    cairo_surface_flush(get());
    const int w = width(), h = height();
    uint8_t* target = data();
    const size_t targetStride = stride();
    switch (bitmap.format()) {
    case PixelFormat::RGBA8:
        convertRGBAToCairo(bitmap.data(), bitmap.stride(), target, targetStride, w, h);
        break;
    case PixelFormat::Grey8:
        for (int y = 0; y < h; ++y) {
            const uint8_t* in = bitmap.row(y);
            auto* out = reinterpret_cast<uint32_t*>(target + targetStride * y);
            for (int x = 0; x < w; ++x)
                out[x] = 0xff000000u | uint32_t(in[x]) * 0x010101u;
        }
        break;
    case PixelFormat::Alpha8:
        for (int y = 0; y < h; ++y)
            std::memcpy(target + targetStride * y, bitmap.row(y), size_t(w));
        break;
    }
    cairo_surface_mark_dirty(get());
}

void CairoSurface::store(Bitmap& bitmap) const {
    if (!isValid() || bitmap.width() != width() || bitmap.height() != height())
        throw sys::Exception("Surface Error", "bitmap and surface sizes differ");
    cairo_surface_flush(get());
    const int w = width(), h = height();
    const uint8_t* source = data();
    const size_t sourceStride = stride();
    // Unlike load, store accepts any bitmap format from either surface format; only the size must
    // match.
    if (format() == CAIRO_FORMAT_A8 && bitmap.format() == PixelFormat::Alpha8) {
        for (int y = 0; y < h; ++y)
            std::memcpy(bitmap.row(y), source + sourceStride * y, size_t(w));
        return;
    }
    if (format() == CAIRO_FORMAT_A8) {
        // Each alpha byte fills every channel of the pixel: alpha 0x80 into RGBA8 gives (0x80,
        // 0x80, 0x80, 0x80), premultiplied white at half coverage.
        const int bpp = bitmap.bytesPerPixel();
        for (int y = 0; y < h; ++y) {
            const uint8_t* in = source + sourceStride * y;
            uint8_t* out = bitmap.row(y);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < bpp; ++c)
                    out[x * bpp + c] = in[x];
        }
        return;
    }
    switch (bitmap.format()) {
    case PixelFormat::RGBA8:
        convertCairoToRGBA(source, sourceStride, bitmap.data(), bitmap.stride(), w, h);
        break;
    case PixelFormat::Grey8:
        for (int y = 0; y < h; ++y) {
            const auto* in = reinterpret_cast<const uint32_t*>(source + sourceStride * y);
            uint8_t* out = bitmap.row(y);
            for (int x = 0; x < w; ++x) {
                // The channels are read still premultiplied, so a half-transparent white pixel
                // yields a grey of about half the level.
                const uint32_t p = in[x];
                const uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                out[x] = greyLevel(r, g, b);
            }
        }
        break;
    case PixelFormat::Alpha8:
        for (int y = 0; y < h; ++y) {
            const auto* in = reinterpret_cast<const uint32_t*>(source + sourceStride * y);
            uint8_t* out = bitmap.row(y);
            for (int x = 0; x < w; ++x)
                out[x] = uint8_t(in[x] >> 24);
        }
        break;
    }
}

Bitmap CairoSurface::toBitmap(PixelFormat format) const {
    // Every pixel of the bitmap is written by the store.
    Bitmap bitmap = Bitmap::forOverwrite(width(), height(), format);
    store(bitmap);
    return bitmap;
}

} // namespace gfx
