#include "platform/ui/Compositor.h"
#include "platform/gfx/Context.h"
#include "platform/gles/Context.h"
#include "platform/ui/GLView.h"
#include "platform/ui/View.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>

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

// Content of one colour over the whole view; none draws a picture with
// nothing in it.
class PaintedView : public View {
public:
    PaintedView(const gfx::Rect& frame, std::optional<Colour> colour)
        : View(frame), colour(colour) {}
    void drawRect(gfx::Context& context, const gfx::Rect&) override {
        if (!colour) return;
        context.setFillColor(*colour);
        context.fillRect({{0, 0}, bounds().size});
    }
    std::optional<Colour> colour;
};

std::shared_ptr<PaintedView> painted(const gfx::Rect& frame, std::optional<Colour> colour) {
    return std::make_shared<PaintedView>(frame, colour);
}

// A picture clear but for one small spot, as a label is around its text.
class SpotView : public View {
public:
    SpotView(const gfx::Rect& frame, const gfx::Rect& spot, const Colour& colour)
        : View(frame), spot(spot), colour(colour) {}
    void drawRect(gfx::Context& context, const gfx::Rect&) override {
        context.setFillColor(colour);
        context.fillRect(spot);
    }
    gfx::Rect spot;
    Colour colour;
};

// Compositors on the shared context use one compiled set of programs; one
// compositor going away leaves them to the others, and one made on a
// context of its own compiles its own there.
TEST_F(CompositorTest, CompositorsDrawAlikeWhateverContextAndWhicheverWentFirst) {
    auto root = View::create({0, 0, 20, 20});
    root->setBackgroundColour(Colour{1, 1, 1, 1});
    auto inner = View::create({0, 0, 10, 10});
    inner->setBackgroundColour(Colour{0, 0, 1, 1});
    inner->setCornerRadius(3); // the general form of the shader
    root->addSubview(inner);
    const auto drawsRight = [&](Compositor& compositor, const char* which) {
        auto image = compositor.renderToImage(*root, 1);
        ASSERT_TRUE(image.ok()) << which;
        expectNear(at(**image, 5, 5), {0, 0, 255, 255}, 0, which);
        expectNear(at(**image, 15, 15), {255, 255, 255, 255}, 0, which);
    };

    auto shared = gles::Context::shared();
    ASSERT_TRUE(shared.ok());
    ASSERT_TRUE((*shared)->makeCurrent());
    EXPECT_TRUE(gles::Context::isSharedCurrent());
    auto first = Compositor::create();
    auto second = Compositor::create();
    ASSERT_TRUE(first.ok() && second.ok());
    drawsRight(**first, "first");
    first.value().reset();
    drawsRight(**second, "second, after the first went");

    {
        auto own = gles::Context::createHeadless();
        ASSERT_TRUE(own.ok());
        EXPECT_FALSE(gles::Context::isSharedCurrent());
        auto elsewhere = Compositor::create();
        ASSERT_TRUE(elsewhere.ok());
        drawsRight(**elsewhere, "on a context of its own");
        elsewhere.value().reset();
    }
    ASSERT_TRUE((*shared)->makeCurrent());
    auto third = Compositor::create();
    ASSERT_TRUE(third.ok());
    drawsRight(**third, "made after the other context went");
}

std::shared_ptr<View> filled(const gfx::Rect& frame, const Colour& colour) {
    auto view = View::create(frame);
    view->setBackgroundColour(colour);
    return view;
}

