// Stamps drawn on the headless context and read back: coverage of plain
// and overlapping stamps, a CPU reference for rotated, scattered stamps,
// the dip brush's notices and the grain pencil's uniforms.

#include "GLTestSupport.h"
#include "StrokeTestSupport.h"

#include "platform/sys/NotificationCenter.h"

#include <cmath>
#include <numbers>

namespace {

using namespace stroketest;

// The fixture's prepare clears the target and binds the brush program with a pixel-space
// orthographic matrix. It puts the tip on unit 0 and blends with (ONE, ONE_MINUS_SRC_ALPHA), so
// alphas stack as src + dst × (1 − src).
class StampDrawing : public gltest::GLTest {
protected:
    // The "brush" program over a target with a tip texture on unit 0.
    void prepare(const gltest::Target& target, WDTexture& tip) {
        target.clear({0, 0, 0, 0});
        auto shader = tool->getShader("brush");
        ASSERT_NE(shader, nullptr);
        shader->use();
        // The matrix maps x 0 to width and y 0 to height, so stamp coordinates are target pixels.
        const GLMatrix matrix =
            orthoMatrix(0, float(target.width()), 0, float(target.height()), -1, 1);
        glUniformMatrix4fv(GLint(shader->locationForUniform("modelViewProjectionMatrix")), 1,
                           GL_FALSE, matrix.data());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tip.textureName());
        glUniform1i(GLint(shader->locationForUniform("texture")), 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    // Pixels are RGBA rows of 4 bytes, with alpha in byte 3. Nothing is bounds-checked, so x and y
    // must lie inside the target.
    static int alphaAt(const std::vector<uint8_t>& pixels, int width, int x, int y) {
        return pixels[(size_t(y) * width + x) * 4 + 3];
    }
};

// Not a power of two, so the tip is not mipmapped.
std::shared_ptr<WDTexture> whiteTip() {
    // Every texel is 255, so a stamp's coverage equals its alpha across the whole square.
    std::vector<uint8_t> white(30 * 30, 255);
    return WDTexture::alphaTextureWithPixels(white.data(), {30, 30});
}

// A weight 20 stamp at (20, 20) covers 10 to 30 on each axis. At intensity 0.5 that is alpha ≈
// 128. A second stamp on top gives 0.5 + 0.5 × (1 − 0.5) = 0.75, so about 191.
TEST_F(StampDrawing, OneStampOfHalfIntensityCoversWithAlpha128AndTwoWith191) {
    gltest::Target target(*tool, 64, 64);
    auto tip = whiteTip();
    prepare(target, *tip);
    auto brush = makeBrush({.weight = 20, .intensity = 0.5f});
    // With tap stamps on, the one-node path paints a single 20 px square.
    brush->setIsTapStamps(true);
    auto one = makePath({{20, 20, 1}}, brush);
    WDRandom random(1);
    EXPECT_EQ(one->paint(random), gfx::Rect(10, 10, 20, 20));
    auto pixels = target.read();
    EXPECT_NEAR(alphaAt(pixels, 64, 20, 20), 128, 1);
    EXPECT_NEAR(alphaAt(pixels, 64, 11, 28), 128, 1);
    // x 31 lies just past the square's right edge at 30.
    EXPECT_EQ(alphaAt(pixels, 64, 31, 20), 0);
    EXPECT_EQ(alphaAt(pixels, 64, 20, 40), 0);

    // The stamp at x 30 spans 20 to 40. Pixel 25 lies under both stamps, 35 only under this one,
    // and 15 only under the first.
    auto second = makePath({{30, 20, 1}}, brush);
    second->paint(random);
    pixels = target.read();
    EXPECT_NEAR(alphaAt(pixels, 64, 25, 20), 191, 1) << "overlap";
    EXPECT_NEAR(alphaAt(pixels, 64, 35, 20), 128, 1);
    EXPECT_NEAR(alphaAt(pixels, 64, 15, 20), 128, 1);
}

// A radial tip that falls to 0 well inside its square, so the stamps' edge
// pixels do not depend on how GL rounds coverage there.
constexpr int kTip = 37;
// The falloff reaches 0 at 0.42 of the side from the centre. The cos(9·dx) factor varies with x
// only, so the tip is not rotationally symmetric, and a wrong angle changes the pixels.
std::vector<uint8_t> radialTip() {
    std::vector<uint8_t> bytes(kTip * kTip);
    for (int y = 0; y < kTip; ++y)
        for (int x = 0; x < kTip; ++x) {
            const double dx = (x + 0.5) / kTip - 0.5, dy = (y + 0.5) / kTip - 0.5;
            const double r = std::sqrt(dx * dx + dy * dy) / 0.42;
            const double v = r >= 1 ? 0 : (1 - r * r) * (0.75 + 0.25 * std::cos(9 * dx));
            bytes[size_t(y) * kTip + size_t(x)] = uint8_t(std::lround(255 * v));
        }
    return bytes;
}

// GL's bilinear filtering with clamping to the edge.
double sampleTip(const std::vector<uint8_t>& tip, double u, double v) {
    // Texel i's centre lies at (i + 0.5) / kTip, so subtracting 0.5 gives a continuous texel
    // index. For example, u = 0.5 gives tx = 18.0, x0 = 18 and fx = 0, which is exactly texel 18.
    const double tx = u * kTip - 0.5, ty = v * kTip - 0.5;
    const int x0 = int(std::floor(tx)), y0 = int(std::floor(ty));
    const double fx = tx - x0, fy = ty - y0;
    const auto at = [&](int x, int y) {
        x = std::clamp(x, 0, kTip - 1);
        y = std::clamp(y, 0, kTip - 1);
        return tip[size_t(y) * kTip + size_t(x)] / 255.0;
    };
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
           (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

// Five stamps, each with its own size, angle and alpha, are drawn by kPaint. Each pixel is
// compared with a CPU composite of the same stamps, allowing at most 2 levels of difference.
TEST_F(StampDrawing, RotatedScatteredStampsMatchAProcessorReference) {
    struct Stamp {
        double x, y;
        float size, angle, alpha;
    };
    const Stamp stamps[5] = {{20, 22, 30, 0.3f, 0.9f},
                             {31.5, 27.25, 24, 1.9f, 0.6f},
                             {26, 40, 36, -0.7f, 0.75f},
                             {40.2, 35.7, 18, 3.0f, 1.0f},
                             {33, 33, 40, 0.05f, 0.4f}};
    auto path = makePath({{0, 0, 1}}, makeBrush());
    auto points = std::make_shared<WDStrokePoints>();
    auto sizes = std::make_shared<WDStrokeNumbers>();
    auto angles = std::make_shared<WDStrokeNumbers>();
    auto alphas = std::make_shared<WDStrokeNumbers>();
    for (const auto& s : stamps) {
        points->push_back(std::make_shared<gfx::Point>(s.x, s.y));
        sizes->push_back(s.size);
        angles->push_back(s.angle);
        alphas->push_back(s.alpha);
    }
    // The key buffers are filled directly, so kPaint draws exactly these five stamps without any
    // flattening.
    path->setKpoints(points);
    path->setKsizes(sizes);
    path->setKangles(angles);
    path->setKalphas(alphas);

    const auto tipBytes = radialTip();
    auto tip = WDTexture::alphaTextureWithPixels(tipBytes.data(), {kTip, kTip});
    gltest::Target target(*tool, 64, 64);
    prepare(target, *tip);
    path->kPaint(5);
    const auto pixels = target.read();

    int worst = 0, covered = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            double a = 0;
            for (const auto& s : stamps) {
                // Into the stamp's own frame: turn back about its centre.
                const double px = x + 0.5 - s.x, py = y + 0.5 - s.y;
                const double c = std::cos(double(s.angle)), sn = std::sin(double(s.angle));
                // This rotates by −angle, undoing the stamp's turn.
                const double lx = px * c + py * sn, ly = -px * sn + py * c;
                // Dividing by the size and adding 0.5 maps the stamp's square onto the unit
                // texture square, centred at (0.5, 0.5). Points outside it get nothing from this
                // stamp.
                const double u = lx / s.size + 0.5, v = ly / s.size + 0.5;
                if (u < 0 || u > 1 || v < 0 || v > 1) continue;
                const double src = s.alpha * sampleTip(tipBytes, u, v);
                // This is the same over formula as the GL blend. It rounds to 1/255 after each
                // stamp, as an 8-bit target stores every intermediate result.
                a = std::round((src + a * (1 - src)) * 255) / 255;
            }
            worst =
                std::max(worst, std::abs(alphaAt(pixels, 64, x, y) - int(std::lround(a * 255))));
            // A near-empty reference would make worst trivially small, so coverage is counted as
            // well.
            covered += a > 0.2 ? 1 : 0;
        }
    EXPECT_LE(worst, 2);
    EXPECT_GT(covered, 600) << "the reference is not empty";
}

TEST_F(StampDrawing, TheDipBrushPostsANoticeBeforeEachStamp) {
    gltest::Target target(*tool, 64, 64);
    auto tip = whiteTip();
    prepare(target, *tip);
    // Weight 8 with spacing 1 steps 8 px, so the run from x 8 to 40 lays stamps at 8, 16, 24, 32
    // and 40.
    auto brush = makeBrush({.weight = 8, .intensity = 1, .spacing = 1});
    // Brush type 51 posts a qvOilPointNotice.
    brush->setBrushType(51);
    auto path = makePath({{8, 8, 1}, {40, 8, 1}}, brush);

    std::vector<std::pair<gfx::Point, int>> seen;
    auto observation = sys::NotificationCenter::defaultCenter().observe(
        "qvOilPointNotice", nullptr, [&](const sys::Notification& n) {
            const auto point = n.object().pointValue();
            // An ASSERT inside the observer returns only from the lambda, not from the test.
            ASSERT_TRUE(point);
            // Count the stamps already drawn along the row.
            const auto pixels = target.read();
            int drawn = 0;
            for (int x : {8, 16, 24, 32, 40})
                drawn += alphaAt(pixels, 64, x, 8) > 0 ? 1 : 0;
            seen.push_back({{point->x, point->y}, drawn});
            // The canvas may draw elsewhere while it answers.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glUseProgram(0);
        });
    WDRandom random(1);
    path->paint(random);
    ASSERT_EQ(seen.size(), 5u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, gfx::Point(8 + 8.0 * double(i), 8)) << i;
        // The i-th notice sees i stamps already on the row, so each notice comes before its own
        // stamp is drawn.
        EXPECT_EQ(seen[i].second, int(i)) << i;
    }
    EXPECT_EQ(alphaAt(target.read(), 64, 40, 8), 255) << "the last stamp landed";
}

// A tap with a wet brush (no tap stamps) is a wet stroke that never moves:
// its wet pass lays the same stamp at the anchor as the wet pass of a
// stroke from the anchor to itself, not nothing.
TEST_F(StampDrawing, ATapWithAWetBrushLaysItsWetPassLikeAStrokeInPlace) {
    gltest::Target target(*tool, 64, 64);
    auto tip = whiteTip();
    auto brush = makeBrush({.weight = 20, .intensity = 0.5f});
    brush->setIsWetBrush(true);
    ASSERT_TRUE(brush->tapStamps().empty());
    // Each run paints the dry pass, clears, and then reads back only what wetPaint lays. A fresh
    // seed of 1 in every run gives both paths the same random draws.
    const auto wetPass = [&](const std::shared_ptr<WDPath>& path, gfx::Rect& rect) {
        prepare(target, *tip);
        WDRandom random(1);
        path->paint(random);
        target.clear({0, 0, 0, 0}); // only the wet pass is read back
        rect = path->wetPaint(random);
        return target.read();
    };
    gfx::Rect tapRect, inPlaceRect;
    const auto tap = wetPass(makePath({{20, 20, 1}}, brush), tapRect);
    const auto inPlace = wetPass(makePath({{20, 20, 1}, {20, 20, 1}}, brush), inPlaceRect);
    EXPECT_FALSE(tapRect.isZero());
    EXPECT_EQ(tapRect, inPlaceRect);
    EXPECT_GT(alphaAt(tap, 64, 20, 20), 0) << "the wet pass covers the anchor";
    EXPECT_EQ(alphaAt(tap, 64, 50, 50), 0);
    // The one-node tap and the zero-length two-node stroke must match pixel for pixel.
    EXPECT_EQ(tap, inPlace);
    EXPECT_TRUE(brush->flattenedPoints().empty()) << "the wet pass consumed the polyline";
}

TEST_F(StampDrawing, KPaintDrawsAndConsumesTheHeadOfTheKeys) {
    gltest::Target target(*tool, 32, 32);
    auto tip = whiteTip();
    prepare(target, *tip);
    // Weight 4 with spacing 1 steps 4 px, giving three keys at 0, 4 and 8.
    auto path = makePath({{0, 0, 1}, {8, 0, 1}}, makeBrush({.weight = 4, .spacing = 1}));
    WDRandom random(1);
    path->kflatten(random);
    ASSERT_EQ(path->kpoints()->size(), 3u);
    // A count of zero or below draws nothing and returns a zero rect.
    EXPECT_TRUE(path->kPaint(0).isZero());
    EXPECT_TRUE(path->kPaint(-2).isZero());
    // Asking for 5 when only 3 keys remain draws all three. Each is 4 px wide about y 0, so the
    // union runs from (−2, −2) to (10, 2).
    EXPECT_EQ(path->kPaint(5), gfx::Rect(-2, -2, 12, 4));
    EXPECT_TRUE(path->kpoints()->empty());
    // The keys were consumed, so there is nothing left to draw.
    EXPECT_TRUE(path->kPaint(1).isZero());
}

TEST_F(StampDrawing, TheGrainPencilSetsItsUniformsPerStamp) {
    auto shader = tool->getShader("grainPencil");
    ASSERT_NE(shader, nullptr);
    gltest::Target target(*tool, 64, 64);
    target.clear({0, 0, 0, 0});
    shader->use();
    auto brush = makeBrush({.weight = 32});
    auto path = makePath({{512, 384, 1}}, brush);
    WDRandom random(1);
    // A weight 32 stamp at (512, 384) covers 496 to 528 and 368 to 400.
    const gfx::Rect rect = path->paintGrainPencil(random, *shader, {1024, 768});
    EXPECT_EQ(rect, gfx::Rect(496, 368, 32, 32));
    float msize[2], pos[2];
    glGetUniformfv(shader->program(), GLint(shader->locationForUniform("msize")), msize);
    glGetUniformfv(shader->program(), GLint(shader->locationForUniform("pos")), pos);
    // msize is the stamp size over the given 1024 × 768 extent.
    EXPECT_FLOAT_EQ(msize[0], 32.0f / 1024);
    EXPECT_FLOAT_EQ(msize[1], 32.0f / 768);
    // The pos values equal 512 / 32 and 384 / 32.
    EXPECT_FLOAT_EQ(pos[0], 16);
    EXPECT_FLOAT_EQ(pos[1], 12);

    // An ending piece 30 px long, weight 20, mean pressure 0.5, is all taper.
    brush->weight()->setValue(20);
    brush->spacing()->setValue(0.1f);
    auto ending = makePath({{0, 10, 0.5f}, {30, 10, 0.5f}}, brush);
    ending->setEnding(true);
    ending->paintGrainPencil(random, *shader, {64, 64});
    EXPECT_FLOAT_EQ(ending->weight0(), 20);
    EXPECT_FLOAT_EQ(ending->stampSizes()->front(), 20);
    // The first stamp keeps the full weight 20, while the last is smaller.
    EXPECT_LT(ending->stampSizes()->back(), 20);
}

} // namespace
