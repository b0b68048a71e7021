/*
 * Checks the rows of the layers list: layer, area and path cells, and the path thumbnail view. The
 * checks cover button size per device class, box geometry from the painting's aspect, the row kind
 * chosen by the layer tag on reuse, which delegate hears which button, the active border, rendered
 * contrast and path fitting. The cells read the screen profile and the last opened painting size
 * as they lay out, so the fixture fixes both before each test. Buttons are driven by sending their
 * actions directly, with no touches.
 */
#include "screens/PXAreaCell.h"
#include "screens/PXAreaCellDelegate.h"
#include "screens/PXButton.h"
#include "screens/PXCompoundPathView.h"
#include "screens/PXLayerCell.h"
#include "screens/PXLayerCellDelegate.h"
#include "screens/PXPathCell.h"
#include "screens/WDPenPathLayerDelegate.h"

#include "base/BundleImage.h"
#include "base/DeviceData.h"
#include "brush/WDActiveState.h"
#include "geometry/WDCompoundPath.h"
#include "geometry/WDPath.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A 220-point row of 117 points, as the pad's layers list makes them for
// a 4:3 painting.
constexpr gfx::Rect kRow{0, 0, 220, 117};
// A 4:3 painting: a box 132 wide becomes 132 × 1536 / 2048 = 99 tall.
constexpr gfx::Size kPainting{2048, 1536};

void tap(const std::shared_ptr<PXButton>& button) {
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
}

// Logs each callback as a string, so tests can compare order and arguments at once. std::to_string
// turns a bool into "0" or "1".
class Recorder : public PXLayerCellDelegate,
                 public PXAreaCellDelegate,
                 public WDPenPathLayerDelegate {
public:
    std::vector<std::string> log;
    void didShowLayer(bool visible, int64_t index) override {
        log.push_back("show " + std::to_string(visible) + " " + std::to_string(index));
    }
    void willDeleteLayer(int64_t index) override {
        log.push_back("delete " + std::to_string(index));
    }
    void didAddLayerBackground(int64_t index) override {
        log.push_back("background " + std::to_string(index));
    }
    void didLayerSetting(int64_t index) override {
        log.push_back("settings " + std::to_string(index));
    }
    void willDeleteArea(int64_t index) override {
        log.push_back("delete area " + std::to_string(index));
    }
    void didAreaOpts(int64_t index) override { log.push_back("options " + std::to_string(index)); }
    void didAreaMore(int64_t index) override { log.push_back("more " + std::to_string(index)); }
    void pathMore(const std::shared_ptr<WDCompoundPath>& path) override {
        // A null path is logged distinctly, so the test would show if a row reported without its
        // path.
        log.push_back(path ? "path more" : "path more (none)");
    }
    void willDeletePenPathLayer(const std::shared_ptr<WDCompoundPath>& path) override {
        log.push_back(path ? "path delete" : "path delete (none)");
    }
};

// Answers only the show/hide button.
class ShowOnly : public PXLayerCellDelegate {
public:
    // Only didShowLayer is overridden, so the other layer callbacks must have defaults in the
    // delegate for this class to be made at all. The test checks that they stay silent.
    int shown = 0;
    void didShowLayer(bool, int64_t) override { ++shown; }
};

class LayerPanelCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Screen::main().setProfile(ui::DeviceProfile::pad());
        DeviceData::Instance()->setLastOpenPaintingSize(kPainting);
    }
    // Puts the pad profile back, so a test that switches profiles leaves the next test unaffected.
    void TearDown() override { ui::Screen::main().setProfile(ui::DeviceProfile::pad()); }
};

struct Shown {
    bool visible, remove, settings, background;
    // The defaulted == lets EXPECT_EQ compare all four flags at once.
    friend bool operator==(const Shown&, const Shown&) = default;
};

Shown buttonsOf(const PXLayerCell& cell) {
    return {!cell.visibleButton()->isHidden(), !cell.deleteButton()->isHidden(),
            !cell.settingButton()->isHidden(), !cell.backgroundButton()->isHidden()};
}

