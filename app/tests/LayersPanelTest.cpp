// The layers panel on the real main screen: where it stands, how it slides,
// what its rows and its settings sheet do, and the confirmations they ask.

#include "app/tests/LayersPanelFixture.h"

#include "base/PXData.h"
#include "document/WDDeleteLayer.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ReorderableFlowLayout.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "screens/PXButton.h"
#include "screens/PXLayerCell.h"
#include "screens/TitleButton.h"

#include <gtest/gtest.h>

#include <tuple>

namespace apptest {
namespace {

// Returns null when the row's cell is not a PXLayerCell. Callers below dereference the result
// straight away, so they rely on the row holding a layer cell.
std::shared_ptr<PXLayerCell> asLayerCell(const std::shared_ptr<ui::CollectionViewCell>& cell) {
    return std::dynamic_pointer_cast<PXLayerCell>(cell);
}

// A row of the settings sheet, by its title.
std::shared_ptr<TitleButton> sheetRow(PXCanvasViewController& screen, const std::string& title) {
    // Stays null when no TitleButton under the settings scroll view carries the title in its
    // normal state. If several match, the last one visited wins, because each match overwrites it.
    std::shared_ptr<TitleButton> found;
    // The search is recursive and depth first, so sheet rows nested at any depth inside containers
    // are still reached.
    std::function<void(const ui::ViewPtr&)> search = [&](const ui::ViewPtr& view) {
        if (auto row = std::dynamic_pointer_cast<TitleButton>(view);
            row && row->titleForState(ui::ControlStateNormal) == title)
            found = row;
        for (const auto& child : view->subviews())
            search(child);
    };
    search(screen.layerSettingScrollView);
    return found;
}

// Unlike sheetRow, this checks only the scroll view's direct subviews. It returns the first plain
// button titled "OK", or null.
std::shared_ptr<ui::Button> okButton(PXCanvasViewController& screen) {
    for (const auto& view : screen.layerSettingScrollView->subviews())
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view);
            button && button->currentTitle() == "OK")
            return button;
    return nullptr;
}

