// The brush bar's cell and the choosers' brush cell, drawn on the headless
// host and read back.

#include "brushlib/PXBrushCell.h"

#include "base/BundleImage.h"
#include "brush/WDActiveState.h"
#include "brush/WDStampGenerator.h"
#include "brushlib/PXBrushPreviewCell.h"
#include "brushlib/tests/BrushChooserTestSupport.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using choosertest::Host;

// An opaque RGBA8 image of one colour. The layout test reads only its size, and its channel sum of
// 240 would count as dark.
gfx::ImagePtr solidImage(int width, int height) {
    gfx::Bitmap bitmap(width, height, gfx::PixelFormat::RGBA8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bitmap.row(y) + 4 * x;
            p[0] = 200, p[1] = 20, p[2] = 20, p[3] = 255;
        }
    return gfx::Image::create(bitmap);
}

// How many pixels of the frame inside the rectangle are visibly darker than
// white.
int darkPixels(const gfx::Image& frame, const gfx::Rect& rect) {
    const gfx::Bitmap& b = frame.bitmap();
    int count = 0;
    // Rows and columns stop at the bitmap's edges, so a rectangle reaching past the frame counts
    // only its inside. The rectangle's coordinates are used as pixel indices unchanged.
    for (int y = int(rect.minY()); y < int(rect.maxY()) && y < b.height(); ++y)
        for (int x = int(rect.minX()); x < int(rect.maxX()) && x < b.width(); ++x) {
            const uint8_t* p = b.row(y) + 4 * x;
            // A pixel counts when its channel sum is below 735 (3 × 245): pure white at 765 does
            // not count, and near-white at 245 per channel does not either.
            if (p[0] + p[1] + p[2] < 3 * 245) ++count;
        }
    return count;
}

} // namespace

TEST(PXBrushCellTest, TheIconStandsOnTheBottomEdgeFittedInsideTheCell) {
    struct Case {
        int width, height;
        gfx::Rect expected;
    };
    // Cell 100 × 120: 0.8 × 120 = 96.
    const std::vector<Case> cases = {
        {40, 50, {30, 70, 40, 50}},  // smaller: natural size
        {60, 192, {35, 24, 30, 96}}, // taller: scaled, aspect kept
        {80, 96, {10, 24, 80, 96}},  // exactly 80 %: natural
        // Wider than the cell: narrowed to it, standing on the name band
        // (30 points on a pad).
        {200, 96, {0, 42, 100, 48}},
        {600, 120, {0, 70, 100, 20}}, // a long stroke picture: both limits
    };
    // For 60 × 192, the picture is too tall, so it is scaled by 96/192 to 30 × 96, centred at x =
    // (100 − 30)/2 = 35, and stands at y = 120 − 96 = 24. For 200 × 96, the width limit rules: it
    // is scaled by 100/200 to 100 × 48 and raised above the band to y = 120 − 30 − 48 = 42.
    for (const auto& c : cases) {
        auto cell = PXBrushCell::create({0, 0, 100, 120});
        cell->setImage(solidImage(c.width, c.height));
        EXPECT_EQ(cell->imageView()->frame(), c.expected) << c.width << "x" << c.height;
    }
}

TEST(PXBrushCellTest, TheNameBandFollowsTheDeviceAndTheCellWidth) {
    for (const bool phone : {false, true}) {
        Host host(phone ? ui::DeviceProfile::phone() : ui::DeviceProfile::pad());
        auto cell = PXBrushCell::create({0, 0, 100, 120});
        // The label is inset 2 points on each side (100 − 2 × 2 = 96 wide) and fills the bottom
        // band. It starts at y = 90 on a pad and y = 100 on a phone.
        const double band = phone ? 20 : 30;
        EXPECT_EQ(cell->brushNameLabel()->frame(), (gfx::Rect{2, 120 - band, 96, band}));
        EXPECT_EQ(cell->brushNameLabel()->text(), "Brush");
        EXPECT_DOUBLE_EQ(cell->brushNameLabel()->font().pointSize(), 14);
        cell->setBrushName("Pencil");
        EXPECT_EQ(cell->brushNameLabel()->text(), "Pencil");
        EXPECT_EQ(cell->bgImageView()->frame(), (gfx::Rect{0, 0, 100, 120}));
        EXPECT_DOUBLE_EQ(cell->bgImageView()->cornerRadius(), 10);
    }
}

TEST(PXBrushCellTest, TheBarCellShowsTheBrushIcon) {
    Host host(ui::DeviceProfile::pad());
    // The first active brush must have an icon name that loads from the bundle, or the test stops
    // before drawing.
    const auto brush = WDActiveState::sharedInstance().brushAtIndex(0);
    ASSERT_TRUE(brush && brush->generator()->iconImageName());
    const auto icon = bundleImageNamed(*brush->generator()->iconImageName());
    ASSERT_TRUE(icon) << *brush->generator()->iconImageName();

    auto cell = PXBrushCell::create({100, 100, 120, 140});
    host.opener().view()->addSubview(cell);
    cell->setImage(icon);
    cell->setBrushName(brush->generator()->name().value_or(""));
    host.settle();
    auto frame = host.host().renderFrame();
    ASSERT_TRUE(frame);
    // The icon region differs from the opener's plain background.
    const gfx::Rect iconRect =
        cell->imageView()->convertRectToView(cell->imageView()->bounds(), nullptr);
    ASSERT_FALSE(iconRect.isEmpty());
    EXPECT_GT(darkPixels(**frame, iconRect), 20);
    // Resets the shared active state that brushAtIndex used, so later tests start from a fresh
    // one.
    WDActiveState::resetSharedForTesting();
}

