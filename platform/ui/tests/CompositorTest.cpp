#include "platform/ui/Compositor.h"
#include "platform/gfx/Context.h"
#include "platform/ui/GLView.h"
#include "platform/ui/View.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <numbers>

namespace ui {
namespace {

using Pixel = std::array<int, 4>;

Pixel at(const gfx::Image& image, int x, int y) {
    const uint8_t* p = image.bitmap().pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void expectNear(Pixel actual, Pixel expected, int tolerance, const char* where) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance)
            << where << " channel " << i << " is " << actual[0] << "," << actual[1] << ","
            << actual[2] << "," << actual[3];
    }
}

// Draws a blue square in its top-left quarter.
class QuarterView : public View {
public:
    using View::View;
    void drawRect(gfx::Context& context, const gfx::Rect&) override {
        ++draws;
        context.setFillColor({0, 0, 1, 1});
        context.fillRect({0, 0, bounds().width() / 2, bounds().height() / 2});
    }
    int draws = 0;
};

class CompositorTest : public testing::LoopFixture {};

TEST_F(CompositorTest, PixelsAreWhatTheViewsDrew) {
    auto root = View::create({0, 0, 100, 100});
    root->setBackgroundColour(Colour{1, 1, 1, 1});
    auto content = std::make_shared<QuarterView>(gfx::Rect{0, 0, 40, 40});
    root->addSubview(content);
    auto bordered = View::create({50, 0, 40, 40});
    bordered->setBackgroundColour(Colour{0, 1, 0, 1});
    bordered->setBorderWidth(4);
    bordered->setBorderColour({1, 0, 0, 1});
    root->addSubview(bordered);
    auto rounded = View::create({0, 50, 40, 40});
    rounded->setBackgroundColour(Colour{0, 0, 0, 1});
    rounded->setCornerRadius(20); // a circle
    root->addSubview(rounded);
    auto faded = View::create({50, 50, 40, 40});
    faded->setBackgroundColour(Colour{1, 0, 0, 1});
    faded->setAlpha(0.5);
    root->addSubview(faded);

    auto image = renderToImage(*root);
    ASSERT_TRUE(image.ok()) << image.error().description();
    const gfx::Image& img = **image;
    ASSERT_EQ(img.bitmap().width(), 100);
    ASSERT_EQ(img.bitmap().height(), 100);
    expectNear(at(img, 5, 5), {0, 0, 255, 255}, 0, "drawn content, top-left");
    expectNear(at(img, 30, 30), {255, 255, 255, 255}, 0, "content left clear");
    expectNear(at(img, 95, 95), {255, 255, 255, 255}, 0, "root background");
    expectNear(at(img, 51, 20), {255, 0, 0, 255}, 0, "border");
    expectNear(at(img, 70, 20), {0, 255, 0, 255}, 0, "inside the border");
    expectNear(at(img, 20, 70), {0, 0, 0, 255}, 0, "circle centre");
    expectNear(at(img, 1, 51), {255, 255, 255, 255}, 0, "cut corner");
    expectNear(at(img, 70, 70), {255, 127, 127, 255}, 1, "half alpha over white");
    EXPECT_EQ(content->draws, 1);
    // A second frame reuses the cached content.
    ASSERT_TRUE(renderToImage(*root).ok());
    EXPECT_EQ(content->draws, 1);
}

TEST_F(CompositorTest, NestedClipsFollowTransformsAndRoundedCorners) {
    auto root = View::create({0, 0, 100, 100});
    auto outer = View::create({20, 20, 60, 60});
    outer->setClipsToBounds(true);
    outer->setTransform(gfx::AffineTransform::rotation(std::numbers::pi / 4));
    root->addSubview(outer);
    auto inner = View::create({-50, -50, 200, 200}); // far larger than outer
    inner->setBackgroundColour(Colour{0, 0, 1, 1});
    outer->addSubview(inner);
    auto image = renderToImage(*root);
    ASSERT_TRUE(image.ok());
    // A diamond: its centre and the points along the axes are inside, the
    // corners of the unrotated square are not.
    expectNear(at(**image, 50, 50), {0, 0, 255, 255}, 0, "centre");
    expectNear(at(**image, 50, 12), {0, 0, 255, 255}, 0, "top tip");
    expectNear(at(**image, 22, 22), {0, 0, 0, 0}, 0, "square corner outside the diamond");
    expectNear(at(**image, 2, 2), {0, 0, 0, 0}, 0, "outside");

    // A rounded clip inside the rotated one.
    outer->setTransform({});
    outer->setCornerRadius(30);
    auto clipped = renderToImage(*root);
    ASSERT_TRUE(clipped.ok());
    expectNear(at(**clipped, 21, 21), {0, 0, 0, 0}, 0, "rounded away");
    expectNear(at(**clipped, 50, 21), {0, 0, 255, 255}, 0, "edge middle");
}