TEST_F(LayersPanelTest, OnAPadThePanelSheetAndTabsStandByTheMetrics) {
    // A start with no painting to reopen makes one of the screen's shape.
    PXData::Instance()->setLastOpenDocumentName(std::nullopt);
    // The frames below are in points for the pad's 1024 by 768 interface.
    start(ui::DeviceProfile::pad());
    PXCanvasViewController& s = *screen;
    ASSERT_TRUE(s.layersView);
    // While hidden, the panel is parked just past the right edge: its x equals the interface width
    // of 1024.
    EXPECT_EQ(s.layersView->frame(), (gfx::Rect{1024, 0, 220, 768}));
    EXPECT_TRUE(s.layersView->isHidden());
    // The list's height of 718 is 768 less the 50-point tab menu, which sits at y 718 (checked
    // further down).
    EXPECT_EQ(s.layerCollectionView->frame(), (gfx::Rect{0, 0, 220, 718}));
    EXPECT_EQ(s.layerCollectionView->tag(), 1);
    // Rebuilt for the start-up painting's 4:3.
    auto layout =
        std::dynamic_pointer_cast<ui::FlowLayout>(s.layerCollectionView->collectionViewLayout());
    ASSERT_TRUE(layout);
    // The item height follows the 4:3 box checked below: 9 above, a 132 by 99 box, and 9 below
    // give 117.
    EXPECT_EQ(layout->itemSize(), (gfx::Size{220, 117}));
    EXPECT_EQ(layout->minimumLineSpacing(), 20);

    // Built 540 wide; every later layout makes it 520.
    EXPECT_EQ(s.layerSettingScrollView->contentSize().width, 540);
    // Lays the screen out again for the pad size. The 520-wide sheet at x 504 then ends flush with
    // the right edge: 504 + 520 = 1024.
    s.loadUIWithInterfaceSize({1024, 768});
    EXPECT_EQ(s.layersSettingView->frame(), (gfx::Rect{504, 0, 520, 768}));
    EXPECT_EQ(s.layerSettingTitleLabel->frame(), (gfx::Rect{10, 0, 290, 35}));
    EXPECT_TRUE(s.layersSettingView->isHidden());

    // The option rows step down by their 60-point height: y 3, 63, 123.
    EXPECT_EQ(s.normalOptBtn->frame(), (gfx::Rect{0, 3, 320, 60}));
    EXPECT_EQ(s.multiOptBtn->frame(), (gfx::Rect{0, 63, 320, 60}));
    EXPECT_EQ(s.screenOptBtn->frame(), (gfx::Rect{0, 123, 320, 60}));
    EXPECT_EQ(s.hideOptBtn->frame(), (gfx::Rect{0, 3, 320, 60}));
    s.normalOptBtn->layoutIfNeeded();
    EXPECT_EQ(s.normalOptBtn->imageView()->frame(), (gfx::Rect{10, 12, 36, 36}));
    // The selection mark is 36 points square, like the icon at x 10. It ends at 300, 20 short of
    // the row's 320-point width.
    EXPECT_EQ(s.normlSelected->frame(), (gfx::Rect{264, 12, 36, 36}));
    // Only the normal mark has an image here, matching the normal blend mode that a later undo
    // returns a layer to.
    EXPECT_NE(s.normlSelected->image(), nullptr);
    EXPECT_EQ(s.multiSelected->image(), nullptr);
    EXPECT_EQ(s.opacitySlider->frame(), (gfx::Rect{5, 63, 310, 60}));
    auto ok = okButton(s);
    ASSERT_TRUE(ok);
    // The OK button ends at 762 + 40 = 802. The content height of 822 leaves 20 points below it.
    EXPECT_EQ(ok->frame(), (gfx::Rect{5, 762, 310, 40}));
    EXPECT_EQ(s.layerSettingScrollView->contentSize(), (gfx::Size{540, 822}));
    for (const auto& button : {s.transBtn, s.transCancelBtn, s.transDoneBtn})
        EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(s.transBtn->frame(), (gfx::Rect{382, 688, 60, 60}));

    EXPECT_EQ(s.layerMenu->frame(), (gfx::Rect{0, 718, 220, 50}));
    ASSERT_EQ(s.layerMenu->menus().size(), 3u);
    // The three tabs share the 220 width as 69.333 + 69.333 + 81.333. So the third tab starts at 2
    // × 69.333 = 138.667.
    EXPECT_NEAR(s.layerMenu->menus()[0]->frame().width(), 69.333, 1e-3);
    EXPECT_NEAR(s.layerMenu->menus()[2]->frame().width(), 81.333, 1e-3);
    EXPECT_NEAR(s.layerMenu->menus()[2]->frame().minX(), 138.667, 1e-3);
    EXPECT_EQ(s.layerMenu->menus()[1]->text(), "Paths");

    // The layer button slides the panel in over 0.3 s of the clock.
    host->tap(centreOf(*s.layerBtn));
    // The shown flag flips and the view is unhidden at the moment of the tap, before the slide
    // finishes, so the slide can be seen.
    EXPECT_TRUE(s.isLayersShow());
    EXPECT_FALSE(s.layersView->isHidden());
    host->advance(0.1);
    // presentedFrame gives the in-flight position. A tenth of a second into the 0.3 s slide, it
    // lies strictly between the parked x of 1024 and the final x of 804.
    const double midway = s.layersView->presentedFrame().minX();
    EXPECT_GT(midway, 804);
    EXPECT_LT(midway, 1024);
    host->advance(0.3);
    // The final x of 804 is 1024 − 220, so the panel's right edge meets the screen's.
    EXPECT_EQ(s.layersView->frame(), (gfx::Rect{804, 0, 220, 768}));
    EXPECT_EQ(s.layersView->presentedFrame().minX(), 804);
    // Row 1 is used because row 0 is the add row, whose layerTag is −1.
    auto row = asLayerCell(cellAt(1));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->frame().size, (gfx::Size{220, 117}));
    // The box sits 9 from the top, and 117 − 9 − 99 leaves 9 below it.
    EXPECT_EQ(row->boxView()->frame(), (gfx::Rect{52, 9, 132, 99}));

    // Again: it slides out and then hides.
    host->tap(centreOf(*s.layerBtn));
    // The flag drops at once, but the view stays visible until the slide-out ends. Hence the wait
    // of 0.4 s, longer than the 0.3 s slide.
    EXPECT_FALSE(s.isLayersShow());
    EXPECT_FALSE(s.layersView->isHidden());
    host->advance(0.4);
    EXPECT_TRUE(s.layersView->isHidden());
    EXPECT_EQ(s.layersView->frame().minX(), 1024);
}

