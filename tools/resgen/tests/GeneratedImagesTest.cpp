// The generated bundle images, read back as the system reads them.

#include "base/BundleImage.h"
#include "tools/resgen/Patterns.h"
#include "tools/resgen/ResourceSet.h"
#include "tools/resgen/Tips.h"
#include "tools/resgen/VoronoiPoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

gfx::ImagePtr load(std::string_view name) {
    return bundleImageNamed(name, gfx::GreyDecoding::KeepGrey);
}

// How much a picture changes between neighbouring columns (and rows): the
// mean step across the edge where the tile meets its own repeat, against the
// largest mean step between any two neighbouring columns (rows) inside it.
// Patterns have hard edges of their own, so a seam is a wrap step larger
// than any the picture makes anywhere else.
struct Continuity {
    double wrap = 0;
    double inside = 0;
};

Continuity continuity(const gfx::Bitmap& b) {
    const int w = b.width(), h = b.height(), channels = std::min(b.bytesPerPixel(), 3);
    auto step = [&](int x0, int y0, int x1, int y1) {
        double sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += std::abs(int(b.pixel(x0, y0)[c]) - int(b.pixel(x1, y1)[c]));
        return sum;
    };
    auto columnStep = [&](int x0, int x1) {
        double sum = 0;
        for (int y = 0; y < h; ++y)
            sum += step(x0, y, x1, y);
        return sum / h;
    };
    auto rowStep = [&](int y0, int y1) {
        double sum = 0;
        for (int x = 0; x < w; ++x)
            sum += step(x, y0, x, y1);
        return sum / w;
    };
    Continuity result;
    result.wrap = std::max(columnStep(w - 1, 0), rowStep(h - 1, 0));
    for (int x = 0; x + 1 < w; ++x)
        result.inside = std::max(result.inside, columnStep(x, x + 1));
    for (int y = 0; y + 1 < h; ++y)
        result.inside = std::max(result.inside, rowStep(y, y + 1));
    return result;
}

bool seamless(const Continuity& c) { return c.wrap <= 1.1 * c.inside + 2; }

// A small grey thumbnail, for comparing tips by look rather than by byte.
std::vector<float> thumbnail(const gfx::Image& image) {
    const auto small = image.resized(32, 32);
    std::vector<float> values;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            values.push_back(small->bitmap().pixel(x, y)[0] / 255.0f);
    return values;
}

TEST(GeneratedTips, AreGreyWhiteInkOnBlackAndNeverBlank) {
    for (const auto& tip : resgen::tipRecipes()) {
        SCOPED_TRACE(std::string(tip.name));
        const auto image = load(tip.name);
        ASSERT_NE(image, nullptr);
        const gfx::Bitmap& b = image->bitmap();
        ASSERT_EQ(b.format(), gfx::PixelFormat::Grey8);
        EXPECT_EQ(b.width(), tip.size);
        EXPECT_EQ(b.height(), tip.size);
        int peak = 0, inked = 0, borderPeak = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const int v = b.pixel(x, y)[0];
                peak = std::max(peak, v);
                inked += v > 32;
                if (x == 0 || y == 0 || x == b.width() - 1 || y == b.height() - 1)
                    borderPeak = std::max(borderPeak, v);
            }
        EXPECT_GE(peak, 200) << "the tip never reaches full ink";
        EXPECT_GT(inked, b.width() * b.height() / 200) << "the tip is nearly blank";
        // A stamp whose border is not black shows the square it is drawn in.
        EXPECT_LE(borderPeak, 8);
    }
}

TEST(GeneratedTips, NoTwoLookAlike) {
    std::vector<std::pair<std::string_view, std::vector<float>>> seen;
    for (const auto& tip : resgen::tipRecipes()) {
        const auto image = load(tip.name);
        ASSERT_NE(image, nullptr) << tip.name;
        seen.emplace_back(tip.name, thumbnail(*image));
    }
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) {
            double difference = 0;
            for (size_t k = 0; k < seen[i].second.size(); ++k)
                difference += std::abs(seen[i].second[k] - seen[j].second[k]);
            difference /= double(seen[i].second.size());
            EXPECT_GT(difference, 0.004) << seen[i].first << " and " << seen[j].first;
        }
}

