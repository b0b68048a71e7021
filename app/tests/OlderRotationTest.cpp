// The older rotation calls the window sends when a resize turns the
// interface between landscape and portrait: an open popover closes, the
// canvas's message goes, the canvas is held square through the turn and
// fills the screen after it.

#include "app/tests/LayersPanelFixture.h"

#include "canvas/WDCanvas.h"
#include "canvas/WDLabel.h"
#include "platform/ui/PopoverController.h"

namespace apptest {
namespace {

using OlderRotationTest = LayersPanelTest;

TEST_F(OlderRotationTest, ATurnClosesThePopoverAndTheMessageAndRefitsTheCanvas) {
    start(ui::DeviceProfile::pad());
    const auto canvas = screen->canvas();
    ASSERT_NE(canvas, nullptr);
    screen->runPopoverWithController(std::make_shared<ui::ViewController>(), screen->layerBtn);
    ASSERT_TRUE(screen->popoverVisible());
    canvas->showMessage("Layer was locked!");
    ASSERT_TRUE(canvas->messageLabel());
    const unsigned fills = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
    EXPECT_EQ(canvas->autoresizingMask(), fills);

    host->resize({768, 1024});
    // Within the turn: square, as long as the longer side, about the
    // middle of the screen.
    EXPECT_FALSE(screen->popoverVisible());
    EXPECT_FALSE(canvas->messageLabel());
    EXPECT_EQ(canvas->autoresizingMask(), unsigned(ui::AutoresizingNone));
    EXPECT_EQ(canvas->frame().size, (gfx::Size{1024, 1024}));
    EXPECT_EQ(canvas->center(), (gfx::Point{384, 512}));

    host->advance(1);
    EXPECT_EQ(canvas->frame(), canvas->superview()->bounds());
    EXPECT_EQ(canvas->frame(), (gfx::Rect{0, 0, 768, 1024}));
    EXPECT_EQ(canvas->autoresizingMask(), fills);
    EXPECT_EQ(canvas->autoresizingMask(), 18u);

    // A resize that keeps the orientation is no turn: the popover stays.
    screen->runPopoverWithController(std::make_shared<ui::ViewController>(), screen->layerBtn);
    host->resize({700, 1000});
    EXPECT_TRUE(screen->popoverVisible());
    host->advance(1);
    EXPECT_EQ(canvas->frame(), (gfx::Rect{0, 0, 700, 1000}));
    screen->hidePopovers();
}

} // namespace
} // namespace apptest
