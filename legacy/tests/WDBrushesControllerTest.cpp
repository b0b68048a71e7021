// The older brush list: its rows, the active row, adding, duplicating and
// deleting through the active state, and the size label of a row.

#include "legacy/WDBrushesController.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "brush/WDStampGenerator.h"
#include "brush/generators/WDRoundGenerator.h"
#include "brushlib/PXBrushDefinition.h"
#include "brushlib/tests/DefinedBrush.h"
#include "canvas/WDTool.h"
#include "legacy/BrushListRows.h"
#include "legacy/BrushSize.h"
#include "legacy/WDBrushCell.h"
#include "legacy/tests/BrushStrokePictures.h"
#include "legacy/widgets/WDBar.h"
#include "legacy/widgets/WDBarSlider.h"
#include "platform/gfx/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewReorderControl.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

class WDBrushesControllerTest : public ui::testing::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        auto& state = WDActiveState::sharedInstance();
        saved = state.brushes();
        savedActive = state.indexOfActiveBrush();
        state.setBrushes(std::make_shared<WDBrushList>(*saved));
        list = std::make_shared<WDBrushesController>();
        window->addSubview(list->view());
        list->viewWillAppear(false);
        list->viewDidAppear(false);
        layoutWindows();
    }
    void TearDown() override {
        list->viewDidDisappear(false);
        list.reset();
        // The brush a test added or chose goes too: later tests paint with
        // the one that was active before.
        auto& state = WDActiveState::sharedInstance();
        state.setBrushes(saved);
        state.selectBrushAtIndex(savedActive);
        WindowFixture::TearDown();
    }
    uint64_t active() { return WDActiveState::sharedInstance().indexOfActiveBrush(); }
    std::optional<int64_t> selectedRow() {
        const auto path = list->brushTable->indexPathForSelectedRow();
        return path ? std::optional<int64_t>(path->row()) : std::nullopt;
    }

    std::shared_ptr<WDBrushList> saved;
    uint64_t savedActive = 0;
    std::shared_ptr<WDBrushesController> list;
};

// The row of the brush at a list position, in view and laid out.
std::shared_ptr<WDBrushCell> rowOf(WDBrushesController& list, uint64_t index) {
    const auto row = rowOfBrushIndex(index);
    if (!row) return nullptr;
    const auto path = ui::IndexPath::forRow(int64_t(*row), 0);
    list.brushTable->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    list.brushTable->layoutIfNeeded();
    return std::dynamic_pointer_cast<WDBrushCell>(list.brushTable->cellForRowAtIndexPath(path));
}

// The brush types the older list leaves out.
constexpr int32_t kMainScreenTools[] = {2080, 2081, 2002, 2001, 2021, 2040, 2083, 2070, 2060};

TEST_F(WDBrushesControllerTest, ListsEveryBrushItCanPaintWithTheActiveOneSelected) {
    auto& state = WDActiveState::sharedInstance();
    EXPECT_EQ(list->brushTable->numberOfRowsInSection(0),
              int64_t(state.brushesCount() - std::size(kMainScreenTools)));
    EXPECT_EQ(selectedRow(), int64_t(*rowOfBrushIndex(active())));
    state.selectBrushAtIndex(2);
    EXPECT_EQ(selectedRow(), 2);
}

// The list position of the catalogue's brush of a type.
uint64_t indexOfType(int32_t type) {
    const auto& state = WDActiveState::sharedInstance();
    for (uint64_t i = 0; i < state.brushesCount(); ++i)
        if (state.brushAtIndex(i)->brushType() == type) return i;
    return WDActiveState::kNotFound;
}

// The tools only the main screen can steer have no row: on the older
// screen they painted nothing or flooded the layer at the first stroke.
// The rows around them show the brushes on either side, in list order.
TEST_F(WDBrushesControllerTest, TheMainScreensToolsHaveNoRow) {
    auto& state = WDActiveState::sharedInstance();
    for (const int32_t type : kMainScreenTools) {
        SCOPED_TRACE(type);
        const uint64_t index = indexOfType(type);
        ASSERT_LT(index, state.brushesCount());
        EXPECT_FALSE(rowOfBrushIndex(index));
    }
    // The eraser keeps its row, which turns the eraser tool on.
    const uint64_t eraser = indexOfType(2000);
    const auto row = rowOfBrushIndex(eraser);
    ASSERT_TRUE(row);
    list->tableViewDidSelectRowAtIndexPath(*list->brushTable,
                                           ui::IndexPath::forRow(int64_t(*row), 0));
    EXPECT_EQ(state.brush(), state.brushAtIndex(eraser));
    EXPECT_EQ(state.activeTool(), state.tools().at(1)) << "the eraser tool";
    EXPECT_EQ(selectedRow(), int64_t(*row));
    // Every row's brush, in list order, and no row past them.
    const int64_t rows = list->brushTable->numberOfRowsInSection(0);
    uint64_t previous = 0;
    for (int64_t r = 0; r < rows; ++r) {
        const auto index = brushIndexOfRow(uint64_t(r));
        ASSERT_TRUE(index);
        EXPECT_TRUE(olderScreenSteers(*state.brushAtIndex(*index)));
        EXPECT_TRUE(r == 0 || *index > previous);
        previous = *index;
    }
    EXPECT_FALSE(brushIndexOfRow(uint64_t(rows)));
    auto cell = rowOf(*list, eraser);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->brush(), state.brushAtIndex(eraser));
}

