// The saturation and brightness square: its GL drawing, its tracking and
// the coalesced redraws.

#include "screens/tests/ColourControlFixture.h"

#include "platform/ui/GLView.h"
#include "screens/WDColorIndicator.h"
#include "screens/WDColorSquare.h"
#include "screens/WDInsetView.h"

#include <GLES3/gl3.h>

namespace colourtest {
namespace {

class WDColorSquareTest : public ColourControlTest {
protected:
    void SetUp() override {
        ColourControlTest::SetUp();
        square = WDColorSquare::create({100, 50, 200, 160});
        ASSERT_NE(square, nullptr);
        place(square);
        root->layoutIfNeeded();
        advance(0);
    }
    // A pixel of the square's GL surface, counted from its top-left.
    std::array<int, 4> surfacePixel(int x, int y) {
        const auto& surface = square->surface();
        glBindFramebuffer(GL_FRAMEBUFFER, surface->framebuffer());
        uint8_t p[4] = {0, 0, 0, 0};
        glReadPixels(x, surface->pixelHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return {p[0], p[1], p[2], p[3]};
    }
    static void expectNear(const std::array<int, 4>& seen, const std::array<int, 4>& wanted) {
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(seen[size_t(i)], wanted[size_t(i)], 2) << "channel " << i;
    }

    std::shared_ptr<WDColorSquare> square;
};

TEST_F(WDColorSquareTest, StartsFullAndStacksItsLayers) {
    EXPECT_EQ(square->hue(), 1);
    EXPECT_EQ(square->saturation(), 1);
    EXPECT_EQ(square->brightness(), 1);
    EXPECT_EQ(square->trackRect(), gfx::Rect(5, 5, 190, 150));
    ASSERT_EQ(square->subviews().size(), 3u);
    EXPECT_EQ(square->subviews()[0], square->surface());
    EXPECT_NE(dynamic_cast<WDInsetView*>(square->subviews()[1].get()), nullptr);
    EXPECT_EQ(square->subviews()[2], square->indicator());
    EXPECT_EQ(square->indicator()->frame(), gfx::Rect(88, 68, 24, 24));
    EXPECT_EQ(square->surface()->contentScaleFactor(), 1);
}

TEST_F(WDColorSquareTest, DrawsSaturationAcrossAndBrightnessUp) {
    square->setColor(WDColor::colorWithRed(1, 0, 0, 1));
    square->drawView();
    expectNear(surfacePixel(199, 0), {255, 0, 0, 255});   // top right: the pure hue
    expectNear(surfacePixel(0, 0), {255, 255, 255, 255}); // top left: white
    expectNear(surfacePixel(0, 159), {0, 0, 0, 255});     // bottom: black
    expectNear(surfacePixel(199, 159), {0, 0, 0, 255});
    expectNear(surfacePixel(100, 0), {255, 128, 128, 255}); // half saturation
    square->setHue(1.0f / 3);
    square->drawView();
    expectNear(surfacePixel(199, 0), {0, 255, 0, 255});
}

TEST_F(WDColorSquareTest, TouchesClampToTheTrackArea) {
    struct Case {
        gfx::Point to; // in the square, from its centre
        float saturation, brightness;
    };
    const Case cases[] = {
        {{195, 155}, 1, 0}, {{-40, -40}, 0, 1}, {{100, 80}, 0.5f, 0.5f}, {{400, 5}, 1, 1}};
    for (const Case& c : cases) {
        valueEvents = 0;
        drag({{100 + 100, 50 + 80}, {100 + c.to.x, 50 + c.to.y}});
        EXPECT_FLOAT_EQ(square->saturation(), c.saturation);
        EXPECT_FLOAT_EQ(square->brightness(), c.brightness);
        EXPECT_EQ(valueEvents, 2); // down, then a drag inside or outside
        advance(0.5);
    }
    // Tracking alone leaves the stored colour and the drawing.
    EXPECT_EQ(square->color(), nullptr);
    const auto picked = square->getColor();
    EXPECT_FLOAT_EQ(float(picked->saturation()), 1);
    EXPECT_EQ(picked->alpha(), 1);
}

TEST_F(WDColorSquareTest, TheIndicatorGlidesToATouchDownAndFollowsMoves) {
    touch(*dispatcher, 1, ui::TouchPhase::Began, {100 + 5, 50 + 155});
    EXPECT_EQ(square->indicator()->center(), gfx::Point(5, 155));
    EXPECT_NE(square->indicator()->presentedCenter(), gfx::Point(5, 155));
    advance(0.1);
    EXPECT_EQ(square->indicator()->presentedCenter(), gfx::Point(5, 155));
    touch(*dispatcher, 1, ui::TouchPhase::Moved, {100 + 195, 50 + 5});
    EXPECT_EQ(square->indicator()->presentedCenter(), gfx::Point(195, 5));
    touch(*dispatcher, 1, ui::TouchPhase::Ended, {100 + 195, 50 + 5});
}

TEST_F(WDColorSquareTest, HueChangesInOneTurnDrawOnce) {
    const int before = square->drawCount();
    square->setHue(0.1f);
    square->setHue(0.2f);
    square->setHue(0.3f);
    EXPECT_EQ(square->drawCount(), before);
    advance(0);
    EXPECT_EQ(square->drawCount(), before + 1);
    // The same hue again moves the indicator but does not draw.
    square->setColor(WDColor::colorWithHue(0.3, 0.25, 0.5, 0.4));
    EXPECT_EQ(square->indicator()->center(), gfx::Point(53, 80)); // 52.5 − 12 rounds away
    advance(0);
    EXPECT_EQ(square->drawCount(), before + 1);
    // A translucent colour still reads back opaque.
    EXPECT_EQ(square->getColor()->alpha(), 1);
    EXPECT_FLOAT_EQ(square->getColor()->saturation(), 0.25f);
}

TEST_F(WDColorSquareTest, KeepsTheQuadOfItsFirstDraw) {
    square->setColor(WDColor::colorWithRed(0, 0, 1, 1));
    square->setFrame({100, 50, 400, 160});
    root->layoutIfNeeded();
    EXPECT_EQ(square->surface()->pixelWidth(), 400);
    // The quad still ends at x 200: beyond it the surface is clear.
    expectNear(surfacePixel(150, 0), {64, 64, 255, 255});
    EXPECT_EQ(surfacePixel(300, 0)[3], 0);
}

} // namespace
} // namespace colourtest
