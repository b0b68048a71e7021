/*
 * Checks that the shared sleep timer keeps the idle timer off while any owner pointer is
 * registered, counts an owner once however often it disables, and restores the idle timer only
 * after the last owner enables.
 */
#include "legacy/WDSleepTimer.h"

#include "platform/ui/Application.h"

#include <gtest/gtest.h>

namespace {

TEST(WDSleepTimerTest, TheIdleTimerIsOffWhileAnyOwnerIsRegistered) {
    auto& app = ui::Application::shared();
    app.reset();
    auto& timer = WDSleepTimer::sharedInstance();
    int a = 0, b = 0;
    timer.disableTimer(&a);
    EXPECT_TRUE(app.isIdleTimerDisabled());
    timer.disableTimer(&b);
    timer.disableTimer(&b);
    EXPECT_EQ(timer.ownerCount(), 2u);
    timer.enableTimer(&a);
    EXPECT_TRUE(app.isIdleTimerDisabled());
    timer.enableTimer(&a);
    timer.enableTimer(&b);
    EXPECT_FALSE(app.isIdleTimerDisabled());
    EXPECT_EQ(timer.ownerCount(), 0u);
    app.reset();
}

} // namespace