TEST(GeneratedPatterns, AreOpaqueColourTilesWithoutSeams) {
    for (int n = 0; n < resgen::kPatternCount; ++n) {
        const std::string name = "pattern" + std::to_string(n);
        SCOPED_TRACE(name);
        const auto image = load(name);
        ASSERT_NE(image, nullptr);
        const gfx::Bitmap& b = image->bitmap();
        ASSERT_EQ(b.format(), gfx::PixelFormat::RGBA8);
        EXPECT_EQ(b.width(), resgen::kPatternSize);
        bool coloured = false;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const uint8_t* p = b.pixel(x, y);
                ASSERT_EQ(p[3], 255);
                coloured = coloured || p[0] != p[1] || p[1] != p[2];
            }
        EXPECT_TRUE(coloured);
        const Continuity c = continuity(b);
        EXPECT_TRUE(seamless(c)) << "wrap " << c.wrap << ", inside " << c.inside;
    }
}

TEST(GeneratedPatterns, ContinuityMetricSeesASeam) {
    // Shifting a tile by a fraction of its width and cutting it there leaves
    // a seam; the metric must notice one as plain as that.
    const gfx::Bitmap tile = resgen::makePattern(22);
    gfx::Bitmap cut(tile.width() - 37, tile.height(), tile.format());
    for (int y = 0; y < cut.height(); ++y)
        std::copy(tile.pixel(0, y), tile.pixel(0, y) + cut.width() * 4, cut.pixel(0, y));
    const Continuity whole = continuity(tile), seam = continuity(cut);
    EXPECT_TRUE(seamless(whole));
    EXPECT_FALSE(seamless(seam)) << "wrap " << seam.wrap << ", inside " << seam.inside;
}

TEST(GeneratedGrains, AreGreyAndTile) {
    for (const char* name : {"grain-small-grey.png", "grain-pencil"}) {
        SCOPED_TRACE(name);
        const auto image = load(name);
        ASSERT_NE(image, nullptr);
        const Continuity c = continuity(image->bitmap());
        EXPECT_GT(c.inside, 1);
        EXPECT_TRUE(seamless(c)) << "wrap " << c.wrap << ", inside " << c.inside;
    }
}

// The pencil and crayon programs read the grain's colour: an opaque colour
// image with the grey in all three channels, so its texture is not alpha-only.
TEST(GeneratedGrains, ThePencilGrainIsAnOpaqueGreyColourImage) {
    const auto image = load("grain-pencil");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->format(), gfx::PixelFormat::RGBA8);
    const gfx::Bitmap& b = image->bitmap();
    int darkest = 255, lightest = 0;
    for (int y = 0; y < b.height(); y += 3)
        for (int x = 0; x < b.width(); x += 3) {
            const uint8_t* p = b.pixel(x, y);
            ASSERT_EQ(p[3], 255);
            ASSERT_EQ(p[0], p[1]);
            ASSERT_EQ(p[1], p[2]);
            darkest = std::min<int>(darkest, p[0]);
            lightest = std::max<int>(lightest, p[0]);
        }
    EXPECT_LT(darkest, 64);
    EXPECT_GT(lightest, 192);
}

TEST(GeneratedVoronoiPoints, EveryPixelCodesItsNearestSeed) {
    const auto image = bundleImageNamed("voroni_points2.png");
    ASSERT_NE(image, nullptr);
    const gfx::Bitmap& b = image->bitmap();
    ASSERT_EQ(b.width(), resgen::kVoronoiSize);
    ASSERT_EQ(b.height(), resgen::kVoronoiSize);
    for (int y = 0; y < b.height(); y += 7)
        for (int x = 0; x < b.width(); x += 5) {
            const uint8_t* p = b.pixel(x, y);
            ASSERT_EQ(p[3], 255);
            const auto [sx, sy] = resgen::decodeVoronoiPosition(p);
            ASSERT_GE(sx, 0);
            ASSERT_LT(sx, resgen::kVoronoiSize + 1);
            // Seeds lie on a 32-pixel grid, so a cell reaches no farther than
            // about two grid steps.
            EXPECT_LT(std::hypot(sx - x, sy - y), 96) << x << "," << y;
            // The seed's own pixel belongs to its own cell: decoding it there
            // gives the same seed (within the coding's precision).
            const int px = std::clamp(int(std::lround(sx)), 0, resgen::kVoronoiSize - 1);
            const int py = std::clamp(int(std::lround(sy)), 0, resgen::kVoronoiSize - 1);
            const auto [tx, ty] = resgen::decodeVoronoiPosition(b.pixel(px, py));
            EXPECT_LT(std::hypot(tx - sx, ty - sy), 2.5) << x << "," << y;
        }
}

TEST(GeneratedImages, SameCodeWritesSameBytes) {
    const auto& all = resgen::allResources();
    for (size_t i : {size_t(0), size_t(17), all.size() - 3, all.size() - 1}) {
        const auto first = resgen::encode(all[i]);
        const auto second = resgen::encode(all[i]);
        ASSERT_TRUE(first && second) << all[i].file;
        EXPECT_EQ(*first, *second) << all[i].file;
    }
}

} // namespace
