/*
 * Tests the string helpers with a 16-point system font: measuring functions that return the size
 * of wrapped text for a width limit or a width-and-height limit, and drawing functions that paint
 * one red line of text into a context. The measuring tests check heights against a model in which
 * each line is the point size tall and the spacing falls only between lines; linesIn turns a
 * height back into a line count under that model. The drawing tests render into a 240 × 80 image
 * through drawn. They then find the inked pixels with inkBox, or compare two bitmaps byte for byte
 * with samePixels.
 */
#include "base/StringAdditions.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

const gfx::Font kFont = gfx::Font::systemFont(16);
const std::string kSentence = "The quick brown fox jumps over the lazy dog again and again";

// Lines of a measured height where every line is the point size tall.
double linesIn(gfx::Size size, const gfx::Font& font, double lineSpace) {
    // Inverts height = n·pointSize + (n−1)·lineSpace: three 16-point lines with 4 between measure
    // 56, and (56 + 4) / (16 + 4) = 3. A fractional result means the height is not a whole number
    // of lines under this model.
    return (size.height + lineSpace) / (font.pointSize() + lineSpace);
}

TEST(StringMeasuring, WiderTextMeasuresWider) {
    const gfx::Size wide = sizeWithConstrainedToWidth("WWWW", 1000, kFont, 0);
    const gfx::Size narrow = sizeWithConstrainedToWidth("iiii", 1000, kFont, 0);
    EXPECT_GT(wide.width, narrow.width);
    EXPECT_DOUBLE_EQ(wide.height, narrow.height);
    // Doubling the point size should nearly double the width; 1.8 rather than 2 leaves room for
    // rounding and for metrics that differ between sizes.
    EXPECT_GT(sizeWithConstrainedToWidth("WWWW", 1000, gfx::Font::systemFont(32), 0).width,
              1.8 * wide.width);
    // An empty string must measure as an empty size even with spacing, because it has no line for
    // the spacing to sit after.
    EXPECT_EQ(sizeWithConstrainedToWidth("", 1000, kFont, 4), gfx::Size());
}

TEST(StringMeasuring, LinesArePointSizeTallWithTheSpacingBetween) {
    struct Case {
        const char* text;
        float width;
        float lineSpace;
        int lines;
    } cases[] = {
        {"one line", 1000, 0, 1},      {"one line", 1000, 8, 1}, // no spacing after a single line
        {"first\nsecond", 1000, 0, 2}, {"first\nsecond", 1000, 6, 2}, {"a\nb\nc", 1000, 3.5f, 3},
    };
    for (const auto& c : cases) {
        const gfx::Size size = sizeWithConstrainedToWidth(c.text, c.width, kFont, c.lineSpace);
        // The expected height is lines × point size plus one spacing per gap, so "a\nb\nc" at 3.5
        // gives 3·16 + 2·3.5 = 55. The 0.5 tolerance allows for rounding.
        const double expected = c.lines * kFont.pointSize() + (c.lines - 1) * c.lineSpace;
        EXPECT_NEAR(size.height, expected, 0.5) << c.text << " spacing " << c.lineSpace;
    }
}

TEST(StringMeasuring, NarrowerWidthWrapsToMoreLinesNoWiderThanTheWidth) {
    const gfx::Size oneLine = sizeWithConstrainedToWidth(kSentence, 10000, kFont, 2);
    // At width 10000 the whole sentence fits on one line, which is the starting count for the
    // narrowing widths below.
    EXPECT_NEAR(linesIn(oneLine, kFont, 2), 1, 0.05);
    double previousLines = 1;
    for (float width : {300.0f, 150.0f, 80.0f}) {
        const gfx::Size size = sizeWithConstrainedToWidth(kSentence, width, kFont, 2);
        const double lines = linesIn(size, kFont, 2);
        // Each height must land on a whole number of lines; a result such as 2.5 would mean the
        // spacing or the line height does not follow the model.
        EXPECT_NEAR(lines, std::round(lines), 0.05) << width;
        EXPECT_GT(lines, previousLines) << width;
        // The measured width may not exceed the limit it was wrapped to.
        EXPECT_LE(size.width, width) << width;
        previousLines = lines;
    }
    // The width is the text's own, not the one it was given.
    EXPECT_LT(sizeWithConstrainedToWidth("short", 500, kFont, 0).width, 100);
}

TEST(StringMeasuring, UnlimitedHeightIsTheLargestFiniteHeight) {
    const gfx::Size byWidth = sizeWithConstrainedToWidth(kSentence, 120, kFont, 3);
    const gfx::Size bySize =
        sizeWithConstrainedToSize(kSentence, {120, std::numeric_limits<double>::max()}, kFont, 3);
    EXPECT_EQ(byWidth, bySize);
}

