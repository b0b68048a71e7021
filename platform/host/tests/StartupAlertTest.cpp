/*
 * Lays out and draws the alert shown when the program cannot start, then checks the layout against
 * the screen and the drawn image against the layout. layoutStartupAlert gives the window, text and
 * button rectangles for a message and screen size. drawStartupAlert draws into an image of exactly
 * the window's size, and inkIn counts dark pixels to tell where words were drawn.
 */
#include "platform/host/StartupAlert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace host {
namespace {

// Pixels darker than half grey, counted in a rectangle of the image.
int inkIn(const gfx::Image& image, const gfx::Rect& rect) {
    const gfx::Bitmap& bitmap = image.bitmap();
    int ink = 0;
    // Rows and columns are clamped to the bitmap, so a rectangle reaching past the image counts
    // only its part inside.
    for (int y = std::max(0, int(rect.minY())); y < std::min(bitmap.height(), int(rect.maxY()));
         ++y)
        for (int x = std::max(0, int(rect.minX())); x < std::min(bitmap.width(), int(rect.maxX()));
             ++x) {
            const uint8_t* p = bitmap.pixel(x, y);
            // A pixel counts when its red, green and blue sum below 384, a mean under 128: (100,
            // 100, 100) sums to 300 and counts.
            ink += p[0] + p[1] + p[2] < 3 * 128;
        }
    return ink;
}

// A home 121 characters long, as a person's may be.
const std::string kHome = "/home/someone/Documents/Paintings-and-drawings/kept-for-the-winter-"
                          "exhibition/second-attempt/pentimo-home-of-the-studio-2";

TEST(StartupAlert, LongLinesAreWrappedInsideTheScreenWithEveryWordDrawn) {
    ASSERT_GE(kHome.size(), 121u);
    const std::string unbroken(300, 'x');
    struct Case {
        const char* name;
        std::string message;
        gfx::Size screen;
    };
    const Case cases[] = {
        {"no temporary folder",
         "Pentimo cannot make its temporary folder:\ncannot make a private temporary folder: "
         "Permission denied (in the system's temporary folder nor in " +
             kHome + "/Caches)",
         {1024, 768}},
        {"a home it may not use",
         "Pentimo cannot use its folder:\n" + kHome + "\n" + kHome +
             "/.lock: Permission denied\nMake it a folder you can write to, then start "
             "Pentimo again.",
         {1024, 768}},
        {"a path with nowhere to break",
         "Pentimo cannot use its folder:\n/" + unbroken,
         {1024, 768}},
        {"a small screen", "Pentimo cannot use its folder:\n" + kHome, {360, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StartupAlertLayout layout = layoutStartupAlert(c.message, c.screen);
        // The window keeps 16 pixels clear on each side of the screen; on the 360-wide screen that
        // allows at most 360 - 32 = 328.
        EXPECT_LE(layout.window.width, c.screen.width - 2 * 16);
        EXPECT_LE(layout.window.height, c.screen.height - 2 * 16);
        const gfx::Rect window{{0, 0}, layout.window};
        EXPECT_TRUE(window.contains(layout.text));
        EXPECT_TRUE(window.contains(layout.button));
        EXPECT_LE(layout.text.maxY(), layout.button.minY());

        const gfx::ImagePtr image = drawStartupAlert(c.message, layout);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->pixelWidth(), int(layout.window.width));
        ASSERT_EQ(image->pixelHeight(), int(layout.window.height));
        // The lines fill the width they were given, and none passes it.
        const gfx::Rect text = layout.text;
        // Ink in the right quarter of the text area shows the wrapped lines reach across the width
        // they were given.
        EXPECT_GT(inkIn(*image, {text.maxX() - text.width() / 4, text.minY(), text.width() / 4,
                                 text.height()}),
                  0);
        EXPECT_EQ(inkIn(*image, {text.maxX() + 1, 0, layout.window.width, layout.button.minY()}), 0)
            << "a line runs past the message's right edge";
        // Nothing dark may lie left of the text area, over the window's full height.
        EXPECT_EQ(inkIn(*image, {0, 0, text.minX() - 1, layout.window.height}), 0);
        // The last line is drawn too: words down to the foot of the message.
        EXPECT_GT(inkIn(*image, {text.minX(), text.maxY() - 12, text.width(), 12}), 0);
        // And the button's word.
        EXPECT_GT(inkIn(*image, layout.button.insetBy(2, 2)), 0);
    }
}

TEST(StartupAlert, AShortMessageKeepsOneLineAndAMessageTallerThanTheScreenKeepsItsButton) {
    const StartupAlertLayout shortOne =
        layoutStartupAlert("Pentimo cannot open its window:", {1024, 768});
    EXPECT_LT(shortOne.window.width, 400);
    EXPECT_LT(shortOne.text.height(), 30) << "one line";

    std::string tall = "Pentimo cannot use its folder:";
    for (int i = 0; i < 200; ++i)
        tall += "\n" + kHome;
    // A message of 201 lines is taller than the screen; the window stays within 768 - 32 = 736
    // high and the button stays inside it.
    const StartupAlertLayout layout = layoutStartupAlert(tall, {1024, 768});
    EXPECT_LE(layout.window.height, 768 - 2 * 16);
    EXPECT_LE(layout.button.maxY(), layout.window.height);
}

} // namespace
} // namespace host
