/*
 * Checks DeviceData against a simulated screen and fresh settings. The fixture supplies
 * defaults(), storedValue() and restart(), so tests can read what was persisted and build a new
 * DeviceData as if at a later launch. Covered are the preset and custom painting sizes, the last
 * opened size, and the safe touch area per stored orientation. The model table, the store address
 * by language or locale, and orientation requests are covered too; the requests are retried on the
 * main run loop driven by a test clock. Each DeviceData reads the screen profile and stored
 * settings when it is constructed, so the profile must be set before the object is made.
 */
#include "FreshSettings.h"

#include "base/DeviceData.h"
#include "base/DeviceModelTable.h"

#include "platform/sys/RunLoop.h"
#include "platform/sys/TestClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// A phone of 390 × 844 points with safe insets of 47 at the top and 34 at the bottom, ordered top,
// left, bottom, right.
ui::DeviceProfile phoneProfile(ui::InterfaceOrientation orientation) {
    ui::DeviceProfile profile = ui::DeviceProfile::phone();
    profile.size = {390, 844};
    profile.safeAreaInsets = {47, 0, 34, 0};
    profile.orientation = orientation;
    return profile;
}

int64_t entry(const sys::Dictionary& size, const char* key) {
    // A missing or non-integer entry reads as -1, so it can never be mistaken for a stored 0.
    return size.get(key).int64Value().value_or(-1);
}

class DeviceDataTest : public FreshSettings {};

TEST_F(DeviceDataTest, DefaultSizesAreTheFifteenPresetsEndingWithTheScreen) {
    ui::DeviceProfile profile = ui::DeviceProfile::pad();
    // The last preset is the screen in pixels, portrait, so width 1536 and height 2048.
    profile.scale = 2; // 1024 × 768 points: 2048 × 1536 pixels
    ui::Screen::main().setProfile(profile);
    struct Expected {
        int64_t width, height;
        const char* name;
    } expected[] = {
        {320, 480, "320p"},     {480, 640, "480p"},     {640, 960, "640p"},
        {720, 1280, "720p"},    {1080, 1920, "1080p"},  {1440, 2560, "2k"},
        {2160, 3840, "4k"},     {2048, 4096, "4k"},     {128, 128, "Square"},
        {256, 256, "Square"},   {512, 512, "Square"},   {1024, 1024, "Square"},
        {2048, 2048, "Square"}, {4096, 4096, "Square"}, {1536, 2048, "Full Screen"},
    };
    DeviceData data;
    const auto& sizes = data.defaultPaintingSizes();
    ASSERT_EQ(sizes.size(), 15u);
    for (size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entry(sizes[i], "width"), expected[i].width);
        EXPECT_EQ(entry(sizes[i], "height"), expected[i].height);
        EXPECT_EQ(sizes[i].get("name").stringValue(), expected[i].name);
        // The key is spelled "Lanscape" as stored. No preset is marked landscape.
        EXPECT_EQ(sizes[i].get("Lanscape").boolValue(), false);
    }
}

TEST_F(DeviceDataTest, FreshInstallTakesTheScreenAndRemembersItsSizeOnFirstUpdate) {
    ui::Screen::main().setProfile(phoneProfile(ui::InterfaceOrientation::Portrait));
    DeviceData data;
    // A portrait screen stores orientation 1, which pairs with mask 2.
    EXPECT_EQ(data.interfaceOrientation(), 1);
    EXPECT_EQ(data.interfaceOrientationMask(), 2u);
    EXPECT_TRUE(data.customPaintingSizes().empty());
    EXPECT_EQ(data.lastOpenPaintingSize(), gfx::Size());
    EXPECT_EQ(data.safeTouchFrame(), gfx::Rect());
    // The model comes with the profile: the phone's.
    EXPECT_EQ(data.deviceType(), 169);
    EXPECT_EQ(data.deviceDescription(), "iPhone XS");
    EXPECT_FLOAT_EQ(float(data.mainColor().red), 254.0f / 255.0f);

    // The painting size is only taken on the first updateSafeArea: 390 × 844 points times 3 gives
    // 1170 × 2532 pixels.
    data.updateSafeArea();
    EXPECT_EQ(data.paintingSize(), gfx::Size(1170, 2532));
    EXPECT_EQ(data.lastOpenPaintingSize(), gfx::Size(1170, 2532));
    // The size is persisted as a width and height dictionary.
    EXPECT_EQ(storedValue("LastOpenPaintingSize"),
              sys::Value(sys::Dictionary{{"width", 1170}, {"height", 2532}}));
}

