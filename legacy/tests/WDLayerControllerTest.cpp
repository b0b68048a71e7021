// The older layer panel over a real painting: rows top layer first, the
// commands as change records, opacity and blend mode.

#include "legacy/WDLayerController.h"
#include "base/WDColor.h"
#include "document/ChangeDocument.h"
#include "document/CodedClasses.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "engine/WDShaderTool.h"
#include "legacy/WDLayerCell.h"
#include "legacy/tests/ChangeJournal.h"
#include "legacy/widgets/WDBar.h"
#include "legacy/widgets/WDBarItem.h"
#include "legacy/widgets/WDBlendModePicker.h"
#include "legacy/widgets/WDImageView.h"
#include "platform/sys/UndoManager.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewReorderControl.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "screens/WDColorSlider.h"

#include <string>
#include <thread>
#include <vector>

namespace {

// The panel is hosted in a window over a 64 by 48 painting whose layers are Sky, Trees and Birds
// from bottom to top, with Birds active; a change journal lists each recorded change by name.
class WDLayerControllerTest : public ui::testing::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The shared shader is made current before the painting and its layers are built.
        WDShaderTool::sharedShader()->makeCurrent();
        registerCodedClasses();
        painting = WDPainting::create({64, 48});
        for (const char* name : {"Sky", "Trees", "Birds"}) {
            auto layer = WDLayer::layer();
            layer->setPainting(painting);
            layer->setName(std::string(name));
            // Inserting at the current size appends, so Sky lands at index 0 and Birds at index 2.
            painting->insertLayer(layer, painting->layers().size());
        }
        painting->activateLayerAtIndex(2);
        journal = std::make_unique<legacytest::ChangeJournal>(painting);
        panel = std::make_shared<WDLayerController>();
        panel->setPainting(painting);
        window->addSubview(panel->view());
        panel->viewWillAppear(false);
        layoutWindows();
        // Pending work is advanced first and the undo stack is cleared afterwards, so nothing from
        // the setup remains undoable.
        advance(0.01);
        painting->undoManager()->removeAllActions();
    }
    void TearDown() override {
        advance(0.01);
        journal.reset();
        panel.reset();
        painting.reset();
        WindowFixture::TearDown();
    }
    // Lays the window out first so the row's cell exists; a missing cell or layer gives "?", and
    // an unnamed layer gives "".
    std::string rowName(int64_t row) {
        layoutWindows();
        auto cell = std::dynamic_pointer_cast<WDLayerCell>(
            panel->layerTable->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
        return cell && cell->paintingLayer() ? cell->paintingLayer()->name().value_or("") : "?";
    }
    std::optional<int64_t> selectedRow() {
        const auto path = panel->layerTable->indexPathForSelectedRow();
        // Gives nullopt when no row is selected.
        return path ? std::optional<int64_t>(path->row()) : std::nullopt;
    }

    std::shared_ptr<WDPainting> painting;
    std::unique_ptr<legacytest::ChangeJournal> journal;
    std::shared_ptr<WDLayerController> panel;
};

TEST_F(WDLayerControllerTest, TheTopLayerIsTheTopRowAndSelectingActivates) {
    EXPECT_EQ(rowName(0), "Birds");
    EXPECT_EQ(rowName(1), "Trees");
    EXPECT_EQ(rowName(2), "Sky");
    // Rows run top layer first, so the active layer at index 2 is selected as row 0.
    EXPECT_EQ(selectedRow(), 0);
    // Row 2 maps to layer index 0 (Sky), which becomes active without recording any change.
    panel->tableViewDidSelectRowAtIndexPath(*panel->layerTable, ui::IndexPath::forRow(2, 0));
    EXPECT_EQ(painting->indexOfActiveLayer(), 0u);
    EXPECT_TRUE(journal->recorded.empty());
    // With three layers, flipIndex maps row 0 to layer 2, and row 3, which is out of range, gives
    // an empty result.
    EXPECT_FALSE(panel->flipIndex(3));
    EXPECT_EQ(panel->flipIndex(0), 2u);
}

