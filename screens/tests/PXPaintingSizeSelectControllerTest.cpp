/*
 * Checks PXPaintingSizeSelectController, the screen that lists preset painting sizes, takes a
 * typed width and height, and creates on Create. Before each test the ChooserTest fixture installs
 * a landscape pad profile on the shared main screen and refreshes DeviceData's safe area;
 * afterwards it restores the plain pad profile. load builds a fresh controller each time, and its
 * first view() call loads the view. Tests cover parsing of typed text, marking of the last opened
 * size, layout across window and device sizes, tips on Create and while typing, and how swap, the
 * switch and row choice reach the device orientation held by the shared DeviceData.
 */
#include "screens/PXPaintingSizeSelectController.h"

#include "base/DeviceData.h"
#include "base/WindowLimits.h"
#include "platform/ui/Button.h"
#include "platform/ui/CutLabels.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "screens/PXPaintingSizeCell.h"
#include "screens/PXSwitchButton.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Fixture for tests that need a loaded chooser on a known screen. Because DeviceData is a single
// shared instance, each test sets the values it relies on itself.
class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto profile = ui::DeviceProfile::pad();
        profile.orientation = ui::InterfaceOrientation::LandscapeRight;
        ui::Screen::main().setProfile(profile);
        // Runs after setProfile so that DeviceData's safe area follows the profile just installed.
        DeviceData::Instance()->updateSafeArea();
    }
    void TearDown() override { ui::Screen::main().setProfile(ui::DeviceProfile::pad()); }

    // The first view() call both loads the view and checks its bounds against the screen.
    std::shared_ptr<PXPaintingSizeSelectController> load() {
        auto chooser = std::make_shared<PXPaintingSizeSelectController>();
        // The view is the size of the screen and loads when first asked for.
        EXPECT_EQ(chooser->view()->bounds(), ui::Screen::main().bounds());
        return chooser;
    }
};

// typedInteger skips leading space, takes an optional sign and the leading digits, and ignores the
// rest. Empty or non-numeric text gives 0, and overlong digits saturate to INT64_MAX or INT64_MIN.
// 4097 comes back unchanged because range checks are made elsewhere.
TEST(PXPaintingSizeSelectControllerTypingTest, ALeadingIntegerSaturating) {
    struct Case {
        const char* text;
        int64_t value;
    };
    for (const Case& c :
         {Case{"1234", 1234}, Case{" 12px", 12}, Case{"-3", -3}, Case{"", 0}, Case{"abc", 0},
          Case{"4097", 4097}, Case{"+7", 7}, Case{"99999999999999999999", INT64_MAX},
          Case{"-99999999999999999999", INT64_MIN}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PXPaintingSizeSelectController::typedInteger(c.text), c.value);
    }
}

TEST_F(ChooserTest, PadListMarksTheLastOpenedSizeTurnedToTheInterface) {
    DeviceData::Instance()->setLastOpenPaintingSize({1920, 1080});
    auto chooser = load();
    const auto& list = chooser->paintingSizesCollectionView;
    const gfx::Rect frame = list->frame();
    // Margins of 219.2 on each side of a 585.6 wide list add up to 1024, so the list stands
    // centred.
    EXPECT_NEAR(frame.minX(), 219.2, 1e-4);
    EXPECT_NEAR(frame.width(), 585.6, 1e-4);
    // Shortened from 537 and moved up from 25.5 so that Create shows.
    EXPECT_NEAR(frame.minY(), 20, 1e-4);
    EXPECT_LT(frame.height(), 537);
    // The stored 1920 x 1080 matches the entry at index 4, the one named 1080p.
    EXPECT_EQ(chooser->lastOpenSizeIndex(), 4);
    // The list must be laid out before cellForItemAtIndexPath can hand back a cell.
    list->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<PXPaintingSizeCell>(
        list->cellForItemAtIndexPath(ui::IndexPath::forItem(4)));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->choosen());
    EXPECT_EQ(cell->dimensionLabel()->text(), "1920 X 1080  [1080p]");
    EXPECT_EQ(chooser->customWidthInputField->text(), "1920");
    EXPECT_EQ(chooser->customHeightInputField->text(), "1080");
    // The switch starts at index 0 for a size wider than it is tall.
    EXPECT_EQ(chooser->landscapePortraitButton->selectIndex(), 0);

    // A size no entry has marks nothing, and the list is not scrolled.
    DeviceData::Instance()->setLastOpenPaintingSize({1234, 567});
    auto unmarked = load();
    // -1 means no row matched the stored size.
    EXPECT_EQ(unmarked->lastOpenSizeIndex(), -1);
    // viewWillAppear runs with no marked row, and the list offset stays at the origin.
    unmarked->viewWillAppear(false);
    EXPECT_EQ(unmarked->paintingSizesCollectionView->contentOffset(), (gfx::Point{0, 0}));
}