TEST_F(LayersPanelTest, OnAPhoneThePanelKeepsInsideTheSafeArea) {
    start(ui::DeviceProfile::phone());
    PXCanvasViewController& s = *screen;
    // On the phone the list starts 44 down and the menu is 74 tall: 44 + 694 = 738, and 738 + 74 =
    // 812, the panel's full height.
    EXPECT_EQ(s.layerCollectionView->frame(), (gfx::Rect{0, 44, 180, 694}));
    EXPECT_EQ(s.layerMenu->frame(), (gfx::Rect{0, 738, 180, 74}));
    EXPECT_EQ(s.normalOptBtn->frame(), (gfx::Rect{0, 3, 280, 50}));
    // Sets the panel's state directly, without a tap.
    s.setIsLayersShow(true);
    host->advance(0.4);
    // An x of 195 with a width of 180 puts the panel flush with a 375-point-wide screen.
    EXPECT_EQ(s.layersView->frame(), (gfx::Rect{195, 0, 180, 812}));
}

// The panel is shown again 0.1 s into its slide-out. After the wait it must still be visible at
// 804, so the hide from the cut-short slide-out must not run.
TEST_F(LayersPanelTest, ShowingAgainDuringTheSlideOutKeepsThePanel) {
    start(ui::DeviceProfile::pad());
    PXCanvasViewController& s = *screen;
    s.setIsLayersShow(true);
    host->advance(0.4);
    s.setIsLayersShow(false);
    host->advance(0.1);
    s.setIsLayersShow(true);
    host->advance(0.5);
    EXPECT_FALSE(s.layersView->isHidden());
    EXPECT_EQ(s.layersView->frame().minX(), 804);
}

TEST_F(LayersPanelTest, ATouchNearTheShownPanelClosesIt) {
    start(ui::DeviceProfile::pad());
    PXCanvasViewController& s = *screen;
    // While the panel is hidden, no point counts as near it.
    EXPECT_FALSE(s.layerShouldHideWithPoint({900, 300}));
    s.setIsLayersShow(true);
    host->advance(0.4);
    // A point at x 400 is far from the panel's edge at 804. It returns false and leaves the panel
    // open.
    EXPECT_FALSE(s.layerShouldHideWithPoint({400, 300}));
    EXPECT_TRUE(s.isLayersShow());
    // A point at x 795, 9 left of the edge, returns true and also closes the panel as a side
    // effect.
    EXPECT_TRUE(s.layerShouldHideWithPoint({795, 300}));
    EXPECT_FALSE(s.isLayersShow());
}

TEST_F(LayersPanelTest, TheLayerButtonWaitsWhileTheCanvasMovesToTheGallery) {
    start(ui::DeviceProfile::pad());
    // While the canvas is marked as moving to the gallery, the layer button's tap is ignored.
    screen->canvas()->setWillToGallary(true);
    tapOn(screen->layerBtn);
    EXPECT_FALSE(screen->isLayersShow());
    // resetView clears the flag, after which the same tap opens the panel.
    screen->canvas()->resetView();
    EXPECT_FALSE(screen->canvas()->willToGallary());
    tapOn(screen->layerBtn);
    EXPECT_TRUE(screen->isLayersShow());
}