TEST_F(WDLayerControllerTest, ADraggedRowRecordsOneReorderThatOneUndoRestores) {
    layoutWindows();
    // Returns the window-space centre of a row's reorder control, checking on the way that the
    // control is shown and is 44 wide.
    auto grip = [this](int64_t row) {
        auto cell = panel->layerTable->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
        EXPECT_TRUE(cell && cell->showsReorderControl());
        const auto& control = cell->reorderControl();
        EXPECT_EQ(control->frame().width(), 44);
        return control->convertRectToView(control->bounds(), nullptr).center();
    };
    // Dropped back in its place: nothing.
    dragAlong(grip(0), grip(0) + gfx::Point{0, 30}, 4);
    advance(0.5);
    EXPECT_TRUE(journal->recorded.empty());

    // The top row (Birds) dragged to the bottom.
    const gfx::Point from = grip(0);
    // 600 points carries the grip past the last of the three rows, so Birds lands at the bottom.
    dragAlong(from, from + gfx::Point{0, 600}, 10);
    advance(0.5);
    EXPECT_EQ(journal->recorded, std::vector<std::string>{"WDReorderLayers"});
    // Layers are stored bottom first, so Birds, now the bottom row, is at index 0.
    EXPECT_EQ(painting->layers()[0]->name(), std::optional<std::string>("Birds"));
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Rearrange Layers");
    EXPECT_EQ(rowName(0), "Trees");
    EXPECT_EQ(rowName(2), "Birds");
    EXPECT_EQ(selectedRow(), 2) << "the active layer's row moved with it";

    // Undo restores Birds to index 2, and the journal's size shows that no new change was recorded
    // for it.
    painting->undoManager()->undo();
    advance(0.01);
    EXPECT_EQ(painting->layers()[2]->name(), std::optional<std::string>("Birds"));
    EXPECT_EQ(rowName(0), "Birds");
    EXPECT_EQ(rowName(2), "Sky");
    EXPECT_EQ(journal->recorded.size(), 1u);
}

// Ten layers with L9 (row 0) active; its grip is held near the list's lower edge so the table
// scrolls by itself.
TEST_F(WDLayerControllerTest, ARowHeldNearTheListsBottomScrollsItAndLandsAtTheBottom) {
    // Ten layers: more rows than the list shows.
    auto tall = WDPainting::create({64, 48});
    for (int i = 0; i < 10; ++i) {
        auto layer = WDLayer::layer();
        layer->setPainting(tall);
        layer->setName("L" + std::to_string(i));
        tall->insertLayer(layer, uint64_t(i));
    }
    tall->activateLayerAtIndex(9);
    legacytest::ChangeJournal tallJournal(tall);
    panel->setPainting(tall);
    advance(0.01);
    auto& table = *panel->layerTable;
    // Scrolling starts from the top so any movement can be measured against zero and the maximum
    // offset.
    table.setContentOffset({0, 0});
    layoutWindows();
    const double end = table.maximumContentOffset().y;
    ASSERT_GT(end, 0);

    auto cell = table.cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(cell && cell->showsReorderControl());
    const auto& control = cell->reorderControl();
    const gfx::Point from = control->convertRectToView(control->bounds(), nullptr).center();
    const gfx::Rect list = table.convertRectToView(table.bounds(), nullptr);
    const gfx::Point held{from.x, list.maxY() - 10};
    // The touch stays down here; it is ended below with send.
    dragAlong(from, held, 8, 1, false);
    // Half a second of frames should scroll partway, neither at the top nor at the end.
    for (int i = 0; i < 30; ++i)
        advance(1.0 / 60);
    EXPECT_GT(table.contentOffset().y, 0);
    EXPECT_LT(table.contentOffset().y, end);
    EXPECT_TRUE(tallJournal.recorded.empty()) << "nothing recorded while the finger is down";
    // Five more seconds reach the maximum offset exactly.
    for (int i = 0; i < 300; ++i)
        advance(1.0 / 60);
    EXPECT_EQ(table.contentOffset().y, end);
    // Lifting at the held point is the only moment a reorder gets recorded.
    send(1, ui::TouchPhase::Ended, held);
    advance(0.5);

    EXPECT_EQ(tallJournal.recorded, std::vector<std::string>{"WDReorderLayers"});
    // L9 lands at the bottom, layer index 0, and L8, once index 8, is now the top at index 9.
    EXPECT_EQ(tall->layers()[0]->name(), std::optional<std::string>("L9"));
    EXPECT_EQ(tall->layers()[9]->name(), std::optional<std::string>("L8"));
    EXPECT_EQ(tall->undoManager()->undoActionName(), "Rearrange Layers");
    EXPECT_EQ(rowName(9), "L9");
    EXPECT_EQ(selectedRow(), 9) << "the active layer's row moved with it";
    // The fixture's painting is put back before TearDown.
    panel->setPainting(painting);
    advance(0.01);
}