TEST_F(LayerPanelCellsTest, RowButtonsFollowTheDeviceClass) {
    struct Case {
        ui::DeviceProfile profile;
        double side;
    };
    // A phone profile cut to 320 × 568 is what gives the 30-point buttons; the pad gives 45 and
    // the plain phone 40.
    ui::DeviceProfile small = ui::DeviceProfile::phone();
    small.size = {320, 568};
    for (const Case& c : {Case{ui::DeviceProfile::pad(), 45}, Case{small, 30},
                          Case{ui::DeviceProfile::phone(), 40}}) {
        ui::Screen::main().setProfile(c.profile);
        EXPECT_EQ(PXActiveCell::buttonSide(), c.side);
        // The row is made after the profile changes, because the button side is taken when the row
        // is built.
        auto cell = PXLayerCell::create(kRow);
        EXPECT_EQ(cell->visibleButton()->frame().size, (gfx::Size{c.side, c.side}));
    }
}

TEST_F(LayerPanelCellsTest, TheLayerBoxTakesThePaintingsAspect) {
    auto cell = PXLayerCell::create(kRow);
    cell->setLayerTag(2);
    // 0.6 of 220 wide, 8 right of centre; 1536 × 132 / 2048 tall, centred.
    EXPECT_EQ(cell->boxView()->frame(), (gfx::Rect{52, 9, 132, 99}));
    EXPECT_EQ(cell->numberLabel()->frame(), (gfx::Rect{2, 11, 50, 24}));
    EXPECT_EQ(cell->imageView()->frame(), (gfx::Rect{1, 1, 130, 97}));
    // Button frames are in the box's coordinates: 87 = 132 − 45 puts the button flush with the
    // box's right edge.
    EXPECT_EQ(cell->visibleButton()->frame(), (gfx::Rect{87, 0, 45, 45}));
    EXPECT_EQ(cell->settingButton()->frame(), (gfx::Rect{0, 0, 45, 45}));
    EXPECT_EQ(cell->deleteButton()->frame(), (gfx::Rect{87, 50, 45, 45}));
    // The background and delete buttons share one frame; which one shows depends on the tag (see
    // the reuse test).
    EXPECT_EQ(cell->backgroundButton()->frame(), cell->deleteButton()->frame());

    // A square painting makes a square box; a size with no area changes
    // nothing.
    cell->setAspectSize({500, 500});
    // 500 × 500 makes the box 132 tall, so y = (117 − 132) / 2 = −7.5 and the box overhangs the
    // row.
    EXPECT_EQ(cell->boxView()->frame(), (gfx::Rect{52, -7.5, 132, 132}));
    // A zero height is ignored, and the last good aspect stays.
    cell->setAspectSize({500, 0});
    EXPECT_EQ(cell->boxView()->frame(), (gfx::Rect{52, -7.5, 132, 132}));
    // A new frame takes the last opened painting's aspect again.
    cell->setFrame({0, 137, 220, 117});
    EXPECT_EQ(cell->boxView()->frame(), (gfx::Rect{52, 9, 132, 99}));
}

TEST_F(LayerPanelCellsTest, TheRowKindFollowsTheLayerTagOnReuse) {
    struct Case {
        int64_t tag;
        std::string number;
        Shown buttons;
        gfx::Rect image;
    };
    const gfx::Rect inset{1, 1, 130, 97};
    // The add image: a square of 0.4 of the box width, centred.
    const double side = 0.4 * 132;
    // With side 52.8, x is 39.6 and y is (99 − 52.8) / 2 = 23.1.
    const gfx::Rect addImage{0.3 * 132, (99 - side) / 2, side, side};
    // The label shows tag + 1. Tag −1 is the add row, with an empty label and every button hidden.
    // Tag 0 shows the background button in place of delete. Add rows alternate with layer rows to
    // prove that reuse restores each kind fully.
    const std::vector<Case> cases = {
        {3, "4", {true, true, true, false}, inset},
        {-1, "", {false, false, false, false}, addImage},
        {0, "1", {true, false, false, true}, inset},
        {-1, "", {false, false, false, false}, addImage},
        {9, "10", {true, true, true, false}, inset},
    };
    auto cell = PXLayerCell::create(kRow);
    for (const Case& c : cases) {
        cell->setLayerTag(c.tag);
        EXPECT_EQ(cell->numberLabel()->text(), c.number) << c.tag;
        EXPECT_EQ(buttonsOf(*cell), c.buttons) << c.tag;
        // The box width is single precision: compare to well below a pixel.
        const gfx::Rect image = cell->imageView()->frame();
        EXPECT_NEAR(image.minX(), c.image.minX(), 1e-9) << c.tag;
        EXPECT_NEAR(image.minY(), c.image.minY(), 1e-9) << c.tag;
        EXPECT_NEAR(image.width(), c.image.width(), 1e-9) << c.tag;
        EXPECT_NEAR(image.height(), c.image.height(), 1e-9) << c.tag;
    }
}

