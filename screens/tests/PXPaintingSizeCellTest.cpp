/*
 * Checks what PXPaintingSizeCell shows. The static shownSize swaps a preset entry's width and
 * height to follow the interface orientation, while custom and square entries come back as stored.
 * A cell filled from a dictionary or through setPaintingSize shows the size and name in its
 * dimension label and keeps at most one check mark while chosen. Tests change the profile of the
 * shared main screen, so the first test puts the plain pad profile back when it ends.
 */
#include "screens/PXPaintingSizeCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

namespace {

// Builds the dictionary a cell reads: integer width and height plus a name. The cases below vary
// only these three keys.
sys::Dictionary sizeEntry(int64_t width, int64_t height, const std::string& name) {
    sys::Dictionary entry;
    entry.set("width", width);
    entry.set("height", height);
    entry.set("name", name);
    return entry;
}

// Replaces only the orientation of a pad profile and installs it on the shared main screen, which
// the cases read through shownSize.
void setOrientation(ui::InterfaceOrientation orientation) {
    auto profile = ui::DeviceProfile::pad();
    profile.orientation = orientation;
    ui::Screen::main().setProfile(profile);
}

TEST(PXPaintingSizeCellTest, PresetsTurnWithTheInterfaceAndCustomSizesStayAsStored) {
    const auto preset = sizeEntry(1080, 1920, "1080p");
    const auto custom = sizeEntry(567, 1234, "Custom");
    struct Case {
        ui::InterfaceOrientation orientation;
        gfx::Size preset;
    };
    // Both portrait orientations expect the preset as stored, 1080 x 1920. Both landscape
    // orientations expect it swapped to 1920 x 1080.
    for (const Case& c : {Case{ui::InterfaceOrientation::Portrait, {1080, 1920}},
                          Case{ui::InterfaceOrientation::PortraitUpsideDown, {1080, 1920}},
                          Case{ui::InterfaceOrientation::LandscapeRight, {1920, 1080}},
                          Case{ui::InterfaceOrientation::LandscapeLeft, {1920, 1080}}}) {
        setOrientation(c.orientation);
        EXPECT_EQ(PXPaintingSizeCell::shownSize(preset), c.preset);
        EXPECT_EQ(PXPaintingSizeCell::shownSize(custom), (gfx::Size{567, 1234}));
        // Equal sides read the same after any swap, so 800 x 800 is expected in every orientation.
        EXPECT_EQ(PXPaintingSizeCell::shownSize(sizeEntry(800, 800, "Square")),
                  (gfx::Size{800, 800}));
    }
    setOrientation(ui::InterfaceOrientation::LandscapeRight);
    auto cell = PXPaintingSizeCell::create({0, 0, 500, 60});
    cell->setWithDictionary(preset, false);
    // paintingSize reports the turned size, not the stored 1080 x 1920.
    EXPECT_EQ(cell->paintingSize(), (gfx::Size{1920, 1080}));
    EXPECT_EQ(cell->name(), "1080p");
    // The label reads width, " X ", height, two spaces, then the name in brackets.
    EXPECT_EQ(cell->dimensionLabel()->text(), "1920 X 1080  [1080p]");
    // In a 500 wide cell the label is inset 100 on each side, giving width 300, and takes the full
    // height of 60.
    EXPECT_EQ(cell->dimensionLabel()->frame(), (gfx::Rect{100, 0, 300, 60}));
    // Puts the plain pad profile back so later tests do not start in landscape.
    ui::Screen::main().setProfile(ui::DeviceProfile::pad());
}

TEST(PXPaintingSizeCellTest, TheChosenRowShowsOneCheckMark) {
    auto cell = PXPaintingSizeCell::create({0, 0, 500, 60});
    // A new cell has no mark view until it is chosen.
    EXPECT_EQ(cell->selectedIconView(), nullptr);
    cell->setPaintingSize({2048, 1536}, "Custom", true);
    ASSERT_NE(cell->selectedIconView(), nullptr);
    // The mark is 50 square, 20 in from the right edge (500 - 50 - 20 = 430) and 5 down, which
    // leaves 5 below it in the 60 tall cell.
    EXPECT_EQ(cell->selectedIconView()->frame(), (gfx::Rect{500 - 50 - 20, 5, 50, 50}));
    EXPECT_EQ(cell->backgroundColour(), PXPaintingSizeCell::kChosenBackground);
    const auto icon = cell->selectedIconView();
    // The same values again change nothing and add no second mark.
    cell->setPaintingSize({2048, 1536}, "Custom", true);
    cell->setChoosen(true);
    EXPECT_EQ(cell->selectedIconView(), icon);
    // Counting the image-view children proves that the repeated calls added no second mark.
    size_t marks = 0;
    for (const auto& child : cell->subviews())
        marks += std::dynamic_pointer_cast<ui::ImageView>(child) != nullptr;
    EXPECT_EQ(marks, 1u);

    cell->setChoosen(false);
    EXPECT_EQ(cell->selectedIconView(), nullptr);
    // Unchoosing takes the mark out of the view tree rather than only hiding it.
    EXPECT_EQ(icon->superview(), nullptr);
    EXPECT_EQ(cell->backgroundColour(), ui::Colour::clear());
    // The fractional size is cut down, not rounded: 640.9 x 480.2 reads 640 X 480. The label also
    // picks up the name set separately afterwards.
    cell->setPaintingSize({640.9, 480.2});
    cell->setName("VGA");
    EXPECT_EQ(cell->dimensionLabel()->text(), "640 X 480  [VGA]");
}

} // namespace