TEST_F(LayersPanelTest, RowsChooseTheLayerAndTheSheetEditsIt) {
    start(ui::DeviceProfile::pad());
    screen->setIsShowSlider(false);
    makeFiveLayers();
    openPanel();
    PXCanvasViewController& s = *screen;
    // Six rows: the add row plus the five layers.
    EXPECT_EQ(s.layerCollectionView->numberOfItemsInSection(0), 6);
    EXPECT_EQ(asLayerCell(cellAt(0))->layerTag(), -1);
    // Rows list the layers top first, so row r (r ≥ 1) shows layer 5 − r. Row 1 is layer 4, row 3
    // is layer 2, and row 5 is the bottom layer.
    EXPECT_EQ(asLayerCell(cellAt(1))->layerTag(), 4);

    tapAt(rowCentre(3));
    // By that mapping, tapping row 3 makes layer 2 the active layer.
    EXPECT_EQ(painting()->storeActiveLayer(), layer(2));
    for (int64_t row = 0; row < 6; ++row)
        EXPECT_EQ(cellAt(row)->isActive(), row == 3) << row;
    EXPECT_EQ(asLayerCell(cellAt(3))->boxView()->borderColour(), (ui::Colour{0.54, 0.6, 1.0, 1}));

    // Row 2 shows layer 3. The sheet stores the layer index in its tag, while its title counts
    // from 1, giving "Layer 4".
    tapAt(centreOf(*asLayerCell(cellAt(2))->settingButton()));
    ASSERT_FALSE(s.layersSettingView->isHidden());
    EXPECT_EQ(s.layersSettingView->tag(), 3);
    EXPECT_EQ(s.layerSettingTitleLabel->text(), "Layer Settings (Layer 4)");

    // Multiply: the band of layer 3 shows it multiplied with the bottom.
    const gfx::Size size = painting()->dimensions();
    // A height of 0.625 lies in layer 3's band, from 2/4 to 3/4, below the top layer's band. Only
    // layer 3 covers the bottom layer there.
    const gfx::Point sample = onScreen({0.1 * size.width, 0.625 * size.height});
    EXPECT_TRUE(near(shownAt(sample), kColours[3])) << shownAt(sample);
    const int32_t changesBefore = changes();
    const size_t stepsBefore = undoSteps();
    tapAt(centreOf(*s.multiOptBtn));
    EXPECT_EQ(layer(3)->blendMode(), kWDBlendModeMultiply);
    // Choosing a new blend mode adds exactly one change and one undo step.
    EXPECT_EQ(changes(), changesBefore + 1);
    EXPECT_EQ(undoSteps(), stepsBefore + 1);
    // Channel by channel, multiply is top × bottom / 255, truncated by integer division: 128 × 204
    // / 255 = 102, 255 × 153 / 255 = 153, and 64 × 102 / 255 = 25.
    const Rgba multiplied{128 * 204 / 255, 255 * 153 / 255, 64 * 102 / 255, 255};
    EXPECT_TRUE(near(shownAt(sample), multiplied)) << shownAt(sample);
    EXPECT_NE(s.multiSelected->image(), nullptr);
    EXPECT_EQ(s.normlSelected->image(), nullptr);
    // Again: one more change, nothing set.
    tapAt(centreOf(*s.multiOptBtn));
    // Tapping the mode that is already set still counts a change but adds no undo step.
    EXPECT_EQ(changes(), changesBefore + 2);
    EXPECT_EQ(undoSteps(), stepsBefore + 1);
    EXPECT_EQ(layer(3)->blendMode(), kWDBlendModeMultiply);

    // An opacity drag from 1 to 0.3 shows on the canvas and the row while
    // the finger moves, without an undo step, and records one change and
    // one undo step when the finger lifts outside the slider.
    tapAt(centreOf(*s.normalOptBtn));
    const int32_t changesBeforeDrag = changes();
    const size_t stepsBeforeDrag = undoSteps();
    auto& slider = *s.opacitySlider;
    EXPECT_EQ(slider.value(), 1);
    // The thumb's screen rectangle is measured at 1 and at 0.3, and the value is set back to 1.
    // Setting the value this way records nothing: the change count checked after the drag matches
    // the count taken before it.
    const gfx::Rect thumb = slider.convertRectToView(slider.thumbRect(), nullptr);
    slider.setValue(0.3);
    const gfx::Rect thumbAtTarget = slider.convertRectToView(slider.thumbRect(), nullptr);
    slider.setValue(1);
    const gfx::ImagePtr thumbnailBefore = asLayerCell(cellAt(2))->imageView()->image();
    // The finger grabs 4 points in from the thumb's left edge. Each move shifts it by the thumb's
    // offset, so it stays on the same spot of the thumb.
    const gfx::Point grab{thumb.minX() + 4, thumb.midY()};
    // The finger rests on the thumb first, as a person's does, so that the
    // sheet's scroll view hands the touch to the slider.
    touch(ui::TouchPhase::Began, grab);
    host->advance(0.3);
    // Ten moves at 60 Hz, each covering another tenth of the way to the target.
    for (int i = 1; i <= 10; ++i) {
        host->advance(1.0 / 60);
        touch(ui::TouchPhase::Moved,
              {grab.x + (thumbAtTarget.minX() - thumb.minX()) * i / 10, grab.y});
    }
    EXPECT_NEAR(layer(3)->opacity(), 0.3, 1e-6);
    EXPECT_NE(asLayerCell(cellAt(2))->imageView()->image(), thumbnailBefore);
    const Rgba faded = shownAt(sample);
    // At 0.3 opacity over the bottom: 0.3 × 128 + 0.7 × 204 = 181.2, 0.3 × 255 + 0.7 × 153 =
    // 183.6, and 0.3 × 64 + 0.7 × 102 = 90.6. The int conversion truncates these, and the
    // tolerance of 4 absorbs the rounding.
    EXPECT_TRUE(near(
        faded,
        {int(0.3 * 128 + 0.7 * 204), int(0.3 * 255 + 0.7 * 153), int(0.3 * 64 + 0.7 * 102), 255},
        4))
        << faded;
    EXPECT_EQ(undoSteps(), stepsBeforeDrag);
    EXPECT_EQ(changes(), changesBeforeDrag);
    // The finger leaves the slider, 200 points down, before lifting. The drag is still recorded as
    // one step.
    touch(ui::TouchPhase::Moved, {grab.x + thumbAtTarget.minX() - thumb.minX(), grab.y + 200});
    touch(ui::TouchPhase::Ended, {grab.x + thumbAtTarget.minX() - thumb.minX(), grab.y + 200});
    host->advance(0.1);
    EXPECT_EQ(changes(), changesBeforeDrag + 1);
    EXPECT_EQ(undoSteps(), stepsBeforeDrag + 1);
    EXPECT_NEAR(layer(3)->opacity(), 0.3, 1e-6);
    // Undo takes the whole drag back, not an older step; redo brings it.
    const auto blendBeforeUndo = layer(3)->blendMode();
    s.undo();
    host->advance(0.1);
    EXPECT_NEAR(layer(3)->opacity(), 1, 1e-6);
    EXPECT_EQ(layer(3)->blendMode(), blendBeforeUndo);
    // The slider of the still-open sheet is expected to track the layer's opacity through undo and
    // redo.
    EXPECT_NEAR(slider.value(), 1, 1e-6) << "the open sheet's slider follows the undo";
    s.redo();
    host->advance(0.1);
    EXPECT_NEAR(layer(3)->opacity(), 0.3, 1e-6);
    EXPECT_NEAR(slider.value(), 0.3, 1e-6) << "and the redo";
    // A touch that leaves the value where it was records nothing.
    const int32_t changesAfterDrag = changes();
    const size_t stepsAfterDrag = undoSteps();
    // A new touch id, 901, so this is a separate touch that rests on the thumb and lifts without
    // moving.
    touch(ui::TouchPhase::Began, {grab.x + thumbAtTarget.minX() - thumb.minX(), grab.y}, 901);
    host->advance(0.3);
    touch(ui::TouchPhase::Ended, {grab.x + thumbAtTarget.minX() - thumb.minX(), grab.y}, 901);
    host->advance(0.1);
    EXPECT_EQ(changes(), changesAfterDrag);
    EXPECT_EQ(undoSteps(), stepsAfterDrag);
    EXPECT_NEAR(layer(3)->opacity(), 0.3, 1e-6);

    // OK, at the foot of the sheet once it is scrolled there, closes it.
    auto ok = okButton(s);
    // Scrolls without animation, so the button's screen position is final before the tap. At y 762
    // and 40 tall, it reaches past the 768-point screen.
    s.layerSettingScrollView->scrollRectToVisible(ok->frame(), false);
    tapAt(centreOf(*ok));
    EXPECT_TRUE(s.layersSettingView->isHidden());
}

