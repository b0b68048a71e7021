// Oil strokes through the painting, read back: chunks land in the active
// paint texture, the open tail in the oil stroking texture until the end.

#include "base/ColorConversion.h"
#include "base/UnseededRandom.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDStampGenerator.h"
#include "document/CodedClasses.h"
#include "engine/PXOilSegment.h"
#include "engine/tests/PaintingTestSupport.h"
#include "engine/tests/StrokeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using namespace painttest;

constexpr int kWidth = 512, kHeight = 256;

// Each test gets a fresh painting and a 40 px brush of type 2011 in mid grey; SetUp changes the
// shared paint colour and random source, and TearDown puts them back.
class OilStroke : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        registerCodedClasses();
        // A constant random source makes the stroke's random choices repeat from run to run;
        // TearDown clears it.
        setUnseededRandomSource([] { return 9u; });
        painting = WDPainting::create({kWidth, kHeight});
        auto& state = WDActiveState::sharedInstance();
        // The paint colour lives in a shared singleton, so it is saved here and restored in
        // TearDown to keep later tests unaffected.
        kept = state.paintColor();
        state.setPaintColor(WDColor::colorWithRed(0.5f, 0.5f, 0.5f, 1));
        stroketest::BrushSetup setup;
        setup.weight = 40;
        // Spacing 0.2 of a 40 px weight puts keys 8 px apart.
        setup.spacing = 0.2f;
        brush = stroketest::makeBrush(setup);
        brush->setBrushType(2011);
        // The same type and acrylic images as the oil brush of the read-back tests.
        brush->generator()->setImageNames({"acrylic", "acrylic_alpha"});
    }
    void TearDown() override {
        WDActiveState::sharedInstance().setPaintColor(kept);
        setUnseededRandomSource(nullptr);
        // Tests bind the reusable framebuffer; unbinding leaves the default framebuffer for the
        // next test.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        endTurn();
    }
    // A straight 430 px horizontal piece at y 128; the flags mark it as a stroke's first and/or
    // last piece.
    std::shared_ptr<WDPath> piece(bool starting, bool ending) {
        auto path = stroketest::makePath({{40, 128, 1}, {470, 128, 1}}, brush);
        path->setStarting(starting);
        path->setEnding(ending);
        return path;
    }
    // Counts pixels whose alpha byte exceeds 128; a read that returns nothing counts 0.
    size_t covered(GLuint texture) {
        auto bytes = wdgl::readTexture(painting->reusableFramebuffer(), texture, kWidth, kHeight,
                                       {0, 0, kWidth, kHeight});
        size_t count = 0;
        for (size_t i = 3; bytes && i < bytes->size(); i += 4)
            count += (*bytes)[i] > 128;
        return count;
    }

    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDBrush> brush;
    std::shared_ptr<WDColor> kept;
};

TEST_F(OilStroke, ChunksLandAndTheTailWaitsForTheEnd) {
    glBindFramebuffer(GL_FRAMEBUFFER, painting->reusableFramebuffer());
    WDRandom random(1);
    // A piece that is not ending returns the open tail's rectangle, which must not be empty.
    const gfx::Rect open = painting->oilStroke(piece(true, false), random);
    EXPECT_FALSE(open.isZero());
    // 18, the same as the number of oil exemplar strokes in the oil table.
    EXPECT_EQ(painting->pxStrokeLineNum(), 18);
    const size_t chunks = covered(painting->activePaintTexture());
    const size_t tail = covered(painting->oilStrokingTexture());
    EXPECT_GT(chunks, 2000u);
    EXPECT_GT(tail, 500u);
}