class CullingTest : public testing::LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        auto context = gles::Context::shared();
        ASSERT_TRUE(context.ok());
        ASSERT_TRUE((*context)->makeCurrent());
        auto made = Compositor::create();
        ASSERT_TRUE(made.ok());
        compositor = std::move(made.value());
    }
    gfx::ImagePtr render(View& root, bool culling, double scale = 1) {
        compositor->setCullingEnabled(culling);
        auto image = compositor->renderToImage(root, scale);
        EXPECT_TRUE(image.ok());
        return image.ok() ? *image : nullptr;
    }
    // The same picture, to the bit, with and without culling.
    void expectSameWithAndWithoutCulling(View& root, double scale) {
        const gfx::ImagePtr culled = render(root, true, scale);
        const CompositorStats withCulling = compositor->lastFrameStats();
        const gfx::ImagePtr full = render(root, false, scale);
        const CompositorStats without = compositor->lastFrameStats();
        ASSERT_TRUE(culled && full);
        const gfx::Bitmap& a = culled->bitmap();
        const gfx::Bitmap& b = full->bitmap();
        ASSERT_EQ(a.width(), b.width());
        ASSERT_EQ(a.height(), b.height());
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (std::memcmp(a.pixel(x, y), b.pixel(x, y), 4) != 0 && differing++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " differs at scale " << scale;
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(without.drawn, without.recorded);
        EXPECT_LT(withCulling.drawn, without.drawn);
        EXPECT_LT(withCulling.pixels, without.pixels);
    }
    std::unique_ptr<Compositor> compositor;
};

TEST_F(CullingTest, HiddenAndTransparentQuadsAreNotDrawn) {
    auto root = filled({0, 0, 100, 100}, {1, 1, 1, 1});
    auto glass = painted({0, 0, 100, 100}, std::nullopt); // drawn, wholly transparent
    root->addSubview(glass);
    auto hidden = filled({10, 10, 20, 20}, {1, 0, 0, 1});
    root->addSubview(hidden);
    auto halfHidden = filled({0, 50, 100, 50}, {0, 1, 0, 0.5}); // see-through, half under
    root->addSubview(halfHidden);
    auto sheet = painted({0, 0, 100, 75}, Colour{0, 0, 1, 1}); // opaque picture
    root->addSubview(sheet);
    auto outside = filled({200, 0, 10, 10}, {1, 0, 0, 1});
    root->addSubview(outside);

    const gfx::ImagePtr image = render(*root, true);
    ASSERT_TRUE(image);
    const CompositorStats stats = compositor->lastFrameStats();
    EXPECT_EQ(stats.recorded, 5); // the glass has no quad at all
    // The opaque picture, and below it only the strips it leaves: the
    // root's and the see-through quad's.
    EXPECT_EQ(stats.drawn, 3);
    EXPECT_EQ(stats.pixels, 100 * 75 + 2 * 100 * 25);
    expectNear(at(*image, 5, 5), {0, 0, 255, 255}, 0, "opaque picture");
    expectNear(at(*image, 50, 90), {127, 255, 127, 255}, 1, "see-through strip over white");

    // Its content changed: found transparent no more, it is drawn.
    sheet->setHidden(true);
    glass->colour = Colour{1, 0, 0, 0.5};
    glass->setNeedsDisplay();
    const gfx::ImagePtr again = render(*root, true);
    ASSERT_TRUE(again);
    EXPECT_EQ(compositor->lastFrameStats().recorded, 5);
    EXPECT_EQ(compositor->lastFrameStats().drawn, 4); // all but the one outside
    expectNear(at(*again, 50, 25), {255, 127, 127, 255}, 1, "the glass over white");
}

TEST_F(CullingTest, UprightWholePixelClipsNeedNoStencil) {
    auto root = filled({0, 0, 100, 100}, {1, 1, 1, 1});
    auto list = View::create({10, 10, 50, 50});
    list->setClipsToBounds(true);
    root->addSubview(list);
    list->addSubview(filled({-20, -20, 40, 40}, {1, 0, 0, 1}));
    const gfx::ImagePtr image = render(*root, true);
    ASSERT_TRUE(image);
    // The root and the clipped square: no stencil quads.
    EXPECT_EQ(compositor->lastFrameStats().drawn, 2);
    expectNear(at(*image, 9, 9), {255, 255, 255, 255}, 0, "outside the clip");
    expectNear(at(*image, 10, 10), {255, 0, 0, 255}, 0, "inside the clip");
    // Half a pixel off: the stencil is laid and lifted.
    list->setFrame({10.5, 10, 50, 50});
    ASSERT_TRUE(render(*root, true));
    EXPECT_EQ(compositor->lastFrameStats().drawn, 4);
    // Everything inside the clip scrolled out of it: nothing to clip.
    list->setBounds({200, 0, 50, 50});
    ASSERT_TRUE(render(*root, true));
    EXPECT_EQ(compositor->lastFrameStats().drawn, 1);
}