TEST_F(LayerPanelCellsTest, ButtonsReportTheLayerTag) {
    auto cell = PXLayerCell::create(kRow);
    auto recorder = std::make_shared<Recorder>();
    cell->setLayerDelegate(recorder);
    cell->setLayerTag(0);
    // The first tap selects the button and reports "show 0 0": selected means hidden, and each
    // report carries the tag current at the tap.
    cell->setVisible(true);
    EXPECT_FALSE(cell->visibleButton()->isSelected());
    tap(cell->visibleButton());
    EXPECT_TRUE(cell->visibleButton()->isSelected());
    // Selected and normal states carry different images, so the toggle is visible.
    EXPECT_NE(cell->visibleButton()->imageForState(ui::ControlStateSelected),
              cell->visibleButton()->imageForState(ui::ControlStateNormal));
    tap(cell->visibleButton());
    tap(cell->backgroundButton());
    cell->setLayerTag(4);
    tap(cell->deleteButton());
    tap(cell->settingButton());
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"show 0 0", "show 1 0", "background 0",
                                                       "delete 4", "settings 4"}));
}

TEST_F(LayerPanelCellsTest, ADelegateThatLeavesAButtonAloneHearsNothingOfIt) {
    auto cell = PXLayerCell::create(kRow);
    auto partial = std::make_shared<ShowOnly>();
    // With no delegate, the taps log nothing and fail nothing, yet the show button still toggles.
    cell->setLayerTag(3);
    cell->setVisible(true);
    tap(cell->deleteButton());
    tap(cell->settingButton());
    // Without any delegate the button still shows the new state.
    tap(cell->visibleButton());
    EXPECT_TRUE(cell->visibleButton()->isSelected());
    cell->setLayerDelegate(partial);
    // The delete tap reaches only the delegate's default. The show tap toggles back and is the one
    // counted.
    tap(cell->deleteButton());
    tap(cell->visibleButton());
    EXPECT_FALSE(cell->visibleButton()->isSelected());
    EXPECT_EQ(partial->shown, 1);
}

TEST_F(LayerPanelCellsTest, TheActiveMarkIsTheBoxBorder) {
    auto layer = PXLayerCell::create(kRow);
    auto area = PXAreaCell::create(kRow);
    auto path = PXPathCell::create(kRow);
    // All three row kinds share PXActiveCell, so one loop checks that the active mark is the same
    // border on each.
    for (PXActiveCell* cell : std::vector<PXActiveCell*>{layer.get(), area.get(), path.get()}) {
        cell->setActive(true);
        EXPECT_TRUE(cell->isActive());
        EXPECT_EQ(cell->boxView()->borderWidth(), 2);
        EXPECT_EQ(cell->boxView()->borderColour(), (ui::Colour{0.54, 0.6, 1.0, 1}));
        cell->setActive(false);
        EXPECT_EQ(cell->boxView()->borderWidth(), 1);
        EXPECT_EQ(cell->boxView()->borderColour(), ui::Colour::grey(0.5));
    }
}