TEST(StringMeasuring, HeightKeepsTheWholeLinesThatFit) {
    const gfx::Size all = sizeWithConstrainedToWidth(kSentence, 100, kFont, 4);
    // The cases below need at least four lines at width 100, so that the two-line and three-line
    // heights really cut text.
    ASSERT_GT(linesIn(all, kFont, 4), 3.5);
    struct Case {
        double height;
        double expected;
    } cases[] = {
        {1000, all.height},    // room for everything
        {16 + 4 + 16, 36},     // exactly two lines
        {16 + 4 + 16 + 5, 36}, // not quite three
        {16, 16},
        {15, 0}, // not even one line
        {-3, 0},
    };
    // Only whole lines are kept. A height of 41 holds two lines (16 + 4 + 16 = 36) but is 15 short
    // of a third line's 56, so the result is 36. A height of 16 holds exactly one line, while 15
    // and −3 hold none.
    for (const auto& c : cases) {
        const gfx::Size size = sizeWithConstrainedToSize(kSentence, {100, c.height}, kFont, 4);
        EXPECT_NEAR(size.height, c.expected, 0.01) << c.height;
        // When no line fits, the whole size must be empty, the width as well as the height.
        if (c.expected == 0) {
            EXPECT_EQ(size, gfx::Size()) << c.height;
        }
    }
}

TEST(StringMeasuring, OddArgumentsGiveSizesNotFailures) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const gfx::Size plain = sizeWithConstrainedToWidth("abc def", 1000, kFont, 0);
    // Infinite and NaN widths must measure like an unbounded width, and a NaN spacing like no
    // spacing.
    EXPECT_EQ(sizeWithConstrainedToWidth("abc def", inf, kFont, 0), plain);
    EXPECT_EQ(sizeWithConstrainedToWidth("abc def", nan, kFont, 0), plain);
    EXPECT_EQ(sizeWithConstrainedToWidth("abc def", 1000, kFont, nan), plain);
    // A zero width must still return a size, wrapping into more lines than the plain case rather
    // than failing.
    EXPECT_GT(sizeWithConstrainedToWidth("abc def", 0, kFont, 0).height, plain.height);
    EXPECT_GT(sizeWithConstrainedToWidth("ab\xff\xfe", 1000, kFont, 0).width, 0);
}

// Where ink landed in a picture, in pixels from the top-left.
struct InkBox {
    // Bounds are inclusive, so a single inked pixel at (3, 7) gives {3, 7, 3, 7}.
    int minX, minY, maxX, maxY;
};

// Scans every pixel row by row and grows the box around each pixel whose fourth byte is non-zero.
// It returns nothing when no pixel has ink.
std::optional<InkBox> inkBox(const gfx::Image& image) {
    std::optional<InkBox> box;
    const gfx::Bitmap& bitmap = image.bitmap();
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            if (bitmap.pixel(x, y)[3] == 0) continue;
            if (!box)
                box = InkBox{x, y, x, y};
            else
                box = InkBox{std::min(box->minX, x), std::min(box->minY, y), std::max(box->maxX, x),
                             std::max(box->maxY, y)};
        }
    return box;
}

// Every drawing test paints into this area, and its height is also drawn's default area height.
constexpr gfx::Size kArea{240, 80};
const gfx::Color kRed{1, 0, 0, 1};

// Draws the text in red at the given position into a fresh image context. An infinite width
// selects drawInContext, which takes no width, so the same helper exercises both entry points.
gfx::ImagePtr drawn(const std::string& text, gfx::Point position, float width,
                    float areaHeight = kArea.height) {
    auto context = gfx::Context::imageContext(kArea);
    if (std::isinf(width))
        drawInContext(text, *context, position, kFont, kRed, areaHeight);
    else
        drawInContextWithPositionAndFontAndTextColorAndHeightAndWidth(
            text, *context, position, kFont, kRed, areaHeight, width);
    return context->makeImage();
}

bool samePixels(const gfx::Image& a, const gfx::Image& b) {
    const gfx::Bitmap &x = a.bitmap(), &y = b.bitmap();
    // True only when the dimensions match and every byte of the pixel buffers agrees, so even a
    // one-level antialiasing difference counts as a mismatch.
    return x.width() == y.width() && x.height() == y.height() &&
           std::equal(x.data(), x.data() + x.byteCount(), y.data());
}

TEST(StringDrawing, InkLandsInTheBoxBelowThePositionAndMovesWithIt) {
    // The box one line occupies under the position: point size plus 10, which is 26 for this font.
    // The tests expect no ink at or below it.
    const double boxHeight = kFont.pointSize() + 10;
    const gfx::Point positions[] = {{10, 5}, {40, 5}, {10, 40}, {73, 31}};
    std::optional<InkBox> first;
    for (const gfx::Point p : positions) {
        const gfx::ImagePtr image = drawn("Hello", p, 200);
        const auto ink = inkBox(*image);
        ASSERT_TRUE(ink) << p.x << "," << p.y;
        // Allows one pixel to the left and three to the right of the position, for the gap before
        // the first glyph and for antialiasing.
        EXPECT_GE(ink->minX, p.x - 1);
        EXPECT_LE(ink->minX, p.x + 3); // left-aligned: starts at the position
        EXPECT_GE(ink->minY, p.y);
        EXPECT_LT(ink->maxY, p.y + boxHeight);
        if (!first) {
            first = ink;
            continue;
        }
        // Whole-point moves shift the ink by exactly as much.
        EXPECT_EQ(ink->minX - first->minX, p.x - positions[0].x);
        EXPECT_EQ(ink->minY - first->minY, p.y - positions[0].y);
        EXPECT_EQ(ink->maxX - ink->minX, first->maxX - first->minX);
    }
    const uint8_t* pixel = nullptr;
    const gfx::ImagePtr image = drawn("HHHH", {10, 5}, 200);
    // Finds the first fully opaque pixel, column by column, and checks that it is pure red. This
    // shows the colour argument reaches the pixels unblended.
    for (int x = 0; x < kArea.width && !pixel; ++x)
        for (int y = 0; y < kArea.height && !pixel; ++y)
            if (image->bitmap().pixel(x, y)[3] == 255) pixel = image->bitmap().pixel(x, y);
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
}

