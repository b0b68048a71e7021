/*
 * Tests the three blurs on known values: the tent convolution, the box blur and the Gaussian blur.
 * Single-pixel impulses show the weights, white fields show how edges are treated, and symmetry
 * and mass checks cover the Gaussian. The last test compares every blur exactly with
 * referenceConvolution, a separable double-precision convolution rounded once at the end. It runs
 * over patterned bitmaps of several shapes and formats. Each blur is matched with its own kernel,
 * edge rule and rounding function.
 */
#include "platform/gfx/Blur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

namespace gfx {
namespace {

// Only the centre pixel is set; the test expects the rest to be 0 as constructed.
Bitmap dot(int size, uint8_t value = 255) {
    Bitmap bitmap(size, size, PixelFormat::Grey8);
    *bitmap.pixel(size / 2, size / 2) = value;
    return bitmap;
}

TEST(TentConvolve, SingleWhitePixelSpreadsIntoTheTentWeights) {
    for (int radius : {1, 2, 5}) {
        SCOPED_TRACE(radius);
        // Two pixels of margin beyond the tent on each side, so the whole spread stays inside and
        // no weight is lost at the edge.
        const int size = 2 * radius + 5;
        const Bitmap out = tentConvolve(dot(size), radius);
        const int center = size / 2;
        // A 1D tent of radius r sums to (r+1)², so the 2D weights sum to (r+1)⁴. With r = 1, the
        // weights 1,2,1 give 16.
        const double total = std::pow(radius + 1, 4);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int wx = std::max(0, radius + 1 - std::abs(x - center));
                const int wy = std::max(0, radius + 1 - std::abs(y - center));
                // Rounded half up. For example, 255·4/16 = 63.75 becomes 64.
                const int expected = int(std::floor(255.0 * wx * wy / total + 0.5));
                EXPECT_EQ(*out.pixel(x, y), expected) << x << ", " << y;
            }
    }
    const Bitmap one = tentConvolve(dot(5), 1);
    EXPECT_EQ(*one.pixel(2, 2), 64); // 255 × 4 / 16
    EXPECT_EQ(*one.pixel(1, 2), 32); // 255 × 2 / 16
    EXPECT_EQ(*one.pixel(1, 1), 16); // 255 × 1 / 16
}

TEST(TentConvolve, OutsideCountsAsBlackSoBordersDarken) {
    Bitmap white(11, 11, PixelFormat::Grey8);
    white.fill(255);
    const Bitmap out = tentConvolve(white, 5);
    // Radius 5 gives a 1D tent sum of 36 and a 2D sum of 1296. The centre keeps all of it.
    EXPECT_EQ(*out.pixel(5, 5), 255 * 1296 / 1296);
    // At a corner only 21 × 21 of the 36 × 36 weight lies inside.
    EXPECT_EQ(*out.pixel(0, 0), 87);
    // On an edge, one axis loses weight and the other keeps it all: 255·21/36 = 148.75, which
    // rounds to 149.
    EXPECT_EQ(*out.pixel(0, 5), int(std::lround(255.0 * 21 / 36)));
    // Radius 0 leaves the bitmap unchanged.
    EXPECT_EQ(tentConvolve(white, 0), white);
}

TEST(BoxBlur, RepeatsEdgePixelsAndAveragesTheBox) {
    Bitmap white(9, 9, PixelFormat::Grey8);
    white.fill(255);
    // Edge pixels are repeated outward, so a white field stays white.
    EXPECT_EQ(boxBlur(white, 3), white);

    const Bitmap spread = boxBlur(dot(5), 1);
    EXPECT_EQ(*spread.pixel(1, 1), 28); // 255 / 9
    EXPECT_EQ(*spread.pixel(2, 3), 28);
    EXPECT_EQ(*spread.pixel(0, 0), 0);

    Bitmap edge(5, 1, PixelFormat::Grey8);
    edge.data()[0] = 255;
    // The single row is repeated vertically. At x = 0, the clamped neighbours are 255, 255 and 0,
    // giving 510·3/9 = 170; at x = 1 they are 255, 0 and 0, giving 85.
    const Bitmap out = boxBlur(edge, 1);
    EXPECT_EQ(std::vector<uint8_t>(out.data(), out.data() + 5),
              (std::vector<uint8_t>{170, 85, 0, 0, 0}));
}

// Each RGBA channel must equal the box blur of that channel alone, as a Grey8 bitmap.
TEST(BoxBlur, ColourChannelsBlurAsSeparateGreyBitmaps) {
    Bitmap rgba(7, 6, PixelFormat::RGBA8);
    Bitmap planes[4] = {Bitmap(7, 6, PixelFormat::Grey8), Bitmap(7, 6, PixelFormat::Grey8),
                        Bitmap(7, 6, PixelFormat::Grey8), Bitmap(7, 6, PixelFormat::Grey8)};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x)
            for (int c = 0; c < 4; ++c) {
                const uint8_t value = uint8_t((x * 37 + y * 11 + c * 50) % 256);
                rgba.pixel(x, y)[c] = value;
                *planes[c].pixel(x, y) = value;
            }
    const Bitmap blurred = boxBlur(rgba, 2);
    for (int c = 0; c < 4; ++c) {
        const Bitmap plane = boxBlur(planes[c], 2);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(blurred.pixel(x, y)[c], *plane.pixel(x, y));
    }
}