TEST_F(LayerPanelCellsTest, AnAreaRowShowsItsButtonsExceptAsTheAddRow) {
    auto cell = PXAreaCell::create(kRow);
    auto recorder = std::make_shared<Recorder>();
    cell->setAreaDelegate(recorder);
    // An area row's box is black and laid out like a layer row's box.
    EXPECT_EQ(cell->boxView()->backgroundColour(), ui::Colour::black());
    EXPECT_EQ(cell->boxView()->frame(), (gfx::Rect{52, 9, 132, 99}));
    auto shown = [&] {
        return std::vector<bool>{!cell->deleteButton()->isHidden(),
                                 !cell->optionsButton()->isHidden(),
                                 !cell->moreButton()->isHidden()};
    };
    // A new row has no tag yet, and it hides all three buttons just as the add row (−1) does.
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    cell->setLayerTag(-1);
    EXPECT_EQ(cell->numberLabel()->text(), "");
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    cell->setLayerTag(0);
    EXPECT_EQ(cell->numberLabel()->text(), "1");
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(cell->imageView()->frame(), (gfx::Rect{1, 1, 130, 97}));
    tap(cell->deleteButton());
    tap(cell->optionsButton());
    tap(cell->moreButton());
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"delete area 0", "options 0", "more 0"}));
}

// Pixels of a view's picture in a rectangle (of the view's points) that are
// light and that are dark.
struct Contrast {
    // Pixels between the two thresholds count as neither, so light + dark can be less than the
    // area.
    int light = 0, dark = 0;
};

Contrast contrastIn(const gfx::Image& picture, const gfx::Rect& r) {
    Contrast c;
    for (int y = int(r.minY()); y < int(r.maxY()); ++y)
        for (int x = int(r.minX()); x < int(r.maxX()); ++x) {
            const uint8_t* p = picture.bitmap().pixel(x, y);
            // An integer luma with weights 0.3, 0.6 and 0.1. White gives (765 + 1530 + 255) / 10 =
            // 255, while pure red gives 76 and counts as dark.
            const int luma = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
            if (luma > 170) ++c.light;
            if (luma < 80) ++c.dark;
        }
    return c;
}

TEST_F(LayerPanelCellsTest, AnAreaRowsGlyphsShowOnItsBlackBox) {
    // Both pictures must load, or the contrast checks below would measure nothing.
    ASSERT_TRUE(bundleImageNamed("area_opt") && bundleImageNamed("layer_add"));
    auto cell = PXAreaCell::create(kRow);
    cell->setLayerTag(0);
    // An empty selection: the thumbnail is black all over, like the box.
    auto picture = ui::renderToImage(*cell);
    ASSERT_TRUE(picture.ok()) << picture.error().description();
    const gfx::Rect box = cell->boxView()->frame();
    for (const auto& button : {cell->deleteButton(), cell->optionsButton(), cell->moreButton()}) {
        // Button frames are in box coordinates, so they are moved by the box origin into the
        // cell's picture. The picture is indexed by point coordinates directly.
        const gfx::Rect at = button->frame().offsetBy(box.minX(), box.minY());
        const Contrast c = contrastIn(**picture, at);
        // The glyph's dark strokes on something light.
        EXPECT_GT(c.light, int(at.width() * at.height() / 4)) << "button at " << at.minX();
        EXPECT_GT(c.dark, 20) << "button at " << at.minX();
    }
    cell->setLayerTag(-1);
    auto addRow = ui::renderToImage(*cell);
    ASSERT_TRUE(addRow.ok());
    const gfx::Rect image = cell->imageView()->frame().offsetBy(box.minX(), box.minY());
    const Contrast c = contrastIn(**addRow, image);
    EXPECT_GT(c.light, int(image.width() * image.height() / 4));
    EXPECT_GT(c.dark, 20);
    // An area row's thumbnail keeps the black around it.
    cell->setLayerTag(1);
    // No background of its own lets the box's black show around the thumbnail.
    EXPECT_FALSE(cell->imageView()->backgroundColour().has_value());
}

