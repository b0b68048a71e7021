/*
 * Checks the geometry and drawn pixels of image views, labels, buttons and activity indicators.
 * Two helpers build inputs: solidImage makes a one-colour image at a chosen pixel scale, and
 * inkColumns finds which pixel columns of a rendered label carry visible alpha. Layout cases
 * compare computed rectangles with hand-worked numbers. Drawing cases render a view, or call its
 * drawRect into an image context, and read the bytes back. The spinner tests run on a LoopFixture
 * so that advance can step the clock, and the last test scores contrast with the sRGB luminance
 * formula.
 */
#include "platform/gfx/Context.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace ui {
namespace {

// Draws a w × h pixel image filled with one colour; the context is sized in points, so 80 × 40
// pixels at scale 2 gives a 40 × 20 point image.
gfx::ImagePtr solidImage(int w, int h, Colour c, double scale = 1) {
    auto context = gfx::Context::imageContext({w / scale, h / scale}, scale);
    context->setFillColor(c);
    context->fillRect({0, 0, w / scale, h / scale});
    return context->makeImage();
}

// Columns of the image holding any ink (alpha above a threshold).
std::pair<int, int> inkColumns(const gfx::Image& image) {
    // Both stay -1 when no column has ink, as for a blank image.
    int first = -1, last = -1;
    for (int x = 0; x < image.pixelWidth(); ++x) {
        for (int y = 0; y < image.pixelHeight(); ++y) {
            // Byte 3 of a pixel is its alpha; antialiased fringes at or below 40 are ignored.
            if (image.bitmap().pixel(x, y)[3] > 40) {
                if (first < 0) first = x;
                last = x;
                // One inked pixel marks the column, so the rest of it need not be scanned.
                break;
            }
        }
    }
    return {first, last};
}

TEST(ImageViewTest, ContentModesPlaceTheImage) {
    struct Case {
        ContentMode mode;
        gfx::Rect expected;
    };
    // A 40 × 20 image in 100 × 100 bounds.
    const Case cases[] = {
        {ContentMode::ScaleToFill, {0, 0, 100, 100}},
        {ContentMode::ScaleAspectFit, {0, 25, 100, 50}},
        {ContentMode::ScaleAspectFill, {-50, 0, 200, 100}},
        {ContentMode::Center, {30, 40, 40, 20}},
    };
    // The expected rectangles ignore the frame's 10, 10 origin, so imageRect is in the view's own
    // bounds coordinates.
    ImageView view(gfx::Rect{10, 10, 100, 100});
    // 80 × 40 pixels at scale 2 is 40 × 20 points, and the cases hold only if the view fits by
    // point size: aspect fit scales by min(100/40, 100/20) = 2.5 to 100 × 50 at y 25, aspect fill
    // by 5 to 200 × 100 at x -50, and centring gives (100 − 40) / 2 = 30 and (100 − 20) / 2 = 40.
    view.setImage(solidImage(80, 40, {1, 0, 0, 1}, 2));
    for (const Case& c : cases) {
        view.setContentMode(c.mode);
        // The mode's number is printed on failure to tell the cases apart.
        EXPECT_EQ(view.imageRect(), c.expected) << int(c.mode);
    }
    // With no image there is nothing to place, so the rectangle is empty.
    view.setImage(nullptr);
    EXPECT_TRUE(view.imageRect().isEmpty());
}

class DrawnViewTest : public testing::LoopFixture {};

TEST_F(DrawnViewTest, AspectFitImageIsDrawnOnlyInItsRectangle) {
    auto view = std::make_shared<ImageView>(gfx::Rect{0, 0, 100, 100});
    view->setBackgroundColour(Colour::white());
    // Aspect fit puts this 40 × 20 image at 100 × 50, rows 25 to 75, with white above and below.
    view->setImage(solidImage(40, 20, {1, 0, 0, 1}));
    view->setContentMode(ContentMode::ScaleAspectFit);
    auto image = renderToImage(*view);
    ASSERT_TRUE(image.ok()) << image.error().description();
    // Row 50 lies inside the fitted band, row 10 above it.
    const uint8_t* inside = (*image)->bitmap().pixel(50, 50);
    const uint8_t* above = (*image)->bitmap().pixel(50, 10);
    // The red fill has full red and no green, whereas the white background has green 255.
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 0);
    EXPECT_EQ(above[1], 255); // background shows above the fitted image
}

