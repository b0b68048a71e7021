/*
 * Tests the stores over the user defaults, AppSettings, PXData and ShareData, with each test
 * starting as a fresh install through FreshSettings. The stores read each value from the defaults
 * when asked and write a setter's key at once. This lets storedValue and restart check the file as
 * the next launch would see it. Constructing ShareData counts the launch. The splash-image lookups
 * are static and work only on the launch-image entries passed in.
 */
#include "FreshSettings.h"

#include "base/AppSettings.h"
#include "base/PXData.h"
#include "base/ShareData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class SettingsStores : public FreshSettings {};

// The values come from the registered defaults, since the file holds nothing for AutoHide.
TEST_F(SettingsStores, RegisteredDefaultsAnswerUntilWritten) {
    AppSettings settings;
    EXPECT_EQ(settings.imageResolution(), 1024);
    EXPECT_TRUE(settings.isAutoHide());
    EXPECT_TRUE(settings.isRememberColor());
    EXPECT_TRUE(storedValue("AutoHide").isNull());
}

TEST_F(SettingsStores, FirstLaunchCountsOneAndSwitchesAutoHideOff) {
    // Constructing ShareData counts the launch and, on the first one, writes AutoHide as false
    // into the file.
    ShareData first;
    EXPECT_EQ(storedValue("AppOpenCount"), sys::Value(1));
    EXPECT_EQ(storedValue("AutoHide"), sys::Value(false));
    EXPECT_FALSE(AppSettings().isAutoHide());
    EXPECT_TRUE(first.isLaunch());

    // Switched back on by the user, AutoHide stays on at the second launch: only the first launch
    // turns it off.
    AppSettings().setIsAutoHide(true);
    restart();
    ShareData second;
    EXPECT_EQ(second.openCount(), 2);
    EXPECT_TRUE(AppSettings().isAutoHide());
    restart();
    ShareData third;
    EXPECT_EQ(storedValue("AppOpenCount"), sys::Value(3));
}

TEST_F(SettingsStores, DamagedCountsNeitherOverflowNorFail) {
    // A count already at the largest int64 stays there instead of wrapping. A use count that holds
    // a string is taken as 0, so the next update stores 1.
    defaults().setInteger64(INT64_MAX, "AppOpenCount");
    defaults().setString("many", "useCount");
    ShareData data;
    EXPECT_EQ(data.openCount(), INT64_MAX);
    data.updateUseCount();
    EXPECT_EQ(storedValue("useCount"), sys::Value(1));
}

