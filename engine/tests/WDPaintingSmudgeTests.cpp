// The smudge read back from the headless context: the buffer's sizes, a tap
// that changes nothing, and colour dragged along a stroke.

#include "document/CodedClasses.h"
#include "engine/WDPaintingNotifications.h"
#include "engine/WDTexture.h"
#include "engine/tests/PaintingTestSupport.h"
#include "engine/tests/StrokeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace painttest;
using Pixel = std::array<uint8_t, 4>;

// The canvas is 64 by 32, so the red/blue boundary falls at x 32, and the strokes below run along
// row 16, its vertical middle.
constexpr int kWidth = 64, kHeight = 32;

// Each test starts from a fresh painting whose active paint texture holds the two-colour canvas;
// the helpers read that texture back and build stroke pieces that run over it.
class WDPaintingSmudge : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        registerCodedClasses();
        painting = WDPainting::create({kWidth, kHeight});
        // Red on the left half of the canvas, blue on the right.
        sys::Data bytes(size_t(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Rows are tightly packed RGBA, so pixel (x, y) starts at byte (y * 64 + x) * 4;
                // for example (36, 16) starts at byte 4240.
                uint8_t* p = bytes.data() + (size_t(y) * kWidth + x) * 4;
                // Columns 0 to 31 get red 255 and blue 0, columns 32 to 63 the reverse, and every
                // pixel is opaque.
                p[0] = x < kWidth / 2 ? 255 : 0;
                p[1] = 0;
                p[2] = x < kWidth / 2 ? 0 : 255;
                p[3] = 255;
            }
        // An empty rectangle with the flag true writes the whole texture, as the 4-by-4 case in
        // the painting tests shows; ASSERT stops the test if the upload is refused.
        ASSERT_TRUE(painting->setActiveTextureData(&bytes, {}, true));
    }
    void TearDown() override { endTurn(); }

    sys::Data canvas() {
        auto bytes =
            wdgl::readTexture(painting->reusableFramebuffer(), painting->activePaintTexture(),
                              kWidth, kHeight, {0, 0, kWidth, kHeight});
        // On a failed read this returns empty bytes, so a comparison then fails instead of
        // dereferencing nothing.
        return bytes ? *bytes : sys::Data{};
    }

    // A horizontal two-point path along row 16, from x 12 to 52 unless told otherwise; the flags
    // let one stroke be split into pieces, and a piece that both starts and ends is a single tap.
    std::shared_ptr<WDPath> piece(bool starting, bool ending, float from = 12, float to = 52) {
        stroketest::BrushSetup setup;
        setup.weight = 12;
        setup.spacing = 0.1f;
        auto path =
            stroketest::makePath({{from, 16, 1}, {to, 16, 1}}, stroketest::makeBrush(setup));
        path->setStarting(starting);
        path->setEnding(ending);
        return path;
    }

    std::shared_ptr<WDPainting> painting;
};

TEST_F(WDPaintingSmudge, BufferSizesAreCorrectedAndKept) {
    // Each pair is the size written and the size expected back: 0 reads as 200, 7 as 20, 31 as 32,
    // and 64 stays 64; the streamed value names the failing pair.
    for (auto [stored, read] :
         std::vector<std::pair<uint32_t, uint32_t>>{{0, 200}, {7, 20}, {31, 32}, {64, 64}}) {
        painting->setSmudgeSize(stored);
        EXPECT_EQ(painting->smudgeSize(), read) << stored;
        EXPECT_EQ(painting->smudgeSize(), read);
    }
}

TEST_F(WDPaintingSmudge, ATapChangesNothing) {
    const sys::Data before = canvas();
    WDRandom random(1);
    // A piece that both starts and ends must report a zero rectangle, and the canvas bytes must
    // match the earlier read exactly.
    EXPECT_TRUE(painting->strokeSmudgeByReadMerge(piece(true, true), random).isZero());
    EXPECT_EQ(canvas(), before);
}

