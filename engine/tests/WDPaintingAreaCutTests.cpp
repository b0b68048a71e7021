/*
 * Exercises two painting operations on a small headless GL canvas through the live paint texture,
 * reading pixels back with wdgl::readTexture. The first fixture fills the live texture with
 * premultiplied red, adds an area whose pixels select a rectangle, then calls applyAreaForTexture
 * and checks both the returned whole-pixel rectangle and which texels kept or lost their alpha.
 * The second fixture picks an area pen type on the shared active state, calls strokeAreaWithQuad,
 * and checks the shape's bounds and which pixels turned opaque. Both reset the shared active state
 * around each test so one test's pen type or area does not carry into the next.
 */
#include "engine/tests/PaintingTestSupport.h"

#include "brush/WDActiveState.h"

namespace {

using namespace painttest;
using Pixel = std::array<uint8_t, 4>;

class WDPaintingAreaCutTest : public gltest::GLTest {
protected:
    static constexpr int kSide = 32;

    void SetUp() override {
        GLTest::SetUp();
        WDActiveState::resetSharedForTesting();
        painting = WDPainting::create({kSide, kSide});
        ASSERT_NE(painting, nullptr);
    }
    void TearDown() override {
        endTurn();
        // Reset after endTurn so the next test starts from the shared defaults again.
        WDActiveState::resetSharedForTesting();
    }
    // Live paint of premultiplied red at the alpha over the whole canvas.
    void paintLive(uint8_t alpha) {
        // Premultiplied: the red channel equals the alpha, so for 200 each texel is {200, 0, 0,
        // 200}, and the checks below compare both channels against that.
        const auto bytes = solid(kSide, kSide, {alpha, 0, 0, alpha});
        // The buffer is canvas-sized and written over the whole texture; the ASSERT stops the test
        // if the upload is refused.
        ASSERT_TRUE(painting->setActiveTextureData(&bytes, {}, true));
    }
    [[nodiscard]] sys::Data live() {
        // Reads the full kSide square back; a failed read yields an empty Data rather than
        // throwing.
        return wdgl::readTexture(painting->reusableFramebuffer(), painting->activePaintTexture(),
                                 kSide, kSide, {0, 0, kSide, kSide})
            .value_or(sys::Data{});
    }
    [[nodiscard]] uint8_t liveAlphaAt(int x, int y) { return pixelAt(live(), kSide, x, y)[3]; }
    // An active area selecting the rectangle at the alpha, nothing elsewhere.
    std::shared_ptr<WDLayer> selectArea(const gfx::Rect& rect, uint8_t alpha, bool reversed) {
        auto bytes = solid(kSide, kSide, {0, 0, 0, 0});
        // Only texels inside the rectangle get the alpha, in all four channels, so the area is
        // premultiplied white at that strength there and transparent everywhere else.
        for (int y = int(rect.minY()); y < int(rect.maxY()); ++y)
            for (int x = int(rect.minX()); x < int(rect.maxX()); ++x)
                for (int c = 0; c < 4; ++c)
                    bytes[(size_t(y) * kSide + x) * 4 + c] = alpha;
        auto area = WDLayer::area();
        // addArea makes the new area the active one, so applyAreaForTexture picks it up without a
        // separate activation.
        painting->addArea(area);
        area->setImageData(std::make_shared<const sys::Data>(bytes));
        area->setAreaIsReversed(reversed);
        return area;
    }

