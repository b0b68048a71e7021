/*
 * Checks the title-type layouts shared by PXButton and TitleButton, both made as TitleTypeButton.
 * Each button gets an image, a title and insets, is given a type, and after a layout pass its
 * image frame, title frame and title alignment are compared with a table. Types 0 to 5 each place
 * image and title their own way, while other numbers leave the plain ui::Button layout in place.
 * Frames change only at the next layoutIfNeeded, not when a setter runs. A turned button measures
 * types 0 to 3 in its frame but type 4 in its bounds.
 */
#include "screens/PXButton.h"
#include "screens/TitleButton.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

namespace {

gfx::ImagePtr smallImage() {
    return gfx::Image::create(gfx::Bitmap(8, 8, gfx::PixelFormat::RGBA8));
}

using Factory = std::function<std::shared_ptr<TitleTypeButton>(const gfx::Rect&)>;

// Every test runs once for each factory, so both button classes must give the same frames.
const Factory kFactories[] = {
    [](const gfx::Rect& frame) { return PXButton::create(frame); },
    [](const gfx::Rect& frame) { return TitleButton::create(frame); },
};

// Insets are given as top, left, bottom, right. Types 4 and 5 give the title the bounds less its
// insets: 100 - 3 - 5 = 92 wide from x 3, and 40 - 2 - 4 = 34 high from y 2. Type 2's image is the
// bounds less the image insets: 100 - 10 - 30 = 60 by 40 - 5 - 5 = 30.
struct Case {
    int type;
    bool withImage;
    gfx::Rect image;
    gfx::Rect title;
    std::optional<gfx::TextAlignment> alignment; // none: left as it was
};

// A 100 × 40 button with image insets (top 5, left 10, bottom 5, right 30)
// and title insets (top 2, left 3, bottom 4, right 5).
const Case kCases[] = {
    {0, true, {20, 0, 60, 60}, {0, 65, 100, 35}, gfx::TextAlignment::Center},
    {1, true, {74, 8, 24, 24}, {0, 0, 76, 40}, gfx::TextAlignment::Right},
    {1, false, {74, 8, 24, 24}, {0, 0, 100, 40}, gfx::TextAlignment::Right},
    {2, true, {10, 5, 60, 30}, {78, 0, 22, 40}, gfx::TextAlignment::Left},
    {3, true, {20, 16, 60, 60}, {0, 0, 100, 14}, gfx::TextAlignment::Center},
    {4, true, {10, 5, 60, 30}, {3, 2, 92, 34}, std::nullopt},
    {5, true, {10, 5, 60, 30}, {3, 2, 92, 34}, std::nullopt},
};

// Compares with a 1e-4 tolerance, enough for layouts that divide sizes.
void expectRect(const gfx::Rect& actual, const gfx::Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-4) << what;
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-4) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-4) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-4) << what;
}

TEST(TitleTypeButtonTest, BothButtonsFollowTheLayoutTable) {
    for (const auto& make : kFactories)
        for (const Case& c : kCases) {
            auto button = make({0, 0, 100, 40});
            // Cases without an image check only the title, which then takes the full 100-point
            // width.
            if (c.withImage) button->setImage(smallImage(), ui::ControlStateNormal);
            button->setTitle(std::string("Merge Down"), ui::ControlStateNormal);
            button->setImageEdgeInsets({5, 10, 5, 30});
            button->setTitleInsets({2, 3, 4, 5});
            // A start the layouts 4 and 5 must keep.
            button->titleLabel()->setTextAlignment(gfx::TextAlignment::Left);
            button->setTitleType(c.type);
            button->layoutIfNeeded();
            const std::string what = "type " + std::to_string(c.type);
            if (c.withImage) expectRect(button->imageView()->frame(), c.image, what);
            expectRect(button->titleLabel()->frame(), c.title, what);
            EXPECT_EQ(button->titleLabel()->textAlignment(),
                      c.alignment.value_or(gfx::TextAlignment::Left))
                << what;
        }
}