TEST(GaussianBlur, SpreadsAnImpulseSymmetricallyAndKeepsFlatAreasFlat) {
    const Bitmap out = gaussianBlur(dot(41), 2.0);
    // The peak of a normalised 2D Gaussian is 1 / (2π σ²).
    EXPECT_NEAR(*out.pixel(20, 20), 255 / (2 * M_PI * 4), 1.0);
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x) {
            // The result must be the same under a mirror image and under swapping x and y.
            EXPECT_EQ(*out.pixel(x, y), *out.pixel(40 - x, y));
            EXPECT_EQ(*out.pixel(x, y), *out.pixel(y, x));
        }
    EXPECT_GT(*out.pixel(20, 20), *out.pixel(21, 20));
    EXPECT_GT(*out.pixel(21, 20), *out.pixel(23, 20));

    // A white square keeps its mass, give or take the rounding.
    Bitmap square(30, 30, PixelFormat::Grey8);
    for (int y = 12; y < 18; ++y)
        for (int x = 12; x < 18; ++x)
            *square.pixel(x, y) = 255;
    const Bitmap soft = gaussianBlur(square, 1.5);
    const long mass = std::accumulate(soft.data(), soft.data() + soft.byteCount(), 0L);
    // 36 white pixels must keep 1% of their total of 9180 after blurring.
    EXPECT_NEAR(double(mass), 36 * 255.0, 36 * 255.0 * 0.01);

    Bitmap flat(12, 12, PixelFormat::RGBA8);
    const uint8_t colour[] = {30, 60, 90, 120};
    for (int i = 0; i < 144; ++i)
        std::copy_n(colour, 4, flat.data() + 4 * i);
    EXPECT_EQ(gaussianBlur(flat, 3.5), flat);
    // σ = 0 leaves the bitmap unchanged.
    EXPECT_EQ(gaussianBlur(flat, 0), flat);
}

TEST(GaussianBlur, PremultipliedColourNeverExceedsAlpha) {
    Bitmap rgba(20, 20, PixelFormat::RGBA8);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x) {
            uint8_t* p = rgba.pixel(x, y);
            // Red and alpha are equal and green is half of them, so every input pixel is valid
            // premultiplied colour.
            p[0] = p[3] = (x + y) % 3 ? 255 : 77;
            p[1] = p[0] / 2;
        }
    const Bitmap out = gaussianBlur(rgba, 1.5);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const uint8_t* p = out.pixel(x, y);
            EXPECT_LE(p[0], p[3]);
            EXPECT_LE(p[1], p[3]);
        }
}

// The convolution written the slow, obvious way: pixel by pixel, channel by
// channel, each sum adding its taps in kernel order. Taps beyond the edge
// repeat the edge pixel, or are left out when `zeroEdges`.
Bitmap referenceConvolution(const Bitmap& source, const std::vector<double>& kernel, bool zeroEdges,
                            const std::function<uint8_t(double)>& finish) {
    const int w = source.width(), h = source.height(), n = source.bytesPerPixel();
    // The kernel has an odd length 2r+1, with its middle tap at index r.
    const int r = int(kernel.size() / 2);
    std::vector<double> rows(size_t(w) * h * n);
    const auto at = [&](int x, int y, int c) -> double& {
        return rows[(size_t(y) * w + x) * n + c];
    };
    // Horizontal pass into doubles. No rounding happens until finish, after the vertical pass.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c) {
                double sum = 0;
                for (int k = -r; k <= r; ++k) {
                    // A skipped tap counts as a black neighbour; otherwise the clamp repeats the
                    // edge pixel.
                    if (zeroEdges && (x + k < 0 || x + k >= w)) continue;
                    sum += kernel[size_t(k + r)] * source.pixel(std::clamp(x + k, 0, w - 1), y)[c];
                }
                at(x, y, c) = sum;
            }
    Bitmap result(w, h, source.format());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c) {
                double sum = 0;
                for (int k = -r; k <= r; ++k) {
                    if (zeroEdges && (y + k < 0 || y + k >= h)) continue;
                    sum += kernel[size_t(k + r)] * at(x, std::clamp(y + k, 0, h - 1), c);
                }
                result.pixel(x, y)[c] = finish(sum);
            }
    return result;
}