TEST_F(SettingsStores, EverySetterWritesItsKeyAtOnce) {
    struct Case {
        const char* key;
        std::function<void()> set;
        sys::Value stored;
    } cases[] = {
        {"ImageResolution", [] { AppSettings().setImageResolution(2048); }, 2048},
        {"AutoHide", [] { AppSettings().setIsAutoHide(false); }, false},
        {"RememberColor", [] { AppSettings().setIsRememberColor(false); }, false},
        {"kLastOpenDocumentName", [] { PXData().setLastOpenDocumentName("Sketch 2"); }, "Sketch 2"},
        {"kLastOpenDocumentName",
         [] { ShareData::Instance()->setLastOpenDocumentName("Sketch 3"); }, "Sketch 3"},
        {"AppOpenCount", [] { ShareData::currentOpenCount(); }, 1},
        {"kHasShowPathHelping", [] { ShareData::Instance()->setHasShowPathHelping(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Calling SetUp again gives every case a fresh install, so a value left by an earlier case
        // cannot make it pass.
        SetUp();
        // PXData and ShareData write the same key for the last document, and currentOpenCount on a
        // fresh install stores a count of 1.
        c.set();
        EXPECT_EQ(storedValue(c.key), c.stored);
    }
}

TEST_F(SettingsStores, GettersReadTheDefaultsAfresh) {
    // The stores are made before the values are written and still see them, so nothing is cached
    // at construction.
    AppSettings settings;
    PXData data;
    EXPECT_EQ(data.lastOpenDocumentName(), std::nullopt);
    defaults().setInteger(512, "ImageResolution");
    defaults().setBool(false, "AutoHide");
    defaults().setBool(false, "RememberColor");
    defaults().setString("Cat", "kLastOpenDocumentName");
    EXPECT_EQ(settings.imageResolution(), 512);
    EXPECT_FALSE(settings.isAutoHide());
    EXPECT_FALSE(settings.isRememberColor());
    EXPECT_EQ(data.lastOpenDocumentName(), "Cat");
    EXPECT_EQ(ShareData::Instance()->lastOpenDocumentName(), "Cat");
    // Setting no name removes the key rather than storing an empty value.
    data.setLastOpenDocumentName(std::nullopt);
    EXPECT_TRUE(storedValue("kLastOpenDocumentName").isNull());
}

TEST_F(SettingsStores, LandscapeFlagIsKeptInMemoryOnly) {
    AppSettings settings;
    // The landscape flag lives in the object: nothing reaches the file, and AutoHide keeps its
    // registered value.
    settings.setIsLandscape(true);
    EXPECT_TRUE(settings.isLandscape());
    EXPECT_TRUE(storedValue("AutoHide").isNull());
    EXPECT_TRUE(settings.isAutoHide());
}

TEST_F(SettingsStores, PathHelpOnceShownStaysStored) {
    ShareData data;
    EXPECT_FALSE(data.hasShowPathHelping());
    // Setting false after true changes only what this object reports; the stored true is kept and
    // comes back after a restart.
    data.setHasShowPathHelping(true);
    data.setHasShowPathHelping(false);
    EXPECT_FALSE(data.hasShowPathHelping());
    EXPECT_EQ(storedValue("kHasShowPathHelping"), sys::Value(true));
    restart();
    EXPECT_TRUE(ShareData().hasShowPathHelping());
}

TEST_F(SettingsStores, UseCountCountsUp) {
    ShareData data;
    // Each update adds one and writes the count, which the next launch reads back.
    data.updateUseCount();
    data.updateUseCount();
    EXPECT_EQ(data.useCount(), 2);
    EXPECT_EQ(storedValue("useCount"), sys::Value(2));
    restart();
    EXPECT_EQ(ShareData().useCount(), 2);
}

TEST_F(SettingsStores, LocalizeTypeFromTheFirstPreferredLanguage) {
    struct Case {
        const char* language;
        int32_t type;
    } cases[] = {
        {"en-GB", 0}, {"zh-Hans-CN", 1}, {"zh-Hant-TW", 2}, {"ja-JP", 3},
        {"ko-KR", 4}, {"de-DE", 0},      {"de", 0},         {"zh", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Only the first preferred language decides: with ja second, de-DE still gives 0. zh-Hans
        // gives 1, zh-Hant 2, ja 3 and ko 4; any other, bare zh included, gives 0.
        defaults().setArray({sys::Value(c.language), sys::Value("ja")}, "AppleLanguages");
        EXPECT_EQ(PXData::localizeType(), c.type);
    }
}

TEST_F(SettingsStores, IphoneTypeSupportByModel) {
    struct Case {
        const char* identifier;
        bool supported;
    } cases[] = {
        {"iPad5,3", true}, {"iPad3,6", false},   {"iPhone10,1", false}, {"iPhone6,1", true},
        {"iPad4,9", true}, {"iPad6,5", true},    {"iPad6,11", false},   {"iPod7,1", true},
        {"x86_64", true},  {"iPhone5,4", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        // The verdict follows the model identifier in the screen profile. Within the iPad6 family,
        // 6,5 passes and 6,11 does not; x86_64 passes and an empty identifier fails.
        ui::Screen::main().setModel(c.identifier);
        EXPECT_EQ(PXData::isIphoneTypeSupport(), c.supported);
    }
}

TEST_F(SettingsStores, PaintingSizeIsTheScreenInPixels) {
    // The phone profile's screen is 1125 by 2436 pixels; the two logging calls are only run, with
    // nothing checked.
    ui::Screen::main().setProfile(ui::DeviceProfile::phone());
    EXPECT_EQ(PXData::paintingSize(), gfx::Size(1125, 2436));
    PXData::logMemoryInfo();
    PXData::logUsedMemory();
}

// Builds one launch-image entry as a dictionary of size, orientation and name, with the size
// written as text.
sys::Value launchImage(const char* size, const char* orientation, const char* name) {
    return sys::Dictionary{{"UILaunchImageSize", size},
                           {"UILaunchImageOrientation", orientation},
                           {"UILaunchImageName", name}};
}

TEST(SplashImages, PortraitImageIsTheLastOfTheScreenSize) {
    const sys::Array entries = {
        launchImage("{768, 1024}", "Portrait", "first"),
        launchImage("{1024, 768}", "Landscape", "landscape"),
        launchImage("{768, 1024}", "Portrait", "second"),
        launchImage("{768, 1024}", "Landscape", "wrong"),
        sys::Value("damaged"),
        launchImage("{bad}", "Portrait", "bad"),
    };
    // Among entries of the screen's size marked Portrait, the last one wins. Landscape entries,
    // the non-dictionary and the entry whose size text does not parse are skipped, and a screen
    // that no entry fits gives nothing.
    EXPECT_EQ(ShareData::splashImageName(entries, {768, 1024}), "second");
    EXPECT_EQ(ShareData::splashImageName(entries, {320, 480}), std::nullopt);
}

TEST(SplashImages, ChoiceForOrientationTurnsTheCandidate) {
    const sys::Array portraitOnly = {launchImage("{768, 1024}", "Portrait", "p")};
    const sys::Array landscapeOnly = {launchImage("{1024, 768}", "Landscape", "l")};
    struct Case {
        const sys::Array* entries;
        gfx::Size screen;
        int64_t orientation;
        std::optional<ShareData::SplashChoice> choice;
    } cases[] = {
        {&portraitOnly, {768, 1024}, 1, ShareData::SplashChoice{"p", 0}},
        {&portraitOnly, {768, 1024}, 2, ShareData::SplashChoice{"p", 2}},
        {&portraitOnly, {1024, 768}, 4, ShareData::SplashChoice{"p", 1}},
        {&portraitOnly, {1024, 768}, 3, ShareData::SplashChoice{"p", 3}},
        {&landscapeOnly, {768, 1024}, 1, ShareData::SplashChoice{"l", 1}},
        {&landscapeOnly, {768, 1024}, 2, ShareData::SplashChoice{"l", 3}},
        {&landscapeOnly, {768, 1024}, 3, ShareData::SplashChoice{"l", 0}},
        {&landscapeOnly, {320, 480}, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orientation << " " << c.screen.width);
        // The candidate is found with the screen size in either order. The second field of the
        // choice depends on both the orientation code and the candidate's own orientation: a
        // portrait candidate gives 0, 2, 1, 3 for codes 1, 2, 4, 3, and a landscape one gives 1,
        // 3, 0 for codes 1, 2, 3.
        EXPECT_EQ(ShareData::splashChoiceForOrientation(*c.entries, c.screen, c.orientation),
                  c.choice);
    }
}

} // namespace