TEST_F(WDLayerControllerTest, AddGoesAboveTheActiveLayerAndTheOnlyLayerIsCleared) {
    // The new layer goes in above the active index 2, becomes active at index 3, and is shown as
    // the top row.
    panel->addLayer();
    EXPECT_EQ(journal->recorded, std::vector<std::string>{"WDAddLayer"});
    ASSERT_EQ(painting->layers().size(), 4u);
    EXPECT_EQ(painting->indexOfActiveLayer(), 3u);
    advance(0.01);
    EXPECT_EQ(selectedRow(), 0);

    auto single = WDPainting::create({64, 48});
    auto only = WDLayer::layer();
    only->setPainting(single);
    single->insertLayer(only, 0);
    single->activateLayerAtIndex(0);
    legacytest::ChangeJournal singleJournal(single);
    panel->setPainting(single);
    // Deleting the only layer records a modification rather than a removal, and the painting keeps
    // one layer.
    panel->deleteLayer();
    EXPECT_EQ(singleJournal.recorded, std::vector<std::string>{"WDModifyLayer"});
    EXPECT_EQ(single->layers().size(), 1u);
    advance(0.01);
}

TEST_F(WDLayerControllerTest, ImpossibleCommandsAreDisabled) {
    EXPECT_TRUE(panel->addItem()->isEnabled());
    EXPECT_TRUE(panel->deleteItem()->isEnabled());
    painting->activeLayer()->setLocked(true);
    // Locking the active layer disables delete straight away, without advancing.
    EXPECT_FALSE(panel->deleteItem()->isEnabled()); // at once
    painting->activeLayer()->setLocked(false);
    // Layers are added until there are ten; at that count add and duplicate are disabled, and
    // deleting one layer enables add again.
    while (painting->layers().size() < 10)
        panel->addLayer();
    advance(0.01);
    EXPECT_FALSE(panel->addItem()->isEnabled());
    EXPECT_FALSE(panel->duplicateItem()->isEnabled());
    panel->deleteLayer();
    EXPECT_TRUE(panel->addItem()->isEnabled());
}

