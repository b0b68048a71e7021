// The small cells of the main screen's lists: the more menu's rows, the
// share panel's rows and the mask-brush list's cells.

#include "screens/PXImageCell.h"
#include "screens/PXMenuCell.h"
#include "screens/PXShareCell.h"

#include "base/BundleImage.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

namespace {

// Checks each edge within 1e-9, since fractions of the row height such as 0.15 × 138.24 need not
// come out exact in floating point.
void expectNear(const gfx::Rect& actual, const gfx::Rect& expected) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9) << "x";
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9) << "y";
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << "width";
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << "height";
}

gfx::ImagePtr picture() { return gfx::Image::create(gfx::Bitmap(4, 4, gfx::PixelFormat::RGBA8)); }

TEST(PXMenuCellTest, TheIconTitleAndLineFollowTheRowHeight) {
    struct Case {
        double width, height;
        gfx::Rect icon;
        double fontSize;
    };
    // The icon is square with 6 points above and below and 16 on the left: a 60-high row gives 48
    // and a 40-high row gives 28. The title font is 18 at height 60 and 12 at height 40.
    for (const Case& c : {Case{300, 60, {16, 6, 48, 48}, 18}, Case{200, 40, {16, 6, 28, 28}, 12}}) {
        SCOPED_TRACE(c.height);
        auto cell = PXMenuCell::create({0, 0, c.width, c.height});
        EXPECT_EQ(cell->iconImageView()->frame(), c.icon);
        EXPECT_EQ(cell->iconImageView()->contentMode(), ui::ContentMode::ScaleAspectFit);
        EXPECT_DOUBLE_EQ(cell->titleLabel()->font().pointSize(), c.fontSize);
        // The title starts 10 points past a square the size of the row height.
        EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().minX(), c.height + 10);
        // A long title shrinks inside the cell instead of running past it.
        EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().maxX(), c.width - 10);
        EXPECT_TRUE(cell->titleLabel()->adjustsFontSizeToFitWidth());
        EXPECT_EQ(cell->titleLabel()->textAlignment(), gfx::TextAlignment::Left);
        // The separator is 1 point high on the row's last line, inset 10 on each side.
        EXPECT_EQ(cell->lineView()->frame(), (gfx::Rect{10, c.height - 1, c.width - 20, 1}));
        // Icon, title and line all hang from contentView, not from the cell itself.
        for (const auto& part : {ui::ViewPtr(cell->iconImageView()),
                                 ui::ViewPtr(cell->titleLabel()), cell->lineView()})
            EXPECT_EQ(part->superview(), cell->contentView());
    }
}

TEST(PXMenuCellTest, SettersWriteIntoTheSubviews) {
    auto cell = PXMenuCell::create({0, 0, 300, 60});
    auto icon = picture();
    cell->setIcon(icon);
    cell->setTitle("Gallery");
    EXPECT_EQ(cell->iconImageView()->image(), icon);
    EXPECT_EQ(cell->titleLabel()->text(), "Gallery");
    EXPECT_FALSE(cell->lineView()->isHidden());
    cell->setLineHidden(true);
    EXPECT_TRUE(cell->lineView()->isHidden());
    cell->setLineHidden(false);
    EXPECT_FALSE(cell->lineView()->isHidden());
}

TEST(PXShareCellTest, LayoutAndTheCheckMarkFollowingSelection) {
    auto cell = PXShareCell::create({0, 0, 460.8, 138.24});
    const double h = 138.24;
    // With h 138.24 the image is 96.768 square, 20.736 from the top and 10 from the left. The
    // title starts 10 points past it at 116.768 and runs to the right edge.
    expectNear(cell->imageView()->frame(), {10, 0.15 * h, 0.7 * h, 0.7 * h});
    const double titleX = 10 + 0.7 * h + 10;
    expectNear(cell->titleLabel()->frame(), {titleX, (h - 40) / 2, 460.8 - titleX, 40});
    EXPECT_DOUBLE_EQ(cell->titleLabel()->font().pointSize(), 12);
    // The check mark is 50 square, 5 points in from the right edge and centred vertically.
    EXPECT_EQ(cell->selectIconView()->frame(), (gfx::Rect{460.8 - 55, (h - 50) / 2, 50, 50}));
    EXPECT_EQ(cell->lineView()->frame(), (gfx::Rect{0, h - 1, 460.8, 1}));

    auto image = picture();
    cell->setImage(image);
    cell->setTitle("Current Layer");
    EXPECT_EQ(cell->image(), image);
    EXPECT_EQ(cell->imageView()->image(), image);
    EXPECT_EQ(cell->titleLabel()->text(), "Current Layer");

    // The mark is hidden until the cell is selected, and it follows every change of selection, not
    // only the first.
    EXPECT_TRUE(cell->selectIconView()->isHidden());
    cell->setSelected(true);
    EXPECT_TRUE(cell->isSelected());
    EXPECT_FALSE(cell->selectIconView()->isHidden());
    cell->setSelected(false);
    EXPECT_TRUE(cell->selectIconView()->isHidden());
    cell->setSelected(true);
    EXPECT_FALSE(cell->selectIconView()->isHidden());
    const auto check = bundleImageNamed(PXShareCell::kCheckImageName);
    // The check image is compared only when the bundle provides it, by its pixel width.
    if (check) {
        ASSERT_NE(cell->selectIconView()->image(), nullptr);
        EXPECT_EQ(cell->selectIconView()->image()->pixelWidth(), check->pixelWidth());
    }
}

TEST(PXImageCellTest, TheFrameShowsOnlyWhileSelected) {
    auto cell = PXImageCell::create({0, 0, 60, 60});
    // The selection frame is inset 2 on each side, and the image sits 1 inside it in the frame's
    // own coordinates, so 56 - 2 = 54.
    EXPECT_EQ(cell->selectedView()->frame(), (gfx::Rect{2, 2, 56, 56}));
    EXPECT_EQ(cell->imageView()->frame(), (gfx::Rect{1, 1, 54, 54}));
    EXPECT_EQ(cell->imageView()->superview(), cell->selectedView());
    EXPECT_TRUE(cell->imageView()->clipsToBounds());
    EXPECT_EQ(cell->selectedView()->cornerRadius(), 8);
    EXPECT_TRUE(cell->cornerRadius());

    auto image = picture();
    cell->setImage(image);
    EXPECT_EQ(cell->imageView()->image(), image);
    // The border is clear while the cell is unselected; selecting it sets a black border and
    // kSelectedBackground, and deselecting clears both.
    EXPECT_EQ(cell->selectedView()->borderColour(), ui::Colour::clear());
    cell->setSelected(true);
    EXPECT_EQ(cell->selectedView()->borderColour(), ui::Colour::black());
    EXPECT_EQ(cell->selectedView()->backgroundColour(), PXImageCell::kSelectedBackground);
    cell->setSelected(false);
    EXPECT_EQ(cell->selectedView()->borderColour(), ui::Colour::clear());
    EXPECT_EQ(cell->selectedView()->backgroundColour(), ui::Colour::clear());
}

} // namespace