TEST_F(ChooserTest, CreateShowsWholeInEveryWindowSizeAndATallOneKeepsItsLayout) {
    struct Case {
        gfx::Size size;
        bool tall;
    };
    for (const Case& c :
         {Case{kMinimumWindowSize, false}, Case{{820, 640}, false}, Case{{1024, 768}, false},
          Case{{1280, 720}, false}, Case{{1920, 1000}, false}, Case{{768, 1024}, true}}) {
        SCOPED_TRACE(std::to_string(c.size.width) + " x " + std::to_string(c.size.height));
        auto profile = ui::DeviceProfile::pad();
        profile.size = c.size;
        profile.orientation =
            c.tall ? ui::InterfaceOrientation::Portrait : ui::InterfaceOrientation::LandscapeRight;
        ui::Screen::main().setProfile(profile);
        DeviceData::Instance()->updateSafeArea();
        auto chooser = load();
        const auto root = chooser->view();
        // Create's frame is converted into root coordinates because it sits deeper in the view
        // tree.
        const gfx::Rect create =
            chooser->createBtn->convertRectToView(chooser->createBtn->bounds(), root.get());
        EXPECT_GE(create.minY(), 0);
        EXPECT_LE(create.maxY(), c.size.height);
        // Nothing overlaps on the way down: list, fields, switch, Cancel, Create.
        const gfx::Rect list = chooser->paintingSizesCollectionView->frame();
        // At least three rows of 65 stay visible however short the window.
        EXPECT_GE(list.height(), 3 * 65.0);
        EXPECT_LT(list.maxY(), chooser->keyboardInputView->frame().minY());
        EXPECT_LT(chooser->keyboardInputView->frame().maxY(),
                  chooser->landscapePortraitButton->frame().minY());
        EXPECT_LT(chooser->landscapePortraitButton->frame().maxY(),
                  chooser->cancelBtn->frame().minY());
        EXPECT_LT(chooser->cancelBtn->frame().maxY(), create.minY());
        if (c.tall) {
            // Room enough: the list keeps its length and place.
            const double length = (1024 - 68) * 0.75;
            EXPECT_NEAR(list.height(), length - 180, 1e-3);
            EXPECT_NEAR(list.minY(), (1024 - length) / 2, 1e-3);
        }
    }
}