TEST_F(WDPaintingSmudge, AStrokeFromRedIntoBlueCarriesRedPastTheBoundary) {
    const sys::Data before = canvas();
    // x 36 lies right of the boundary at 32, so before any smudge it is pure opaque blue.
    EXPECT_EQ(pixelAt(before, kWidth, 36, 16), (Pixel{0, 0, 255, 255}));
    // The first piece fills the buffer from the canvas; the next carries
    // half of what it holds on into the blue.
    WDRandom random(1);
    // The first piece, x 12 to 28, stays inside the red half, so the colour it picks up is red; it
    // must report a non-zero rectangle and leave the painting smudging for the next piece.
    const gfx::Rect first = painting->strokeSmudgeByReadMerge(piece(true, false, 12, 28), random);
    EXPECT_FALSE(first.isZero());
    EXPECT_TRUE(painting->isSmudging());
    // The second piece continues from x 28 to 52 with the same random generator, dragging the held
    // colour over the boundary.
    painting->strokeSmudgeByReadMerge(piece(false, false, 28, 52), random);
    const sys::Data after = canvas();
    int reddest = 0;
    // Scans x 36 to 44 on row 16 and keeps the largest red value; at least 40 of 255 must have
    // arrived where the canvas had 0.
    for (int x = 36; x <= 44; ++x)
        reddest = std::max(reddest, int(pixelAt(after, kWidth, x, 16)[0]));
    EXPECT_GE(reddest, 40) << reddest;
    // Far from the stroke nothing moved.
    EXPECT_EQ(pixelAt(after, kWidth, 63, 0), (Pixel{0, 0, 255, 255}));

    // Clearing the merge texture ends the smudging state.
    painting->clearSmudgeMergeTexture();
    EXPECT_FALSE(painting->isSmudging());
}

// Masked passes, the mean blur and the test bars.

std::shared_ptr<WDTexture> filledTexture(int w, int h, Pixel colour) {
    std::vector<uint8_t> bytes(size_t(w) * h * 4);
    // Copies the four colour bytes into each pixel; the loop steps by 4, matching the w * h * 4
    // size of the vector.
    for (size_t i = 0; i < bytes.size(); i += 4)
        std::copy(colour.begin(), colour.end(), bytes.begin() + ptrdiff_t(i));
    return WDTexture::createWithPixelsWidthHeight(std::move(bytes), uint32_t(w), uint32_t(h));
}

// Reads any texture at its own full size through the painting's reusable framebuffer; empty bytes
// on a failed read.
sys::Data readBack(WDPainting& painting, WDTexture& texture) {
    auto bytes =
        wdgl::readTexture(painting.reusableFramebuffer(), texture.textureName(), texture.getWidth(),
                          texture.getHeight(), {0, 0, texture.getWidth(), texture.getHeight()});
    return bytes ? *bytes : sys::Data{};
}

TEST_F(WDPaintingSmudge, TheMaskedCopyTakesTheCanvasUnderItsRectangleUnlessMaskedOut) {
    // Each masked pass in these tests first gets a 4-by-4 opaque white read mask.
    painting->setSmudgeReadMaskTexture(filledTexture(4, 4, {255, 255, 255, 255}));
    // An empty buffer picks up almost exactly what lies under the
    // rectangle: red on the left half of the canvas.
    auto buffer = filledTexture(8, 8, {0, 0, 0, 0});
    // The 16-by-16 rectangle at (4, 4) lies wholly in the red half (x 4 to 20, below 32), and it
    // is drawn into the 8-by-8 buffer; the third argument 0 passes no texture mask.
    painting->copySmudgeToTextureWithMask(painting->activePaintTexture(), buffer, 0, {4, 4, 16, 16},
                                          0.3);
    const auto picked = readBack(*painting, *buffer);
    // (0,0), (4,4) and (7,7) span the buffer's diagonal; the thresholds allow a few levels of
    // filtering error.
    for (int x : {0, 4, 7}) {
        const Pixel p = pixelAt(picked, 8, x, x);
        EXPECT_GE(p[0], 240) << x;
        EXPECT_LE(p[2], 10) << x;
        EXPECT_GE(p[3], 250) << x;
    }
    // A texture mask that is transparent everywhere lets nothing through.
    auto none = filledTexture(kWidth, kHeight, {0, 0, 0, 0});
    auto masked = filledTexture(8, 8, {0, 0, 0, 0});
    // The canvas-sized transparent texture goes in as the mask, and buffer pixel (4, 4) must stay
    // all zero.
    painting->copySmudgeToTextureWithMask(painting->activePaintTexture(), masked,
                                          none->textureName(), {4, 4, 16, 16}, 0);
    EXPECT_EQ(pixelAt(readBack(*painting, *masked), 8, 4, 4), (Pixel{0, 0, 0, 0}));
}