TEST_F(DeviceDataTest, SafeTouchAreaFollowsTheStoredOrientation) {
    struct Case {
        int64_t orientation;
        gfx::Rect frame;
        gfx::EdgeInsets insets;
    } cases[] = {
        {1, {0, 47, 390, 797}, {47, 0, 0, 0}},
        {2, {0, 0, 390, 810}, {0, 0, 34, 0}},
        {3, {0, 0, 390, 844}, {0, 0, 0, 0}},
        {4, {0, 0, 390, 844}, {0, 0, 0, 0}},
    };
    ui::Screen::main().setProfile(phoneProfile(ui::InterfaceOrientation::Portrait));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        DeviceData data;
        data.setInterfaceOrientation(c.orientation);
        data.updateSafeArea();
        EXPECT_EQ(data.safeTouchFrame(), c.frame);
        const gfx::EdgeInsets& got = data.safeTouchInsets();
        EXPECT_EQ(got.top, c.insets.top);
        EXPECT_EQ(got.left, c.insets.left);
        EXPECT_EQ(got.bottom, c.insets.bottom);
        EXPECT_EQ(got.right, c.insets.right);
        EXPECT_EQ(data.canvasTouchInsets().top, c.insets.top);
        // The safe frame ignores the stored orientation and always cuts both insets: 844 − 47 − 34
        // = 763.
        EXPECT_EQ(data.safeFrame(), gfx::Rect(0, 47, 390, 763));
    }
}

TEST_F(DeviceDataTest, LandscapeSafeTouchAreaKeepsTheSideInsets) {
    ui::DeviceProfile profile = phoneProfile(ui::InterfaceOrientation::LandscapeRight);
    profile.size = {844, 390};
    // Landscape insets: left 47, bottom 21 and right 40. The bottom one never enters the touch
    // frame.
    profile.safeAreaInsets = {0, 47, 21, 40};
    ui::Screen::main().setProfile(profile);
    DeviceData data;
    data.setInterfaceOrientation(3);
    data.updateSafeArea();
    // Orientation 3 cuts the left side: x = 47 and width = 844 − 47 = 797.
    EXPECT_EQ(data.safeTouchFrame(), gfx::Rect(47, 0, 797, 390));
    EXPECT_EQ(data.safeTouchInsets().left, 47);
    data.setInterfaceOrientation(4);
    data.updateSafeArea();
    // Orientation 4 cuts the right side instead: width = 844 − 40 = 804.
    EXPECT_EQ(data.safeTouchFrame(), gfx::Rect(0, 0, 804, 390));
    EXPECT_EQ(data.safeTouchInsets().right, 40);
    EXPECT_EQ(data.safeTouchInsets().left, 0);
    // An orientation outside the four keeps the frame of the last update.
    data.setInterfaceOrientation(0);
    data.updateSafeArea();
    EXPECT_EQ(data.safeTouchFrame(), gfx::Rect(0, 0, 804, 390));
    EXPECT_EQ(data.safeTouchInsets().left, 47);
}

TEST_F(DeviceDataTest, StoredOrientationWinsOverTheScreenAtTheNextLaunch) {
    DeviceData data;
    // With nothing stored, the orientation comes from the screen.
    EXPECT_EQ(data.interfaceOrientation(), 4); // the pad profile
    data.setInterfaceOrientation(1);
    EXPECT_EQ(data.interfaceOrientationMask(), 2u);
    EXPECT_EQ(storedValue("interfaceOrientation"), sys::Value(1));
    // After a restart the stored 1 beats the pad screen's 4.
    restart();
    EXPECT_EQ(DeviceData().interfaceOrientation(), 1);
}