std::vector<double> gaussianKernel(double sigma) {
    // Taps reach ceil(3σ), at least 1. σ = 0.4 gives 5 taps and σ = 1.5 gives 11.
    const int reach = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<double> kernel;
    for (int k = -reach; k <= reach; ++k)
        kernel.push_back(std::exp(-(double(k) * k) / (2 * sigma * sigma)));
    const double total = std::accumulate(kernel.begin(), kernel.end(), 0.0);
    // Normalised to sum 1, so a flat area keeps its value.
    for (double& weight : kernel)
        weight /= total;
    return kernel;
}

uint8_t roundedByte(double sum) { return uint8_t(std::clamp(std::lround(sum), 0L, 255L)); }

// Rounds the sum, then divides with rounding half up and caps at 255. For example, the box blur
// with radius 1 divides by 9: (255 + 4)/9 = 28.
std::function<uint8_t(double)> dividedBy(long divisor) {
    return [divisor](double sum) {
        return uint8_t(std::min(255L, (std::lround(sum) + divisor / 2) / divisor));
    };
}

// Noise, hard edges and flat areas, so that every rounding case turns up;
// rows come in runs of equal rows of random lengths (single rows, runs
// shorter and longer than a kernel), since equal rows share their sums.
Bitmap testPattern(int w, int h, PixelFormat format, unsigned seed) {
    Bitmap bitmap(w, h, format);
    std::mt19937 random(seed);
    const size_t rowBytes = size_t(w) * bitmap.bytesPerPixel();
    int runLeft = 0;
    for (int y = 0; y < h; ++y, --runLeft) {
        if (runLeft > 0) {
            std::copy_n(bitmap.row(y - 1), rowBytes, bitmap.row(y));
            continue;
        }
        // A new run is 1 row two times in three. Otherwise it is 1 + random() % 20, that is 1 to
        // 20 rows.
        runLeft = 1 + int(random() % 3 == 0 ? random() % 20 : 0);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < bitmap.bytesPerPixel(); ++c)
                bitmap.pixel(x, y)[c] = (x / 7 + y / 5) % 3 == 0 ? uint8_t(random() % 256)
                                        : (x + y) % 2            ? 255
                                                                 : 0;
    }
    return bitmap;
}

TEST(Blurs, MatchThePixelByPixelConvolutionExactly) {
    struct Shape {
        int w, h;
        PixelFormat format;
    };
    // Wider and narrower than the kernels, single rows and columns.
    const Shape shapes[] = {{37, 23, PixelFormat::RGBA8},
                            {64, 9, PixelFormat::Grey8},
                            {3, 40, PixelFormat::Alpha8},
                            {1, 17, PixelFormat::RGBA8},
                            {29, 1, PixelFormat::Grey8}};
    // Each shape gets its own seed, so every pattern differs.
    unsigned seed = 1;
    for (const Shape& shape : shapes) {
        const Bitmap source = testPattern(shape.w, shape.h, shape.format, seed++);
        for (double sigma : {0.4, 1.5, 3.0, 6.5}) {
            SCOPED_TRACE(testing::Message() << shape.w << "x" << shape.h << " sigma " << sigma);
            EXPECT_EQ(gaussianBlur(source, sigma),
                      referenceConvolution(source, gaussianKernel(sigma), false, roundedByte));
        }
        for (int radius : {1, 2, 6}) {
            SCOPED_TRACE(testing::Message() << shape.w << "x" << shape.h << " radius " << radius);
            const long side = 2 * radius + 1;
            EXPECT_EQ(boxBlur(source, radius),
                      referenceConvolution(source, std::vector<double>(size_t(side), 1.0), false,
                                           dividedBy(side * side)));
            std::vector<double> tent;
            for (int k = -radius; k <= radius; ++k)
                tent.push_back(radius + 1 - std::abs(k));
            const long peak = radius + 1;
            EXPECT_EQ(
                tentConvolve(source, radius),
                referenceConvolution(source, tent, true, dividedBy(peak * peak * peak * peak)));
        }
    }
}

} // namespace
} // namespace gfx