TEST_F(LayerPanelCellsTest, AnAreaRowsMoreButtonStaysPutOnAnAspectChange) {
    auto cell = PXAreaCell::create(kRow);
    const gfx::Rect more = cell->moreButton()->frame();
    EXPECT_EQ(more, (gfx::Rect{87, 0, 45, 45}));
    cell->setAspectSize({1000, 1000});
    EXPECT_EQ(cell->boxView()->frame(), (gfx::Rect{52, -7.5, 132, 132}));
    // The delete button follows the bottom of the box: 99 − 49 = 50 before, 132 − 49 = 83 now.
    EXPECT_EQ(cell->deleteButton()->frame(), (gfx::Rect{87, 83, 45, 45}));
    EXPECT_EQ(cell->optionsButton()->frame(), (gfx::Rect{0, 0, 45, 45}));
    EXPECT_EQ(cell->moreButton()->frame(), more);
}

TEST_F(LayerPanelCellsTest, APathRowShowsItsButtonsOnlyWithAPath) {
    auto cell = PXPathCell::create(kRow);
    auto path = WDCompoundPath::compoundPathWithSubPath(WDPath::pathWithRect({10, 10, 20, 20}));
    auto buttons = [&] {
        return std::vector<bool>{!cell->convertButton()->isHidden(),
                                 !cell->deleteButton()->isHidden(), !cell->pathView()->isHidden(),
                                 !cell->imageView()->isHidden()};
    };
    // A thumbnail with no path shows only the image. Setting a thumbnail again, even null, goes
    // back to that state.
    cell->setThumnail(gfx::Image::create(gfx::Bitmap(4, 4, gfx::PixelFormat::RGBA8)));
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false, true}));
    cell->setPath(path);
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(cell->pathView()->compoundPath(), path);
    cell->setThumnail(nullptr);
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false, true}));
}

TEST_F(LayerPanelCellsTest, APathRowReportsItsPathOnlyToADelegate) {
    auto cell = PXPathCell::create(kRow);
    auto path = WDCompoundPath::compoundPathWithSubPath(WDPath::pathWithRect({10, 10, 20, 20}));
    cell->setPath(path);
    // Taps before a delegate is set are dropped, so the log holds only the two taps after
    // setLayerDelegate.
    tap(cell->convertButton());
    tap(cell->deleteButton());
    auto recorder = std::make_shared<Recorder>();
    cell->setLayerDelegate(recorder);
    tap(cell->convertButton());
    tap(cell->deleteButton());
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"path more", "path delete"}));

    // The same tag again leaves the label as it is.
    cell->setLayerTag(2);
    EXPECT_EQ(cell->numberLabel()->text(), "3");
    cell->numberLabel()->setText("x");
    cell->setLayerTag(2);
    EXPECT_EQ(cell->numberLabel()->text(), "x");
    cell->setLayerTag(-1);
    EXPECT_EQ(cell->numberLabel()->text(), "");
}

TEST_F(LayerPanelCellsTest, APathViewFitsThePaintingsAspect) {
    auto box = ui::View::create({0, 0, 100, 100});
    auto view = std::make_shared<PXCompoundPathView>(box->bounds());
    box->addSubview(view);
    EXPECT_EQ(view->backgroundColour(), ui::Colour::white());

    // A size with a side of 0 leaves the frame and the transform alone.
    view->setPaintingSize({200, 0});
    EXPECT_EQ(view->frame(), (gfx::Rect{0, 0, 100, 100}));
    EXPECT_TRUE(view->scaleTransform().isIdentity());

    // 2:1: full width, half height, centred vertically.
    view->setPaintingSize({200, 100});
    EXPECT_EQ(view->frame(), (gfx::Rect{0, 25, 100, 50}));
    EXPECT_EQ(view->scaleTransform(), gfx::AffineTransform::scale(0.5, 0.5));
    // 1:2 in the same box: half width, centred horizontally.
    view->setFrame(box->bounds());
    view->setPaintingSize({100, 200});
    EXPECT_EQ(view->frame(), (gfx::Rect{25, 0, 50, 100}));

    // Points are scaled into the view, then the painting transform moves
    // them.
    view->setPaintingTransform(gfx::AffineTransform::translation(10, 0));
    // The translation of 10 stays unscaled in the matrix, so it applies after the 0.5 scale.
    EXPECT_EQ(view->scaleTransform(), (gfx::AffineTransform{0.5, 0, 0, 0.5, 10, 0}));
}

} // namespace
