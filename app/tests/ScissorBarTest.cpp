// The scissor tool bar: where it shows, that one bar serves every outline,
// and which commands move it away at once or slide it out.

#include "app/tests/MainMenusFixture.h"

#include "platform/ui/Toolbar.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

using ScissorBarTest = MainMenusTest;

// A 375 × 812 phone with a 34-point bottom inset.
ui::DeviceProfile tallPhone() {
    ui::DeviceProfile profile = ui::DeviceProfile::phone();
    profile.size = {375, 812};
    profile.safeAreaInsets = {44, 0, 34, 0};
    profile.scale = 3;
    return profile;
}

size_t toolbarCount(const ui::ViewPtr& root) {
    size_t count = 0;
    for (const auto& child : root->subviews())
        if (std::dynamic_pointer_cast<ui::Toolbar>(child)) ++count;
    return count;
}

TEST_F(ScissorBarTest, ShowsAboveTheInsetAndIsBuiltOnce) {
    startWithPainting(tallPhone());
    PXCanvasViewController& s = *screen;
    ASSERT_EQ(s.view()->bounds().height(), 812);
    s.showScissorView();
    const auto bar = s.scissorToolbar;
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(s.showScissorTool());
    EXPECT_EQ(bar->frame(), (gfx::Rect{0, 734, 375, 44}));
    EXPECT_EQ(bar->items().size(), 9u);
    EXPECT_EQ(bar->items()[0]->title(), "Cut");
    EXPECT_EQ(bar->items()[8]->title(), "Done");
    EXPECT_TRUE(s.interfaceHidden());
    host->advance(0.5);

    s.showScissorView();
    EXPECT_EQ(s.scissorToolbar, bar);
    EXPECT_EQ(toolbarCount(s.view()), 1u);

    // Clear keeps the bar up.
    s.clearLayerRegion();
    EXPECT_TRUE(s.showScissorTool());
    EXPECT_EQ(bar->frame().minY(), 734);
}

TEST_F(ScissorBarTest, CommandsMoveTheBarAwayOrSlideItOut) {
    startWithPainting(tallPhone());
    PXCanvasViewController& s = *screen;
    for (auto command :
         {&PXCanvasViewController::cutLayerRegion, &PXCanvasViewController::copyLayerRegion,
          &PXCanvasViewController::copyCanvasRegion}) {
        s.showScissorView();
        host->advance(0.5);
        (s.*command)();
        // At once, without an animation; the interface stays hidden.
        EXPECT_FALSE(s.showScissorTool());
        EXPECT_EQ(s.scissorToolbar->frame().minY(), 812);
        EXPECT_EQ(s.scissorToolbar->presentedFrame().minY(), 812);
        EXPECT_TRUE(s.interfaceHidden());
        if (s.canvas()) s.canvas()->doneScissor();
    }

    s.showScissorView();
    host->advance(0.5);
    s.doneSicssor();
    EXPECT_FALSE(s.showScissorTool());
    host->advance(0.5);
    EXPECT_EQ(s.scissorToolbar->frame().minY(), 812);
    EXPECT_FALSE(s.interfaceHidden());

    // The canvas's toggle: NO slides it out, YES reuses the same bar.
    const auto bar = s.scissorToolbar;
    s.setShowScissorTool(true);
    EXPECT_EQ(s.scissorToolbar, bar);
    EXPECT_EQ(bar->frame().minY(), 734);
    s.setShowScissorTool(false);
    host->advance(0.5);
    EXPECT_EQ(bar->frame().minY(), 812);
    EXPECT_FALSE(s.interfaceHidden());
}

} // namespace
} // namespace apptest
