// The main screen reads the device idiom from the screen each time it is
// asked, so a profile changed with the window (pad, then phone) is seen by
// the canvas as by the tool bar and sliders.

#include "app/PXCanvasViewController.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ScreenIdiom, APhoneProfileSetAfterAPadOneIsSeen) {
    auto& screen = ui::Screen::main();
    const ui::DeviceProfile saved = screen.profile();
    auto controller = std::make_shared<PXCanvasViewController>();
    screen.setProfile(ui::DeviceProfile::pad());
    EXPECT_FALSE(controller->runningOnPhone());
    screen.setProfile(ui::DeviceProfile::phone());
    EXPECT_TRUE(controller->runningOnPhone()) << "the later phone profile is seen";
    screen.setProfile(ui::DeviceProfile::pad());
    EXPECT_FALSE(controller->runningOnPhone()) << "and the pad again";
    screen.setProfile(saved);
}

} // namespace