TEST(LabelTest, SingleLineTruncatesTheTail) {
    Label label(gfx::Rect{0, 0, 120, 30});
    label.setText("A sentence far too long to fit on one narrow line");
    EXPECT_TRUE(label.isTruncated());
    // A truncated line claims the whole 120-point width.
    EXPECT_EQ(label.textRectForBounds(label.bounds()).width(), 120);
    // Drawing must happen here so that contentImage holds the text to scan.
    ASSERT_TRUE(label.displayIfNeeded());
    // The ellipsis takes the line to the right edge, and no ink passes it.
    const auto [first, last] = inkColumns(*label.contentImage());
    // Ink starts near the left edge and ends in the last part of the width, short of its right
    // end.
    EXPECT_LE(first, 3);
    EXPECT_GE(last, 100);
    EXPECT_LT(last, 120);

    label.setText("Short");
    EXPECT_FALSE(label.isTruncated());
    // Without truncation the text rectangle shrinks to the text's own width.
    EXPECT_LT(label.textRectForBounds(label.bounds()).width(), 60);
}

TEST(LabelTest, NumberOfLinesLimitsTheTextHeight) {
    Label label(gfx::Rect{0, 0, 100, 400});
    label.setText("one two three four five six seven eight nine ten eleven twelve");
    // Heights below are measured in multiples of this font's line height.
    const double line = gfx::lineHeight(label.font());
    label.setNumberOfLines(2);
    // Two lines at most, within half a point.
    EXPECT_NEAR(label.textRectForBounds(label.bounds()).height(), 2 * line, 0.5);
    EXPECT_TRUE(label.isTruncated());
    // Zero lifts the line limit: all the text shows, on more than three lines.
    label.setNumberOfLines(0);
    const gfx::Rect all = label.textRectForBounds(label.bounds());
    EXPECT_GT(all.height(), 3 * line);
    EXPECT_FALSE(label.isTruncated());
    // Vertically centred.
    EXPECT_NEAR(all.midY(), 200, 0.01);
}

TEST(LabelTest, ShrinksToFitDownToTheMinimumScale) {
    Label label(gfx::Rect{0, 0, 100, 30});
    label.setText("Shrinking text here");
    // The 20-point font overflows the 100-point width, so the label starts out truncated.
    label.setFont(gfx::Font::systemFont(20));
    EXPECT_TRUE(label.isTruncated());
    label.setAdjustsFontSizeToFitWidth(true);
    // A factor of 0.3 lets the font shrink to 6 points, small enough for the text to fit.
    label.setMinimumScaleFactor(0.3);
    EXPECT_LT(label.fontForBounds().pointSize(), 20);
    EXPECT_LE(gfx::measureText(label.text(), label.fontForBounds()).width, 100);
    EXPECT_FALSE(label.isTruncated());
    // At 0.9 the font may go no lower than 20 × 0.9 = 18 points, which still overflows, so it
    // stops at 18 and truncates.
    label.setMinimumScaleFactor(0.9); // cannot get small enough
    EXPECT_NEAR(label.fontForBounds().pointSize(), 18, 1e-9);
    EXPECT_TRUE(label.isTruncated());
}