    std::shared_ptr<WDPainting> painting;
};

TEST_F(WDPaintingAreaCutTest, WithoutAVisibleAreaTheRectangleIsMadeWholeAndNothingChanges) {
    paintLive(200);
    const auto before = live();
    // Worked rounding: the origin 10.3, 10.7 floors to 10, 10 and the far edges 15.5, 15.9 ceil to
    // 16, 16, giving 10, 10, 6, 6; with no area the texture must stay as it was.
    EXPECT_EQ(painting->applyAreaForTexture(painting->activePaintTexture(), {10.3, 10.7, 5.2, 5.2}),
              gfx::Rect(10, 10, 6, 6));
    EXPECT_EQ(live(), before);

    auto area = selectArea({0, 0, 4, 4}, 255, false);
    // A hidden area is treated like no area: the same rounded rectangle comes back and no pixel
    // changes.
    area->setVisible(false);
    EXPECT_EQ(painting->applyAreaForTexture(painting->activePaintTexture(), {10.3, 10.7, 5.2, 5.2}),
              gfx::Rect(10, 10, 6, 6));
    EXPECT_EQ(live(), before);
}

TEST_F(WDPaintingAreaCutTest, APlainAreaKeepsPaintInsideItsShapeAndClipsTheRectangle) {
    paintLive(200);
    selectArea({8, 8, 8, 8}, 255, false);
    // The stroke rectangle spans 4..24 and the area 8..16, so the answer is their intersection, 8,
    // 8, 8, 8.
    EXPECT_EQ(painting->applyAreaForTexture(painting->activePaintTexture(), {4, 4, 20, 20}),
              gfx::Rect(8, 8, 8, 8));
    EXPECT_EQ(pixelAt(live(), kSide, 10, 10), (Pixel{200, 0, 0, 200}));
    // 6,6 and 20,20 lie inside the stroke rectangle but outside the area's shape, so their paint
    // is cut away.
    EXPECT_EQ(liveAlphaAt(6, 6), 0);
    EXPECT_EQ(liveAlphaAt(20, 20), 0);
    // Outside the cut rectangle nothing is touched.
    EXPECT_EQ(liveAlphaAt(2, 2), 200);
    EXPECT_EQ(liveAlphaAt(28, 28), 200);
}

TEST_F(WDPaintingAreaCutTest, AReversedAreaRemovesPaintInsideItsShapeAndKeepsItOutside) {
    paintLive(200);
    selectArea({8, 8, 8, 8}, 255, true);
    // The extent of a reversed area is the canvas: no clipping to the shape.
    EXPECT_EQ(painting->applyAreaForTexture(painting->activePaintTexture(), {0, 0, 32, 32}),
              gfx::Rect(0, 0, 32, 32));
    // Texels inside the reversed shape lose their paint, while 20,20 outside it keeps the full
    // premultiplied red.
    EXPECT_EQ(liveAlphaAt(10, 10), 0);
    EXPECT_EQ(liveAlphaAt(15, 15), 0);
    EXPECT_EQ(pixelAt(live(), kSide, 20, 20), (Pixel{200, 0, 0, 200}));
    // 7,7 sits one texel outside the reversed shape, so its paint is kept.
    EXPECT_EQ(liveAlphaAt(7, 7), 200);
}

TEST_F(WDPaintingAreaCutTest, AHalfStrengthAreaHalvesTheLivePaint) {
    paintLive(200);
    selectArea({0, 0, 32, 32}, 128, false);
    // Rounding again: the origin 2.5, 3.5 floors to 2, 3 and the far edges 12.5, 13.5 ceil to 13,
    // 14, giving an 11 by 11 rectangle.
    EXPECT_EQ(painting->applyAreaForTexture(painting->activePaintTexture(), {2.5, 3.5, 10, 10}),
              gfx::Rect(2, 3, 11, 11));
    // 200 scaled by 128/255 is about 100.4, so alpha and the premultiplied red both land near 100;
    // 20,20 lies outside the 2..13 rectangle and keeps 200.
    EXPECT_NEAR(liveAlphaAt(5, 5), 100, 1);
    EXPECT_NEAR(pixelAt(live(), kSide, 5, 5)[0], 100, 1);
    EXPECT_EQ(liveAlphaAt(20, 20), 200);
}

TEST_F(WDPaintingAreaCutTest, AStrokeWhollyOutsideAPlainAreaAnswersTheZeroRectangle) {
    paintLive(200);
    selectArea({8, 8, 8, 8}, 255, false);
    // The stroke spans 20..25 and the area 8..16, so their intersection is empty.
    EXPECT_EQ(painting->applyAreaForTexture(painting->activePaintTexture(), {20, 20, 5, 5}),
              gfx::Rect());
    // The pixels painted outside the area are cut away all the same.
    EXPECT_EQ(liveAlphaAt(22, 22), 0);
}

TEST_F(WDPaintingAreaCutTest, AMovedAreaCutsWhereItNowLies) {
    paintLive(200);
    auto area = selectArea({4, 4, 8, 8}, 255, false);
    area->setTransform(gfx::AffineTransform::translation(10, 12));
    EXPECT_EQ(painting->applyAreaForTexture(painting->activePaintTexture(), {0, 0, 32, 32}),
              gfx::Rect(14, 16, 8, 8));
    EXPECT_EQ(liveAlphaAt(16, 18), 200);
    EXPECT_EQ(liveAlphaAt(6, 6), 0); // where the area was drawn before it moved
    // 2,2 lies inside the cut rectangle but outside the moved area, so it is cleared just like
    // 6,6.
    EXPECT_EQ(liveAlphaAt(2, 2), 0);
}

TEST_F(WDPaintingAreaCutTest, AnIncompleteTargetIsLoggedAndLeftUncut) {
    paintLive(200);
    selectArea({8, 8, 8, 8}, 255, false);
    testing::internal::CaptureStderr();
    // No texture: the framebuffer misses its attachment.
    const gfx::Rect rect = painting->applyAreaForTexture(0, {4, 4, 20, 20});
    const std::string logged = testing::internal::GetCapturedStderr();
    // The answer is still the area-clipped 8, 8, 8, 8 even though no cut took place.
    EXPECT_EQ(rect, gfx::Rect(8, 8, 8, 8));
    // Only the logged text is checked, captured from stderr between the two capture calls.
    EXPECT_NE(logged.find("Incomplete framebuffer status=0x8cd7"), std::string::npos) << logged;
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // After the failure the default framebuffer is bound again, and 20,20, which a successful cut
    // would have cleared, keeps its alpha of 200.
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(liveAlphaAt(20, 20), 200);
}

// --- The area tool's outline shapes ---

class StrokeAreaWithQuadTest : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        WDActiveState::resetSharedForTesting();
        painting = WDPainting::create({200, 200});
        ASSERT_NE(painting, nullptr);
        // Every texel starts as premultiplied grey {50, 50, 50, 50}, so a test can tell untouched
        // pixels (alpha 50) from cleared ones (0) and filled ones (255).
        const auto paint = solid(200, 200, {50, 50, 50, 50});
        ASSERT_TRUE(painting->setActiveTextureData(&paint, {}, true));
    }
    void TearDown() override {
        // strokeAreaWithQuad leaves the painting's framebuffer bound, as the rectangle test
        // checks, so the binding and a premultiplied blend are put back before the shared state is
        // reset.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        WDActiveState::sharedInstance().setAreaPenType(0);
        WDActiveState::resetSharedForTesting();
    }
    gfx::Rect strokeWith(int32_t penType, std::vector<gfx::Point> quad) {
        // The pen type is read from the shared active state, so it has to be set before each call.
        WDActiveState::sharedInstance().setAreaPenType(penType);
        return painting->strokeAreaWithQuad(quad);
    }
    [[nodiscard]] sys::Data live() {
        return wdgl::readTexture(painting->reusableFramebuffer(), painting->activePaintTexture(),
                                 200, 200, {0, 0, 200, 200})
            .value_or(sys::Data{});
    }

    std::shared_ptr<WDPainting> painting;
};

