/*
 * Tests moving pixels between Bitmap and CairoSurface. Covered are an exact round trip of
 * premultiplied RGBA, and where RGBA bytes land in Cairo's 32-bit ARGB words. Grey8 becomes opaque
 * ARGB32 and Alpha8 becomes A8, each with its way back. The padding at row ends is zeroed. A load
 * or store whose size or format does not match the surface throws sys::Exception.
 */
#include "platform/gfx/CairoSurface.h"

#include "platform/sys/Exception.h"

#include <gtest/gtest.h>

#include <random>

namespace gfx {
namespace {

// Each colour is drawn from 0 to alpha inclusive, so no colour exceeds its alpha, as premultiplied
// pixels require.
Bitmap randomPremultiplied(int w, int h, unsigned seed) {
    Bitmap bitmap(w, h, PixelFormat::RGBA8);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = bitmap.pixel(x, y);
            p[3] = uint8_t(random() % 256);
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(random() % (p[3] + 1));
        }
    return bitmap;
}

TEST(CairoSurfaceTest, RGBARoundTripIsExact) {
    // An odd width gives the Cairo surface a padded stride.
    const Bitmap original = randomPremultiplied(13, 7, 1);
    const CairoSurface surface = CairoSurface::fromBitmap(original);
    EXPECT_EQ(surface.format(), CAIRO_FORMAT_ARGB32);
    EXPECT_EQ(surface.toBitmap(PixelFormat::RGBA8), original);
}

TEST(CairoSurfaceTest, PixelsLandInCairoChannelOrder) {
    Bitmap bitmap(2, 1, PixelFormat::RGBA8);
    const uint8_t pixel[4] = {10, 20, 30, 40};
    std::copy_n(pixel, 4, bitmap.pixel(1, 0));
    const CairoSurface surface = CairoSurface::fromBitmap(bitmap);
    // The pixels are read as native-endian 32-bit words. Pixel 0 was left unset and must stay 0.
    const auto* words = reinterpret_cast<const uint32_t*>(surface.data());
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 0x280a141eu); // A R G B
}

TEST(CairoSurfaceTest, GreyAndAlphaFormats) {
    Bitmap grey(3, 1, PixelFormat::Grey8);
    grey.row(0)[0] = 0;
    grey.row(0)[1] = 77;
    grey.row(0)[2] = 255;
    const CairoSurface fromGrey = CairoSurface::fromBitmap(grey);
    EXPECT_EQ(fromGrey.format(), CAIRO_FORMAT_ARGB32);
    // 77 is 0x4d; a grey pixel becomes an opaque word with that value in each colour channel.
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(fromGrey.data())[1], 0xff4d4d4du);
    EXPECT_EQ(fromGrey.toBitmap(PixelFormat::Grey8), grey);

    Bitmap rgba(1, 1, PixelFormat::RGBA8);
    const uint8_t red[4] = {255, 0, 0, 255};
    std::copy_n(red, 4, rgba.pixel(0, 0));
    // Pure red reduces to a grey of 76, about 0.3 of 255. Converting to Alpha8 keeps only its
    // opacity.
    EXPECT_EQ(CairoSurface::fromBitmap(rgba).toBitmap(PixelFormat::Grey8).row(0)[0], 76);
    EXPECT_EQ(CairoSurface::fromBitmap(rgba).toBitmap(PixelFormat::Alpha8).row(0)[0], 255);

    Bitmap alpha(5, 2, PixelFormat::Alpha8);
    alpha.row(1)[4] = 99;
    const CairoSurface fromAlpha = CairoSurface::fromBitmap(alpha);
    EXPECT_EQ(fromAlpha.format(), CAIRO_FORMAT_A8);
    EXPECT_EQ(fromAlpha.toBitmap(PixelFormat::Alpha8), alpha);
}

TEST(CairoSurfaceTest, RowEndsOfASurfaceLeftToItsMakerAreCleared) {
    // A8 rows are padded to four bytes: the padding is no pixel, so no
    // load writes it, yet it must not hold whatever the memory held.
    Bitmap alpha(5, 3, PixelFormat::Alpha8);
    alpha.fill(200);
    const CairoSurface loaded = CairoSurface::fromBitmap(alpha);
    // A surface for overwriting is never loaded, yet its padding is checked too.
    const CairoSurface unset = CairoSurface::forOverwrite(5, 3, CAIRO_FORMAT_A8);
    for (const CairoSurface* surface : {&loaded, &unset}) {
        // A width of 5 pads to 8 bytes, so bytes 5 to 7 of each row are padding.
        ASSERT_EQ(surface->stride(), 8u);
        for (int y = 0; y < 3; ++y)
            for (int x = 5; x < 8; ++x)
                EXPECT_EQ(surface->data()[surface->stride() * y + x], 0) << x << "," << y;
    }
    EXPECT_EQ(loaded.toBitmap(PixelFormat::Alpha8), alpha);
}

TEST(CairoSurfaceTest, MismatchedBitmapIsRefused) {
    CairoSurface surface(4, 4, CAIRO_FORMAT_ARGB32);
    Bitmap small(3, 4, PixelFormat::RGBA8);
    // A width of 3 against the surface's 4 is refused in both directions.
    EXPECT_THROW(surface.load(small), sys::Exception);
    EXPECT_THROW(surface.store(small), sys::Exception);
    Bitmap alpha(4, 4, PixelFormat::Alpha8);
    // The right size in the wrong format is refused as well.
    EXPECT_THROW(surface.load(alpha), sys::Exception);
}

} // namespace
} // namespace gfx