TEST(ButtonTest, StatesFallBackToNormal) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    auto off = solidImage(10, 10, {1, 0, 0, 1});
    auto on = solidImage(10, 10, {0, 1, 0, 1});
    button->setImage(off, ControlStateNormal);
    button->setImage(on, ControlStateSelected);
    button->setTitle("Go", ControlStateNormal);
    button->setTitleColour(Colour{0, 0, 1, 1}, ControlStateHighlighted);
    // No state flag is set, so the normal image shows.
    EXPECT_EQ(button->currentImage(), off);
    // Highlighted has no image of its own and falls back to normal.
    EXPECT_EQ(button->imageForState(ControlStateHighlighted), off);
    button->setSelected(true);
    EXPECT_EQ(button->currentImage(), on);
    EXPECT_EQ(button->imageView()->image(), on);
    // A combined state with no entry of its own resolves to the selected image rather than to
    // normal.
    EXPECT_EQ(button->imageForState(ControlStateSelected | ControlStateHighlighted), on);
    // Titles fall back the same way: disabled shows the normal "Go".
    EXPECT_EQ(button->titleForState(ControlStateDisabled), "Go");
    EXPECT_EQ(button->titleColourForState(ControlStateHighlighted), (Colour{0, 0, 1, 1}));
    // With no colour set for normal, a custom button's title defaults to white.
    EXPECT_EQ(button->titleColourForState(ControlStateNormal), Colour::white());
}

TEST(ButtonTest, ImageAndTitleAreCentredTogetherAndMovedByInsets) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    // A 200 × 60 frame puts the vertical centre at 30 and the horizontal centre at 100.
    button->setFrame({0, 0, 200, 60});
    button->setImage(solidImage(20, 20, {1, 0, 0, 1}), ControlStateNormal);
    button->setTitle("Title", ControlStateNormal);
    // Layout runs only when asked, so frames are read after this call.
    button->layoutIfNeeded();
    const gfx::Rect image = button->imageView()->frame();
    const gfx::Rect title = button->titleLabel()->frame();
    EXPECT_EQ(image.size, gfx::Size(20, 20));
    EXPECT_NEAR(image.midY(), 30, 1e-9);
    // The title starts where the image ends, and the pair is centred as one block.
    EXPECT_NEAR(title.minX(), image.maxX(), 1e-9);
    EXPECT_NEAR((image.minX() + title.maxX()) / 2, 100, 1e-9);

    // An inset of 10 in the second component moves the image only half as far, 5 points, and
    // leaves the title where it was.
    button->setImageEdgeInsets({0, 10, 0, 0});
    button->layoutIfNeeded();
    EXPECT_NEAR(button->imageView()->frame().minX(), image.minX() + 5, 1e-9);
    EXPECT_EQ(button->titleLabel()->frame(), title);
    // The content views never take touches from the button.
    EXPECT_EQ(button->hitTest({100, 30}, nullptr), button);
}

TEST(ButtonTest, SubclassesMayPlaceTheImageViewThemselves) {
    struct SquareImageButton : Button {
        using Button::Button;
        void layoutSubviews() override {
            // The base layout runs first so that the placement below overrides it.
            Button::layoutSubviews();
            // In a 50 × 50 button the side is 40, giving the frame 5, 10, 40, 40 checked below.
            const double side = bounds().height() * 0.8;
            imageView()->setFrame(
                {(bounds().width() - side) / 2, bounds().height() - side, side, side});
        }
    };
    auto button = std::make_shared<SquareImageButton>(gfx::Rect{0, 0, 50, 50});
    button->setImage(solidImage(10, 10, {1, 0, 0, 1}), ControlStateNormal);
    button->imageView()->setContentMode(ContentMode::ScaleAspectFit);
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), (gfx::Rect{5, 10, 40, 40}));
    // Setting the frame leaves the image view a subview of the button.
    EXPECT_EQ(button->imageView()->superview(), button);
}

class ActivityIndicatorTest : public testing::LoopFixture {};