// Undo and redo of the sheet's own settings, with the sheet still open:
// its eye button and blend marks show the layer as it is after each.
TEST_F(LayersPanelTest, TheOpenSheetFollowsUndoAndRedo) {
    start(ui::DeviceProfile::pad());
    screen->setIsShowSlider(false);
    makeFiveLayers();
    openPanel();
    PXCanvasViewController& s = *screen;
    tapAt(centreOf(*asLayerCell(cellAt(2))->settingButton()));
    ASSERT_FALSE(s.layersSettingView->isHidden());
    ASSERT_EQ(s.layersSettingView->tag(), 3);
    // Reads the three blend marks as a (normal, multiply, screen) tuple of whether each has an
    // image.
    const auto marked = [&] {
        return std::tuple{s.normlSelected->image() != nullptr, s.multiSelected->image() != nullptr,
                          s.screenSelected->image() != nullptr};
    };

    tapAt(centreOf(*s.multiOptBtn));
    ASSERT_EQ(layer(3)->blendMode(), kWDBlendModeMultiply);
    s.undo();
    host->advance(0.1);
    EXPECT_EQ(layer(3)->blendMode(), kWDBlendModeNormal);
    // After undo, only the normal mark shows, matching the layer's restored mode.
    EXPECT_EQ(marked(), std::tuple(true, false, false));
    s.redo();
    host->advance(0.1);
    EXPECT_EQ(marked(), std::tuple(false, true, false));

    // The hide button's selected state mirrors the layer's visibility through undo and redo.
    tapAt(centreOf(*s.hideOptBtn));
    ASSERT_FALSE(layer(3)->visible());
    ASSERT_TRUE(s.hideOptBtn->isSelected());
    s.undo();
    host->advance(0.1);
    EXPECT_TRUE(layer(3)->visible());
    EXPECT_FALSE(s.hideOptBtn->isSelected());
    s.redo();
    host->advance(0.1);
    EXPECT_TRUE(s.hideOptBtn->isSelected());
}