TEST_F(WDLayerControllerTest, OpacityPreviewsTheRowAndRecordsOnceAtTheEnd) {
    // Percentages are rounded: 0.996 gives 99.6 and shows 100%, 0.004 gives 0%, and 0.125 gives
    // 12.5, which shows 13%.
    EXPECT_EQ(WDLayerController::opacityText(0.996f), "100%");
    EXPECT_EQ(WDLayerController::opacityText(0.004f), "0%");
    EXPECT_EQ(WDLayerController::opacityText(0.125f), "13%");
    auto& slider = *panel->opacitySlider;
    // The slider's value is the colour's alpha, here 0.25.
    slider.setColor(WDColor::colorWithWhite(1, 0.25));
    // Moving the slider only previews: the label and the active row's thumbnail change, while the
    // layer stays at 1 and nothing is recorded.
    panel->opacitySliderMoved(slider);
    EXPECT_EQ(panel->opacityLabel->text(), "25%");
    auto row = std::dynamic_pointer_cast<WDLayerCell>(
        panel->layerTable->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    EXPECT_FLOAT_EQ(row->thumbnail->opacity(), 0.25f);
    EXPECT_EQ(painting->activeLayer()->opacity(), 1.0f);
    EXPECT_TRUE(journal->recorded.empty());
    // Taking the value records one opacity change; a second take with the same value records
    // nothing.
    panel->takeOpacityFrom(slider);
    EXPECT_EQ(journal->recorded, std::vector<std::string>{"WDChangeOpacity"});
    EXPECT_FLOAT_EQ(painting->activeLayer()->opacity(), 0.25f);
    panel->takeOpacityFrom(slider); // ends on the current value
    EXPECT_EQ(journal->recorded.size(), 1u);
}

TEST_F(WDLayerControllerTest, ThePickerSetsTheBlendModeAsOneNamedStep) {
    auto& picker = *panel->blendModePicker;
    // The picker lists four modes with lower-case titles.
    EXPECT_EQ(picker.titles(),
              (std::vector<std::string>{"normal", "multiply", "screen", "exclude"}));
    EXPECT_TRUE(journal->recorded.empty());
    // Index 1 is multiply; it is recorded as a layer update with a capitalised undo name.
    picker.chooseItemAtIndex(1);
    EXPECT_EQ(journal->recorded, std::vector<std::string>{"WDUpdateLayer"});
    EXPECT_EQ(painting->activeLayer()->blendMode(), kWDBlendModeMultiply);
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Blend Mode: Multiply");
    advance(0.01);
    // The current mode records and renames nothing.
    panel->setBlendModeForLayer(kWDBlendModeMultiply, painting->activeLayer());
    EXPECT_EQ(journal->recorded.size(), 1u);
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Blend Mode: Multiply");
    // Any row's layer, not only the active one.
    panel->setBlendModeForLayer(kWDBlendModeScreen, painting->layers()[0]);
    EXPECT_EQ(painting->layers()[0]->blendMode(), kWDBlendModeScreen);
    EXPECT_EQ(painting->activeLayer()->blendMode(), kWDBlendModeMultiply);
}

// Each blend mode, when chosen, shows whole below the notch of the picker's
// light panel, under its point; the opacity bar lies on that panel.
TEST_F(WDLayerControllerTest, TheChosenBlendModeShowsUnderTheNotchBelowTheOpacityBar) {
    auto& picker = *panel->blendModePicker;
    const auto root = panel->view();
    const gfx::Rect frame = picker.convertRectToView(picker.bounds(), root.get());
    // The panel's bottom is the picker's top plus kPanelHeight, and the notch tip lies a further
    // kNotchDepth below it.
    const double panelBottom = frame.minY() + WDBlendModePicker::kPanelHeight;
    const double notchTip = panelBottom + WDSnappingStrip::kNotchDepth;
    EXPECT_LE(frame.maxY(), root->bounds().maxY());
    const auto& slider = panel->opacitySlider;
    const gfx::Rect bar = slider->convertRectToView(slider->bounds(), root.get());
    EXPECT_GE(bar.minY(), frame.minY());
    EXPECT_LE(bar.maxY(), panelBottom) << "the opacity bar lies on the panel";
    EXPECT_LE(panel->layerTable->frame().maxY(), frame.minY());
    const gfx::Color ink = WDBlendModePicker::titleColor();
    for (uint64_t i = 0; i < picker.buttons().size(); ++i) {
        SCOPED_TRACE(picker.titles()[i]);
        // Each mode is chosen in turn, and its button's place and drawn title are then checked.
        picker.chooseItemAtIndexSilent(i);
        const auto& button = picker.buttons()[i];
        const gfx::Rect item = button->convertRectToView(button->bounds(), root.get());
        EXPECT_GE(item.minY(), notchTip) << "below the notch";
        EXPECT_NEAR(item.midX(), frame.midX(), 0.5) << "under its point";
        const auto drawn = ui::renderToImage(*root);
        ASSERT_TRUE(drawn.ok());
        int title = 0;
        for (int y = int(item.minY()); y < int(item.maxY()); ++y)
            for (int x = int(item.minX()); x < int(item.maxX()); ++x) {
                // Counts pixels in the button's rectangle whose red and blue are each within 60 of
                // the title colour; more than 40 such pixels means the title shows.
                const auto p = pixelAt(**drawn, x, y);
                title +=
                    std::abs(p[0] - ink.red * 255) < 60 && std::abs(p[2] - ink.blue * 255) < 60;
            }
        EXPECT_GT(title, 40) << "the title shows";
    }
}

TEST_F(WDLayerControllerTest, RowsFitHalfTheThumbnailWithAMinimumPerDevice) {
    struct Case {
        bool phone;
        gfx::Size canvas;
        double row;
    };
    // Expected rows are half the thumbnail plus 20: 360/2+20 = 200, 270/2+20 = 155, 200/2+20 =
    // 120; the flat 400 by 40 canvas falls below the phone's 110, so that minimum applies.
    const Case cases[] = {
        {false, {64, 64}, 200}, // 360-point thumbnails
        {false, {64, 48}, 155}, // 270 points
        {true, {64, 64}, 120},  // 200 points
        {true, {400, 40}, 110}, // the phone's minimum
    };
    for (const Case& c : cases) {
        // The screen profile is shared state, so it is set back to pad after the loop.
        ui::Screen::main().setProfile(c.phone ? ui::DeviceProfile::phone()
                                              : ui::DeviceProfile::pad());
        auto other = WDPainting::create(c.canvas);
        auto layer = WDLayer::layer();
        layer->setPainting(other);
        other->insertLayer(layer, 0);
        panel->setPainting(other);
        EXPECT_EQ(panel->rowHeight(), c.row) << c.canvas.width << " x " << c.canvas.height;
        EXPECT_EQ(panel->layerTable->rowHeight(), c.row);
    }
    panel->setPainting(painting);
    ui::Screen::main().setProfile(ui::DeviceProfile::pad());
}

TEST_F(WDLayerControllerTest, AThumbnailChangedOffScreenIsShownAtTheNextShowing) {
    // Off screen, the thumbnail notification for layer 2, which is row 0, leaves the row alone;
    // showing the panel again refreshes it.
    panel->view()->removeFromSuperview();
    auto row = std::dynamic_pointer_cast<WDLayerCell>(
        panel->layerTable->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    row->thumbnail->setImage(nullptr); // marks whether the row refreshes
    sys::NotificationCenter::defaultCenter().post(
        WDLayerThumbnailChangedNotification, painting,
        {{"layer", sys::Value(std::static_pointer_cast<sys::Object>(painting->layers()[2]))}});
    EXPECT_EQ(row->thumbnail->image(), nullptr);
    window->addSubview(panel->view());
    panel->viewWillAppear(false);
    EXPECT_NE(row->thumbnail->image(), nullptr);
}

} // namespace

namespace {

// The panel as a phone shows it: bars instead of navigation items, rows
// with their own blend buttons, no picker.
class WDLayerControllerPhoneTest : public WDLayerControllerTest {
protected:
    // The window fixture is set up with the phone profile instead of its default.
    ui::DeviceProfile profile() const override { return ui::DeviceProfile::phone(); }
};

TEST_F(WDLayerControllerPhoneTest, BarsCarryTheCommandsAndUndoFollowsThePainting) {
    ASSERT_TRUE(panel->topBar());
    ASSERT_TRUE(panel->bottomBar());
    // The phone panel has 4 items in the top bar and 7 in the bottom bar, and no picker or
    // navigation items.
    EXPECT_EQ(panel->topBar()->items().size(), 4u);
    EXPECT_EQ(panel->bottomBar()->items().size(), 7u);
    EXPECT_FALSE(panel->blendModePicker);
    EXPECT_TRUE(panel->navigationItem().leftBarButtonItems().empty());
    const gfx::Rect b = panel->view()->bounds();
    // The bars sit inside the safe area; the opacity container rests on the bottom bar and the
    // table ends at it, while the table's top inset clears the top bar.
    EXPECT_EQ(panel->topBar()->frame().minY(), panel->safeAreaInsets().top);
    EXPECT_EQ(panel->bottomBar()->frame().maxY(), b.height() - panel->safeAreaInsets().bottom);
    const auto container = panel->opacitySlider->superview();
    EXPECT_EQ(container->frame().maxY(), panel->bottomBar()->frame().minY());
    EXPECT_EQ(panel->layerTable->frame().maxY(), container->frame().minY());
    EXPECT_EQ(panel->layerTable->contentInset().top, panel->topBar()->frame().maxY());
    EXPECT_EQ(panel->layerTable->rowHeight(), 110);

    const auto& items = panel->phoneItems();
    // Appearing refreshes undo and redo, and both are off because the setup cleared the stack.
    panel->viewWillAppear(false);
    EXPECT_FALSE(items.undo->isEnabled());
    EXPECT_FALSE(items.redo->isEnabled());
    EXPECT_TRUE(items.merge->isEnabled()) << "Birds merges onto Trees";
    panel->addLayer();
    advance(0.01);
    EXPECT_TRUE(items.undo->isEnabled());
    // Undoing the added layer turns redo on.
    panel->undo();
    advance(0.01);
    EXPECT_TRUE(items.redo->isEnabled());
}

TEST_F(WDLayerControllerPhoneTest, TheSheetSetsTheBlendModeOfTheRowsLayer) {
    const auto sky = painting->layers()[0];
    // Sky is not the active layer, so the sheet must act on the row's layer rather than the active
    // one.
    panel->editBlendModeForLayer(sky);
    auto sheet = panel->blendModeSheet();
    ASSERT_TRUE(sheet);
    // Every mode in display order (Cancel has no action).
    EXPECT_EQ(sheet->actions().size(), blendModeCodes().size());
    // Its current mode: nothing journal->recorded.
    sheet->actionSheetClickedButtonAtIndex(*sheet->platformSheet(), 0);
    EXPECT_TRUE(journal->recorded.empty());
    sheet->actionSheetClickedButtonAtIndex(*sheet->platformSheet(), 1);
    EXPECT_EQ(journal->recorded, std::vector<std::string>{"WDUpdateLayer"});
    EXPECT_EQ(sky->blendMode(), blendModeCodes()[1]);
    EXPECT_EQ(painting->activeLayer(), painting->layers()[2]) << "the active layer stays";
    // Dismissing the sheet drops it from the panel.
    sheet->actionSheetDidDismissWithButtonIndex(*sheet->platformSheet(), 1);
    EXPECT_FALSE(panel->blendModeSheet());
}

} // namespace
