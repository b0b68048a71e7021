/*
 * Checks that a WDGLRegion takes its pixel size from its view only when resize is called. A green
 * clear drawn into the region's framebuffer must show up in the view's texture after present.
 * Freeing GL resources twice must leave the framebuffer name at zero.
 */
#include "engine/WDGLRegion.h"

#include "engine/WDLayerGL.h"
#include "engine/tests/GLTestSupport.h"
#include "platform/ui/GLView.h"

namespace {

class WDGLRegionTest : public gltest::GLTest {};

TEST_F(WDGLRegionTest, StorageFollowsTheViewAndAPresentedColourShows) {
    auto view = std::make_shared<ui::GLView>(gfx::Rect{0, 0, 20, 10});
    auto region = WDGLRegion::regionWithContext(tool->context(), view);
    // Before the first resize the region has no storage and reports zero size.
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
    // Reads the view's texture back through a temporary framebuffer. The result may be empty, so
    // the next line checks it.
    const auto bytes = wdgl::readTexture(framebuffer, view->texture(), 20, 10, {0, 0, 20, 10});
    glDeleteFramebuffers(1, &framebuffer);
    ASSERT_TRUE(bytes);
    // Offset (5 × 20 + 7) × 4 + 1 = 429 is the green byte of pixel (7, 5), since rows are 20
    // pixels wide.
    EXPECT_EQ((*bytes)[(5 * 20 + 7) * 4 + 1], 255);

    // The new frame takes effect only after the next resize call.
    view->setFrame({0, 0, 30, 12});
    ASSERT_TRUE(region->resize());
    EXPECT_EQ(region->width(), 30);
    EXPECT_EQ(region->stencilSize(), (std::pair<int32_t, int32_t>{30, 12}));
    // The second call must be harmless after the first has freed everything.
    region->freeGLResources();
    region->freeGLResources();
    EXPECT_EQ(region->framebuffer(), 0u);
}

} // namespace
