// The oil and clay exemplar atlases as the painting reads them, against the
// exemplar tables that index them.

#include "base/ColorConversion.h"
#include "engine/OilExemplarStrokes.h"
#include "engine/WDShaderTool.h"
#include "tools/resgen/OilExemplars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr double kAtlas = kOilExemplarAtlasSize;

gfx::ImagePtr recover(const std::string& name) {
    return WDShaderTool::sharedShader()->recoverOilImageWithName(name);
}

// Channel c of the pixel under atlas pixel coordinates (x, y), 0..1.
double sample(const gfx::Image& image, double x, double y, int c = 0) {
    const int ix = std::clamp(int(std::floor(x)), 0, image.pixelWidth() - 1);
    const int iy = std::clamp(int(std::floor(y)), 0, image.pixelHeight() - 1);
    const auto& bitmap = image.bitmap();
    return bitmap.pixel(ix, iy)[bitmap.bytesPerPixel() == 1 ? 0 : c] / 255.0;
}

// The paint colour before it was laid over white, as the oil programs undo
// it, as L*.
double paintLightness(const gfx::Image& colour, double alpha, double x, double y) {
    float rgb[3];
    for (int c = 0; c < 3; ++c)
        rgb[c] = float(std::clamp((sample(colour, x, y, c) - (1 - alpha)) / alpha, 0.0, 1.0));
    float l, a, b;
    rgbToLab(l, a, b, rgb[0], rgb[1], rgb[2]);
    return l;
}

struct Atlas {
    OilExemplarKind kind;
    gfx::ImagePtr colour, alpha, mask;

    // The coverage the programs compute from the atlas.
    [[nodiscard]] double cover(double x, double y) const {
        const double a = sample(*alpha, x, y);
        return mask ? a * (1 - sample(*mask, x, y)) : a;
    }
};

Atlas load(OilExemplarKind kind) {
    if (kind == OilExemplarKind::Oil)
        return {kind, recover("acrylic"), recover("acrylic_alpha"), {}};
    return {kind, recover("playdoh"), recover("playdoh_alpha"), recover("playdoh_mask")};
}

TEST(OilExemplarImages, LoadInTheFormatsTheProgramsRead) {
    struct Case {
        const char* name;
        gfx::PixelFormat format;
    };
    // The acrylic alpha is read as alpha, so it must be a grey file; the clay
    // alpha and mask are read through red, so they are RGB files with grey
    // content (a grey file would load as alpha and read red 0).
    for (const Case& c :
         {Case{"acrylic", gfx::PixelFormat::RGBA8}, Case{"acrylic_alpha", gfx::PixelFormat::Grey8},
          Case{"playdoh", gfx::PixelFormat::RGBA8}, Case{"playdoh_alpha", gfx::PixelFormat::RGBA8},
          Case{"playdoh_mask", gfx::PixelFormat::RGBA8}}) {
        SCOPED_TRACE(c.name);
        const auto image = recover(c.name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->format(), c.format);
        EXPECT_EQ(image->pixelWidth(), 2048);
        EXPECT_EQ(image->pixelHeight(), 2048);
        if (std::string(c.name).starts_with("playdoh_")) {
            int coloured = 0;
            for (int y = 0; y < 2048; y += 7)
                for (int x = 0; x < 2048; x += 7) {
                    const uint8_t* p = image->bitmap().pixel(x, y);
                    coloured += std::max(std::abs(p[0] - p[1]), std::abs(p[0] - p[2])) > 4;
                }
            EXPECT_EQ(coloured, 0);
        }
    }
}

class OilExemplarAtlas : public ::testing::TestWithParam<OilExemplarKind> {};

// The records the brushes walk must lie on the paint they stand for: every
// spine point of the body on paint, and just outside both edges nothing.
TEST_P(OilExemplarAtlas, EveryRecordFitsThePaintItIndexes) {
    const Atlas atlas = load(GetParam());
    ASSERT_TRUE(atlas.colour && atlas.alpha);
    const auto& table = oilExemplarTable(GetParam());
    size_t first = 0;
    int checkedEdges = 0;
    for (size_t k = 0; k < table.strokes.size(); ++k) {
        SCOPED_TRACE("stroke " + std::to_string(k));
        const int count = table.pointCounts[k];
        for (int j = 0; j < count; ++j) {
            const float* r = table.records.data() + (first + j) * kOilExemplarRecordFloats;
            const double lx = r[0] * kAtlas, ly = r[1] * kAtlas, sx = r[2] * kAtlas,
                         sy = r[3] * kAtlas, rx = r[4] * kAtlas, ry = r[5] * kAtlas;
            const bool body =
                j >= kOilExemplarTouchDownRecords && j + kOilExemplarLiftOffRecords < count;
            if (body) {
                EXPECT_GE(atlas.cover(sx, sy), 0.5) << "spine of record " << j;
            }
            for (auto [ex, ey] : {std::pair{lx, ly}, std::pair{rx, ry}}) {
                const double out = std::hypot(ex - sx, ey - sy);
                if (out < 1) continue;
                const double px = ex + (ex - sx) / out * 2, py = ey + (ey - sy) / out * 2;
                EXPECT_LE(sample(*atlas.alpha, px, py), 0.25) << "beyond an edge of record " << j;
                ++checkedEdges;
            }
        }
        first += size_t(count);
    }
    EXPECT_GT(checkedEdges, GetParam() == OilExemplarKind::Oil ? 1200 : 3200);
}