// Rows moved, added and deleted across the tools that have none keep each
// row on its brush.
TEST_F(WDBrushesControllerTest, RowsStayOnTheirBrushesAcrossTheToolsLeftOut) {
    auto& state = WDActiveState::sharedInstance();
    const auto rowsMatchTheList = [&] {
        const std::vector<uint64_t> shown = shownBrushIndices();
        EXPECT_EQ(list->brushTable->numberOfRowsInSection(0), int64_t(shown.size()));
        const auto path = list->brushTable->indexPathForSelectedRow();
        ASSERT_TRUE(path);
        EXPECT_EQ(state.brushAtIndex(shown.at(size_t(path->row()))), state.brush());
    };
    // The last brush before the tools, moved to just after the eraser.
    const uint64_t eraser = indexOfType(2000);
    const uint64_t before = *brushIndexOfRow(*rowOfBrushIndex(eraser) - 1);
    const auto moved = state.brushAtIndex(before);
    const auto afterEraser = state.brushAtIndex(*brushIndexOfRow(*rowOfBrushIndex(eraser) + 1));
    const uint64_t from = *rowOfBrushIndex(before);
    const auto typesWithoutRows = [&] {
        std::vector<int32_t> types;
        for (uint64_t i = 0; i < state.brushesCount(); ++i)
            if (!rowOfBrushIndex(i)) types.push_back(state.brushAtIndex(i)->brushType());
        return types;
    };
    const std::vector<int32_t> toolsBefore = typesWithoutRows();
    state.selectBrushAtIndex(before);
    advance(0.01);
    list->tableViewMoveRowAtIndexPathToIndexPath(*list->brushTable,
                                                 ui::IndexPath::forRow(int64_t(from), 0),
                                                 ui::IndexPath::forRow(int64_t(from + 2), 0));
    EXPECT_EQ(state.brushAtIndex(*brushIndexOfRow(from)), state.brushWithType(2000));
    EXPECT_EQ(state.brushAtIndex(*brushIndexOfRow(from + 1)), afterEraser);
    EXPECT_EQ(state.brushAtIndex(*brushIndexOfRow(from + 2)), moved);
    EXPECT_EQ(typesWithoutRows(), toolsBefore) << "the tools keep their order";

    // Added at the eraser's place, then deleted again.
    state.selectBrushAtIndex(indexOfType(2000));
    advance(0.01);
    const int64_t eraserRow = *selectedRow();
    list->addBrush();
    advance(0.01);
    EXPECT_EQ(selectedRow(), eraserRow);
    rowsMatchTheList();
    list->deleteBrush();
    advance(0.01);
    EXPECT_EQ(state.brush(), state.brushWithType(2000));
    rowsMatchTheList();
}

// A tool the main screen made the brush in use has no row: none is
// selected, and the list's delete and duplicate leave it alone.
TEST_F(WDBrushesControllerTest, ABrushInUseWithoutARowIsNeitherDeletedNorCopied) {
    auto& state = WDActiveState::sharedInstance();
    state.selectBrushAtIndex(indexOfType(2002));
    advance(0.01);
    EXPECT_FALSE(selectedRow());
    EXPECT_FALSE(list->deleteEnabled());
    const uint64_t count = state.brushesCount();
    list->deleteBrush();
    list->duplicateBrush();
    advance(0.01);
    EXPECT_EQ(state.brushesCount(), count);
    EXPECT_EQ(state.brush(), state.brushWithType(2002));
    state.selectBrushAtIndex(0);
    advance(0.01);
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_TRUE(list->deleteEnabled());
}

