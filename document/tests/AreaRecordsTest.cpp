/*
 * Tests the area records through the shared change fixtures. A live edit goes through
 * changeDocument, with a Document that journals each coded record. A replay goes through play,
 * which returns one result per animation step. Each test checks the painting's areas and the name
 * of the last action in the area undo manager.
 */
#include "document/tests/ChangeTestSupport.h"

#include "document/WDAddArea.h"
#include "document/WDDeleteArea.h"
#include "document/WDDuplicateArea.h"
#include "document/WDModifyArea.h"
#include "document/WDReorderAreas.h"
#include "document/WDTransformArea.h"
#include "document/WDUpdateArea.h"

using namespace changetest;

namespace {

using AreaRecordsTest = ChangeTest;

// Makes a full-size white layer marked as an area, not yet inserted in the painting.
std::shared_ptr<WDLayer> newArea(const std::shared_ptr<WDPainting>& painting) {
    auto area = solidLayer(painting, {255, 255, 255, 255});
    area->setArea(true);
    return area;
}

// Index 5 on a painting with no areas still gives exactly one area. The decoded record carries no
// layer object, so its replay builds a new area with the recorded UUID and makes it active.
TEST_F(AreaRecordsTest, ALiveAddInsertsTheHeldAreaAndADecodedOneANewArea) {
    auto painting = paintingWithLayers(1);
    Document document(painting);
    auto first = newArea(painting);
    first->setName("Mine");
    changeDocument(*painting, WDAddArea::addArea(first, 5));
    ASSERT_EQ(painting->areas().size(), 1u);
    EXPECT_EQ(painting->areas()[0], first);
    EXPECT_EQ(painting->activeArea(), first);
    EXPECT_EQ(painting->areaUndoManager()->undoActionName(), "Add Area");

    auto decoded = WDJSONCoder().decodeText(document.journal[0]).objectAs<WDAddArea>();
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->layer());
    auto replayed = paintingWithLayers(1);
    EXPECT_EQ(play(*decoded, *replayed), std::vector<bool>{true});
    ASSERT_EQ(replayed->areas().size(), 1u);
    EXPECT_NE(replayed->areas()[0], first);
    EXPECT_EQ(replayed->areas()[0]->uuid(), first->uuid());
    EXPECT_TRUE(replayed->areas()[0]->isArea());
    EXPECT_EQ(replayed->activeArea(), replayed->areas()[0]);
}

// The journal is cleared after the first add, so only the two records from duplicateActiveArea
// remain: an add at index 1, then a duplicate naming the source UUID.
TEST_F(AreaRecordsTest, DuplicatingTheActiveAreaRecordsAnAddThenADuplicate) {
    auto painting = paintingWithLayers(1);
    Document document(painting);
    auto area = newArea(painting);
    changeDocument(*painting, WDAddArea::addArea(area, 0));
    endTurn();
    document.journal.clear();
    painting->duplicateActiveArea();
    ASSERT_EQ(document.journal.size(), 2u);
    EXPECT_NE(document.journal[0].find(R"("type":"WDAddArea")"), std::string::npos);
    EXPECT_NE(document.journal[0].find(R"("index":1)"), std::string::npos);
    EXPECT_NE(document.journal[1].find(R"("type":"WDDuplicateArea")"), std::string::npos);
    EXPECT_NE(document.journal[1].find(R"("sourceLayerUUID":")" + area->uuid()), std::string::npos);
    ASSERT_EQ(painting->areas().size(), 2u);
    EXPECT_EQ(painting->activeArea(), painting->areas()[1]);
    EXPECT_EQ(painting->areaUndoManager()->undoActionName(), "Duplicate Layer");
}

// A hidden area has zero animation steps, so play runs no step and only endAnimation deletes the
// area and names the undo step.
TEST_F(AreaRecordsTest, AReplayedDeleteOfAHiddenAreaTakesNoSteps) {
    auto painting = paintingWithLayers(1);
    auto area = newArea(painting);
    painting->insertArea(area, 0);
    area->setVisible(false);
    auto record = WDDeleteArea::deleteArea(area);
    EXPECT_EQ(record->animationSteps(*painting), 0);
    EXPECT_TRUE(play(*record, *painting).empty());
    EXPECT_TRUE(painting->areas().empty());
    EXPECT_EQ(painting->areaUndoManager()->undoActionName(), "Delete Area");
}

// With three areas, indexes -1 and 3 fail and leave a first; 2, 1 and 0 then each succeed in turn.
TEST_F(AreaRecordsTest, ReorderMovesToEveryIndexInsideTheListOnly) {
    auto painting = paintingWithLayers(1);
    auto a = newArea(painting), b = newArea(painting), c = newArea(painting);
    painting->insertArea(a, 0);
    painting->insertArea(b, 1);
    painting->insertArea(c, 2);
    for (int32_t index : {-1, 3}) {
        EXPECT_EQ(play(*WDReorderAreas::moveArea(a, index), *painting), std::vector<bool>{false});
        EXPECT_EQ(painting->areas()[0], a);
    }
    for (int32_t index : {2, 1, 0}) {
        EXPECT_EQ(play(*WDReorderAreas::moveArea(a, index), *painting), std::vector<bool>{true});
        EXPECT_EQ(painting->areas()[size_t(index)], a) << index;
    }
    EXPECT_EQ(painting->areaUndoManager()->undoActionName(), "Rearrange Areas");
}

// Each area record given a plain layer where it expects an area must fail, while the same kind of
// record given the area succeeds.
TEST_F(AreaRecordsTest, AreaRecordsLookTheirTargetsUpAmongTheAreas) {
    auto painting = paintingWithLayers(1);
    auto area = newArea(painting);
    painting->insertArea(area, 0);
    const auto layer = painting->layers()[0];
    // A layer's UUID names no area.
    EXPECT_EQ(play(*WDModifyArea::modifyArea(layer, 3), *painting), std::vector<bool>{false});
    EXPECT_EQ(play(*WDModifyArea::modifyArea(area, 3), *painting), std::vector<bool>{true});
    EXPECT_EQ(painting->areaUndoManager()->undoActionName(), "Invert Color");
    // A translation of (1, 0) plays 20 steps, all returning true, and leaves the area's own
    // transform at identity.
    auto transform = WDTransformArea::transformArea(area, gfx::AffineTransform::translation(1, 0));
    const auto results = play(*transform, *painting);
    EXPECT_EQ(results.size(), 20u);
    EXPECT_TRUE(std::all_of(results.begin(), results.end(), [](bool r) { return r; }));
    EXPECT_TRUE(area->transform().isIdentity());
    EXPECT_EQ(play(*WDUpdateArea::updateArea(layer), *painting), std::vector<bool>{false});
    EXPECT_EQ(play(*WDDuplicateArea::duplicateArea(area, layer), *painting),
              std::vector<bool>{false});
}

} // namespace