TEST_F(StrokeAreaWithQuadTest, FreehandClearsTheLiveTextureAndAnswersTheZeroRectangle) {
    EXPECT_EQ(strokeWith(8, {{10, 10}, {50, 10}, {50, 50}, {10, 50}}), gfx::Rect());
    const auto pixels = live();
    // Every byte is zero: the starting grey is cleared and nothing is drawn.
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(StrokeAreaWithQuadTest, FewerThanFourPointsAnswerTheZeroRectangle) {
    EXPECT_EQ(strokeWith(9, {{10, 10}, {50, 10}, {50, 50}}), gfx::Rect());
    EXPECT_EQ(strokeWith(9, {}), gfx::Rect());
    // 30,30 still has the starting alpha 50, so quads with fewer than four points neither draw nor
    // clear.
    EXPECT_EQ(pixelAt(live(), 200, 30, 30)[3], 50); // not drawn, not cleared
}

TEST_F(StrokeAreaWithQuadTest, ARectangleIsFilledWhiteOverItsWholePixels) {
    EXPECT_EQ(strokeWith(9, {{10.5, 20}, {60, 20}, {60, 70.5}, {10.5, 70.5}}),
              gfx::Rect(10, 20, 50, 51));
    GLint program = -1, framebuffer = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    // The shape is drawn with no program left in use afterwards.
    EXPECT_EQ(program, 0);
    EXPECT_EQ(GLuint(framebuffer), painting->reusableFramebuffer()); // left bound for the area tool
    const auto pixels = live();
    EXPECT_EQ(pixelAt(pixels, 200, 30, 40), (Pixel{255, 255, 255, 255}));
    // Pixels outside the rectangle are cleared to zero rather than left at the starting grey.
    EXPECT_EQ(pixelAt(pixels, 200, 5, 5), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(pixels, 200, 100, 100), (Pixel{0, 0, 0, 0}));
}

TEST_F(StrokeAreaWithQuadTest, ACircleFillsTheDiscAroundTheStart) {
    // The first point is the centre and the third a point on the rim: 100,100 to 120,100 gives
    // radius 20 and bounds 80, 80, 40, 40.
    EXPECT_EQ(strokeWith(11, {{100, 100}, {0, 0}, {120, 100}, {0, 0}}), gfx::Rect(80, 80, 40, 40));
    const auto pixels = live();
    EXPECT_EQ(pixelAt(pixels, 200, 100, 100)[3], 255);
    // 81,81 is about 26.9 from the centre, outside radius 20, while 100,82 is 18 away and filled.
    EXPECT_EQ(pixelAt(pixels, 200, 81, 81)[3], 0);
    EXPECT_EQ(pixelAt(pixels, 200, 100, 82)[3], 255);
    EXPECT_EQ(pixelAt(pixels, 200, 60, 100)[3], 0);
}

TEST_F(StrokeAreaWithQuadTest, AnEllipseFillsTheShapeInscribedInTheDrag) {
    EXPECT_EQ(strokeWith(12, {{20, 40}, {180, 40}, {180, 80}, {20, 80}}),
              gfx::Rect(20, 40, 160, 40));
    const auto pixels = live();
    EXPECT_EQ(pixelAt(pixels, 200, 100, 60)[3], 255);
    EXPECT_EQ(pixelAt(pixels, 200, 25, 60)[3], 255);
    EXPECT_EQ(pixelAt(pixels, 200, 22, 42)[3], 0); // the corner outside the ellipse
    EXPECT_EQ(pixelAt(pixels, 200, 100, 90)[3], 0);
}

TEST_F(StrokeAreaWithQuadTest, TheTriangleAndHexagonDrawTheirShapesAboutTheStart) {
    const gfx::Rect triangle = strokeWith(13, {{100, 100}, {0, 0}, {100, 140}, {0, 0}});
    // Centre 100,100 and point 100,140 give circumradius 40: the base lies 20 below the centre at
    // y 80, half its width is 40 times sin 60, about 34.641, and its height is 1.5 times 40, which
    // is 60.
    EXPECT_NEAR(triangle.origin.x, 100 - 34.641, 0.01);
    EXPECT_NEAR(triangle.origin.y, 80, 0.01);
    EXPECT_NEAR(triangle.size.width, 69.282, 0.01);
    EXPECT_NEAR(triangle.size.height, 60, 0.01);
    auto pixels = live();
    EXPECT_EQ(pixelAt(pixels, 200, 100, 100)[3], 255);
    EXPECT_EQ(pixelAt(pixels, 200, 100, 135)[3], 255); // towards the top corner
    EXPECT_EQ(pixelAt(pixels, 200, 130, 120)[3], 0);   // beside it
    EXPECT_EQ(pixelAt(pixels, 200, 100, 78)[3], 0);    // below the base

    const gfx::Rect hexagon = strokeWith(14, {{100, 100}, {0, 0}, {140, 100}, {0, 0}});
    // Radius 40 from 100,100 to 140,100 puts corners at x 60 and 140, making the width 80, and the
    // flat sides at 40 times sin 60 either way, making the height 40 times the square root of 3,
    // about 69.3.
    EXPECT_NEAR(hexagon.size.width, 80, 1e-6);
    EXPECT_NEAR(hexagon.size.height, 40 * std::sqrt(3.0), 1e-6);
    pixels = live();
    EXPECT_EQ(pixelAt(pixels, 200, 100, 100)[3], 255);
    EXPECT_EQ(pixelAt(pixels, 200, 135, 100)[3], 255);
    EXPECT_EQ(pixelAt(pixels, 200, 100, 130)[3], 255);
    // 135,132 lies inside the bounding box but beyond the slanted side next to the corner.
    EXPECT_EQ(pixelAt(pixels, 200, 135, 132)[3], 0); // the cut-away corner
    EXPECT_EQ(pixelAt(pixels, 200, 100, 100 - 70)[3], 0);
}

TEST_F(StrokeAreaWithQuadTest, ASquareDrawsTheDiagonalsOtherCorners) {
    // The first and third points are opposite corners of a diamond centred at 100,100 with
    // half-diagonal 50, hence bounds 50..150 on both axes.
    const gfx::Rect square = strokeWith(10, {{50, 100}, {0, 0}, {150, 100}, {0, 0}});
    EXPECT_NEAR(square.origin.x, 50, 1e-4);
    EXPECT_NEAR(square.origin.y, 50, 1e-4);
    EXPECT_NEAR(square.size.width, 100, 1e-4);
    EXPECT_NEAR(square.size.height, 100, 1e-4);
    const auto pixels = live();
    EXPECT_EQ(pixelAt(pixels, 200, 100, 100)[3], 255);
    EXPECT_EQ(pixelAt(pixels, 200, 100, 140)[3], 255);
    // 60,60 is 80 from the centre in summed axis distance, beyond the half-diagonal of 50; 100,140
    // is 40 away and filled.
    EXPECT_EQ(pixelAt(pixels, 200, 60, 60)[3], 0); // a diamond: its corners are at the midpoints
}

} // namespace
