/*
 * Checks the free device-test helpers and DeviceModel against screen profiles set on the main
 * screen. Each case replaces the whole profile and then queries the helpers. TearDown puts the pad
 * profile back so later tests start from the default.
 */
#include "base/DeviceTests.h"
#include "base/DeviceModel.h"

#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

class DeviceTestsTest : public ::testing::Test {
protected:
    void TearDown() override { ui::Screen::main().setProfile(ui::DeviceProfile::pad()); }

    // Starts from the phone or pad default for the idiom, then overrides size, scale and system
    // version.
    static ui::DeviceProfile profile(ui::UserInterfaceIdiom idiom, gfx::Size size, double scale,
                                     const char* version) {
        ui::DeviceProfile p = idiom == ui::UserInterfaceIdiom::Phone ? ui::DeviceProfile::phone()
                                                                     : ui::DeviceProfile::pad();
        p.size = size;
        p.scale = scale;
        p.systemVersion = version;
        return p;
    }
};

constexpr auto kPhone = ui::UserInterfaceIdiom::Phone;
constexpr auto kPad = ui::UserInterfaceIdiom::Pad;

TEST_F(DeviceTestsTest, IdiomScreenAndVersionOfTheProfile) {
    struct Case {
        const char* name;
        ui::DeviceProfile profile;
        bool phone, fourInch, partialRedraw, version7;
    } cases[] = {
        {"pad", ui::DeviceProfile::pad(), false, false, true, true},
        {"phone", ui::DeviceProfile::phone(), true, false, true, true},
        {"four-inch phone", profile(kPhone, {320, 568}, 2, "7.0"), true, true, true, true},
        // The bounds are taken as they stand: turned, the height is not 568.
        {"four-inch phone turned", profile(kPhone, {568, 320}, 2, "7.0"), true, false, true, true},
        {"pad of four-inch bounds", profile(kPad, {320, 568}, 2, "7.0"), false, false, true, true},
        {"three-and-a-half-inch phone", profile(kPhone, {320, 480}, 2, "5.1.1"), true, false, true,
         false},
        // Before 6.0 only screens up to 1536 pixels on their longer side.
        {"old retina pad", profile(kPad, {1024, 768}, 2, "5.1"), false, false, false, false},
        {"old pad", profile(kPad, {1024, 768}, 1, "5.1"), false, false, true, false},
        {"old pad at the limit", profile(kPad, {1024, 768}, 1.5, "5.1"), false, false, true, false},
        {"retina pad of 6.0", profile(kPad, {1024, 768}, 2, "6.0"), false, false, true, false},
        // Versions compare by number, not by text: 10.3 is newer than 6.0.
        {"retina pad of 10.3", profile(kPad, {1024, 768}, 2, "10.3"), false, false, true, true},
        {"retina pad without a version", profile(kPad, {1024, 768}, 2, ""), false, false, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Screen::main().setProfile(c.profile);
        EXPECT_EQ(isPhoneIdiom(), c.phone);
        EXPECT_EQ(isFourInchPhone(), c.fourInch);
        EXPECT_EQ(supportsPartialRedraw(), c.partialRedraw);
        EXPECT_EQ(isSystemVersion7OrLater(), c.version7);
    }
}

TEST_F(DeviceTestsTest, MajorVersionIsTheLeadingInteger) {
    struct Case {
        const char* version;
        int major;
    } cases[] = {
        {"12.4", 12},
        {"7", 7},
        {"6.1.3", 6},
        {" 8.0", 8},
        {"", 0},
        {"beta", 0},
        {"99999999999999", INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ui::Screen::main().setSystemVersion(c.version);
        EXPECT_EQ(systemMajorVersion(), c.major);
    }
}

TEST_F(DeviceTestsTest, ModelIsTheProfilesModel) {
    // The identifier follows the screen's model, both when set alone and when a whole profile is
    // set.
    EXPECT_EQ(DeviceModel::identifier(), ui::DeviceProfile::pad().model);
    ui::Screen::main().setModel("iPad6,7");
    EXPECT_EQ(DeviceModel::identifier(), "iPad6,7");
    ui::Screen::main().setProfile(ui::DeviceProfile::phone());
    EXPECT_EQ(DeviceModel::identifier(), ui::DeviceProfile::phone().model);
}

} // namespace
