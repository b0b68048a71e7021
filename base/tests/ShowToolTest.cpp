/*
 * Tests the static helpers of ShowTool: text filters and sorts, ranking lines, dates in local
 * time, JSON text, language and device model, one-colour images, text sizes and tip HUDs. The date
 * tests pin the process time zone through TimeZoneFixture, and the settings tests start from
 * FreshSettings. TipHUD drives the main run loop with a test clock, so a HUD's timed hiding
 * happens only as runFor advances it.
 */
#include "FreshSettings.h"

#include "base/ProgressHUD.h"
#include "base/ShowTool.h"

#include "platform/sys/MachineInfo.h"
#include "platform/sys/RunLoop.h"
#include "platform/sys/TestClock.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

TEST(ShowTool, TextFilters) {
    struct Case {
        const char* text;
        bool legal;
        const char* ascii;
    } cases[] = {
        {"abc_12", true, "abc_12"},
        {"a-b", false, "a-b"},
        {"", true, ""},
        {"caf\xC3\xA9", false, "caf"},
        {"\xE4\xB8\xAD\xE6\x96\x87", false, ""},
        {"a b", false, "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // isInLegal accepts only ASCII letters, digits and the underscore, and the empty text
        // passes too. exceptUNASCII drops every non-ASCII byte and keeps spaces and punctuation.
        EXPECT_EQ(ShowTool::isInLegal(c.text), c.legal);
        EXPECT_EQ(ShowTool::exceptUNASCII(c.text), c.ascii);
    }
}

TEST(ShowTool, SortsKeepTiesInTheirOrder) {
    // Lines are ordered by the number before the first comma, read leniently: x counts as 0, a
    // line of a space and 5 counts as 5, and lines with equal numbers keep their order.
    EXPECT_EQ(ShowTool::SortOfLines({"10,a", "2,b", "2,c"}),
              (std::vector<std::string>{"2,b", "2,c", "10,a"}));
    EXPECT_EQ(ShowTool::SortOfLines({"x,1", "-3,2", "7.9,3", " 5"}),
              (std::vector<std::string>{"-3,2", "x,1", " 5", "7.9,3"}));
    // Numbers are sorted from largest down, with equal ones side by side.
    EXPECT_EQ(ShowTool::SortOfNums({1, 3.5, -2, 3.5, 10}),
              (std::vector<double>{10, 3.5, 3.5, 1, -2}));
}

TEST(ShowTool, LinesRelationsPlaceEachLineAmongItsKind) {
    const std::vector<std::vector<std::string>> lines = {
        {"{30, 0}", "{30, 100}"},
        {"{10, 0}", "{10, 100}"},
        {"{0, 5}", "{100, 5}"},
    };
    // Each result is rank,kind: kind is 0 for a vertical line and 1 for a horizontal one, and rank
    // is the line's place among lines of its kind by x or y. The lines at x 30 and 10 rank 1 and
    // 0; the one at y 5 is the only horizontal line.
    EXPECT_EQ(ShowTool::getLinesRelations(lines), (std::vector<std::string>{"1,0", "0,0", "0,1"}));

    const std::vector<std::vector<std::string>> more = {
        {"{0, 50}", "{100, 60}"}, {"{5, 0}", "{5, 9}"}, {"{0, 20}", "{100, 20}"},
        {"{1, 0}", "{1, 9}"},     {"{9, 0}", "{9, 9}"}, {"{0, 70}", "{80, 0}"},
    };
    // The sloping lines fall with the horizontals and are ranked by their first point's y: 20, 50
    // and 70 give ranks 0, 1 and 2, and the last of these goes 80 across and 70 down. The
    // verticals at x 1, 5 and 9 rank 0, 1 and 2.
    EXPECT_EQ(ShowTool::getLinesRelations(more),
              (std::vector<std::string>{"1,1", "1,0", "0,1", "0,0", "2,0", "2,1"}));
    EXPECT_TRUE(ShowTool::getLinesRelations({}).empty());
}

class TimeZoneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The present TZ is kept so TearDown can put it back, or unset it if there was none; tzset
        // makes the C library read the change.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        ::setenv("TZ", "UTC-2", 1); // two hours east of UTC, no summer time
        ::tzset();
    }
    void TearDown() override {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    std::optional<std::string> saved_;
};