TEST_F(DeviceDataTest, CustomSizesRefuseSmallAndKnownSizes) {
    struct Case {
        ui::InterfaceOrientation orientation;
        gfx::Size size;
        bool added;
    } cases[] = {
        {ui::InterfaceOrientation::Portrait, {1080, 1920}, false},
        {ui::InterfaceOrientation::Portrait, {1920, 1080}, true},
        {ui::InterfaceOrientation::LandscapeLeft, {1920, 1080}, false},
        {ui::InterfaceOrientation::LandscapeRight, {1080, 1920}, true},
        {ui::InterfaceOrientation::LandscapeLeft, {512, 512}, false},
        {ui::InterfaceOrientation::Portrait, {4, 4000}, false},
        {ui::InterfaceOrientation::Portrait, {4000, 4.9}, false},
        {ui::InterfaceOrientation::Portrait, {5, 5}, true},
        {ui::InterfaceOrientation::Portrait, {333.7, 444.2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width << " x " << c.size.height);
        // Calling SetUp again gives each case empty settings, so earlier additions cannot make a
        // later size look known.
        SetUp();
        ui::Screen::main().setInterfaceOrientation(c.orientation);
        DeviceData data;
        data.addCustomPaintingSize(c.size);
        ASSERT_EQ(data.customPaintingSizes().size(), c.added ? 1u : 0u);
        if (!c.added) {
            // A refused size writes nothing at all to the settings.
            EXPECT_TRUE(storedValue("CustomPaintingSizes").isNull());
            continue;
        }
        const sys::Dictionary& added = data.customPaintingSizes().front();
        EXPECT_EQ(entry(added, "width"), int64_t(c.size.width));
        EXPECT_EQ(entry(added, "height"), int64_t(c.size.height));
        EXPECT_EQ(added.get("name").stringValue(), "Custom");
        const bool landscape = c.orientation != ui::InterfaceOrientation::Portrait;
        EXPECT_EQ(added.get("Lanscape").boolValue(), landscape);
        EXPECT_EQ(storedValue("CustomPaintingSizes"), sys::Value(sys::Array{added}));
    }
}

TEST_F(DeviceDataTest, SeventhCustomSizeEvictsTheOldest) {
    DeviceData data;
    // Widths 101 to 107 are added, seven sizes against a limit of six, so 101 is evicted.
    for (int i = 1; i <= 7; ++i)
        data.addCustomPaintingSize({100.0 + i, 300});
    // A duplicate is dropped without reordering: the list still runs 102 to 107.
    data.addCustomPaintingSize({103, 300}); // already listed
    ASSERT_EQ(data.customPaintingSizes().size(), 6u);
    EXPECT_EQ(entry(data.customPaintingSizes().front(), "width"), 102);
    EXPECT_EQ(entry(data.customPaintingSizes().back(), "width"), 107);

    // The evicted list is what persists and what the next launch reads.
    restart();
    DeviceData next;
    ASSERT_EQ(next.customPaintingSizes().size(), 6u);
    EXPECT_EQ(entry(next.customPaintingSizes().front(), "width"), 102);
    EXPECT_TRUE(next.containPaintingSize({107, 300}));
    EXPECT_FALSE(next.containPaintingSize({101, 300}));
}

TEST_F(DeviceDataTest, ContainPaintingSizeIgnoresOrientation) {
    DeviceData data;
    // 1920 × 1080 is no preset but 1080 × 1920 is. Fractions are dropped before comparing, so
    // 1024.9 × 1024.2 matches the 1024 square.
    EXPECT_FALSE(data.containPaintingSize({1920, 1080}));
    EXPECT_TRUE(data.containPaintingSize({1080, 1920}));
    EXPECT_TRUE(data.containPaintingSize({1024.9, 1024.2}));
}

TEST_F(DeviceDataTest, LastOpenSizeSkipsZeroAndUnchangedSizes) {
    DeviceData data;
    // A zero side is neither kept nor stored.
    data.setLastOpenPaintingSize({0, 768});
    EXPECT_EQ(data.lastOpenPaintingSize(), gfx::Size());
    EXPECT_TRUE(storedValue("LastOpenPaintingSize").isNull());

    // 1024.6 is stored as 1024.
    data.setLastOpenPaintingSize({1024.6, 768});
    EXPECT_EQ(storedValue("LastOpenPaintingSize"),
              sys::Value(sys::Dictionary{{"width", 1024}, {"height", 768}}));
    defaults().removeObjectForKey("LastOpenPaintingSize");
    // The comparison is with the size held in memory rather than with the stored value, so
    // removing the stored key does not cause a rewrite.
    data.setLastOpenPaintingSize({1024.6, 768}); // the same size: nothing written
    EXPECT_TRUE(storedValue("LastOpenPaintingSize").isNull());

    data.setLastOpenPaintingSize({800, 600});
    restart();
    EXPECT_EQ(DeviceData().lastOpenPaintingSize(), gfx::Size(800, 600));
}

TEST_F(DeviceDataTest, DamagedStoredSizesAreSkipped) {
    defaults().setObject(sys::Array{sys::Value("junk"),
                                    sys::Value(sys::Dictionary{{"width", 300}, {"height", 200}})},
                         "CustomPaintingSizes");
    // A stored value that is not a dictionary reads as the zero size.
    defaults().setObject("not a size", "LastOpenPaintingSize");
    DeviceData data;
    EXPECT_EQ(data.customPaintingSizes().size(), 1u);
    EXPECT_EQ(data.lastOpenPaintingSize(), gfx::Size());
}

TEST(DeviceModelTable, KnownAndUnknownIdentifiers) {
    struct Case {
        const char* identifier;
        int32_t type;
        const char* description;
    } cases[] = {
        {"i386", 0, "Simulator"},
        {"x86_64", 0, "Simulator"},
        {"AirPods1,1", 60, "AirPods"},
        {"AppleTV6,2", 4, "Apple TV 4K"},
        {"Watch2,7", 42, "Apple Watch Series 1"},
        {"Watch2,4", 42, "Apple Watch Series 2"},
        {"Watch3,3", 43, "Apple Watch Series 3"},
        {"AudioAccessory1,1", 61, "HomePod"},
        {"iPod7,1", 75, "iPod touch (6th generation)"},
        {"iPad1,1", 100, "iPad"},
        {"iPad6,8", 106, "iPad Pro (12.9-inch)"},
        {"iPad6,3", 107, "iPad Pro (9.7-inch)"},
        {"iPad7,4", 110, "iPad Pro (10.5-inch)"},
        {"iPad7,6", 114, "iPad (6th generation)"},
        {"iPad2,7", 115, "iPad mini"},
        {"iPad5,2", 118, "iPad mini 4"},
        {"iPhone1,1", 150, "iPhone 1G"},
        {"iPhone7,1", 159, "iPhone 6 Plus"},
        {"iPhone7,2", 158, "iPhone 6"},
        {"iPhone8,1", 160, "iPhone 6s"},
        {"iPhone10,5", 166, "iPhone 8 Plus"},
        {"iPhone11,6", 170, "iPhone XS Max"},
        {"iPhone12,1", 0, "Simulator"},
        {"ipad7,5", 0, "Simulator"},
        {"", 0, "Simulator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(deviceModelEntryForIdentifier(c.identifier),
                  (DeviceModelEntry{c.type, c.description}));
    }
}

TEST_F(DeviceDataTest, UnknownModelLeavesSimulator) {
    ui::Screen::main().setModel("Pentimo9,9");
    DeviceData data;
    EXPECT_EQ(data.deviceType(), 0);
    EXPECT_EQ(data.deviceDescription(), "Simulator");
}

TEST_F(DeviceDataTest, StorePageFollowsThePreferredLanguage) {
    struct Case {
        const char* language;
        const char* path;
    } cases[] = {
        {"en-GB", "/app/id42?mt=8"},
        {"zh-Hans-CN", "/cn/app/id42?mt=8"},
        {"ZH-HANT-TW", "/tw/app/id42?mt=8"},
        {"ko-KR", "/kr/app/id42?mt=8"},
        {"ja", "/jp/app/id42?mt=8"},
        {"de-DE", "/app/id42?mt=8"},
        {"z", "/app/id42?mt=8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        defaults().setArray({sys::Value(c.language)}, "AppleLanguages");
        EXPECT_EQ(DeviceData::AppURLWithAppID(42), std::string("https://apps.apple.com") + c.path);
    }
}

class LocaleEnvironment : public DeviceDataTest {
protected:
    // Only LANG is to decide the locale, so the other variables are cleared after saving the ones
    // that were set.
    void SetUp() override {
        DeviceDataTest::SetUp();
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            ::unsetenv(name);
    }
    void TearDown() override {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            ::unsetenv(name);
        // Variables that were unset at the start stay unset, because only the saved ones are
        // restored.
        for (const auto& [name, value] : saved_)
            ::setenv(name.c_str(), value.c_str(), 1);
        DeviceDataTest::TearDown();
    }
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(LocaleEnvironment, StorePageRegionIsTheLocaleLanguage) {
    struct Case {
        const char* lang;
        const char* region;
    } cases[] = {
        {"fr_FR.UTF-8", "fr"},
        {"C", "en"},
        {"", "en"},
        {"de/../x_Y", "en"}, // only letters may stand in the address
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        ::setenv("LANG", c.lang, 1);
        EXPECT_EQ(DeviceData::getAppURL(7),
                  std::string("https://apps.apple.com/") + c.region + "/app/id7?mt=8");
    }
    ::setenv("LANG", "ja_JP.UTF-8", 1);
    // App identifier 0 stands for the app's own kAppStoreIdentifier.
    EXPECT_EQ(DeviceData::getAppURL(0), "https://apps.apple.com/ja/app/id" +
                                            std::to_string(DeviceData::kAppStoreIdentifier) +
                                            "?mt=8");
}

class OrientationRequests : public DeviceDataTest {
protected:
    void SetUp() override {
        DeviceDataTest::SetUp();
        // Delayed retries run only when the test clock is advanced and the run loop is drained.
        sys::RunLoop::main().setClock(clock_);
    }
    void TearDown() override {
        // The handler is cleared before draining, so a retry still pending cannot call a handler
        // whose captured locals belong to a finished test.
        DeviceData::setOrientationRequestHandler(nullptr);
        sys::RunLoop::main().runUntilIdle();
        sys::RunLoop::main().setClock(nullptr);
        DeviceDataTest::TearDown();
    }
    std::shared_ptr<sys::TestClock> clock_ = std::make_shared<sys::TestClock>();
};

TEST_F(OrientationRequests, RefusedForcedRequestIsAskedOnceMoreAfterHalfASecond) {
    std::vector<uint64_t> asked;
    DeviceData::setOrientationRequestHandler([&](uint64_t mask) -> std::optional<sys::Error> {
        asked.push_back(mask);
        return sys::Error::make("Screen", 1, "refused");
    });
    // Held by shared_ptr: the next test shows that an object not owned this way gets no retry.
    auto data = std::make_shared<DeviceData>(); // the pad profile: landscape left
    data->setInterfaceOrientation(1);
    data->setInterfaceOrientationMask(30);
    int told = 0;
    // A forced update asks for mask 2 (orientation 1) and calls the completion once. It narrows
    // the allowed mask from 30 to the single requested orientation.
    data->updateOrientaion([&] { ++told; }, true);
    EXPECT_EQ(asked, std::vector<uint64_t>{2});
    EXPECT_EQ(told, 1);
    EXPECT_EQ(data->interfaceOrientationMask(), 2u);

    sys::RunLoop::main().runUntilIdle();
    // The retry is due 0.5 s after the refusal: not yet at 0.49 s, but done at 0.51 s.
    clock_->advance(0.49);
    sys::RunLoop::main().runUntilIdle();
    EXPECT_EQ(asked.size(), 1u);
    clock_->advance(0.02);
    sys::RunLoop::main().runUntilIdle();
    EXPECT_EQ(asked.size(), 2u);
    clock_->advance(5);
    sys::RunLoop::main().runUntilIdle();
    EXPECT_EQ(asked.size(), 2u); // the retry was not forced
}

TEST_F(OrientationRequests, UnsharedObjectIsNotAskedAgain) {
    int asked = 0;
    DeviceData::setOrientationRequestHandler([&](uint64_t) -> std::optional<sys::Error> {
        ++asked;
        return sys::Error::make("Screen", 1, "refused");
    });
    {
        DeviceData data;
        data.setInterfaceOrientation(2);
        data.updateOrientaion({}, true);
    }
    clock_->advance(1);
    sys::RunLoop::main().runUntilIdle();
    // Only the first request is made; the object is gone before the retry would run.
    EXPECT_EQ(asked, 1);
}

TEST_F(OrientationRequests, NothingIsAskedWhenTheScreenAlreadyMatches) {
    int asked = 0;
    DeviceData::setOrientationRequestHandler([&](uint64_t) -> std::optional<sys::Error> {
        ++asked;
        return std::nullopt;
    });
    DeviceData data;
    // Orientation 4 is already the pad screen's, so nothing is asked and the mask stays 30.
    data.setInterfaceOrientation(4);
    data.setInterfaceOrientationMask(30);
    data.updateOrientaion({}, true);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(data.interfaceOrientationMask(), 30u);
}

} // namespace
