/*
 * Tests the record pipeline end to end. changeDocument gives a record the next change index of its
 * painting, the painting's synchronizer applies it if one exists, and the Document fixture
 * journals the coded text. Further tests check that every record type codes its keys in a fixed
 * order and decodes back to identical text. They also check how descriptions and change types
 * read, that visitors dispatch by kind, and that an unknown type raises on decode.
 */
#include "document/tests/ChangeTestSupport.h"

#include "base/WDColor.h"
#include "document/WDAddArea.h"
#include "document/WDAddImage.h"
#include "document/WDAddLayer.h"
#include "document/WDAnyChange.h"
#include "document/WDChangeColorBalance.h"
#include "document/WDChangeHueSaturation.h"
#include "document/WDChangeOpacity.h"
#include "document/WDClearUndoStack.h"
#include "document/WDDeleteArea.h"
#include "document/WDDeleteLayer.h"
#include "document/WDDocumentChangeVisitor.h"
#include "document/WDDuplicateArea.h"
#include "document/WDDuplicateLayer.h"
#include "document/WDFillColor.h"
#include "document/WDModifyArea.h"
#include "document/WDModifyLayer.h"
#include "document/WDRedoChange.h"
#include "document/WDReorderAreas.h"
#include "document/WDReorderLayers.h"
#include "document/WDStartEditing.h"
#include "document/WDTransformArea.h"
#include "document/WDTransformLayer.h"
#include "document/WDUndoChange.h"
#include "document/WDUpdateArea.h"
#include "document/WDUpdateLayer.h"
#include "engine/WDColorBalance.h"
#include "engine/WDHueSaturation.h"

#include "platform/sys/Exception.h"

#include <functional>

using namespace changetest;

namespace {

using PipelineTest = ChangeTest;

// The count starts at 7, so the two edits take 8 and 9 and the count ends at 9; each edit takes
// count + 1.
TEST_F(PipelineTest, EditsTakeTheNextChangeIndexes) {
    auto painting = paintingWithLayers(1);
    painting->setChangeCount(7);
    Document document(painting);
    auto first = WDAnyChange::anyChange();
    auto second = WDAnyChange::anyChange();
    changeDocument(*painting, first);
    changeDocument(*painting, second);
    EXPECT_EQ(first->changeIndex(), 8);
    EXPECT_EQ(second->changeIndex(), 9);
    EXPECT_EQ(painting->changeCount(), 9);
    EXPECT_EQ(document.journal.size(), 2u);
}

// Two documents observe different paintings; a record for a reaches neither b's layers, b's count
// nor b's journal.
TEST_F(PipelineTest, ARecordIsAppliedToItsOwnPaintingOnly) {
    auto a = paintingWithLayers(1);
    auto b = paintingWithLayers(1);
    Document documentA(a), documentB(b);
    changeDocument(*a, WDAddLayer::addLayerAtIndex(1));
    EXPECT_EQ(a->layers().size(), 2u);
    EXPECT_EQ(b->layers().size(), 1u);
    EXPECT_EQ(b->changeCount(), 0);
    EXPECT_TRUE(documentB.journal.empty());
    EXPECT_EQ(documentA.journal.size(), 1u);
}

// The only synchronizer belongs to another painting, so the add is not applied, yet this
// painting's change count still moves from 0 to 1.
TEST_F(PipelineTest, ARecordForAPaintingOfNoDocumentIsNotApplied) {
    auto painting = paintingWithLayers(1);
    auto other = paintingWithLayers(1);
    Document document(other);
    changeDocument(*painting, WDAddLayer::addLayerAtIndex(1));
    EXPECT_EQ(painting->layers().size(), 1u);
    EXPECT_EQ(painting->changeCount(), 1);
}

// With the count at 4, the delete takes 5 and the nested add takes 6, yet the add's text is
// journalled ahead of the delete's.
TEST_F(PipelineTest, DeletingTheOnlyLayerJournalsTheNestedAddFirst) {
    auto painting = paintingWithLayers(1);
    painting->setChangeCount(4);
    Document document(painting);
    const auto only = painting->layers()[0];
    changeDocument(*painting, WDDeleteLayer::deleteLayer(only));
    ASSERT_EQ(document.journal.size(), 2u);
    EXPECT_NE(document.journal[0].find(R"("type":"WDAddLayer","change-index":6,"index":1,)"),
              std::string::npos)
        << document.journal[0];
    EXPECT_NE(document.journal[1].find(R"("type":"WDDeleteLayer","change-index":5,)"),
              std::string::npos)
        << document.journal[1];
    ASSERT_EQ(painting->layers().size(), 1u);
    // The one remaining layer is a new one, not the deleted layer.
    EXPECT_NE(painting->layers()[0], only);
}

// The full text is compared, which fixes the key order as type, change-index, index, layer; index
// 3 follows a count of 2.
TEST_F(PipelineTest, AnAddedLayerIsCodedExactly) {
    auto painting = paintingWithLayers(2);
    painting->setChangeCount(2);
    Document document(painting);
    auto add = WDAddLayer::addLayerAtIndex(2);
    changeDocument(*painting, add);
    ASSERT_EQ(document.journal.size(), 1u);
    EXPECT_EQ(document.journal[0], R"({"type":"WDAddLayer","change-index":3,"index":2,"layer":")" +
                                       add->layerUUID() + R"("})");
    EXPECT_EQ(painting->layers()[2]->uuid(), add->layerUUID());
    EXPECT_EQ(painting->activeLayer(), painting->layers()[2]);
}

