// Oil and clay paint laid with the exemplar atlases through the oil
// programs, read back: the paint keeps the brush colour's lightness.

#include "base/ColorConversion.h"
#include "engine/OilMedia.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/tests/GLTestSupport.h"
#include "geometry/WDPath.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// The S-curve spans x 46 to 465 and y 78 to 178, which with its 20 px half width fits this target.
constexpr int kWidth = 512, kHeight = 256;

// Type goes to installOilTables; the three names pick the images; exemplar is the index of the
// stroke whose records shape the paint.
struct Brush {
    int32_t type;
    const char* program;
    const char* atlas;
    const char* alpha;
    const char* mask;
    int exemplar;
};

// Oil has no mask image, so its alpha image becomes an alpha texture and unit 2 stays unbound.
const Brush kOil{2011, "oilPaint", "acrylic", "acrylic_alpha", nullptr, 9};
const Brush kClay{2010, "playdohPaint", "playdoh", "playdoh_alpha", "playdoh_mask", 2};

class OilPaintReadBack : public gltest::GLTest {
protected:
    // One stretch along an S-curve across the target, one exemplar, in the
    // given paint colour.
    std::vector<uint8_t> paint(const Brush& brush, const OilMedia::RGBA& colour) {
        auto painting = WDPainting::create({kWidth, kHeight});
        painting->installOilTables(brush.type);
        // The tool's context must be current before the target is made and any GL call runs.
        tool->makeCurrent();
        gltest::Target target(*tool, kWidth, kHeight);
        target.bind();
        // Cleared to transparent so unpainted pixels have alpha 0 and meanLightness skips them.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);

        const auto atlas = WDTexture::textureWithImage(tool->recoverOilImageWithName(brush.atlas));
        const auto alphaImage = tool->recoverOilImageWithName(brush.alpha);
        const auto alpha = brush.mask ? WDTexture::textureWithImage(alphaImage)
                                      : WDTexture::alphaTextureWithImage(alphaImage);
        const auto mask =
            brush.mask ? WDTexture::textureWithImage(tool->recoverOilImageWithName(brush.mask))
                       : nullptr;
        auto shader = tool->getShader(brush.program);
        // Returning an empty vector gives meanLightness a count of 0, so the coverage expectation
        // fails as well.
        if (!atlas || !alpha || !shader) {
            ADD_FAILURE() << "no atlas or program";
            return {};
        }
        shader->use();
        // The shader receives the colour as L*, a*, b* with the alpha in the fourth slot.
        const auto lab = OilMedia::labColor(colour);
        // Maps pixel coordinates straight to the 512 × 256 target.
        wdgl::setMatrix(*shader, "modelViewProjectionMatrix",
                        orthoMatrix(0, kWidth, 0, kHeight, -1, 1));
        // Samplers read units 0 and 1 (and 2 for a mask), which must match the glActiveTexture
        // calls below.
        wdgl::setInt(*shader, "exemplar_atlas", 0);
        wdgl::setInt(*shader, "exemplar_alpha", 1);
        wdgl::setVec4(*shader, "color", lab[0], lab[1], lab[2], lab[3]);
        wdgl::setFloat(*shader, "averageLuminance", 42.367802f);
        wdgl::setFloat(*shader, "flow", 0.8f);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas->textureName());
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, alpha->textureName());
        if (mask) {
            wdgl::setInt(*shader, "exemplar_mask", 2);
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, mask->textureName());
        }
        // Unit 0 is made active again so later texture binds do not land on unit 1 or 2.
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_BLEND);
        // Premultiplied-alpha blending, which is why meanLightness divides colour by alpha.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

        // The S-curve, a sample every pixel, 40 pixels wide.
        constexpr int n = 420;
        constexpr float size = 40;
        WDStrokePoints points;
        WDStrokeNumbers angles, sizes, alphas;
        for (int i = 0; i < n; ++i) {
            const double x = 46 + i,
                         y = kHeight / 2 + 50 * std::sin(i / double(n) * 2 * std::numbers::pi);
            // Derivative of y with respect to i, so atan2(dy, 1) is the tangent angle; at i = 0 dy
            // = 50 · 2π / 420 ≈ 0.75, an angle of about 0.64 rad.
            const double dy =
                50 * std::cos(i / double(n) * 2 * std::numbers::pi) * 2 * std::numbers::pi / n;
            points.push_back(std::make_shared<gfx::Point>(x, y));
            angles.push_back(float(std::atan2(dy, 1.0)));
            sizes.push_back(size);
            alphas.push_back(1);
        }
        // The exemplar's records from 3, one a key, a key every 0.2 sizes.
        int64_t first = 0;
        // Sums the point counts of the exemplars before brush.exemplar to find its first record.
        for (int k = 0; k < brush.exemplar; ++k)
            first += painting->pxStrokePointNums()[k];
        const int64_t count = painting->pxStrokePointNums()[brush.exemplar];
        // 420 / (0.2 × 40) = 52.5, truncated to 52 keys.
        const int64_t keys = int64_t(n / (0.2 * size));
        // Skips the first three records and caps the end at count − 6, so at least six records at
        // the stroke's end are never used.
        const int64_t from = first + 3, to = first + std::min(3 + keys, count - 6);
        std::vector<gfx::Point> left, spine, right;
        for (int i = 0; i < n; ++i) {
            // Runs from 0 to 1 inclusive, so the last sample reaches the record at to.
            const double p = i / double(n - 1);
            left.push_back(painting->getStrokePoint(0, from, to, p));
            spine.push_back(painting->getStrokePoint(1, from, to, p));
            right.push_back(painting->getStrokePoint(2, from, to, p));
        }
        // Without blending the in weights are ones (as the media tests show for four samples), so
        // out holds their complement and the exemplar passed twice shapes the paint through in
        // alone.
        const auto in = OilMedia::inWeights(n, false);
        WDStrokeNumbers out;
        for (float w : in)
            out.push_back(1 - w);
        auto path = WDPath::create();
        target.bind();
        path->drawOilStroke(points, angles, sizes, alphas, left, spine, right, left, spine, right,
                            in, out);
        auto pixels = target.read();
        if (const char* folder = std::getenv("PENTIMO_PICTURES")) {
            gfx::Bitmap bitmap(kWidth, kHeight, gfx::PixelFormat::RGBA8);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    for (int c = 0; c < 4; ++c)
                        bitmap.pixel(x, kHeight - 1 - y)[c] =
                            pixels[(size_t(y) * kWidth + x) * 4 + c];
            auto png = gfx::Image(bitmap).encodePNG();
            if (png.ok()) {
                // Each channel times ten, truncated, e.g. red {0.8, 0.1, 0.1} gives
                // "oilPaint-811.png".
                const std::string name = std::string(folder) + "/" + brush.program + "-" +
                                         std::to_string(int(colour[0] * 10)) +
                                         std::to_string(int(colour[1] * 10)) +
                                         std::to_string(int(colour[2] * 10)) + ".png";
                if (FILE* f = std::fopen(name.c_str(), "wb")) {
                    std::fwrite(png->data(), 1, png->size(), f);
                    std::fclose(f);
                }
            }
        }
        return pixels;
    }
};

