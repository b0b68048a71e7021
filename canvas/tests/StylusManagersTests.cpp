/*
 * Checks two process-wide stylus managers. A pencil touch on ApplePencilManager zeroes its miss
 * count. WDStylusManager maps unknown modes and phone screens to mode 0, keeps its mode in user
 * defaults under WDStylusModeKey, and reports full pressure for a null touch. Both managers are
 * singletons, so each test ends by putting them back (reset, mode 0). The WDStylusManager tests
 * hold an OnAPad guard for their whole body, so the shared screen reads as a pad while they run.
 */
#include "canvas/ApplePencilManager.h"
#include "canvas/WDStylusManager.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplePencilManager, APencilTouchClearsTheMissCount) {
    auto& manager = ApplePencilManager::manager();
    manager.reset();
    manager.setPencilTouchMissCount(3);
    manager.setPencilTouch(true);
    EXPECT_EQ(manager.pencilTouchMissCount(), 0);
    manager.setPencilTouchMissCount(2);
    // Setting no touch leaves the count alone, so the 2 just set survives.
    manager.setPencilTouch(false);
    EXPECT_EQ(manager.pencilTouchMissCount(), 2);
    EXPECT_FALSE(manager.onlyUsePencil());
    manager.reset();
}

// Phones have no stylus, and the headless hosts of other tests leave the
// screen as the device they were made for: these tests run on a pad and
// put the screen back.
class OnAPad {
public:
    // The old profile is taken before it is replaced, so the destructor can restore it even when
    // the test returns early.
    OnAPad() : previous_(ui::Screen::main().profile()) {
        ui::Screen::main().setProfile(ui::DeviceProfile::pad());
    }
    ~OnAPad() { ui::Screen::main().setProfile(previous_); }
    OnAPad(const OnAPad&) = delete;
    OnAPad& operator=(const OnAPad&) = delete;

private:
    ui::DeviceProfile previous_;
};

TEST(WDStylusManager, ModesOutsideTheKnownOnesAndPhonesReadAsNone) {
    const OnAPad pad;
    auto& manager = WDStylusManager::sharedStylusManager();
    auto& defaults = sys::UserDefaults::standard();
    manager.setMode(1);
    EXPECT_EQ(manager.mode(), 1);
    EXPECT_EQ(defaults.integerForKey(WDStylusModeKey), 1);
    manager.setMode(7);
    EXPECT_EQ(manager.mode(), 0);
    EXPECT_EQ(defaults.integerForKey(WDStylusModeKey), 0);

    defaults.setInteger(1, WDStylusModeKey);
    auto& screen = ui::Screen::main();
    const auto profile = screen.profile();
    // Only the idiom changes and the stored 1 reads as mode 0; once the whole profile saved above
    // is put back, the same stored 1 reads back as mode 1.
    screen.setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
    manager.reloadFromDefaults();
    EXPECT_EQ(manager.mode(), 0);
    screen.setProfile(profile);
    manager.reloadFromDefaults();
    EXPECT_EQ(manager.mode(), 1);
    manager.setMode(0);
}

TEST(WDStylusManager, WithoutAPenThePressureIsFull) {
    const OnAPad pad;
    auto& manager = WDStylusManager::sharedStylusManager();
    manager.setMode(1);
    bool real = false;
    EXPECT_EQ(manager.pressureForTouch(nullptr, &real), 1.0f);
    EXPECT_TRUE(real);
    manager.setMode(0);
    EXPECT_EQ(manager.pressureForTouch(nullptr, &real), 1.0f);
    EXPECT_FALSE(real);
    EXPECT_EQ(manager.pressureForTouch(nullptr, nullptr), 1.0f);
    EXPECT_FALSE(manager.isBlueToothEnabled());
    EXPECT_EQ(WDStylusManager::numberOfStylusTypes(), 2);
    EXPECT_EQ(manager.dataForStylusType(0, 0)->productName(), "No Stylus");
    EXPECT_EQ(manager.dataForStylusType(1, 0)->productName(), "Pogo Connect");
}

} // namespace