// With zero insets the image fills the whole button and the title starts at x 108, past the
// 100-wide bounds.
TEST(TitleTypeButtonTest, TypeTwoWithZeroInsetsPutsTheTitleBeyondTheRightEdge) {
    for (const auto& make : kFactories) {
        auto button = make({0, 0, 100, 40});
        button->setImage(smallImage(), ui::ControlStateNormal);
        button->setTitle(std::string("Duplicate"), ui::ControlStateNormal);
        button->setTitleType(2);
        button->layoutIfNeeded();
        expectRect(button->imageView()->frame(), {0, 0, 100, 40}, "image");
        EXPECT_EQ(button->titleLabel()->frame().minX(), 108);
    }
}

TEST(TitleTypeButtonTest, NewButtonsCentreTheirTitleAndOtherTypesKeepThePlainLayout) {
    for (const auto& make : kFactories) {
        auto button = make({0, 0, 100, 40});
        EXPECT_EQ(button->titleType(), 0);
        EXPECT_EQ(button->titleLabel()->textAlignment(), gfx::TextAlignment::Center);
        EXPECT_EQ(button->titleInsets().left, 0);

        // Types 6 and -1 lie outside 0 to 5, so the button must match a plain custom button given
        // the same frame, image and title.
        for (int type : {6, -1}) {
            auto plain = ui::Button::buttonWithType(ui::ButtonType::Custom);
            for (const auto& b : {std::static_pointer_cast<ui::Button>(button), plain}) {
                b->setFrame({0, 0, 100, 40});
                b->setImage(smallImage(), ui::ControlStateNormal);
                b->setTitle(std::string("Hi"), ui::ControlStateNormal);
            }
            button->setTitleType(type);
            button->layoutIfNeeded();
            plain->layoutIfNeeded();
            EXPECT_EQ(button->imageView()->frame(), plain->imageView()->frame()) << type;
            EXPECT_EQ(button->titleLabel()->frame(), plain->titleLabel()->frame()) << type;
        }
    }
}

TEST(TitleTypeButtonTest, ChangesShowAtTheNextLayoutPass) {
    // The second argument creates the button already at type 4.
    auto button = PXButton::create({0, 0, 100, 40}, 4);
    button->setImage(smallImage(), ui::ControlStateNormal);
    button->setTitle(std::string("Hi"), ui::ControlStateNormal);
    button->layoutIfNeeded();
    expectRect(button->titleLabel()->frame(), {0, 0, 100, 40}, "zero insets");

    // The title insets {10, 20, 0, 0} give (20, 10), 80 × 30. The image insets {1, 2, 3, 4} give
    // (2, 1), 94 × 36.
    button->setTitleInsets({10, 20, 0, 0});
    button->setImageEdgeInsets({1, 2, 3, 4});
    // Setting insets alone leaves the frames as the last pass made them.
    expectRect(button->titleLabel()->frame(), {0, 0, 100, 40}, "before the pass");
    button->layoutIfNeeded();
    expectRect(button->titleLabel()->frame(), {20, 10, 80, 30}, "title after the pass");
    expectRect(button->imageView()->frame(), {2, 1, 94, 36}, "image after the pass");

    // Changing the type also waits for the next pass.
    button->setTitleType(0);
    expectRect(button->titleLabel()->frame(), {20, 10, 80, 30}, "type before the pass");
    button->layoutIfNeeded();
    expectRect(button->titleLabel()->frame(), {0, 65, 100, 35}, "type after the pass");
}

TEST(TitleTypeButtonTest, TurnedButtonsMeasureTheFrameForTypesZeroToThreeAndTheBoundsAfter) {
    auto button = TitleButton::create({0, 0, 100, 40});
    button->setImage(smallImage(), ui::ControlStateNormal);
    button->setTransform(gfx::AffineTransform::rotation(std::numbers::pi / 2));
    // Turned a quarter, the 100 × 40 bounds stand in a 40 × 100 frame.
    button->setTitleType(0);
    button->layoutIfNeeded();
    // Turned a quarter, the frame is 40 wide, so type 0 centres its 24-point image at x (40 - 24)
    // / 2 = 8.
    expectRect(button->imageView()->frame(), {8, 0, 24, 24}, "frame");
    button->setTitleType(4);
    button->layoutIfNeeded();
    // Type 4 with zero insets fills the 100 × 40 bounds instead.
    expectRect(button->imageView()->frame(), {0, 0, 100, 40}, "bounds");
}

} // namespace