TEST_F(LayersPanelTest, TheSheetHidesShowsAndGuardsItsLayer) {
    start(ui::DeviceProfile::pad());
    screen->setIsShowSlider(false);
    makeFiveLayers();
    openPanel();
    PXCanvasViewController& s = *screen;
    // Layer 0's row: show/hide and background only.
    auto bottom = asLayerCell(cellAt(5));
    EXPECT_TRUE(bottom->deleteButton()->isHidden());
    EXPECT_FALSE(bottom->backgroundButton()->isHidden());

    // Opens the sheet for layer 1 directly, without tapping its row.
    s.didLayerSetting(1);
    const int32_t before = changes();
    tapAt(centreOf(*s.hideOptBtn));
    EXPECT_FALSE(layer(1)->visible());
    EXPECT_TRUE(s.hideOptBtn->isSelected());
    EXPECT_EQ(s.hideOptBtn->currentTitle(), "Show");
    EXPECT_EQ(changes(), before + 1);
    // Row 4 shows layer 1. Its eye button is selected while the layer is hidden.
    EXPECT_TRUE(asLayerCell(cellAt(4))->visibleButton()->isSelected());

    // A hidden layer is not transformed: a tip says why.
    tapAt(centreOf(*sheetRow(s, "Transform")));
    // The transform is refused with this tip, and the sheet closes.
    EXPECT_EQ(s.lastTip(), "Layer was hided!");
    EXPECT_TRUE(s.layersSettingView->isHidden());

    // The row's eye shows it again, as one change.
    tapAt(centreOf(*asLayerCell(cellAt(4))->visibleButton()));
    EXPECT_TRUE(layer(1)->visible());
    EXPECT_EQ(changes(), before + 2);

    // Merge Down on the bottom layer asks nothing.
    s.didLayerSetting(0);
    tapAt(centreOf(*sheetRow(s, "Merge Down")));
    // With no layer below layer 0, no question is asked.
    EXPECT_EQ(shownAlert(), nullptr);
    // Another mode than the three leaves the marks as they were.
    layer(2)->setBlendMode(kWDBlendModeExclude);
    s.didLayerSetting(2);
    EXPECT_NE(s.normlSelected->image(), nullptr);
}