TEST_F(OilStroke, AnEndingPieceDrawsItsTailIntoTheActivePaint) {
    glBindFramebuffer(GL_FRAMEBUFFER, painting->reusableFramebuffer());
    WDRandom random(1);
    painting->oilStroke(piece(true, true), random);
    EXPECT_GT(covered(painting->activePaintTexture()), 10000u);
    // An ending piece leaves nothing waiting in the stroking texture.
    EXPECT_EQ(covered(painting->oilStrokingTexture()), 0u);
    // A mid-grey stroke keeps the paint's lightness over its coverage, the
    // first stretch (drawn as the brush's images are first made) included.
    auto paint = wdgl::readTexture(painting->reusableFramebuffer(), painting->activePaintTexture(),
                                   kWidth, kHeight, {0, 0, kWidth, kHeight});
    ASSERT_TRUE(paint);
    // Once over the whole width, then over columns 40 to 140 where the stroke's first stretch
    // lies.
    for (auto [from, to] : {std::pair{0, kWidth}, std::pair{40, 140}}) {
        double sum = 0;
        size_t count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = from; x < to; ++x) {
                const uint8_t* p = paint->data() + (size_t(y) * kWidth + x) * 4;
                // Only near-opaque pixels, taken as they are without dividing by alpha.
                if (p[3] < 230) continue;
                float l, a, b;
                rgbToLab(l, a, b, p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
                sum += l;
                ++count;
            }
        ASSERT_GT(count, 500u);
        float grey, a, b;
        // The target is computed with the same rgbToLab as the samples, so both sides use one
        // conversion.
        rgbToLab(grey, a, b, 0.5f, 0.5f, 0.5f);
        EXPECT_NEAR(sum / double(count), grey, 5) << "columns " << from << ".." << to;
    }
    // With PENTIMO_PICTURES set, the stroke over white for a person to see.
    if (const char* folder = std::getenv("PENTIMO_PICTURES")) {
        auto bytes =
            wdgl::readTexture(painting->reusableFramebuffer(), painting->activePaintTexture(),
                              kWidth, kHeight, {0, 0, kWidth, kHeight});
        ASSERT_TRUE(bytes);
        gfx::Bitmap bitmap(kWidth, kHeight, gfx::PixelFormat::RGBA8);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = bytes->data() + (size_t(y) * kWidth + x) * 4;
                for (int c = 0; c < 3; ++c)
                    bitmap.pixel(x, kHeight - 1 - y)[c] =
                        uint8_t((p[c] * p[3] + 255 * (255 - p[3])) / 255);
                bitmap.pixel(x, kHeight - 1 - y)[3] = 255;
            }
        auto png = gfx::Image(bitmap).encodePNG();
        ASSERT_TRUE(png.ok());
        std::ofstream(std::string(folder) + "/oil-stroke.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    }
}

TEST_F(OilStroke, ASharpTurnLandsTheStretchBeforeItsCorner) {
    // Key angles follow the stroke, keys 8 px apart: fifteen keys, too few
    // for a chunk, so only a corner lands paint before the stroke ends.
    brush->angleDynamics()->setValue(1);
    // Each call builds a new starting, non-ending piece with a fresh WDRandom(1), so both strokes
    // draw from the same seed.
    auto open = [&](std::initializer_list<stroketest::Node> nodes) {
        auto path = stroketest::makePath(nodes, brush);
        path->setStarting(true);
        WDRandom random(1);
        return painting->paintStroke(path, random, true);
    };
    EXPECT_FALSE(open({{40, 128, 1}, {160, 128, 1}}).isZero());
    EXPECT_EQ(covered(painting->activePaintTexture()), 0u) << "straight: all in the tail";
    EXPECT_GT(covered(painting->oilStrokingTexture()), 1000u);

    // A turn of about 2.7 radians at (104, 128).
    EXPECT_FALSE(open({{40, 128, 1}, {104, 128, 1}, {52, 150, 1}}).isZero());
    auto landed = wdgl::readTexture(painting->reusableFramebuffer(), painting->activePaintTexture(),
                                    kWidth, kHeight, {0, 0, kWidth, kHeight});
    ASSERT_TRUE(landed);
    size_t firstLeg = 0, beyond = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The same alpha threshold as covered.
            if ((*landed)[(size_t(y) * kWidth + x) * 4 + 3] <= 128) continue;
            (x <= 140 ? firstLeg : beyond) += 1;
        }
    // 140 leaves room past the corner's x of 104 for the 20 px half width.
    EXPECT_GT(firstLeg, 500u) << "the stretch up to the corner landed";
    EXPECT_EQ(beyond, 0u) << "nothing past the corner's end";
    EXPECT_GT(covered(painting->oilStrokingTexture()), 300u) << "the rest waits in the tail";
}