TEST(PXBrushCellTest, AStrokePictureStaysInsideItsCellInTheBar) {
    // The pattern brushes' icon is a long stroke picture; its cell stands
    // between two empty neighbours, as in the bar.
    Host host(ui::DeviceProfile::pad());
    // b_pattern4 is the pattern rows' icon. It must be wider than the 120-point cell so that an
    // unfitted picture would overflow into the neighbours.
    const auto icon = bundleImageNamed("b_pattern4");
    ASSERT_TRUE(icon);
    ASSERT_GT(icon->size().width, 120);
    const auto& root = host.opener().view();
    std::vector<std::shared_ptr<PXBrushCell>> cells;
    for (int i = 0; i < 3; ++i) {
        auto cell = PXBrushCell::create({100 + 120.0 * i, 100, 120, 140});
        cell->setBrushName("");
        cell->brushNameLabel()->setHidden(true);
        root->addSubview(cell);
        cells.push_back(cell);
    }
    host.settle();
    // A frame taken before the picture is set, so any pixel that differs afterwards can only come
    // from setImage.
    auto before = host.host().renderFrame();
    ASSERT_TRUE(before);
    cells[1]->setImage(icon);
    host.settle();
    auto after = host.host().renderFrame();
    ASSERT_TRUE(after);
    const auto changed = [&](const std::shared_ptr<PXBrushCell>& cell) {
        const gfx::Rect r = cell->convertRectToView(cell->bounds(), nullptr);
        const gfx::Bitmap& a = (*before)->bitmap();
        const gfx::Bitmap& b = (*after)->bitmap();
        // The frame's pixel width over the window's point width gives the screen scale, which maps
        // point rectangles to frame pixels. At scale 2, the middle cell's x from 220 to 340 reads
        // pixels 440 to 680.
        const double scale = double(a.width()) / root->window()->bounds().width();
        int count = 0;
        for (int y = int(r.minY() * scale); y < int(r.maxY() * scale) && y < a.height(); ++y)
            for (int x = int(r.minX() * scale); x < int(r.maxX() * scale) && x < a.width(); ++x)
                if (std::memcmp(a.pixel(x, y), b.pixel(x, y), 4) != 0) ++count;
        return count;
    };
    EXPECT_GT(changed(cells[1]), 100) << "the picture is shown";
    // The neighbours must show zero changed pixels, which holds only when the picture stays inside
    // its own 120-point cell.
    EXPECT_EQ(changed(cells[0]), 0) << "the picture spills into the cell on its left";
    EXPECT_EQ(changed(cells[2]), 0) << "the picture spills into the cell on its right";
}

TEST(PXBrushPreviewCellTest, ShowsTheStoredSampleAndTheNumber) {
    Host host(ui::DeviceProfile::pad());
    auto cell = PXBrushPreviewCell::create({0, 0, 350, 60});
    // The preview spans x 40 to 310, leaving 40 points on each side of the 350-point cell. The
    // number sits in a 30 × 30 square near the top left.
    EXPECT_EQ(cell->preview()->frame(), (gfx::Rect{40, 0, 270, 60}));
    EXPECT_EQ(cell->label()->frame(), (gfx::Rect{2, 2, 30, 30}));
    EXPECT_DOUBLE_EQ(cell->cornerRadius(), 4);

    const auto brush = WDActiveState::sharedInstance().writingBrushes().front();
    // setBrush alone must load the brush's stored sample picture, before the cell is ever shown or
    // laid out.
    cell->setBrush(brush);
    cell->setBrushIndex(12);
    EXPECT_EQ(cell->label()->text(), "12");
    ASSERT_TRUE(cell->preview()->image());

    cell->setFrame({100, 200, 350, 60});
    host.opener().view()->addSubview(cell);
    host.settle();
    auto frame = host.host().renderFrame();
    ASSERT_TRUE(frame);
    // The preview's rectangle moved with the cell to (140, 200). More than 40 dark pixels there
    // show that the sample was drawn.
    EXPECT_GT(darkPixels(**frame, {140, 200, 270, 60}), 40);

    // A brush without a preview name, or naming a missing image: nothing.
    auto unnamed = WDBrush::create();
    // A brush with no preview name clears the previous brush's picture instead of keeping it. So
    // does a name that loads nothing.
    cell->setBrush(unnamed);
    EXPECT_FALSE(cell->preview()->image());
    unnamed->setPreviewName(std::string("no such preview"));
    cell->setBrush(unnamed);
    EXPECT_FALSE(cell->preview()->image());
    // Changing the brush leaves the number as setBrushIndex set it.
    EXPECT_EQ(cell->label()->text(), "12");
    WDActiveState::resetSharedForTesting();
}
