/*
 * Checks font-name mapping, text measurement, wrapping, truncation and drawing against the
 * installed font families. Drawing tests render into a bitmap or image context and judge the
 * result through inkOf and rowInk, which count pixels whose alpha reaches a threshold. Each test
 * builds its own fonts, layouts and contexts, so the tests share no state and can run in any
 * order.
 */
#include "platform/gfx/Text.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/PangoText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gfx {
namespace {

// Bounding box of the inked pixels. The minimums start far above and the maximums below any pixel
// index, so the first inked pixel sets all four; with count 0 the box stays inverted.
struct Ink {
    int count = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

// Scans every pixel and tests channel 3 (alpha). The default threshold of 64 also counts the faint
// antialiased edges that a threshold of 128 would miss.
Ink inkOf(const Bitmap& bitmap, int threshold = 64) {
    Ink ink;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y)[3] >= threshold) {
                ++ink.count;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

// Counts the pixels of one row whose alpha is at least 128. y must lie inside the bitmap, since it
// goes straight to pixel().
int rowInk(const Bitmap& bitmap, int y) {
    int count = 0;
    for (int x = 0; x < bitmap.width(); ++x)
        count += bitmap.pixel(x, y)[3] >= 128;
    return count;
}

TEST(FontTest, SystemFontsAndNamesMapToInstalledFamilies) {
    EXPECT_EQ(Font::systemFont(12).family(), "DejaVu Sans");
    EXPECT_FALSE(Font::systemFont(12).isBold());
    EXPECT_TRUE(Font::boldSystemFont(16).isBold());
    EXPECT_EQ(Font::boldSystemFont(16).pointSize(), 16);

    struct Case {
        const char* name;
        const char* family;
        int weight;
        bool italic;
    };
    // name() keeps the requested string, while family, weight and italic come from the mapping. An
    // unknown family falls back to DejaVu Sans at weight 400 even when it carries a -Bold suffix,
    // and so does the empty name.
    const Case cases[] = {
        {"HelveticaNeue-Light", "DejaVu Sans", 300, false},
        {"Helvetica-Bold", "DejaVu Sans", 700, false},
        {"Courier-BoldOblique", "DejaVu Sans Mono", 700, true},
        {"Times New Roman", "DejaVu Serif", 400, false},
        {"DejaVu Serif", "DejaVu Serif", 400, false},
        {"dejavu sans mono", "DejaVu Sans Mono", 400, false},
        {"PingFangSC-Regular", "WenQuanYi Micro Hei", 400, false},
        {"NoSuchFamily-Bold", "DejaVu Sans", 400, false},
        {"", "DejaVu Sans", 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Font font = Font::named(c.name, 19);
        EXPECT_EQ(font.name(), c.name);
        EXPECT_EQ(font.family(), c.family);
        EXPECT_EQ(font.weight(), c.weight);
        EXPECT_EQ(font.isItalic(), c.italic);
        EXPECT_EQ(font.pointSize(), 19);
    }
}

TEST(FontTest, FamilyListHasTheInstalledFonts) {
    const std::vector<std::string> families = Font::familyNames();
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "WenQuanYi Micro Hei"})
        EXPECT_NE(std::find(families.begin(), families.end(), family), families.end()) << family;
}

TEST(TextTest, MeasuresOneLine) {
    const Font font = Font::systemFont(20);
    const Size wide = measureText("WWWW", font);
    const Size narrow = measureText("iiii", font);
    // A W is far wider than an i, so four of each must differ by more than half again.
    EXPECT_GT(wide.width, narrow.width * 1.5);
    EXPECT_EQ(wide.height, narrow.height);
    // A 20-point font gives a line box a little taller than 20 pixels.
    EXPECT_GT(wide.height, 20);
    EXPECT_LT(wide.height, 30);
    EXPECT_EQ(measureText("", font).width, 0);
    // Sizes scale with the font.
    EXPECT_NEAR(measureText("WWWW", Font::systemFont(40)).width, 2 * wide.width, 1.0);
    EXPECT_GT(measureText("WWWW", Font::boldSystemFont(20)).width, wide.width);
    // The newline makes two lines, so the height is close to twice one line.
    EXPECT_GT(measureText("a\nb", font).height, 1.8 * wide.height);
    // Invalid UTF-8 is measured with replacement characters, not dropped.
    EXPECT_GT(measureText("ab\xff\xfe", font).width, measureText("ab", font).width);
}

TEST(TextTest, WrapsWithinAWidthWithLineHeight) {
    const Font font = Font::systemFont(12);
    const std::string text = "the quick brown fox jumps over the lazy dog again and again";
    const double line = lineHeight(font);
    const Size box = measureTextInWidth(text, font, 80);
    EXPECT_LE(box.width, 80);
    // 80 pixels forces at least three lines of 12-point text. The 0.5 allows for fractional line
    // heights.
    EXPECT_GE(box.height, 3 * line - 0.5);
    const Size oneLine = measureTextInWidth(text, font, 10000);
    EXPECT_NEAR(oneLine.height, line, 0.01);

    const Size fixed = measureTextInWidth(text, font, 80, {.lineHeight = 30});
    // Line count recovered from the natural wrap. For example, a box 45 high with 15-pixel lines
    // gives 3 lines, so a fixed line height of 30 should give 90.
    const int lines = static_cast<int>(std::lround(box.height / line));
    EXPECT_NEAR(fixed.height, 30.0 * lines, 1.0);
    const Size spaced = measureTextInWidth(text, font, 80, {.lineSpacing = 5});
    // Spacing goes only between lines: 3 lines get two gaps, so 10 pixels more.
    EXPECT_NEAR(spaced.height, box.height + 5.0 * (lines - 1), 1.0);
}

TEST(TextTest, TruncatesWithEllipsis) {
    const Font font = Font::systemFont(12);
    TextBox box;
    box.width = 60;
    // A height below one line leaves room for a single line only.
    box.height = 10;
    for (TextTruncation truncation : {TextTruncation::Tail, TextTruncation::Middle}) {
        box.truncation = truncation;
        // Both Tail and Middle must ellipsize to that one line and stay within the 60-pixel width.
        LayoutPtr layout = makeMeasuringLayout("a long line of text that will not fit", font, box);
        EXPECT_TRUE(pango_layout_is_ellipsized(layout.get()));
        EXPECT_EQ(pango_layout_get_line_count(layout.get()), 1);
        EXPECT_LE(layoutSize(layout.get()).width, 60);
    }
    // With no truncation the same text wraps onto more lines instead.
    box.truncation = TextTruncation::None;
    LayoutPtr wrapped = makeMeasuringLayout("a long line of text that will not fit", font, box);
    EXPECT_FALSE(pango_layout_is_ellipsized(wrapped.get()));
    EXPECT_GT(pango_layout_get_line_count(wrapped.get()), 1);
}

TEST(TextTest, CJKTextHasGlyphsAndInk) {
    const Font font = Font::systemFont(24);
    LayoutPtr layout = makeMeasuringLayout("中文字体", font, {});
    // Zero unknown glyphs means some installed font covers these characters.
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout.get()), 0);

    auto context = Context::imageContext({120, 40});
    context->drawText("中文字体", {0, 0}, font);
    const Ink ink = inkOf(context->makeImage()->bitmap());
    // More than 100 inked pixels shows the glyphs were drawn, not only laid out.
    EXPECT_GT(ink.count, 100);
}