TEST_F(OilStroke, TheOilSmudgeDragsPaintAlongItsKeys) {
    sys::Data bytes(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < bytes.size(); i += 4) {
        // The pixel's column; columns below 256 are opaque red, the rest opaque blue.
        const bool left = (i / 4) % kWidth < kWidth / 2;
        bytes[i] = left ? 255 : 0;
        bytes[i + 2] = left ? 0 : 255;
        bytes[i + 3] = 255;
    }
    ASSERT_TRUE(painting->setActiveTextureData(&bytes, {}, true));
    auto smudge = stroketest::makeBrush();
    smudge->setIsOilBrush(true);
    // Runs from x 200 to 320, across the colour boundary at 256.
    auto path = stroketest::makePath({{200, 128, 1}, {320, 128, 1}}, smudge);
    path->setStarting(true);
    path->setEnding(true);
    WDRandom random(1);
    const gfx::Rect dirty = painting->smudgeOilPaint(path, random, true);
    EXPECT_FALSE(dirty.isZero());
    EXPECT_TRUE(dirty.contains({260, 128}));
    // After an ending smudge the path's keys and their sizes are consumed.
    EXPECT_TRUE(path->kpoints()->empty());
    EXPECT_TRUE(path->ksizes()->empty());
    auto after = wdgl::readTexture(painting->reusableFramebuffer(), painting->activePaintTexture(),
                                   kWidth, kHeight, {0, 0, kWidth, kHeight});
    ASSERT_TRUE(after);
    // Red is dragged over the boundary into the blue half.
    int reddest = 0;
    // Columns 262 to 280 start just inside the blue half, so any red there was dragged across.
    for (int x = 262; x <= 280; ++x)
        reddest = std::max(reddest, int(pixelAt(*after, kWidth, x, 128)[0]));
    EXPECT_GE(reddest, 60);
    // Outside the dirty rectangle nothing moved.
    EXPECT_EQ(pixelAt(*after, kWidth, 10, 10), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*after, kWidth, 500, 10), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

TEST_F(OilStroke, PenStrokesHoldTheirEndUntilTheyEnd) {
    auto pen = stroketest::makeBrush();
    painting->configureBrush(pen);
    glBindFramebuffer(GL_FRAMEBUFFER, painting->reusableFramebuffer());
    // The active paint texture is attached so penPaint draws into it, and the viewport matches its
    // size.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           painting->activePaintTexture(), 0);
    glViewport(0, 0, kWidth, kHeight);
    WDRandom random(1);
    // A starting piece draws all but its last eight keys, kept for the end.
    auto first = stroketest::makePath({{40, 128, 1}, {200, 128, 1}}, pen);
    first->setStarting(true);
    EXPECT_FALSE(painting->penPaint(first, random, true).isZero());
    // Drawing the starting piece clears the segment's start flag, so the next piece is not tapered
    // as a start.
    EXPECT_FALSE(painting->oilSegment()->isStart());
    EXPECT_EQ(painting->oilSegment()->path()->ksizes()->size(), 8u);
    // The ending piece draws everything that is left.
    auto last = stroketest::makePath({{200, 128, 1}, {400, 128, 1}}, pen);
    last->setEnding(true);
    EXPECT_FALSE(painting->penPaint(last, random, false).isZero());
    // The ending piece clears the end flag and leaves no sizes held back.
    EXPECT_FALSE(painting->oilSegment()->isEnd());
    EXPECT_TRUE(painting->oilSegment()->path()->ksizes()->empty());
    EXPECT_GT(covered(painting->activePaintTexture()), 1000u);
}

} // namespace