TEST(StringDrawing, LeftAlignedWhateverTheWidth) {
    const gfx::ImagePtr narrowBox = drawn("Hello", {10, 5}, 80);
    const gfx::ImagePtr wideBox = drawn("Hello", {10, 5}, 220);
    const gfx::ImagePtr unlimited = drawn("Hello", {10, 5}, std::numeric_limits<float>::infinity());
    // Left alignment means the width only limits the text, so at 80, 220 and an unbounded width
    // "Hello" must give identical bytes.
    EXPECT_TRUE(samePixels(*narrowBox, *wideBox));
    EXPECT_TRUE(samePixels(*narrowBox, *unlimited));
}

TEST(StringDrawing, LongTextIsCutAtTheWidthOnOneLine) {
    const double boxHeight = kFont.pointSize() + 10;
    // At width 120 the sentence is cut, not wrapped: its ink must end by x = 10 + 120 and stay
    // within one line's box.
    const auto cut = inkBox(*drawn(kSentence, {10, 5}, 120));
    ASSERT_TRUE(cut);
    EXPECT_LE(cut->maxX, 10 + 120);
    EXPECT_LT(cut->maxY, 5 + boxHeight); // no second line
    const auto whole = inkBox(*drawn(kSentence, {10, 5}, std::numeric_limits<float>::infinity()));
    ASSERT_TRUE(whole);
    // With no width, the same sentence must run to within 2 pixels of the area's right edge, still
    // on one line.
    EXPECT_GE(whole->maxX, kArea.width - 2); // runs off the area
    EXPECT_LT(whole->maxY, 5 + boxHeight);
    // Newlines do not start new lines either; all of the ink stays within the first line's box.
    const auto lines = inkBox(*drawn("Top\nBottom line\nMore", {10, 5}, 200));
    ASSERT_TRUE(lines);
    EXPECT_LT(lines->maxY, 5 + boxHeight);
}

TEST(StringDrawing, AreaHeightDoesNotMoveTheTextAndTheContextComesBack) {
    const gfx::ImagePtr reference = drawn("Hello", {10, 20}, 200);
    // The area height must not move the text: heights of 40, 500 and infinity must give the same
    // pixels as the default 80.
    for (float areaHeight : {40.0f, 500.0f, std::numeric_limits<float>::infinity()})
        EXPECT_TRUE(samePixels(*reference, *drawn("Hello", {10, 20}, 200, areaHeight)))
            << areaHeight;

    // The draw must leave the context as it found it: a translation and a white fill set
    // beforehand must still be current afterwards.
    auto context = gfx::Context::imageContext(kArea);
    context->translate(3, 4);
    context->setFillColor(gfx::Color::white());
    const gfx::AffineTransform before = context->currentTransform();
    drawInContext("Hello", *context, {10, 20}, kFont, kRed, kArea.height);
    EXPECT_EQ(context->currentTransform(), before);
    EXPECT_EQ(context->fillColor(), gfx::Color::white());
}

TEST(StringDrawing, UprightInAYUpBitmapContextWithThePositionAtTheBottomLeft) {
    // In a y-up context the position is the box's bottom-left corner.
    const double boxHeight = kFont.pointSize() + 10;
    // The bitmap context is y-up, so drawing at (10, 20) must match a y-down drawing whose top
    // sits at 80 − 20 − 26 = 34 for this 16-point font.
    gfx::Bitmap bitmap(static_cast<int>(kArea.width), static_cast<int>(kArea.height),
                       gfx::PixelFormat::RGBA8);
    {
        auto context = gfx::Context::bitmapContext(bitmap);
        drawInContextWithPositionAndFontAndTextColorAndHeightAndWidth(
            "Hello", *context, {10, 20}, kFont, kRed, static_cast<float>(kArea.height), 200);
        // Flushes inside the inner scope, so the bitmap holds the drawing before it is compared as
        // an image.
        context->flush();
    }
    const gfx::ImagePtr yDown = drawn("Hello", {10, kArea.height - 20 - boxHeight}, 200);
    EXPECT_TRUE(samePixels(gfx::Image(bitmap), *yDown));
}

} // namespace