TEST_F(WDBrushesControllerTest, AddAndDuplicateInsertAtTheActiveBrushAndBecomeActive) {
    auto& state = WDActiveState::sharedInstance();
    state.selectBrushAtIndex(3);
    const auto before = state.brushAtIndex(3);
    const uint64_t count = state.brushesCount();
    const int64_t rows = list->brushTable->numberOfRowsInSection(0);
    list->addBrush();
    advance(0.01);
    EXPECT_EQ(state.brushesCount(), count + 1);
    EXPECT_EQ(active(), 3u);
    EXPECT_EQ(state.brushAtIndex(4), before);
    EXPECT_EQ(selectedRow(), 3);
    EXPECT_EQ(list->brushTable->numberOfRowsInSection(0), rows + 1);

    const auto added = state.brushAtIndex(3);
    list->duplicateBrush();
    advance(0.01);
    EXPECT_EQ(state.brushesCount(), count + 2);
    EXPECT_NE(state.brushAtIndex(3), added);
    EXPECT_EQ(state.brushAtIndex(4), added);
    EXPECT_EQ(selectedRow(), 3);
}

// A duplicate is the brush it copies: a watercolour whose size the person
// changed, duplicated, gets a row that shows at once the same stroke and
// size as the original's row.
TEST_F(WDBrushesControllerTest, ADuplicatesRowShowsTheBrushItCopies) {
    auto& state = WDActiveState::sharedInstance();
    std::optional<uint64_t> wet;
    for (uint64_t i = 0; i < state.brushesCount() && !wet; ++i)
        if (state.brushAtIndex(i)->isWetBrush() && rowOfBrushIndex(i)) wet = i;
    ASSERT_TRUE(wet) << "a watercolour in the list";
    const auto original = state.brushAtIndex(*wet);
    SCOPED_TRACE(original->generator()->className());
    // The list's brushes are the process's own: the size goes back after.
    const float size = chosenBrushSize(*original);
    setChosenBrushSize(*original, size - 10);
    state.selectBrushAtIndex(*wet);
    advance(0.01);
    list->duplicateBrush();
    advance(0.01);
    const auto twin = state.brushAtIndex(*wet);
    ASSERT_NE(twin, original);
    ASSERT_EQ(state.brushAtIndex(*wet + 1), original);
    EXPECT_EQ(active(), *wet);
    const auto twinRow = rowOf(*list, *wet);
    const auto originalRow = rowOf(*list, *wet + 1);
    ASSERT_TRUE(twinRow && originalRow);
    EXPECT_EQ(twinRow->brush(), twin);
    EXPECT_EQ(twinRow->size->text(), originalRow->size->text());
    const gfx::ImagePtr shown = twinRow->preview->image();
    const gfx::ImagePtr expected = originalRow->preview->image();
    ASSERT_TRUE(shown && expected);
    ASSERT_EQ(shown->bitmap().width(), expected->bitmap().width());
    ASSERT_EQ(shown->bitmap().height(), expected->bitmap().height());
    EXPECT_EQ(editortest::differingPixels(*shown, *expected), 0) << "the row shows another stroke";
    setChosenBrushSize(*original, size);
}

TEST_F(WDBrushesControllerTest, OneBrushLeftDisablesDelete) {
    auto& state = WDActiveState::sharedInstance();
    ASSERT_TRUE(list->deleteEnabled());
    state.setBrushes(
        std::make_shared<WDBrushList>(WDBrushList{state.brushAtIndex(0), state.brushAtIndex(1)}));
    state.selectBrushAtIndex(1);
    list->brushTable->reloadData();
    list->deleteBrush();
    advance(0.01);
    EXPECT_EQ(state.brushesCount(), 1u);
    EXPECT_FALSE(list->deleteEnabled());
    list->deleteBrush();
    EXPECT_EQ(state.brushesCount(), 1u);
    EXPECT_EQ(list->brushTable->numberOfRowsInSection(0), 1);
}

// A brush whose size is its weight, made the first of the list (every
// catalogue brush with a row takes its weight from a size of its own), and
// its list position.
std::pair<uint64_t, std::shared_ptr<WDBrush>> firstBrushSizedByWeight(WDBrushesController& list) {
    auto& state = WDActiveState::sharedInstance();
    auto brushes = std::make_shared<WDBrushList>(*state.brushes());
    auto brush = WDBrush::brushWithGenerator(WDStampGenerator::create<WDRoundGenerator>());
    brush->weight()->setValue(20);
    brushes->insert(brushes->begin(), brush);
    state.setBrushes(brushes);
    list.brushTable->reloadData();
    return {0, brush};
}