TEST_F(CompositorTest, ARoundedClipLeavesNothingBehindForLaterViews) {
    // The clipping view's last subview is rounded more than the clip: the
    // clip must still be lifted exactly where it was laid.
    auto root = View::create({0, 0, 100, 100});
    auto clipper = View::create({0, 0, 100, 100});
    clipper->setClipsToBounds(true);
    clipper->setCornerRadius(10);
    root->addSubview(clipper);
    auto disc = View::create({0, 0, 100, 100});
    disc->setBackgroundColour(Colour{0, 0, 1, 1});
    disc->setCornerRadius(50);
    clipper->addSubview(disc);
    auto cover = View::create({0, 0, 100, 100});
    cover->setBackgroundColour(Colour{1, 0, 0, 1});
    root->addSubview(cover);
    auto image = renderToImage(*root);
    ASSERT_TRUE(image.ok());
    // Inside the clip's corner but outside the disc.
    expectNear(at(**image, 5, 20), {255, 0, 0, 255}, 0, "later sibling inside the clip");
    expectNear(at(**image, 50, 50), {255, 0, 0, 255}, 0, "later sibling over the disc");
    expectNear(at(**image, 1, 1), {255, 0, 0, 255}, 0, "later sibling outside the clip");
}

TEST_F(CompositorTest, ShadowReachesPastTheView) {
    auto root = View::create({0, 0, 100, 100});
    auto card = View::create({30, 30, 40, 40});
    card->setBackgroundColour(Colour{1, 1, 1, 1});
    card->setShadowOpacity(1);
    card->setShadowRadius(2);
    card->setShadowOffset({10, 10});
    root->addSubview(card);
    auto image = renderToImage(*root);
    ASSERT_TRUE(image.ok());
    EXPECT_GT(at(**image, 75, 75)[3], 200) << "shadow below and right";
    EXPECT_EQ(at(**image, 25, 25)[3], 0) << "none above and left";
    expectNear(at(**image, 50, 50), {255, 255, 255, 255}, 0, "card over its shadow");
}

class GradientGLView : public GLView {
public:
    using GLView::GLView;
    int renders = 0;

protected:
    void renderGL() override {
        ++renders;
        // Bottom half green, top half red, by scissor: row 0 is the bottom.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, pixelWidth(), pixelHeight() / 2);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(0, pixelHeight() / 2, pixelWidth(), pixelHeight() - pixelHeight() / 2);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
};

TEST_F(CompositorTest, GLViewIsPresentedUprightAndResizedAtLayout) {
    auto root = View::create({0, 0, 60, 60});
    auto gl = std::make_shared<GradientGLView>(gfx::Rect{10, 10, 20, 40});
    root->addSubview(gl);
    auto image = renderToImage(*root, 2);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(gl->pixelWidth(), 20);
    EXPECT_EQ(gl->pixelHeight(), 40);
    expectNear(at(**image, 40, 30), {255, 0, 0, 255}, 0, "top of the GL view");
    expectNear(at(**image, 40, 90), {0, 255, 0, 255}, 0, "bottom of the GL view");
    ASSERT_TRUE(renderToImage(*root, 2).ok());
    EXPECT_EQ(gl->renders, 1);
    gl->setFrame({10, 10, 30, 30});
    ASSERT_TRUE(renderToImage(*root, 2).ok());
    EXPECT_EQ(gl->renders, 2);
    EXPECT_EQ(gl->pixelWidth(), 30);
}

} // namespace
} // namespace ui