TEST(TextTest, TextStandsUprightInABitmapContext) {
    // A "T" has its widest row at the top of its ink.
    Bitmap bitmap(80, 80, PixelFormat::RGBA8);
    {
        // Scoped so the context is gone before the bitmap is inspected.
        auto context = Context::bitmapContext(bitmap);
        context->drawText("T", {10, 10}, Font::systemFont(48));
    }
    const Ink ink = inkOf(bitmap, 128);
    ASSERT_GT(ink.count, 0);
    // Rows one inside the ink edges avoid the antialiased first and last rows. The crossbar row
    // must hold over three times the stem row.
    EXPECT_GT(rowInk(bitmap, ink.minY + 1), 3 * rowInk(bitmap, ink.maxY - 1));
    // The text box sits on the point: every row of ink is above y = 10.
    EXPECT_LE(ink.maxY, 80 - 10);
    EXPECT_GE(ink.minX, 10);

    auto image = Context::imageContext({80, 80});
    image->drawText("T", {10, 10}, Font::systemFont(48));
    const Bitmap drawn = image->makeImage()->bitmap();
    const Ink down = inkOf(drawn, 128);
    EXPECT_GT(rowInk(drawn, down.minY + 1), 3 * rowInk(drawn, down.maxY - 1));
    // In the image context the ink starts at row 10 or below, while the bitmap context bounds it
    // by 80 − 10. The two contexts thus place the point at opposite edges of the rows.
    EXPECT_GE(down.minY, 10);
}

TEST(TextTest, AlignmentInARect) {
    struct Case {
        TextAlignment alignment;
        int minX, maxX; // where the ink may be
    };
    // Bands of the 100-pixel-wide rect, with 5-pixel gaps between them, so a wrong alignment
    // cannot pass as its neighbour.
    const Case cases[] = {
        {TextAlignment::Left, 0, 30},
        {TextAlignment::Center, 35, 65},
        {TextAlignment::Right, 70, 100},
    };
    for (const Case& c : cases) {
        auto context = Context::imageContext({100, 30});
        // Pure blue has a red channel of 0, which the check below relies on.
        context->setFillColor({0, 0, 1, 1});
        context->drawTextInRect("ab", {0, 0, 100, 30}, Font::systemFont(14), c.alignment);
        const Bitmap drawn = context->makeImage()->bitmap();
        const Ink ink = inkOf(drawn);
        ASSERT_GT(ink.count, 0);
        EXPECT_GE(ink.minX, c.minX);
        EXPECT_LE(ink.maxX, c.maxX);
        EXPECT_EQ(drawn.pixel(ink.minX, ink.minY)[0], 0); // drawn in the fill colour
    }
}

TEST(TextTest, TruncatedTextStaysInItsRect) {
    auto context = Context::imageContext({200, 40});
    context->drawTextInRect("a long line of text that will not fit at all", {10, 5, 80, 16},
                            Font::systemFont(12), TextAlignment::Left, TextTruncation::Tail);
    const Ink ink = inkOf(context->makeImage()->bitmap());
    ASSERT_GT(ink.count, 0);
    // The rect runs from x 10 to 90 and from y 5 to 21, so truncated ink must end within both.
    EXPECT_LE(ink.maxX, 90);
    EXPECT_LE(ink.maxY, 21);
}

} // namespace
} // namespace gfx