class SolidGLView : public GLView {
public:
    using GLView::GLView;

protected:
    void renderGL() override {
        glClearColor(0, 0.5f, 0, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

// Opaque throughout, and says so: a colour with a darker band.
class OpaqueGLView : public GLView {
public:
    explicit OpaqueGLView(const gfx::Rect& frame) : GLView(frame) { setContentOpaque(true); }

protected:
    void renderGL() override {
        glClearColor(0.2f, 0.6f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, pixelWidth(), pixelHeight() / 3);
        glClearColor(0.1f, 0.1f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
};

TEST_F(CullingTest, AGLViewDeclaredOpaqueHidesWhatLiesUnderIt) {
    auto root = filled({0, 0, 100, 100}, {1, 1, 1, 1});
    auto gl = std::make_shared<OpaqueGLView>(gfx::Rect{0, 0, 100, 80});
    gl->setBackgroundColour(Colour{0.5, 0.5, 0.5, 1}); // under the picture
    root->addSubview(gl);
    const gfx::ImagePtr image = render(*root, true);
    ASSERT_TRUE(image);
    // The root's strip below the view and the view's picture: neither the
    // root nor the view's own background under the picture.
    EXPECT_EQ(compositor->lastFrameStats().drawn, 2);
    EXPECT_EQ(compositor->lastFrameStats().pixels, 100 * 20 + 100 * 80);
    expectNear(at(*image, 50, 10), {51, 153, 230, 255}, 0, "the picture's top");
    expectNear(at(*image, 50, 75), {26, 26, 76, 255}, 0, "its band, row 0 at the bottom");
    expectNear(at(*image, 50, 90), {255, 255, 255, 255}, 0, "the root below");

    // Without the promise the background is drawn under the picture.
    gl->setContentOpaque(false);
    ASSERT_TRUE(render(*root, true));
    EXPECT_EQ(compositor->lastFrameStats().drawn, 3);
}

TEST_F(CullingTest, PicturesAreDrawnOnlyAroundWhatTheyHold) {
    auto root = filled({0, 0, 100, 100}, {1, 1, 1, 1});
    // A 60 x 40 picture holding only a 10 x 4 spot.
    root->addSubview(std::make_shared<SpotView>(gfx::Rect{20, 30, 60, 40}, gfx::Rect{25, 10, 10, 4},
                                                Colour{1, 0, 0, 1}));
    const gfx::ImagePtr image = render(*root, true);
    ASSERT_TRUE(image);
    // The spot and a pixel around it for the filtering.
    EXPECT_EQ(compositor->lastFrameStats().drawn, 2);
    EXPECT_EQ(compositor->lastFrameStats().pixels, 100 * 100 + 12 * 6);
    expectNear(at(*image, 45, 40), {255, 0, 0, 255}, 0, "the spot");
    expectNear(at(*image, 44, 40), {255, 255, 255, 255}, 0, "beside it");
}

TEST_F(CullingTest, CulledFramesMatchUnculledOnesToTheBit) {
    auto root = filled({0, 0, 120, 90}, {0.9, 0.9, 0.9, 1});
    // Hidden under the canvas below.
    root->addSubview(filled({0, 0, 120, 90}, {0.2, 0.3, 0.4, 1}));
    auto canvas = std::make_shared<SolidGLView>(gfx::Rect{0, 0, 120, 90});
    canvas->setBackgroundColour(Colour{1, 1, 1, 1});
    root->addSubview(canvas);
    root->addSubview(painted({0, 0, 120, 90}, std::nullopt));
    root->addSubview(painted({5, 5, 30, 30}, Colour{0.5, 0.2, 0.1, 0.6}));
    // A see-through sheet with a shadow, a list clipped at whole pixels and
    // an opaque panel over part of it.
    auto sheet = filled({40.25, 0, 80, 90}, {0.98, 0.98, 0.98, 0.9});
    sheet->setShadowOpacity(0.5);
    sheet->setShadowRadius(4);
    root->addSubview(sheet);
    auto list = View::create({0, 10, 60, 70});
    list->setClipsToBounds(true);
    list->setBounds({0, 13, 60, 70});
    sheet->addSubview(list);
    for (int row = 0; row < 6; ++row) {
        auto cell = filled({0, row * 15.0, 60, 14}, {0.1 * row, 0.5, 0.2, row % 2 ? 1 : 0.7});
        cell->setBorderWidth(1);
        cell->setBorderColour({0, 0, 0, 1});
        list->addSubview(cell);
        cell->addSubview(painted({2, 2, 10, 10}, Colour{1, 0, 0, 1}));
    }
    auto panel = filled({90, 0, 30, 90}, {1, 1, 1, 1});
    root->addSubview(panel);
    // Clips that need the stencil: turned, rounded, half a pixel off.
    auto turned = View::create({92, 5, 20, 20});
    turned->setClipsToBounds(true);
    turned->setTransform(gfx::AffineTransform::rotation(0.3));
    panel->addSubview(turned);
    turned->addSubview(filled({-5, -5, 30, 30}, {0, 0, 1, 1}));
    auto rounded = filled({0, 30, 30, 30}, {0.3, 0.3, 0.3, 1});
    rounded->setCornerRadius(8);
    rounded->setClipsToBounds(true);
    panel->addSubview(rounded);
    rounded->addSubview(painted({0, 0, 30, 30}, Colour{0, 1, 1, 1}));
    auto offset = View::create({0.5, 62.5, 20, 20});
    offset->setClipsToBounds(true);
    panel->addSubview(offset);
    offset->addSubview(filled({-3, -3, 26, 26}, {1, 0, 1, 1}));
    // A faded opaque colour hides nothing.
    auto faded = filled({30, 40, 50, 20}, {0, 0, 0, 1});
    faded->setAlpha(0.5);
    root->addSubview(faded);
    // Opaque GL content over a background, and pictures holding small spots,
    // at the edge of the picture too, upright, half a pixel off and turned.
    auto opaqueGL = std::make_shared<OpaqueGLView>(gfx::Rect{2, 62, 26, 26});
    opaqueGL->setBackgroundColour(Colour{1, 0, 0, 1});
    root->addSubview(opaqueGL);
    root->addSubview(std::make_shared<SpotView>(gfx::Rect{3, 40, 30, 20}, gfx::Rect{5, 5, 7, 3},
                                                Colour{0.1, 0.2, 0.9, 0.8}));
    root->addSubview(std::make_shared<SpotView>(gfx::Rect{40.5, 20.5, 30, 20},
                                                gfx::Rect{0, 0, 4.5, 20}, Colour{0, 0, 0, 1}));
    auto turnedSpot = std::make_shared<SpotView>(gfx::Rect{60, 60, 30, 20},
                                                 gfx::Rect{20, 12, 10, 8}, Colour{0, 0.6, 0, 1});
    turnedSpot->setTransform(gfx::AffineTransform::rotation(0.4));
    root->addSubview(turnedSpot);

    for (double scale : {1.0, 2.0, 1.5}) {
        SCOPED_TRACE(scale);
        expectSameWithAndWithoutCulling(*root, scale);
    }
}

TEST_F(CullingTest, ShadowsUnderOpaqueTilesAreDrawnOnlyWhereTheyShow) {
    // Tiles as a gallery shows them: a shadow each, an opaque white body, a
    // picture over it and a see-through label; one tile turned, one half a
    // pixel off, one with a rounded body that hides less.
    auto root = filled({0, 0, 260, 200}, {254 / 255.0, 230 / 255.0, 221 / 255.0, 1});
    const gfx::Rect frames[] = {
        {10, 10, 110, 110}, {140.5, 10, 110, 110}, {10, 130, 60, 60}, {140, 130, 60, 60}};
    for (size_t i = 0; i < std::size(frames); ++i) {
        auto tile = View::create(frames[i]);
        tile->setShadowColour({0, 0, 0, 1});
        tile->setShadowOpacity(0.4);
        tile->setShadowRadius(3);
        auto body = filled({{0, 0}, frames[i].size}, {1, 1, 1, 1});
        if (i == 3) body->setCornerRadius(12);
        tile->addSubview(body);
        // Waiting for the picture: hidden once it is there.
        tile->addSubview(filled({20, 20, 20, 20}, {0.5, 0.5, 0.5, 1}));
        tile->addSubview(painted({4, 4, frames[i].width() - 8, frames[i].height() - 8},
                                 Colour{0.1 * double(i), 0.4, 0.7, 1}));
        tile->addSubview(filled({0, 0, frames[i].width(), 12}, {1, 1, 1, 0.6}));
        if (i == 2) tile->setTransform(gfx::AffineTransform::rotation(0.2));
        root->addSubview(tile);
    }
    for (double scale : {1.0, 2.0, 1.5}) {
        SCOPED_TRACE(scale);
        expectSameWithAndWithoutCulling(*root, scale);
    }
    // At scale 1 the first tile's shadow (124 pixels a side) is drawn only
    // as the ring of 7 pixels that shows around its body.
    compositor->setCullingEnabled(true);
    ASSERT_TRUE(compositor->renderToImage(*root, 1).ok());
    const double withHoles = compositor->lastFrameStats().pixels;
    EXPECT_LT(withHoles, 260 * 200 + 2 * 124 * 124 + 4 * 110 * 110);
}

// A frame built round an opaque GL view as the main screen's canvas is: in
// a clip on whole pixels that cuts off its right edge, under a bar that hides
// its top, an opaque panel in its middle and a see-through sheet.
struct GLViewFrame {
    std::shared_ptr<View> root;
    std::shared_ptr<OpaqueGLView> gl;
};

GLViewFrame glViewFrame() {
    GLViewFrame frame;
    frame.root = filled({0, 0, 160, 120}, {1, 1, 1, 1});
    auto box = View::create({0, 0, 150, 120});
    box->setClipsToBounds(true);
    frame.root->addSubview(box);
    box->addSubview(filled({10, 10, 50, 50}, {1, 0, 0, 1})); // under the picture
    frame.gl = std::make_shared<OpaqueGLView>(gfx::Rect{10, 0, 150, 110});
    box->addSubview(frame.gl);
    box->addSubview(filled({0, 0, 150, 12}, {0.3, 0.3, 0.3, 1}));
    box->addSubview(filled({40, 30, 80, 60}, {0.9, 0.8, 0.1, 1}));
    box->addSubview(filled({100, 20, 40, 80}, {0.2, 0.4, 0.9, 0.5}));
    return frame;
}

TEST_F(CullingTest, AnOpaqueGLViewOnWholePixelsIsCopiedByteForByte) {
    GLViewFrame frame = glViewFrame();
    // Its picture copied where it shows, in its place among the quads: the
    // panel over it and the sheet still blend over the copy.
    expectSameWithAndWithoutCulling(*frame.root, 1);
    compositor->setCullingEnabled(true);
    auto image = compositor->renderToImage(*frame.root, 1);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(compositor->lastFrameStats().copied, 1);
    expectNear(at(**image, 20, 20), {51, 153, 230, 255}, 0, "the picture");
    expectNear(at(**image, 20, 100), {26, 26, 76, 255}, 0, "its band, row 0 at the bottom");
    expectNear(at(**image, 20, 5), {76, 76, 76, 255}, 1, "the bar over its top");
    expectNear(at(**image, 50, 40), {230, 204, 26, 255}, 0, "the panel in its middle");
    expectNear(at(**image, 130, 50), {51, 127, 230, 255}, 1, "the sheet over it");
    expectNear(at(**image, 155, 50), {255, 255, 255, 255}, 0, "the root past the clip");
    // Without culling nothing is copied.
    compositor->setCullingEnabled(false);
    ASSERT_TRUE(compositor->renderToImage(*frame.root, 1).ok());
    EXPECT_EQ(compositor->lastFrameStats().copied, 0);
}

TEST_F(CullingTest, AGLViewOffWholePixelsOrSeeThroughIsDrawnNotCopied) {
    struct Case {
        const char* name;
        std::function<void(GLViewFrame&)> change;
        double scale;
    };
    const Case cases[] = {
        {"at whole pixels", [](GLViewFrame&) {}, 1},
        {"turned", [](GLViewFrame& f) { f.gl->setTransform(gfx::AffineTransform::rotation(0.1)); },
         1},
        {"half a pixel off",
         [](GLViewFrame& f) {
             f.gl->setFrame({10.5, 0, 150, 110});
         },
         1},
        {"scaled", [](GLViewFrame& f) { f.gl->setTransform(gfx::AffineTransform::scale(1.5, 1)); },
         1},
        {"drawn at twice its pixels", [](GLViewFrame&) {}, 2},
        {"not promised opaque", [](GLViewFrame& f) { f.gl->setContentOpaque(false); }, 1},
        {"faded", [](GLViewFrame& f) { f.gl->setAlpha(0.5); }, 1},
        {"with rounded corners",
         [](GLViewFrame& f) {
             f.gl->setCornerRadius(6);
             f.gl->setClipsToBounds(true);
         },
         1},
        {"in a turned clip",
         [](GLViewFrame& f) {
             auto clip = View::create({0, 0, 160, 120});
             clip->setClipsToBounds(true);
             clip->setTransform(gfx::AffineTransform::rotation(0.05));
             f.gl->removeFromSuperview();
             clip->addSubview(f.gl);
             f.root->addSubview(clip);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLViewFrame frame = glViewFrame();
        c.change(frame);
        expectSameWithAndWithoutCulling(*frame.root, c.scale);
        compositor->setCullingEnabled(true);
        ASSERT_TRUE(compositor->renderToImage(*frame.root, c.scale).ok());
        EXPECT_EQ(compositor->lastFrameStats().copied, &c == &cases[0] ? 1 : 0);
    }
}

// A frame drawn straight into a framebuffer of the given colour storage.
struct TargetCase {
    const char* name;
    GLenum format;
    int samples;
    int copied;
};

TEST_F(CullingTest, OnlyAFrameOfTheViewsOwnFormatTakesCopies) {
    const TargetCase cases[] = {
        {"8 bits a channel", GL_RGBA8, 0, 1},
        {"5, 6 and 5 bits", GL_RGB565, 0, 0},
        {"four samples a pixel", GL_RGBA8, 4, 0},
    };
    GLViewFrame frame = glViewFrame();
    compositor->setCullingEnabled(true);
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        GLuint names[3] = {0, 0, 0};
        glGenRenderbuffers(2, names);
        glBindRenderbuffer(GL_RENDERBUFFER, names[0]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, c.samples, c.format, 160, 120);
        glBindRenderbuffer(GL_RENDERBUFFER, names[1]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, c.samples, GL_DEPTH24_STENCIL8, 160, 120);
        glGenFramebuffers(1, &names[2]);
        glBindFramebuffer(GL_FRAMEBUFFER, names[2]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, names[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  names[1]);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        compositor->render(*frame.root, 160, 120, 1);
        EXPECT_EQ(compositor->lastFrameStats().copied, c.copied);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &names[2]);
        glDeleteRenderbuffers(2, names);
    }
}

TEST_F(CompositorTest, AlikeShadowsLookAlikeAndOthersDoNot) {
    // Three equal tiles, the middle one's shadow another colour; the first
    // and last share one picture of their shadow.
    auto root = filled({0, 0, 240, 80}, {1, 1, 1, 1});
    const Colour colours[] = {{0, 0, 1, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        auto tile = filled({10 + 80.0 * i, 10, 60, 60}, {0, 0, 0, 1});
        tile->setShadowColour(colours[i]);
        tile->setShadowOpacity(1);
        tile->setShadowRadius(4);
        root->addSubview(tile);
    }
    auto image = renderToImage(*root, 2);
    ASSERT_TRUE(image.ok());
    for (int y = 0; y < 160; y += 3)
        for (int x = 0; x < 160; x += 3)
            ASSERT_EQ(at(**image, x, y), at(**image, x + 320, y)) << x << "," << y;
    // Just left of each tile, its own shadow's colour shows.
    EXPECT_GT(at(**image, 178, 80)[0], at(**image, 178, 80)[2]) << "red shadow";
    EXPECT_LT(at(**image, 18, 80)[0], at(**image, 18, 80)[2]);
}

} // namespace
} // namespace ui