// A window resized while the chooser shows: its controls are placed again
// for the new size, Create and the swap button inside the window, and what
// was typed and chosen stays.
TEST_F(ChooserTest, AResizedWindowPlacesTheControlsAgainKeepingWhatWasTyped) {
    DeviceData::Instance()->setLastOpenPaintingSize({1920, 1080});
    auto chooser = load();
    const auto root = chooser->view();
    // The view is laid out once before typing, so each resize below changes a view that was
    // already laid out.
    root->layoutIfNeeded();
    chooser->customWidthInputField->setText("900");
    // The switch is set by hand. Its index must survive the rebuild just as the typed width does.
    chooser->landscapePortraitButton->setSelectIndex(1);
    for (const gfx::Size size : {kMinimumWindowSize, gfx::Size{1280, 900}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        // Setting the root frame stands in for the window being resized.
        root->setFrame({{0, 0}, size});
        root->layoutIfNeeded();
        for (const ui::ViewPtr& control :
             {ui::ViewPtr(chooser->createBtn), ui::ViewPtr(chooser->swapBtn)}) {
            const gfx::Rect frame = control->convertRectToView(control->bounds(), root.get());
            EXPECT_TRUE(gfx::Rect({0, 0}, size).contains(frame))
                << frame.minX() << ", " << frame.minY() << " leaves the window";
        }
        EXPECT_EQ(chooser->scrollView->superview(), root);
        // After a relayout the root holds only the scroll view, so the controls it had before were
        // removed.
        EXPECT_EQ(root->subviews().size(), 1u) << "the old controls are gone";
        EXPECT_EQ(chooser->customWidthInputField->text(), "900");
        // Only the width was typed, so the height field still holds 1080 from the last opened
        // size.
        EXPECT_EQ(chooser->customHeightInputField->text(), "1080");
        EXPECT_EQ(chooser->landscapePortraitButton->selectIndex(), 1);
        EXPECT_EQ(chooser->lastOpenSizeIndex(), 4);
    }
}

// Every label of the chooser reads whole, inside the screen, down to the
// smallest phone; the width and height row never runs under the swap
// button, and keeps its own place where the screen has room for it.
TEST_F(ChooserTest, EveryLabelReadsWholeInsideTheScreenOnEveryLayout) {
    struct Case {
        const char* name;
        ui::DeviceProfile profile;
        bool rowInItsOwnPlace;
    };
    // A small phone of 320 x 568 points, a 20 point top inset and scale 2. It is the only case
    // expected to narrow the row.
    auto smallPhone = ui::DeviceProfile::phone();
    smallPhone.size = {320, 568};
    smallPhone.safeAreaInsets = {20, 0, 0, 0};
    smallPhone.scale = 2;
    auto smallestWindow = ui::DeviceProfile::pad();
    smallestWindow.size = kMinimumWindowSize;
    for (const Case& c : {Case{"pad", ui::DeviceProfile::pad(), true},
                          Case{"smallest window", smallestWindow, true},
                          Case{"phone", ui::DeviceProfile::phone(), true},
                          Case{"small phone", smallPhone, false}}) {
        SCOPED_TRACE(c.name);
        ui::Screen::main().setProfile(c.profile);
        DeviceData::Instance()->updateSafeArea();
        auto chooser = load();
        const auto root = chooser->view();
        root->layoutIfNeeded();
        const double W = root->bounds().width();
        std::string cut;
        // All texts cutLabelTexts returns are joined in quotes, so a failure prints every one of
        // them.
        for (const std::string& text : ui::cutLabelTexts(*root))
            cut += "\"" + text + "\" ";
        EXPECT_EQ(cut, "");
        const gfx::Rect swap =
            chooser->swapBtn->convertRectToView(chooser->swapBtn->bounds(), root.get());
        for (const ui::ViewPtr& part :
             {ui::ViewPtr(chooser->widthLabel), ui::ViewPtr(chooser->customWidthInputField),
              ui::ViewPtr(chooser->heightLabel), ui::ViewPtr(chooser->customHeightInputField)}) {
            const gfx::Rect shown = part->convertRectToView(part->bounds(), root.get());
            EXPECT_GE(shown.minX(), 0);
            // Each part of the width and height row must end at or left of the swap button's left
            // edge.
            EXPECT_LE(shown.maxX(), swap.minX()) << "under the swap button";
        }
        EXPECT_LE(swap.maxX(), W);
        const gfx::Rect row = chooser->dimensionEditView->frame();
        if (c.rowInItsOwnPlace) {
            // The row is 300 x 30 at y 5, centred in the width less 60.
            EXPECT_EQ(row, (gfx::Rect{(W - 60 - 300) / 2, 5, 300, 30}));
            // The height field takes the last 80 of the row, from x 220 to the row's end at 300.
            EXPECT_EQ(chooser->customHeightInputField->frame(), (gfx::Rect{220, 0, 80, 30}));
        } else {
            EXPECT_LT(row.width(), 300) << "narrowed to the room it has";
        }
    }
}

TEST_F(ChooserTest, BadSizesTipAndStay) {
    auto chooser = load();
    struct Case {
        const char* width;
        const char* height;
        const char* tip;
    };
    // A side over 4096, including the 20 digits that saturate, gives the exceeding tip. A side of
    // 0, negative, empty or non-numeric gives Invalid Dimension. A zero width with a 4097 height
    // also gives Invalid Dimension.
    for (const Case& c :
         {Case{"4097", "100", "Exceeding 4096 are not supported"},
          Case{"100", "99999999999999999999", "Exceeding 4096 are not supported"},
          Case{"0", "4097", "Invalid Dimension"}, Case{"-3", "100", "Invalid Dimension"},
          Case{"", "100", "Invalid Dimension"}, Case{"abc", "100", "Invalid Dimension"}}) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        chooser->customWidthInputField->setText(c.width);
        chooser->customHeightInputField->setText(c.height);
        chooser->clickCreateBtn();
        EXPECT_EQ(chooser->lastTip(), c.tip);
        // A failed Create leaves the typed text in place.
        EXPECT_EQ(chooser->customWidthInputField->text(), c.width);
    }
    // The largest size passes: it is kept as a custom size.
    chooser->customWidthInputField->setText("4096");
    chooser->customHeightInputField->setText("4096");
    chooser->clickCreateBtn();
    // 4096 x 4096 is accepted and kept in DeviceData's painting sizes.
    EXPECT_TRUE(DeviceData::Instance()->containPaintingSize({4096, 4096}));
    // lastTip still holds the earlier tip, so the valid size produced no new one.
    EXPECT_EQ(chooser->lastTip(), "Invalid Dimension") << "no new tip";

    // Typing warns at once.
    chooser->customWidthInputField->setText("5000");
    // The change handler is called directly, as the field would call it after each edit.
    chooser->inputTextChanged(*chooser->customWidthInputField);
    EXPECT_EQ(chooser->lastTip(), "Exceeding 4096 are not supported");
    chooser->customWidthInputField->setText("0");
    chooser->inputTextChanged(*chooser->customWidthInputField);
    EXPECT_EQ(chooser->lastTip(), "Invalid Dimension");
}