TEST_F(WDPaintingSmudge, TheMaskedMixBackLaysTheBufferOverTheTurnedRectangle) {
    painting->setSmudgeReadMaskTexture(filledTexture(4, 4, {255, 255, 255, 255}));
    auto green = filledTexture(8, 8, {0, 255, 0, 255});
    // A square turned by 45 degrees about its centre (40, 16).
    painting->smudgeBackNextWithMask(painting->activePaintTexture(), green, 0, {30, 6, 20, 20},
                                     M_PI / 4);
    const sys::Data after = canvas();
    EXPECT_EQ(pixelAt(after, kWidth, 40, 16), (Pixel{0, 255, 0, 255}));
    // (40, 24) gives 0 + 8 = 8, inside the diamond.
    EXPECT_EQ(pixelAt(after, kWidth, 40, 24), (Pixel{0, 255, 0, 255})) << "inside the diamond";
    // (31, 7) gives 9 + 9 = 18, inside the unturned square but outside the diamond, so it keeps
    // its red as x is below 32.
    EXPECT_EQ(pixelAt(after, kWidth, 31, 7), (Pixel{255, 0, 0, 255})) << "a corner turned away";
    // (49, 25) likewise gives 18 and keeps its blue.
    EXPECT_EQ(pixelAt(after, kWidth, 49, 25), (Pixel{0, 0, 255, 255})) << "a corner turned away";
    EXPECT_EQ(pixelAt(after, kWidth, 10, 16), (Pixel{255, 0, 0, 255}));
}

TEST_F(WDPaintingSmudge, TheBlurAveragesAlongOneAxisOnly) {
    painting->setSmudgeReadMaskTexture(filledTexture(4, 4, {255, 255, 255, 255}));
    // Left half white, right half transparent: a vertical edge.
    std::vector<uint8_t> bytes(8 * 4 * 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::fill_n(bytes.begin() + (y * 8 + x) * 4, 4, uint8_t{255});
    auto edge = WDTexture::createWithPixelsWidthHeight(bytes, 8, 4);
    // With the flag true the bytes must not change; each column is the same on every row, so
    // averaging along the edge cannot alter a value.
    ASSERT_TRUE(painting->blurSmudge(edge, 0, 1, true));
    EXPECT_EQ(readBack(*painting, *edge), bytes) << "along the edge nothing changes";
    // With the flag false the averaging crosses the edge; a mean of three neighbours matches the
    // expectations: x 1 gives 255, x 3 (255 + 255 + 0) / 3 = 170, x 4 (255 + 0 + 0) / 3 = 85, x 6
    // gives 0.
    ASSERT_TRUE(painting->blurSmudge(edge, 0, 1, false));
    const auto blurred = readBack(*painting, *edge);
    EXPECT_EQ(pixelAt(blurred, 8, 1, 2)[3], 255);
    EXPECT_NEAR(pixelAt(blurred, 8, 3, 2)[3], 170, 2);
    EXPECT_NEAR(pixelAt(blurred, 8, 4, 2)[3], 85, 2);
    EXPECT_EQ(pixelAt(blurred, 8, 6, 2)[3], 0);
}

TEST_F(WDPaintingSmudge, TestBarsAreDrawnIntoTheActiveLayerAndAnnounced) {
    // A separate 400-by-100 painting with one transparent layer, wide enough for several bars.
    auto wide = WDPainting::create({400, 100});
    auto layer = layerWith(wide, solid(400, 100, {0, 0, 0, 0}));
    wide->insertLayer(layer, 0);
    wide->activateLayerAtIndex(0);
    std::vector<gfx::Rect> announced;
    // Collects the rectangle carried by each stroke-added notification posted for this painting.
    auto observation = sys::NotificationCenter::defaultCenter().observe(
        WDStrokeAddedNotification, wide.get(), [&](const sys::Notification& n) {
            announced.push_back(unboxedRect(n.userInfo().get("rect")));
        });
    wide->prepareSmudgeFillAtRect({0, 0, 400, 100});
    const auto pixels = *layer->imageData();
    // Bars 25 wide, 60 apart, from x 30 and y 10 to 90; the first is red.
    EXPECT_EQ(pixelAt(pixels, 400, 40, 50), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(pixels, 400, 300, 50), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(pixels, 400, 70, 50)[3], 0) << "between bars";
    EXPECT_EQ(pixelAt(pixels, 400, 40, 5)[3], 0) << "below the bars";
    EXPECT_EQ(pixelAt(pixels, 400, 40, 95)[3], 0) << "above the bars";
    ASSERT_EQ(announced.size(), 1u);
    // One notification per call, expected to carry a rectangle 460 wide, 60 more than the 400
    // requested.
    EXPECT_EQ(announced[0], (gfx::Rect{0, 0, 460, 100}));
    // A rectangle of 60 pixels or less draws nothing but is still announced.
    const auto before = *layer->imageData();
    wide->prepareSmudgeFillAtRect({0, 0, 60, 100});
    EXPECT_EQ(*layer->imageData(), before);
    EXPECT_EQ(announced.size(), 2u);
}

} // namespace