// Mean L* of the paint (un-premultiplied) where it covers 0.9 or more.
std::pair<double, size_t> meanLightness(const std::vector<uint8_t>& pixels) {
    double sum = 0;
    size_t count = 0;
    // Stops before a trailing partial pixel if the buffer is not a multiple of four.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const float a = pixels[i + 3] / 255.0f;
        // The 0.9 threshold also keeps the division by a well away from zero.
        if (a < 0.9f) continue;
        float l, aa, b;
        rgbToLab(l, aa, b, pixels[i] / 255.0f / a, pixels[i + 1] / 255.0f / a,
                 pixels[i + 2] / 255.0f / a);
        sum += l;
        ++count;
    }
    // No covered pixels give a mean of 0 rather than a division by zero.
    return {count ? sum / double(count) : 0, count};
}

TEST_F(OilPaintReadBack, MidGreyPaintKeepsItsLightness) {
    const OilMedia::RGBA grey = {0.5f, 0.5f, 0.5f, 1};
    const double target = OilMedia::labColor(grey)[0];
    for (const Brush* brush : {&kOil, &kClay}) {
        SCOPED_TRACE(brush->program);
        const auto [mean, covered] = meanLightness(paint(*brush, grey));
        // A 420 px stroke 40 px wide could cover about 16800 pixels; more than 5000 means most of
        // it painted.
        EXPECT_GT(covered, 5000u);
        EXPECT_NEAR(mean, target, 5);
    }
}

TEST_F(OilPaintReadBack, ColouredStrokesForALook) {
    // Three colours of each brush; with PENTIMO_PICTURES set, written there
    // for a person to look at.
    for (const Brush* brush : {&kOil, &kClay})
        for (const OilMedia::RGBA& colour :
             {OilMedia::RGBA{0.8f, 0.1f, 0.1f, 1}, OilMedia::RGBA{0.1f, 0.3f, 0.8f, 1},
              OilMedia::RGBA{0.9f, 0.8f, 0.2f, 1}}) {
            // For these colours only coverage is checked.
            const auto [mean, covered] = meanLightness(paint(*brush, colour));
            EXPECT_GT(covered, 5000u) << brush->program;
        }
}

} // namespace