TEST_F(ActivityIndicatorTest, TurnsOneSpokePerTickOnlyWhileAnimating) {
    auto spinner = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
    // The large white style fixes its own size at 37 × 37.
    EXPECT_EQ(spinner->bounds().size, gfx::Size(37, 37));
    // A new spinner is stopped and, hiding when stopped by default, starts hidden.
    EXPECT_TRUE(spinner->isHidden()) << "stopped and hiding when stopped";

    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    // The loop runs at every tick, as it does while frames are drawn.
    auto ticks = [&](int count) {
        for (int i = 0; i < count; ++i)
            advance(ActivityIndicator::kTick);
    };
    ticks(3);
    EXPECT_EQ(spinner->phase(), 3);
    // After kSpokes more ticks the phase is 3 again, so it wraps modulo kSpokes.
    ticks(ActivityIndicator::kSpokes);
    EXPECT_EQ(spinner->phase(), 3) << "a full turn comes back to the same spoke";

    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());
    // Once the spinner is stopped, passing time leaves the phase alone.
    advance(1);
    EXPECT_EQ(spinner->phase(), 3);

    // Turning the flag off shows the stopped spinner at once, and it stays shown after a later
    // stop.
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
    spinner->startAnimating();
    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isHidden());
}

// sRGB relative luminance of a byte grey, for contrast ratios.
double luminance(int grey) {
    // Maps the byte to 0..1, then undoes the sRGB transfer curve: grey 128 gives v ≈ 0.502 and a
    // luminance of about 0.216.
    const double v = grey / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The brightest and darkest pixels of the spinner drawn over a ground.
std::pair<int, int> spinnerExtremes(ActivityIndicatorStyle style, double ground) {
    auto spinner = std::make_shared<ActivityIndicator>(style);
    const gfx::Rect b = spinner->bounds();
    // Scale 2 gives two pixels per point, so thin spoke edges show up in the extremes.
    auto context = gfx::Context::imageContext(b.size, 2);
    context->setFillColor(Colour::grey(ground));
    context->fillRect(b);
    spinner->drawRect(*context, b);
    const auto image = context->makeImage();
    // Starting at opposite ends lets the first pixel set both values.
    int brightest = 0, darkest = 255;
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x) {
            // Ground and spokes are grey or white, so the green byte stands for the whole pixel.
            const int g = image->bitmap().pixel(x, y)[1];
            brightest = std::max(brightest, g);
            darkest = std::min(darkest, g);
        }
    return {brightest, darkest};
}

// White spinners read on any ground: over white (a painting), over a light
// screen, and over the translucent dark disc the older browser puts under
// them there; a grey spinner is drawn as it is.
TEST(ActivityIndicatorLook, WhiteSpokesReadOnLightAndGreyGrounds) {
    for (const auto style : {ActivityIndicatorStyle::WhiteLarge, ActivityIndicatorStyle::White}) {
        // The grounds are white, a 0.95 grey, and that grey under a disc of about one third
        // opacity: 0.95 × 0.667 ≈ 0.634.
        for (const double ground : {1.0, 0.95, 0.95 * (1 - 0.333)}) {
            SCOPED_TRACE(std::to_string(int(style)) + " over " + std::to_string(ground));
            const auto [brightest, darkest] = spinnerExtremes(style, ground);
            EXPECT_GE(brightest, 250) << "the leading spoke is white";
            // Contrast ratio of the brightest to the darkest pixel, with 0.05 added to each
            // luminance; 4.5 is the bar checked.
            const double contrast = (luminance(brightest) + 0.05) / (luminance(darkest) + 0.05);
            EXPECT_GE(contrast, 4.5) << brightest << " against " << darkest;
        }
    }
    // Over white, the grey style's brightest pixel is the ground itself.
    const auto [brightest, darkest] = spinnerExtremes(ActivityIndicatorStyle::Grey, 1.0);
    EXPECT_EQ(brightest, 255);
    // The darkest pixel is mid grey, about 128, so no dark outline is added.
    EXPECT_NEAR(darkest, 128, 4) << "grey spokes, no dark edge";
}

} // namespace
} // namespace ui