// An unknown UUID and a layer never inserted both find no target, but each record is still
// numbered and journalled.
TEST_F(PipelineTest, ARecordNamingNoLayerChangesNothingAndIsStillJournalled) {
    auto painting = paintingWithLayers(2);
    Document document(painting);
    const auto before = painting->layers();
    changeDocument(*painting, WDModifyLayer::modifyLayerUUID("nobody", 1));
    changeDocument(*painting, WDDeleteLayer::deleteLayer(WDLayer::layer()));
    EXPECT_EQ(painting->layers(), before);
    EXPECT_EQ(document.journal.size(), 2u);
    EXPECT_EQ(painting->changeCount(), 2);
}

// There is no Document here. The synchronizer's provider returns null once the token is gone, so
// the add is dropped.
TEST_F(PipelineTest, ASynchronizerOutlivingItsDocumentIgnoresEverything) {
    auto painting = paintingWithLayers(1);
    auto gone = std::make_shared<int>(0);
    std::weak_ptr<int> weak = gone;
    // Locks a separate token rather than the painting, so the provider can return null while the
    // painting is still alive.
    WDSynchronizer synchronizer([weak, painting]() -> std::shared_ptr<WDPainting> {
        return weak.lock() ? painting : nullptr;
    });
    gone.reset();
    changeDocument(*painting, WDAddLayer::addLayerAtIndex(1));
    EXPECT_EQ(painting->layers().size(), 1u);
}

// The painting's own edits go through the pipeline when it has a document.
TEST_F(PipelineTest, ThePaintingsDuplicateCommandsAreJournalled) {
    auto painting = paintingWithLayers(2);
    Document document(painting);
    painting->activateLayerAtIndex(0);
    painting->duplicateActiveLayer();
    // Duplicating journals two records: the add of the new layer first, then the duplicate.
    ASSERT_EQ(document.journal.size(), 2u);
    EXPECT_NE(document.journal[0].find("\"WDAddLayer\""), std::string::npos);
    EXPECT_NE(document.journal[1].find("\"WDDuplicateLayer\""), std::string::npos);
    ASSERT_EQ(painting->layers().size(), 3u);
    // The copy sits at index 1, above the source at 0, and must hold identical pixel bytes.
    const auto copy = painting->layers()[1]->imageData();
    const auto source = painting->layers()[0]->imageData();
    ASSERT_TRUE(copy && source);
    EXPECT_EQ(*copy, *source);
    EXPECT_EQ(painting->activeLayer(), painting->layers()[1]);
}