// The programs move the paint's lightness by the brush colour's less the
// average luminance, so the atlas paint must average that lightness.
TEST_P(OilExemplarAtlas, PaintAveragesTheBrushesLuminance) {
    const Atlas atlas = load(GetParam());
    ASSERT_TRUE(atlas.colour && atlas.alpha);
    double sum = 0;
    size_t count = 0;
    for (int y = 0; y < 2048; ++y)
        for (int x = 0; x < 2048; ++x) {
            const double cover = atlas.cover(x, y);
            if (cover < 0.5) continue;
            sum += paintLightness(*atlas.colour, cover, x, y);
            ++count;
        }
    ASSERT_GT(count, 100000u);
    EXPECT_NEAR(sum / double(count), 42.367802, 3);
}

// Bristle grooves run along the acrylic strokes: the paint's lightness
// changes much more across a stroke than along it.
TEST(OilExemplarImages, AcrylicGroovesRunAlongTheStroke) {
    const Atlas atlas = load(OilExemplarKind::Oil);
    ASSERT_TRUE(atlas.colour && atlas.alpha);
    const auto& table = oilExemplarTable(OilExemplarKind::Oil);
    auto spread = [](const std::vector<double>& values) {
        double mean = 0, squares = 0;
        for (double v : values)
            mean += v;
        mean /= double(values.size());
        for (double v : values)
            squares += (v - mean) * (v - mean);
        return std::sqrt(squares / double(values.size()));
    };
    constexpr int kAcross = 15;
    double across = 0, along = 0;
    int acrossLines = 0, alongLines = 0;
    size_t first = 0;
    for (size_t k = 0; k < table.strokes.size(); ++k) {
        const int count = table.pointCounts[k];
        std::vector<std::vector<double>> columns(kAcross);
        for (int j = kOilExemplarTouchDownRecords; j + kOilExemplarLiftOffRecords < count; ++j) {
            const float* r = table.records.data() + (first + j) * kOilExemplarRecordFloats;
            std::vector<double> line;
            for (int i = 0; i < kAcross; ++i) {
                const double f = -0.7 + 1.4 * i / (kAcross - 1);
                const double x = (r[2] + (r[0] - r[4]) / 2 * f) * kAtlas;
                const double y = (r[3] + (r[1] - r[5]) / 2 * f) * kAtlas;
                const double value = paintLightness(*atlas.colour, atlas.cover(x, y), x, y);
                line.push_back(value);
                columns[i].push_back(value);
            }
            across += spread(line);
            ++acrossLines;
        }
        for (const auto& column : columns) {
            along += spread(column);
            ++alongLines;
        }
        first += size_t(count);
    }
    across /= acrossLines;
    along /= alongLines;
    EXPECT_GE(across, 2 * along) << "across " << across << ", along " << along;
}

INSTANTIATE_TEST_SUITE_P(BothAtlases, OilExemplarAtlas,
                         ::testing::Values(OilExemplarKind::Oil, OilExemplarKind::Clay));

TEST(OilExemplarImages, ContactSheetShowsAllFive) {
    const auto sheet = resgen::makeExemplarContactSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->pixelWidth(), 5 * 512);
    EXPECT_EQ(sheet->pixelHeight(), 512 + 20);
    // With PENTIMO_PICTURES set, written there for a person to look at.
    if (const char* folder = std::getenv("PENTIMO_PICTURES")) {
        auto png = sheet->encodePNG();
        ASSERT_TRUE(png.ok());
        std::ofstream(std::string(folder) + "/exemplar-atlases.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    }
}

TEST(OilExemplarImages, LightnessOfGreyRoundTrips) {
    for (double l : {0.0, 5.0, 42.367802, 80.0, 100.0})
        EXPECT_NEAR(resgen::lightnessOfGrey(resgen::greyOfLightness(l)), l, 1e-6);
}

} // namespace