TEST_F(TimeZoneFixture, DatesReadAndWriteLocalTime) {
    const auto date = ShowTool::dateFromString("2020-03-04 05:06:07");
    ASSERT_TRUE(date);
    // The text is taken as local time, two hours ahead of UTC. 2020-03-04 05:06:07 UTC is
    // 1583298367, so the parsed date is 7200 seconds earlier. getNowDateFromatUTCDate adds the
    // offset back, giving 1583298367.
    EXPECT_DOUBLE_EQ(date->unixTime(), 1583298367.0 - 7200);
    EXPECT_EQ(ShowTool::dateOfString(*date), "2020-03-04 05:06:07");
    EXPECT_DOUBLE_EQ(ShowTool::getNowDateFromatUTCDate(*date).unixTime(), 1583298367.0);

    // Parsing is strict: it needs the time, two-digit months, a real day (no 30 February), no
    // trailing text and a month no higher than 12.
    for (const char* bad : {"2020-03-04", "2020-3-04 05:06:07", "2020-02-30 05:06:07",
                            "2020-03-04 05:06:07 ", "", "2020-13-01 00:00:00"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ShowTool::dateFromString(bad), std::nullopt);
    }
}

TEST_F(TimeZoneFixture, UtcStampsBecomeLocalText) {
    struct Case {
        const char* text;
        std::optional<std::string> local;
    } cases[] = {
        {"2020-03-04T05:06:07+0000", "2020-03-04 07:06:07"},
        {"2020-03-04T05:06:07Z", "2020-03-04 07:06:07"},
        {"2020-03-04T05:06:07+0800", "2020-03-03 23:06:07"},
        {"2020-03-04T23:30:00-01:00", "2020-03-05 02:30:00"},
        {"2020-03-04 05:06:07+0000", std::nullopt},
        {"2020-03-04T05:06:07", std::nullopt},
        {"2020-03-04T05:06:07+99", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The stamp needs the T and a zone, either Z or a signed offset with or without a colon,
        // and comes out in local time. 05:06:07 at +0800 is 21:06:07 UTC on the 3rd, so 23:06:07
        // here; 23:30 at -01:00 is 00:30 UTC on the 5th, so 02:30 here.
        EXPECT_EQ(ShowTool::getLocalDateFormateUTCDate(c.text), c.local);
    }
}

TEST(ShowTool, JsonTexts) {
    const sys::Value object = sys::Dictionary{{"a", 1}, {"b", sys::Array{true, "x"}}};
    const auto text = ShowTool::toJSONString(object);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find('\n'), std::string::npos); // pretty-printed
    // The pretty text parses back to the same object through either reader, and dictionaryToJson
    // yields the same text.
    EXPECT_EQ(ShowTool::dictionaryWithJsonString(text), object);
    EXPECT_EQ(ShowTool::toArrayOrNSDictionaryWith(*text), object);
    EXPECT_EQ(ShowTool::dictionaryToJson(object), text);

    // toArrayOrNSDictionaryWith takes any JSON value, a bare number too, while
    // dictionaryWithJsonString gives nothing unless the text holds an object. No text, cut-off
    // text, an empty input and a raw data value all give nothing.
    EXPECT_EQ(ShowTool::toArrayOrNSDictionaryWith("42"), sys::Value(42));
    EXPECT_EQ(ShowTool::dictionaryWithJsonString(std::string("42")), std::nullopt);
    EXPECT_EQ(ShowTool::dictionaryWithJsonString(std::nullopt), std::nullopt);
    EXPECT_EQ(ShowTool::dictionaryWithJsonString(std::string("{\"a\":")), std::nullopt);
    EXPECT_EQ(ShowTool::toArrayOrNSDictionary({}), std::nullopt);
    EXPECT_EQ(ShowTool::toArrayOrNSDictionaryWith("[1,"), std::nullopt);
    EXPECT_EQ(ShowTool::toJSONData(sys::Value(sys::Data{1, 2})), std::nullopt);
}

class ShowToolSettings : public FreshSettings {};

TEST_F(ShowToolSettings, LanguageAndModel) {
    defaults().setArray({sys::Value("zh-Hans-CN")}, "AppleLanguages");
    EXPECT_EQ(ShowTool::getSystemLanguage(), "zh-Hans-CN");
    EXPECT_TRUE(ShowTool::isUseZhHans());
    defaults().setArray({sys::Value("zh-hans")}, "AppleLanguages");
    EXPECT_FALSE(ShowTool::isUseZhHans()); // the test is case-sensitive
    // The model reported is this machine's, whatever device profile the
    // layouts act as.
    EXPECT_EQ(ShowTool::getDeviceModel(), sys::MachineInfo::current().model);
    // FreshSettings gave the screen the model iPad7,5, so this shows the screen profile is not
    // consulted.
    EXPECT_NE(ShowTool::getDeviceModel(), "iPad7,5");
}