// Describes one record type: its class name, a factory for a fresh record, and the keys its coded
// text must hold in this order.
struct RecordCase {
    std::string type;
    std::function<std::shared_ptr<WDDocumentChange>()> make;
    std::vector<std::string> keys;
};

// layer and other are made once and captured by value, so every factory names the same two layers.
// t has both a non-trivial linear part and a translation.
std::vector<RecordCase> recordCases() {
    const auto layer = WDLayer::layer();
    const auto other = WDLayer::layer();
    const gfx::AffineTransform t{0.5, 0.25, -0.25, 0.5, 12, -3};
    return {
        {"WDAddLayer",
         [] { return WDAddLayer::addLayerAtIndex(3); },
         {"change-index", "index", "layer"}},
        {"WDDeleteLayer",
         [=] { return WDDeleteLayer::deleteLayer(layer); },
         {"change-index", "layer"}},
        {"WDDuplicateLayer",
         [=] { return WDDuplicateLayer::duplicateLayer(layer, other); },
         {"change-index", "destinationLayerUUID", "sourceLayerUUID"}},
        {"WDReorderLayers",
         [=] { return WDReorderLayers::moveLayer(layer, 2); },
         {"change-index", "layer", "destIndex"}},
        {"WDModifyLayer",
         [=] { return WDModifyLayer::modifyLayer(layer, 4); },
         {"change-index", "layer", "operation"}},
        {"WDTransformLayer",
         [=] { return WDTransformLayer::transformLayer(layer, t); },
         {"change-index", "layer", "transform"}},
        {"WDUpdateLayer",
         [=] { return WDUpdateLayer::updateLayer(layer); },
         {"change-index", "layer"}},
        {"WDChangeOpacity",
         [=] { return WDChangeOpacity::changeOpacity(0.25f, layer); },
         {"change-index", "layer", "opacity"}},
        {"WDChangeHueSaturation",
         [=] {
             return WDChangeHueSaturation::changeHueSaturation(std::make_shared<WDHueSaturation>(),
                                                               layer);
         },
         {"change-index", "hsb", "layer"}},
        {"WDChangeColorBalance",
         [=] {
             return WDChangeColorBalance::changeColorBalance(std::make_shared<WDColorBalance>(),
                                                             layer);
         },
         {"change-index", "colorBalance", "layer"}},
        {"WDFillColor",
         [=] { return WDFillColor::fillColor(WDColor::colorWithRed(1, 0.5f, 0, 1), layer); },
         {"change-index", "layer", "color"}},
        {"WDAddImage",
         [=] { return WDAddImage::addImage(gfx::Image::withColor(1, 0, 0, 1), 1, true, t); },
         {"change-index", "imageHash", "index", "layer", "mergeDown", "transform"}},
        {"WDAddArea",
         [] { return WDAddArea::addAreaAtIndex(1); },
         {"change-index", "index", "layer"}},
        {"WDDeleteArea",
         [=] { return WDDeleteArea::deleteArea(layer); },
         {"change-index", "layer"}},
        {"WDDuplicateArea",
         [=] { return WDDuplicateArea::duplicateArea(layer, other); },
         {"change-index", "destinationLayerUUID", "sourceLayerUUID"}},
        {"WDReorderAreas",
         [=] { return WDReorderAreas::moveArea(layer, 1); },
         {"change-index", "layer", "destIndex"}},
        {"WDModifyArea",
         [=] { return WDModifyArea::modifyArea(layer, 2); },
         {"change-index", "layer", "operation"}},
        {"WDTransformArea",
         [=] { return WDTransformArea::transformArea(layer, t); },
         {"change-index", "layer", "transform"}},
        {"WDUpdateArea",
         [=] { return WDUpdateArea::updateArea(layer); },
         {"change-index", "layer"}},
        {"WDStartEditing",
         [] { return WDStartEditing::startEditing(); },
         {"change-index", "deviceID", "deviceModel", "historyVersion", "systemVersion",
          "features"}},
        {"WDUndoChange", [] { return WDUndoChange::undoChange(); }, {"change-index"}},
        {"WDRedoChange", [] { return WDRedoChange::redoChange(); }, {"change-index"}},
        {"WDClearUndoStack", [] { return WDClearUndoStack::clearUndoStack(); }, {"change-index"}},
        {"WDAnyChange",
         [] { return WDAnyChange::anyChangeWithActionName("Rename"); },
         {"change-index"}},
    };
}