TEST_F(LayersPanelTest, DuplicatingCopiesAboveAndTheLimitIsTen) {
    start(ui::DeviceProfile::pad());
    screen->setIsShowSlider(false);
    makeFiveLayers();
    openPanel();
    PXCanvasViewController& s = *screen;
    const auto source = layer(2);
    tapAt(centreOf(*asLayerCell(cellAt(3))->settingButton()));
    tapAt(centreOf(*sheetRow(s, "Duplicate")));
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->message(), "Duplicate layer?");
    answerAlert("Yes");
    ASSERT_EQ(painting()->layers().size(), 6u);
    // The copy goes in at index 3, directly above its source. The source keeps index 2, and the
    // copy becomes active with identical pixel bytes.
    EXPECT_EQ(layer(2), source);
    EXPECT_EQ(painting()->activeLayer(), layer(3));
    EXPECT_EQ(*layer(3)->imageData(), *source->imageData());
    EXPECT_TRUE(s.layersSettingView->isHidden());

    // Up to ten through the add row; then neither adding nor duplicating.
    while (painting()->layers().size() < 10)
        tapAt(rowCentre(0));
    ASSERT_EQ(painting()->layers().size(), 10u);
    // An eleventh add is refused with an alert, and so is a duplicate after it.
    tapAt(rowCentre(0));
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->title(), "Invalid to add layer");
    answerAlert("OK");
    s.didLayerSetting(3);
    tapAt(centreOf(*sheetRow(s, "Duplicate")));
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->title(), "Invalid to duplicate layer");
    EXPECT_EQ(shownAlert()->message(),
              "No more than 10 layers, you can merge layers already drawn");
    answerAlert("OK");
    EXPECT_EQ(painting()->layers().size(), 10u);
}

TEST_F(LayersPanelTest, ConfirmationsWhoseLayerHasGoneDoNothing) {
    start(ui::DeviceProfile::pad());
    screen->setIsShowSlider(false);
    makeFiveLayers();
    openPanel();
    PXCanvasViewController& s = *screen;
    struct Case {
        const char* row;
        const char* message;
    };
    for (const Case& c : {Case{"Merge Down", "Merge down the layer?"},
                          Case{"Delete", "Delete layer?"}, Case{"Duplicate", "Duplicate layer?"}}) {
        // The last index is the top layer.
        s.didLayerSetting(int64_t(painting()->layers().size()) - 1);
        tapAt(centreOf(*sheetRow(s, c.row)));
        ASSERT_NE(shownAlert(), nullptr) << c.row;
        EXPECT_EQ(shownAlert()->message(), c.message);
        // The top layer goes while the question is open.
        changeDocument(*painting(), WDDeleteLayer::deleteLayer(painting()->layers().back()));
        const size_t count = painting()->layers().size();
        const int32_t before = changes();
        answerAlert("Yes");
        // Answering Yes leaves the layer count and the change count as they were.
        EXPECT_EQ(painting()->layers().size(), count) << c.row;
        EXPECT_EQ(changes(), before) << c.row;
    }

    // A fresh one does its work: the delete button of the top row, once the
    // list shows the layers as they are now.
    s.reloadLayerList();
    s.layerCollectionView->layoutIfNeeded();
    const auto top = painting()->layers().back();
    tapAt(centreOf(*asLayerCell(cellAt(1))->deleteButton()));
    answerAlert("Yes");
    EXPECT_FALSE(painting()->isContainLayer(top));
}

