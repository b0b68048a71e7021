/*
 * Tests the records that drive undo: which history versions may be played, undo and redo records,
 * clearing the undo stacks, and naming the open undo step. Each test builds a painting with
 * paintingWithLayers and wraps it in a Document whose journal collects the records sent through
 * changeDocument. Records given to play are applied directly and return one result per step, and
 * those never reach the journal. Calling endTurn between changes keeps them as separate undo
 * steps, which is why one undo removes just one layer.
 */
#include "document/tests/ChangeTestSupport.h"

#include "document/WDAddLayer.h"
#include "document/WDAnyChange.h"
#include "document/WDClearUndoStack.h"
#include "document/WDRedoChange.h"
#include "document/WDStartEditing.h"
#include "document/WDUndoChange.h"

using namespace changetest;

namespace {

using UndoRecordsTest = ChangeTest;

TEST_F(UndoRecordsTest, HistoryVersions) {
    // Among these cases, "1.0.10" is refused although it sorts before "1.0.7" as text, so versions
    // are compared by their numbers. Empty and non-numeric versions are refused too.
    const std::pair<const char*, bool> cases[] = {
        {"1.0.7", true},          {"1.0.0", true},   {"0.9.9", true},  {"1.0.8", false},
        {"1.0.10", false},        {"1.1", false},    {"2.0.0", false}, {"", false},
        {"one.two.three", false}, {"..1.0.6", true},
    };
    for (const auto& [version, playable] : cases)
        EXPECT_EQ(WDStartEditing::canPlayHistoryVersion(version), playable) << version;
    auto painting = paintingWithLayers(1);
    auto start = WDStartEditing::startEditing();
    EXPECT_EQ(start->historyVersion, std::optional<std::string>("1.0.7"));
    EXPECT_EQ(play(*start, *painting), std::vector<bool>{true});
    start->historyVersion = "1.0.8";
    EXPECT_EQ(play(*start, *painting), std::vector<bool>{false});
}

TEST_F(UndoRecordsTest, UndoAndRedoRecordsStepOnce) {
    auto painting = paintingWithLayers(1);
    Document document(painting);
    changeDocument(*painting, WDAddLayer::addLayerAtIndex(1));
    endTurn();
    changeDocument(*painting, WDAddLayer::addLayerAtIndex(2));
    endTurn();
    ASSERT_EQ(painting->layers().size(), 3u);
    changeDocument(*painting, WDUndoChange::undoChange());
    endTurn();
    EXPECT_EQ(painting->layers().size(), 2u);
    changeDocument(*painting, WDRedoChange::redoChange());
    endTurn();
    EXPECT_EQ(painting->layers().size(), 3u);
    changeDocument(*painting, WDUndoChange::undoChange());
    // Two undo records sent in one turn still step once each, taking the painting from 3 layers
    // down to 1.
    changeDocument(*painting, WDUndoChange::undoChange());
    endTurn();
    EXPECT_EQ(painting->layers().size(), 1u);
    // Nothing left to undo: the step fails and nothing changes.
    auto more = WDUndoChange::undoChange();
    EXPECT_EQ(play(*more, *painting), std::vector<bool>{false});
    EXPECT_EQ(painting->layers().size(), 1u);
    // The six entries are the two adds, one undo, one redo and two undos. The failing undo went
    // through play, not changeDocument, so it is not in the journal.
    EXPECT_EQ(document.journal.size(), 6u);
}

TEST_F(UndoRecordsTest, ClearEmptiesBothStacksAndTheSelectionStacks) {
    auto painting = paintingWithLayers(1);
    Document document(painting);
    changeDocument(*painting, WDAddLayer::addLayerAtIndex(1));
    endTurn();
    changeDocument(*painting, WDAddLayer::addLayerAtIndex(2));
    endTurn();
    // Calling undo directly, without a record, leaves a step on the redo stack, so both stacks
    // hold something before the clear.
    painting->undo();
    endTurn();
    ASSERT_TRUE(painting->canUndo());
    ASSERT_TRUE(painting->canRedo());
    // This only requires that at least one of the selection stacks is non-empty.
    ASSERT_FALSE(painting->undoSelectionStack().empty() && painting->redoSelectionStack().empty());
    changeDocument(*painting, WDClearUndoStack::clearUndoStack());
    EXPECT_FALSE(painting->canUndo());
    EXPECT_FALSE(painting->canRedo());
    EXPECT_TRUE(painting->undoSelectionStack().empty());
    EXPECT_TRUE(painting->redoSelectionStack().empty());
}

TEST_F(UndoRecordsTest, ClearDoesNothingWhileRegistrationIsOff) {
    auto painting = paintingWithLayers(1);
    Document document(painting);
    changeDocument(*painting, WDAddLayer::addLayerAtIndex(1));
    endTurn();
    // With registration off, the clear record's single step fails. The earlier add stays undoable
    // once registration is turned back on.
    painting->undoManager()->disableUndoRegistration();
    auto clear = WDClearUndoStack::clearUndoStack();
    EXPECT_EQ(play(*clear, *painting, false), std::vector<bool>{false});
    painting->undoManager()->enableUndoRegistration();
    EXPECT_TRUE(painting->canUndo());
}

TEST_F(UndoRecordsTest, AnyChangeNamesTheOpenStepOnly) {
    auto painting = paintingWithLayers(1);
    Document document(painting);
    // Registering an undo opens a step this turn, and anyChange names that step. Without a name
    // given, the step is called "Any Action".
    painting->undoManager()->registerUndo(painting.get(), [] {});
    changeDocument(*painting, WDAnyChange::anyChange());
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Any Action");
    endTurn();
    painting->undoManager()->registerUndo(painting.get(), [] {});
    changeDocument(*painting, WDAnyChange::anyChangeWithActionName("Move Path"));
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Move Path");
    endTurn();
    // Decoded, it has no name; with nothing registered this turn it renames nothing.
    ASSERT_EQ(document.journal.size(), 2u);
    // The action name is not written into the coded record, so the journal text never contains
    // "Move Path".
    EXPECT_EQ(document.journal[1].find("Move Path"), std::string::npos);
    auto decoded = WDJSONCoder().decodeText(document.journal[1]).objectAs<WDAnyChange>();
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->actionName(), "Any Action");
    EXPECT_EQ(play(*decoded, *painting), std::vector<bool>{true});
    EXPECT_EQ(painting->undoManager()->undoActionName(), "Move Path");
}

} // namespace