// Each record is numbered 41 and coded. The text must start with the type and index and then hold
// every listed key in order. It must also decode to the same class and index, and that decoded
// record must code back to the same text.
TEST_F(PipelineTest, EveryRecordRoundTripsWithItsKeysInOrder) {
    for (const auto& c : recordCases()) {
        SCOPED_TRACE(c.type);
        auto record = c.make();
        ASSERT_TRUE(record);
        record->setChangeIndex(41);
        const std::string text = coded(record);
        const std::string head = R"({"type":")" + c.type + R"(","change-index":41)";
        // rfind starting at position 0 can only match at the very start, so this checks a prefix.
        EXPECT_EQ(text.rfind(head, 0), 0u) << text;
        size_t at = 0;
        for (const auto& key : c.keys) {
            // Each search starts just past the previous match, so a key coded ahead of one listed
            // before it is not found.
            const size_t found = text.find("\"" + key + "\":", at);
            ASSERT_NE(found, std::string::npos) << key << " in " << text;
            at = found + 1;
        }
        const auto rebuilt = WDJSONCoder().decodeText(text).objectAs<WDDocumentChange>();
        ASSERT_TRUE(rebuilt);
        EXPECT_EQ(rebuilt->className(), c.type);
        EXPECT_EQ(rebuilt->changeIndex(), 41);
        // Recoding the decoded record must reproduce the text exactly, so no key may be lost,
        // added or reordered.
        EXPECT_EQ(coded(rebuilt), text);
    }
}

// Operation 3 reads as invert and operation 9 as unknown; change types are 1 for undo, 2 for redo
// and 0 for a generic change.
TEST_F(PipelineTest, DescriptionsAndChangeTypes) {
    auto modify = WDModifyLayer::modifyLayerUUID("L1", 3);
    modify->setChangeIndex(5);
    const auto text = modify->description();
    EXPECT_NE(text.find(" #5 layer:L1 operation:invert"), std::string::npos) << text;
    EXPECT_NE(WDModifyArea::modifyAreaUUID("A", 9)->description().find("operation:unknown"),
              std::string::npos);
    EXPECT_EQ(WDUndoChange::undoChange()->changeType(), 1);
    EXPECT_EQ(WDRedoChange::redoChange()->changeType(), 2);
    EXPECT_EQ(WDAnyChange::anyChange()->changeType(), 0);
}

// Undo, redo and clear each have their own visit, while WDAnyChange and WDAddLayer both fall to
// visitGeneric, which gives "urcgg".
TEST_F(PipelineTest, VisitorsSeeTheirKinds) {
    struct Counter : WDDocumentChangeVisitor {
        std::string seen;
        void visitGeneric(WDDocumentChange&) override { seen += "g"; }
        void visitUndo(WDUndoChange&) override { seen += "u"; }
        void visitRedo(WDRedoChange&) override { seen += "r"; }
        void visitClearUndoStack(WDClearUndoStack&) override { seen += "c"; }
    } counter;
    WDUndoChange::undoChange()->accept(counter);
    WDRedoChange::redoChange()->accept(counter);
    WDClearUndoStack::clearUndoStack()->accept(counter);
    WDAnyChange::anyChange()->accept(counter);
    WDAddLayer::addLayerAtIndex(0)->accept(counter);
    EXPECT_EQ(counter.seen, "urcgg");
}

// Decoding a type that no class was registered under throws sys::Exception.
TEST_F(PipelineTest, UnknownRecordTypesRaise) {
    EXPECT_THROW((void)WDJSONCoder().decodeText(R"({"type":"WDNoSuchChange","change-index":1})"),
                 sys::Exception);
}

} // namespace