TEST_F(ChooserTest, SwappingAndChoosingSetTheSwitchAndOrientationButTheSwitchAloneDoesNot) {
    auto chooser = load();
    auto device = DeviceData::Instance();
    chooser->customWidthInputField->setText("1920");
    chooser->customHeightInputField->setText("1080");
    // Swap exchanges the fields. With the size now taller, it selects index 1 and sets the device
    // orientation and mask to the values checked.
    chooser->clickSwapBtn();
    EXPECT_EQ(chooser->customWidthInputField->text(), "1080");
    EXPECT_EQ(chooser->customHeightInputField->text(), "1920");
    EXPECT_EQ(chooser->landscapePortraitButton->selectIndex(), 1);
    EXPECT_EQ(device->interfaceOrientation(), 1);
    EXPECT_EQ(device->interfaceOrientationMask(), 2u);

    // Swapping back to a wider size selects index 0 and the other orientation and mask.
    chooser->clickSwapBtn();
    EXPECT_EQ(chooser->landscapePortraitButton->selectIndex(), 0);
    EXPECT_EQ(device->interfaceOrientation(), 3);
    EXPECT_EQ(device->interfaceOrientationMask(), 8u);

    // Equal sides follow the view's shape (wider than tall here).
    chooser->customWidthInputField->setText("800");
    chooser->customHeightInputField->setText("800");
    chooser->clickSwapBtn();
    EXPECT_EQ(chooser->landscapePortraitButton->selectIndex(), 0);

    // Setting the switch by hand moves only the switch, not the device orientation.
    chooser->landscapePortraitButton->setSelectIndex(1);
    EXPECT_EQ(device->interfaceOrientation(), 3) << "the switch by hand turns nothing";

    // Choosing row 4 (1920 x 1080) marks it, fills the fields and sets the switch back to index 0.
    chooser->chooseRow(4);
    EXPECT_EQ(chooser->lastOpenSizeIndex(), 4);
    EXPECT_EQ(chooser->customWidthInputField->text(), "1920");
    EXPECT_EQ(chooser->landscapePortraitButton->selectIndex(), 0);
    EXPECT_EQ(device->interfaceOrientation(), 3);
}

} // namespace
