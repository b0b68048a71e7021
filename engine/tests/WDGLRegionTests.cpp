#include "engine/WDGLRegion.h"

#include "engine/WDLayerGL.h"
#include "engine/tests/GLTestSupport.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/GLView.h"

namespace {

class WDGLRegionTest : public gltest::GLTest {};

TEST_F(WDGLRegionTest, StorageFollowsTheViewAndAPresentedColourShows) {
    auto view = std::make_shared<ui::GLView>(gfx::Rect{0, 0, 20, 10});
    auto region = WDGLRegion::regionWithContext(tool->context(), view);
    EXPECT_EQ(region->width(), 0);
    EXPECT_EQ(region->height(), 0);
    ASSERT_TRUE(region->resize());
    EXPECT_EQ(region->width(), view->pixelWidth());
    EXPECT_EQ(region->height(), view->pixelHeight());
    EXPECT_EQ(region->width(), 20);
    EXPECT_EQ(region->stencilSize(), (std::pair<int32_t, int32_t>{20, 10}));

    glBindFramebuffer(GL_FRAMEBUFFER, region->framebuffer());
    glViewport(0, 0, region->width(), region->height());
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    region->present();
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    const auto bytes = wdgl::readTexture(framebuffer, view->texture(), 20, 10, {0, 0, 20, 10});
    glDeleteFramebuffers(1, &framebuffer);
    ASSERT_TRUE(bytes);
    EXPECT_EQ((*bytes)[(5 * 20 + 7) * 4 + 1], 255);

    view->setFrame({0, 0, 30, 12});
    ASSERT_TRUE(region->resize());
    EXPECT_EQ(region->width(), 30);
    EXPECT_EQ(region->stencilSize(), (std::pair<int32_t, int32_t>{30, 12}));
    region->freeGLResources();
    region->freeGLResources();
    EXPECT_EQ(region->framebuffer(), 0u);
}

} // namespace

namespace {

// A canvas-like view drawing through its region: resized on every redraw,
// cleared to one colour, presented.
class RegionView : public ui::GLView {
public:
    using ui::GLView::GLView;
    std::shared_ptr<WDGLRegion> region;

protected:
    void renderGL() override {
        if (!region) return;
        region->resize();
        glBindFramebuffer(GL_FRAMEBUFFER, region->framebuffer());
        glViewport(0, 0, region->width(), region->height());
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        region->present();
    }
};

TEST_F(WDGLRegionTest, APresentedColourShowsInTheComposedFrame) {
    auto root = ui::View::create({0, 0, 40, 40});
    auto view = std::make_shared<RegionView>(gfx::Rect{10, 10, 20, 20});
    root->addSubview(view);
    view->region = WDGLRegion::regionWithContext(tool->context(), view);
    auto image = ui::renderToImage(*root);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(view->region->width(), 20);
    const uint8_t* inside = (*image)->bitmap().pixel(20, 20);
    EXPECT_EQ(inside[2], 255);
    EXPECT_EQ(inside[3], 255);
    EXPECT_EQ((*image)->bitmap().pixel(5, 5)[2], 0);
}

} // namespace

namespace {

// The host draws frames on demand: presenting must ask it for one, or the
// canvas's new pixels would wait for some unrelated change to show.
TEST_F(WDGLRegionTest, PresentingAsksTheHostForAFrame) {
    auto view = std::make_shared<ui::GLView>(gfx::Rect{0, 0, 8, 8});
    auto region = WDGLRegion::regionWithContext(tool->context(), view);
    ASSERT_TRUE(region->resize());
    int requests = 0;
    ui::View::setChangeHandler([&requests] { ++requests; });
    region->present();
    ui::View::setChangeHandler(nullptr);
    EXPECT_GE(requests, 1);
}

} // namespace