TEST_F(ShowToolSettings, OneColourImages) {
    // A one-pixel image of the colour, whose first row byte is red at 255.
    const gfx::ImagePtr dot = ShowTool::createImageWithColor({1, 0, 0, 1});
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->pixelWidth(), 1);
    EXPECT_EQ(dot->bitmap().row(0)[0], 255);

    ui::Screen::main().setScale(2);
    const gfx::ImagePtr oval = ShowTool::createOvalImageWithColor({0, 0, 1, 1}, {20, 10});
    ASSERT_TRUE(oval);
    // The size is in points and the scale is 2, so 20 by 10 makes 40 by 20 pixels; byte 20*4+2 of
    // row 10 is the blue of the centre pixel. A zero side gives no image.
    EXPECT_EQ(oval->pixelWidth(), 40);
    EXPECT_EQ(oval->pixelHeight(), 20);
    EXPECT_EQ(oval->bitmap().row(10)[20 * 4 + 2], 255); // the middle is blue
    EXPECT_EQ(oval->bitmap().row(0)[3], 0);             // a corner stays clear
    EXPECT_EQ(ShowTool::createOvalImageWithColor({0, 0, 1, 1}, {0, 10}), nullptr);
}

TEST(ShowTool, TextSizeStopsAtTheLastWholeLine) {
    const gfx::Font font = gfx::Font::systemFont(14);
    const std::string text = "one two three four five six seven eight nine ten eleven twelve";
    const gfx::Size free = ShowTool::getTextSize(text, font, {80, 1e6});
    const double line = gfx::lineHeight(font);
    EXPECT_LE(free.width, 80);
    EXPECT_GT(free.height, 2 * line);
    const gfx::Size cut = ShowTool::getTextSize(text, font, {80, 2.5 * line});
    // With room for 2.5 lines the height is cut to exactly two lines, so a part line is not
    // counted.
    EXPECT_DOUBLE_EQ(cut.height, 2 * line);
}

class TipHUD : public FreshSettings {
protected:
    void SetUp() override {
        FreshSettings::SetUp();
        // With the test clock on the main run loop, timers fire only when runFor advances it. The
        // application is reset and a key window is made for the HUDs to show on.
        sys::RunLoop::main().setClock(clock_);
        ui::Application::shared().reset();
        window_ = ui::Window::create();
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        ui::Application::shared().reset();
        // The run loop is drained while the test clock is still set, and only then is the clock
        // taken off.
        sys::RunLoop::main().runUntilIdle();
        sys::RunLoop::main().setClock(nullptr);
        FreshSettings::TearDown();
    }
    void runFor(double seconds) {
        // Advances in steps of 0.05 seconds, running everything due after each step.
        for (double t = 0; t < seconds; t += 0.05) {
            clock_->advance(0.05);
            sys::RunLoop::main().runUntilIdle();
        }
    }
    std::shared_ptr<sys::TestClock> clock_ = std::make_shared<sys::TestClock>();
    std::shared_ptr<ui::Window> window_;
};

TEST_F(TipHUD, FailureTipShowsTheErrorPictureAndLeavesAfterASecond) {
    auto hud = ShowTool::showTipHUD("Layer was locked!", false);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->superview(), window_);
    EXPECT_EQ(hud->mode(), ProgressHUD::Mode::CustomView);
    EXPECT_EQ(hud->labelText(), "Layer was locked!");
    EXPECT_EQ(hud->detailsLabelFont(), gfx::Font::boldSystemFont(16));
    ASSERT_TRUE(hud->customView());
    EXPECT_EQ(hud->alpha(), 1);

    // The HUD is still up at 0.9 seconds; after the rest of the second, the fade and a margin, it
    // is gone.
    runFor(0.9);
    EXPECT_EQ(hud->superview(), window_);
    runFor(0.1 + ProgressHUD::kFadeDuration + 0.1);
    EXPECT_EQ(hud->superview(), nullptr);
}

TEST_F(TipHUD, TipOnAnExistingHUDRestartsItsTimer) {
    auto hud = ShowTool::NewHUD();
    EXPECT_EQ(hud->mode(), ProgressHUD::Mode::Indeterminate);
    // The second tip comes 0.6 seconds in and restarts the timer. So the HUD is still shown 1.4
    // seconds after the first tip, and is gone 1.4 seconds after the second.
    ShowTool::showTipHUDWithTitle(hud, "Saved", true);
    runFor(0.6);
    ShowTool::showTipHUDWithTitle(hud, "Saved again", true);
    runFor(0.8);
    EXPECT_EQ(hud->superview(), window_);
    EXPECT_EQ(hud->labelText(), "Saved again");
    runFor(0.6);
    EXPECT_EQ(hud->superview(), nullptr);
}

} // namespace