TEST_F(LayersPanelTest, DroppingARowOnAnotherAsksToMergeThem) {
    start(ui::DeviceProfile::pad());
    screen->setIsShowSlider(false);
    makeFiveLayers();
    openPanel();
    auto layout = std::dynamic_pointer_cast<ui::ReorderableFlowLayout>(
        screen->layerCollectionView->collectionViewLayout());
    ASSERT_TRUE(layout);
    const std::vector<std::shared_ptr<WDLayer>> layers = painting()->layers();

    // The finger holds still for 1 s so the row lifts, which layerDragIndex records. It then moves
    // in 20 steps at 60 Hz and lifts at the target.
    auto dragRow = [&](int64_t row, gfx::Point to) {
        const gfx::Point from = rowCentre(row);
        touch(ui::TouchPhase::Began, from);
        host->advance(1);
        EXPECT_EQ(screen->layerDragIndex, row);
        for (int i = 1; i <= 20; ++i) {
            host->advance(1.0 / 60);
            touch(ui::TouchPhase::Moved, from + (to - from) * (i / 20.0));
        }
        touch(ui::TouchPhase::Ended, to);
    };

    // Row 3 (layer 2) into the middle of row 1 (layer 4), then Cancel.
    int32_t before = changes();
    // A drop on a row's centre marks that row as the merge target and asks a question instead of
    // moving anything.
    dragRow(3, rowCentre(1));
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->message(), "Merge two layers?");
    EXPECT_EQ(layout->selectedOnIndex(), 1);
    answerAlert("Cancel");
    host->advance(1);
    // Cancel leaves the layer order, the change count, the drag state and the row-to-layer mapping
    // unchanged.
    EXPECT_EQ(painting()->layers(), layers);
    EXPECT_EQ(changes(), before);
    EXPECT_FALSE(layout->isDragging());
    EXPECT_EQ(asLayerCell(cellAt(3))->layerTag(), 2);

    // Again, and Merge: layer 2 goes into layer 4.
    dragRow(3, rowCentre(1));
    answerAlert("Merge");
    host->advance(1);
    // Merging layer 2 into layer 4 leaves four layers.
    ASSERT_EQ(painting()->layers().size(), 4u);
    EXPECT_FALSE(painting()->isContainLayer(layers[2]));
    EXPECT_EQ(changes(), before + 1);
    // Layer 2's band now shows in what was layer 4.
    const auto bytes = layers[4]->imageData();
    const gfx::Size size = painting()->dimensions();
    // The byte offset assumes row-major RGBA pixels. Row 0.375 × height lies in layer 2's band
    // (1/4 to 2/4); the column is 10, and each pixel takes 4 bytes.
    const size_t at = (size_t(0.375 * size.height) * size_t(size.width) + 10) * 4;
    // Blue reads 255, the blue channel of layer 2's colour.
    EXPECT_EQ((Rgba{(*bytes)[at], (*bytes)[at + 1], (*bytes)[at + 2], (*bytes)[at + 3]}).b, 255);
    // Five rows: the add row plus four layers.
    EXPECT_EQ(screen->layerCollectionView->numberOfItemsInSection(0), 5);
}

TEST_F(LayersPanelTest, DraggingARowBetweenOthersMovesItsLayer) {
    start(ui::DeviceProfile::pad());
    screen->setIsShowSlider(false);
    makeFiveLayers();
    openPanel();
    auto layout = std::dynamic_pointer_cast<ui::ReorderableFlowLayout>(
        screen->layerCollectionView->collectionViewLayout());
    const std::vector<std::shared_ptr<WDLayer>> layers = painting()->layers();

    // The add row never lifts.
    touch(ui::TouchPhase::Began, rowCentre(0));
    host->advance(1.5);
    EXPECT_FALSE(layout->isDragging());
    touch(ui::TouchPhase::Ended, rowCentre(0));
    host->advance(0.5);

    // Row 4 (layer 1) up into the top tenth of row 2: it moves there.
    const int32_t before = changes();
    const gfx::Point from = rowCentre(4);
    const auto rowTwo = cellAt(2)->convertRectToView(cellAt(2)->bounds(), nullptr);
    // The target is 4% down into row 2, inside its top tenth, so the drop counts as a move between
    // rows rather than a merge.
    const gfx::Point to{from.x, rowTwo.minY() + 0.04 * rowTwo.height()};
    touch(ui::TouchPhase::Began, from);
    host->advance(1);
    for (int i = 1; i <= 40; ++i) {
        host->advance(1.0 / 60);
        touch(ui::TouchPhase::Moved, from + (to - from) * (i / 40.0));
    }
    EXPECT_EQ(layout->selectedOnIndex(), 2);
    touch(ui::TouchPhase::Ended, to);
    host->advance(1);
    EXPECT_EQ(shownAlert(), nullptr);
    // Layer 1 moved from index 1 to index 3, and the order is now 0, 2, 3, 1, 4. So row 2 shows
    // index 3.
    EXPECT_EQ(layer(3), layers[1]);
    EXPECT_EQ(layer(1), layers[2]);
    EXPECT_EQ(changes(), before + 1);
    EXPECT_EQ(asLayerCell(cellAt(2))->layerTag(), 3);

    // One undo restores the whole original order, because the move was a single step.
    screen->undo();
    EXPECT_EQ(painting()->layers(), layers);
}

} // namespace
} // namespace apptest