TEST_F(WDBrushesControllerTest, AWeightChangeRewritesTheSizeOfThatRow) {
    const auto [index, brush] = firstBrushSizedByWeight(*list);
    ASSERT_TRUE(brush);
    auto cell = rowOf(*list, index);
    ASSERT_TRUE(cell);
    brush->weight()->setValue(37.6f);
    EXPECT_EQ(cell->size->text(), "37 px");
    EXPECT_TRUE(cell->previewDirty());
    const int rendered = cell->previewsRendered();
    for (int i = 0; i < 20; ++i)
        brush->weight()->setValue(float(10 + i));
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->previewsRendered(), rendered + 1);
    EXPECT_FALSE(cell->previewDirty());
}

// A brush whose set-up takes its weight from its size (scaled) shows that
// size: a stroke's set-up changing the weight leaves the row as it was.
TEST_F(WDBrushesControllerTest, ARowShowsTheSizeABrushPaintsAtWhateverItsStrokesSetUp) {
    auto& state = WDActiveState::sharedInstance();
    std::shared_ptr<WDBrush> scaled;
    uint64_t index = 0;
    // Tried on copies: the list's brushes are the process's own.
    for (uint64_t i = 0; i < state.brushesCount() && !scaled; ++i) {
        const auto brush = state.brushAtIndex(i);
        const auto probe = std::static_pointer_cast<WDBrush>(brush->copy());
        if (!weightFollowsSize(*probe) || probe->sizeProperty()->maximumValue() < 90) continue;
        setChosenBrushSize(*probe, 70);
        probe->generator()->configureBrush(*probe);
        probe->generator()->configureWetBrush(*probe);
        probe->generator()->configureWetScreenBrush(*probe);
        if (probe->weight()->value() != 70) {
            scaled = brush;
            index = i;
        }
    }
    ASSERT_TRUE(scaled) << "a brush whose weight is its size scaled";
    const auto kept = std::static_pointer_cast<WDBrush>(scaled->copy());
    setChosenBrushSize(*scaled, 70);
    auto cell = rowOf(*list, index);
    ASSERT_TRUE(cell);
    SCOPED_TRACE(scaled->generator()->className());
    EXPECT_EQ(cell->size->text(), "70 px");
    setChosenBrushSize(*scaled, 90);
    EXPECT_EQ(cell->size->text(), "90 px");
    scaled->generator()->configureBrush(*scaled);
    scaled->generator()->configureWetBrush(*scaled);
    scaled->generator()->configureWetScreenBrush(*scaled);
    EXPECT_NE(scaled->weight()->value(), 90.0f) << "the set-up scaled the weight";
    EXPECT_EQ(cell->size->text(), "90 px");
    scaled->sizeProperty()->setValue(kept->sizeProperty()->value());
    scaled->weight()->setValue(kept->weight()->value());
}

// A brush given another tip in the editor brings that tip's size range: its
// row shows the size it now paints at, and its stroke again.
TEST_F(WDBrushesControllerTest, ARowFollowsItsBrushToAnotherTip) {
    auto& state = WDActiveState::sharedInstance();
    auto brushes = std::make_shared<WDBrushList>(*state.brushes());
    auto powder = brushtest::definedBrush("PXPowderWiiii");
    brushes->front() = powder;
    state.setBrushes(brushes);
    list->brushTable->reloadData();
    auto cell = rowOf(*list, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->size->text(), "70 px");
    powder->takeTip(PXBrushDefinition::generatorWithClassName("PXShuixing"), 70);
    EXPECT_EQ(cell->size->text(), "60 px");
    EXPECT_TRUE(cell->previewDirty());
}

// The widest size a row shows stays clear of the edit button that its
// selected row shows beside it.
TEST_F(WDBrushesControllerTest, ASelectedRowsSizeClearsItsEditButton) {
    auto& state = WDActiveState::sharedInstance();
    const auto [index, brush] = firstBrushSizedByWeight(*list);
    ASSERT_TRUE(brush);
    const float before = brush->weight()->value();
    const uint64_t wasActive = active();
    state.selectBrushAtIndex(index);
    advance(0.01);
    auto cell = rowOf(*list, index);
    ASSERT_TRUE(cell && cell->size && cell->editButton);
    for (const float size : {129.0f, 512.0f}) {
        brush->weight()->setValue(size);
        cell->layoutIfNeeded();
        SCOPED_TRACE(cell->size->text());
        ASSERT_FALSE(cell->editButton->isHidden());
        const gfx::Rect label = cell->size->convertRectToView(cell->size->bounds(), cell.get());
        const gfx::Rect button =
            cell->editButton->convertRectToView(cell->editButton->bounds(), cell.get());
        const double text = gfx::measureText(cell->size->text(), cell->size->font()).width;
        EXPECT_LE(label.minX() + text, button.minX()) << "the text ends before the button";
        EXPECT_LE(label.maxX(), button.minX()) << "the label ends before the button";
        const gfx::Rect preview =
            cell->preview->convertRectToView(cell->preview->bounds(), cell.get());
        EXPECT_LE(preview.maxX(), label.minX()) << "beside the preview";
    }
    brush->weight()->setValue(before);
    state.selectBrushAtIndex(wasActive);
}

// The catalogue's tips are pictures and their drawn stamps blank: each row
// in view still shows its brush's stroke, ink along the middle of the
// preview and clear corners.
TEST_F(WDBrushesControllerTest, EachRowInViewShowsItsBrushsStrokeInInk) {
    const auto cells = list->brushTable->visibleCells();
    ASSERT_GE(cells.size(), 3u);
    for (const auto& visible : cells) {
        auto cell = std::dynamic_pointer_cast<WDBrushCell>(visible);
        ASSERT_TRUE(cell && cell->preview);
        SCOPED_TRACE(cell->brush()->generator()->className());
        const gfx::ImagePtr image = cell->preview->image();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), cell->preview->bounds().size);
        const gfx::Bitmap& bitmap = image->bitmap();
        int inked = 0;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                inked += bitmap.pixel(x, y)[3] > 64 ? 1 : 0;
        EXPECT_GT(inked, bitmap.width() * bitmap.height() / 100) << "too little ink";
        const int w = bitmap.width() - 1, h = bitmap.height() - 1;
        for (auto [x, y] : {std::pair{0, 0}, {w, 0}, {0, h}, {w, h}})
            EXPECT_EQ(bitmap.pixel(x, y)[3], 0) << x << ", " << y;
    }
}

} // namespace

namespace {

TEST_F(WDBrushesControllerTest, ARowDraggedByItsGripMovesTheBrushOnce) {
    auto& state = WDActiveState::sharedInstance();
    state.selectBrushAtIndex(0);
    advance(0.01);
    layoutWindows();
    const auto first = state.brushAtIndex(0);
    const auto second = state.brushAtIndex(1);
    auto cell = list->brushTable->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(cell && cell->showsReorderControl());
    const auto& grip = cell->reorderControl();
    const gfx::Point from = grip->convertRectToView(grip->bounds(), nullptr).center();
    dragAlong(from, from + gfx::Point{0, WDBrushesController::kRowHeight + 10}, 6);
    advance(0.5);
    EXPECT_EQ(state.brushAtIndex(0), second);
    EXPECT_EQ(state.brushAtIndex(1), first);
    EXPECT_EQ(active(), 1u) << "the active brush moved with its row";
    EXPECT_EQ(selectedRow(), 1);
}

// The list as a phone shows it: bars with the commands, the size slider and
// dismiss.
class WDBrushesControllerPhoneTest : public WDBrushesControllerTest {
protected:
    ui::DeviceProfile profile() const override { return ui::DeviceProfile::phone(); }
};

TEST_F(WDBrushesControllerPhoneTest, BarsCarryTheCommandsAndTheSizeSliderStepsTheBrush) {
    ASSERT_TRUE(list->topBar());
    ASSERT_TRUE(list->bottomBar());
    EXPECT_EQ(list->topBar()->items().size(), 4u);
    EXPECT_EQ(list->bottomBar()->items().size(), 5u);
    const auto brush = WDActiveState::sharedInstance().brush();
    ASSERT_TRUE(brush && list->sizeSlider());
    // The brush is the shared one: its size is put back afterwards.
    const float before = chosenBrushSize(*brush);
    setChosenBrushSize(*brush, 20);
    list->incrementBrushSize();
    EXPECT_FLOAT_EQ(chosenBrushSize(*brush), 21);
    EXPECT_FLOAT_EQ(brush->weight()->value(), 21);
    EXPECT_FLOAT_EQ(list->sizeSlider()->value(), 21);
    list->decrementBrushSize();
    list->decrementBrushSize();
    EXPECT_FLOAT_EQ(chosenBrushSize(*brush), 19);
    list->sizeSlider()->setValue(40);
    list->takeBrushSizeFrom(*list->sizeSlider());
    EXPECT_FLOAT_EQ(chosenBrushSize(*brush), 40);
    EXPECT_FLOAT_EQ(brush->weight()->value(), 40);
    EXPECT_EQ(list->brushTable->contentInset().top, list->topBar()->frame().height());
    EXPECT_EQ(list->brushTable->frame().minY(), list->topBar()->frame().minY());
    setChosenBrushSize(*brush, before);
}

} // namespace
